#pragma once
// The printer: the PC's first parallel port became the system's default
// print queue. The status byte keeps the BIOS meaning: 0x80 not busy,
// 0x40 acknowledge, 0x20 out of paper, 0x10 selected, 0x08 I/O error,
// 0x01 time-out; ready is (status & 0xBF) == 0x90.

#include <cstdint>
#include <functional>
#include <string_view>

namespace scr {

inline constexpr std::uint8_t printer_ready_mask = 0xBF;
inline constexpr std::uint8_t printer_ready = 0x90;
constexpr bool printer_is_ready(std::uint8_t status) {
  return (status & printer_ready_mask) == printer_ready;
}
// The status of a printer that did not answer in time (BIOS time-out).
inline constexpr std::uint8_t printer_timed_out = 0x09;

// A print server that does not answer is not waited for beyond this.
inline constexpr int print_limit_ms = 5000;

// How a request to the printer waits for its answer: `meanwhile` is called
// every few hundredths of a second while it goes (the screen serves the
// keys typed in the meantime), and false from it gives the request up;
// without it the thread sleeps. Either way the request is given up after
// `limit_ms`.
struct PrintWait {
  std::function<bool()> meanwhile;
  int limit_ms = print_limit_ms;
};

class Printer {
 public:
  virtual ~Printer() = default;
  // The status byte; printer_timed_out when the request was given up.
  virtual std::uint8_t status(const PrintWait& wait) = 0;
  // Submit one job holding exactly these bytes. False when it could not be
  // submitted or the request was given up.
  virtual bool print(std::string_view job, const PrintWait& wait) = 0;
};

}  // namespace scr
