// KALVEX: a unit converter, full-screen in a terminal or from the shell.

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "fullscreen/app.h"
#include "screen/platform/cups_printer.h"
#include "screen/platform/stop_signals.h"
#include "screen/platform/terminfo_terminal.h"

namespace {

// Plain stdio, not iostreams: the streams' locale machinery alone would
// cost a third of a MiB of resident code at every start.
void put(std::FILE* f, std::string_view s) {
  std::fwrite(s.data(), 1, s.size(), f);
}

void put_error(std::string_view s) {
  put(stderr, s);
}

}  // namespace

int main(int argc, char** argv) {
  // Any argument means the command line: no screen, no data files, no
  // terminal.
  if (argc > 1) {
    return kvx::run_command_line(argc, argv);
  }
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    put_error("kalvex: needs a terminal: run it with standard input and output on a terminal\n");
    return 1;
  }
  const kvx::DataPaths paths = kvx::find_data_files(kvx::installed_data_dirs());
  if (!kvx::data_files_usable(paths, put_error)) {
    return 1;
  }
  try {
    std::string error;
    auto terminal = scr::make_terminfo_terminal(&error);
    if (!terminal) {
      put_error("kalvex: " + (error.empty() ? std::string("cannot use this terminal") : error) +
                "\n");
      return 1;
    }
    return kvx::run_kalvex(std::move(terminal), paths, put_error, scr::make_cups_printer());
  } catch (const scr::Stopped& stop) {
    // Ended while the terminal was being set up: it is given back already.
    put_error("kalvex: ");
    put_error(stop.what());
    put_error("\n");
    return stop.exit_code();
  } catch (const std::bad_alloc&) {
    put_error("Insufficient memory to run the program\n");
    return 1;
  } catch (const std::exception& e) {
    // The terminal has been given back while the exception travelled here.
    put_error("kalvex: ");
    put_error(e.what());
    put_error("\n");
    return 1;
  }
}
