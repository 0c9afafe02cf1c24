/*
 * Keeps one replaceable output function in a function-local static, so it is built on first use,
 * whichever caller comes first.
 */
#include "services/console.h"

#include <utility>

namespace kvx {

namespace {
std::function<void(std::string_view)>& sink() {
  static std::function<void(std::string_view)> the_sink;
  return the_sink;
}
}  // namespace

void console_write(std::string_view bytes) {
  if (sink()) {
    sink()(bytes);
  }
}

void set_console_sink(std::function<void(std::string_view)> new_sink) {
  sink() = std::move(new_sink);
}

}  // namespace kvx
