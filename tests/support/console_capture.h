#pragma once

#include <string>
#include <string_view>

#include "services/console.h"

// Collects what the code under test writes to the console while in scope.
class ConsoleCapture {
 public:
  ConsoleCapture() {
    kvx::set_console_sink([this](std::string_view bytes) { text_.append(bytes); });
  }
  ~ConsoleCapture() { kvx::set_console_sink({}); }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string text_;
};
