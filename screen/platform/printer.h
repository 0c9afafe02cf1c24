#pragma once
// The printer: the PC's first parallel port became the system's default
// print queue. The status byte keeps the BIOS meaning: 0x80 not busy,
// 0x40 acknowledge, 0x20 out of paper, 0x10 selected, 0x08 I/O error,
// 0x01 time-out; ready is (status & 0xBF) == 0x90.

#include <cstdint>
#include <string_view>

namespace scr {

inline constexpr std::uint8_t printer_ready_mask = 0xBF;
inline constexpr std::uint8_t printer_ready = 0x90;
constexpr bool printer_is_ready(std::uint8_t status) {
  return (status & printer_ready_mask) == printer_ready;
}

class Printer {
 public:
  virtual ~Printer() = default;
  virtual std::uint8_t status() = 0;
  // Submit one job holding exactly these bytes. False when it could not be
  // submitted.
  virtual bool print(std::string_view job) = 0;
};

}  // namespace scr
