/*
 * Resolves each data file to a path by probing the current directory, then the given directories
 * in order, which can be derived from the executable's location.
 */
#include <system_error>

#include "fullscreen/app.h"

namespace kvx {

namespace fs = std::filesystem;

namespace {

std::string locate(const char* name, const std::vector<fs::path>& installed) {
  // Passing ec makes a failed probe count as not found instead of throwing, so the search goes on.
  std::error_code ec;
  if (fs::is_regular_file(name, ec)) {
    return name;
  }
  for (const fs::path& dir : installed) {
    const fs::path candidate = dir / name;
    if (fs::is_regular_file(candidate, ec)) {
      return candidate.string();
    }
  }
  return name;
}

}  // namespace

DataPaths find_data_files(const std::vector<fs::path>& installed) {
  return {locate("kvx1.toml", installed), locate("help.dat", installed),
          locate("clist.dat", installed)};
}

std::vector<fs::path> installed_data_dirs() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    return {};
  }
  const fs::path dir = exe.parent_path();
  // An executable at /usr/bin/x gives /usr/bin, then /usr/share/kalvex.
  return {dir, dir.parent_path() / "share" / "kalvex"};
}

}  // namespace kvx
