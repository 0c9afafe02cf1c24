// Drives the history file from its own process, for the crash and the
// concurrency tests.
//
//   history_writer crash DIR        append "N m = N m" for N = last + 1,
//                                   for ever; one byte on stdout after each
//   history_writer stop DIR         as crash, with SIGTERM, SIGHUP and SIGINT
//                                   caught as the program catches them; ends
//                                   with 128 + the signal after the append
//                                   the signal came in
//   history_writer count DIR N      append "K m = K m" for K = N, N + 1, ...
//                                   for ever; K and a newline on stdout
//                                   after each one recorded
//   history_writer append DIR TAG K wait for stdin to close, then append
//                                   "TAG I = I TAG" for I = 1 .. K

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "history/file/history_file.h"
#include "screen/platform/stop_signals.h"

namespace {

void ignore(std::string_view) {}

// The number that starts the file's last line; 0 for an empty file.
long last_number(const std::string& dir) {
  std::ifstream in(dir + "/" + kvx::history_file_name, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto start = bytes.find_last_of('\n');
  const std::string_view last = start == std::string::npos
                                    ? std::string_view(bytes)
                                    : std::string_view(bytes).substr(start + 1);
  long n = 0;
  std::from_chars(last.data(), last.data() + last.size(), n);
  return n;
}

int crash(const std::string& dir, bool until_stopped) {
  for (;;) {
    const std::string n = std::to_string(last_number(dir) + 1);
    kvx::append_history_line(dir + "/" + kvx::history_file_name, n + " m = " + n + " m", ignore);
    if (::write(STDOUT_FILENO, "+", 1) != 1) {
      return 1;
    }
    if (until_stopped && scr::caught_stop_signal() != 0) {
      return 128 + scr::caught_stop_signal();
    }
  }
}

int count_from(const std::string& dir, long first) {
  for (long k = first;; ++k) {
    const std::string n = std::to_string(k);
    if (kvx::append_history_line(dir + "/" + kvx::history_file_name, n + " m = " + n + " m", ignore)
            .recorded) {
      const std::string told = n + "\n";
      if (::write(STDOUT_FILENO, told.data(), told.size()) != static_cast<ssize_t>(told.size())) {
        return 1;
      }
    }
  }
}

int append(const std::string& dir, const std::string& tag, int count) {
  char c;
  while (::read(STDIN_FILENO, &c, 1) > 0) {
  }
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    if (!kvx::append_history_line(dir + "/" + kvx::history_file_name,
                                  tag + " " + n + " = " + n + " " + tag, ignore)
             .recorded) {
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "crash" && argc == 3) {
    return crash(argv[2], false);
  }
  if (mode == "stop" && argc == 3) {
    scr::catch_stop_signals();
    return crash(argv[2], true);
  }
  if (mode == "count" && argc == 4) {
    return count_from(argv[2], std::stol(argv[3]));
  }
  if (mode == "append" && argc == 5) {
    return append(argv[2], argv[3], std::stoi(argv[4]));
  }
  std::fputs("usage: history_writer crash DIR | stop DIR | count DIR N | append DIR TAG COUNT\n",
             stderr);
  return 2;
}
