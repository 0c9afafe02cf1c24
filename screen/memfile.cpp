/*
 * Creates and frees memory files and reads their lines; sizes below zero count as zero, and an
 * index out of range gives an empty line.
 */
#include "screen/memfile.h"

#include <algorithm>

#include "screen/internal/context.h"
#include "screen/window.h"

namespace scr {

std::unique_ptr<MemFile> mf_create(int lines, int width) {
  return std::make_unique<MemFile>(std::max(lines, 0), std::max(width, 0));
}

void mf_free(std::unique_ptr<MemFile>& mf) {
  if (!mf) {
    return;
  }
  // A window that still shows it must not keep a dangling pointer.
  if (detail::Context* c = detail::context()) {
    // This has to come before the reset, as windows are matched by the address mf still holds.
    for (Window* w : c->windows) {
      if (w->mf == mf.get()) {
        w->mf = nullptr;
      }
    }
  }
  mf.reset();
}

int mf_line_count(const MemFile& mf) {
  return static_cast<int>(mf.lines().size());
}

int mf_width(const MemFile& mf) {
  return mf.width();
}

const std::string& mf_line(const MemFile& mf, int index) {
  // Static, because the caller gets a reference that must outlive the call.
  static const std::string none;
  if (index < 0 || index >= mf_line_count(mf)) {
    return none;
  }
  return mf.lines()[static_cast<std::size_t>(index)];
}

}  // namespace scr
