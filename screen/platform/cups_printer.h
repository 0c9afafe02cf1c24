#pragma once
// The printer on the system's default print queue (CUPS). The BIOS status
// byte is derived from the queue's state at every request, so a queue
// stopped or started while the program runs is seen at the next check.

#include <cstdint>
#include <memory>
#include <string_view>

#include "screen/platform/printer.h"

namespace scr {

// What the spooler says about the default destination.
struct QueueState {
  bool exists = false;       // a default destination was found
  bool stopped = false;      // printer-state is stopped
  bool accepting = false;    // printer-is-accepting-jobs
  std::string_view reasons;  // printer-state-reasons, comma separated
};

// Status bytes the derivation gives.
inline constexpr std::uint8_t status_no_queue = 0x08;      // I/O error
inline constexpr std::uint8_t status_queue_halted = 0x18;  // selected, I/O error
inline constexpr std::uint8_t status_media_empty = 0x20;   // out of paper

// 0x90 for a queue that exists, accepts jobs and is not stopped; a status
// that fails printer_is_ready otherwise.
std::uint8_t status_from_queue(const QueueState& q);

// The printer the program installs at start-up.
std::unique_ptr<Printer> make_cups_printer();

}  // namespace scr
