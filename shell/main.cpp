// KALVEX: a full-screen unit converter for the terminal.

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "screen/platform/cups_printer.h"
#include "screen/platform/curses_terminal.h"
#include "screen/platform/stop_signals.h"
#include "shell/app.h"

namespace {

constexpr std::string_view usage_line = "usage: kalvex [--help | --version]\n";
constexpr std::string_view help_text =
    "KALVEX, a full-screen unit converter for the terminal.\n"
    "\n"
    "Run it without arguments in a terminal of at least 80 x 25. Pick the unit\n"
    "to convert from on the unit menu and press Enter, then the unit to convert\n"
    "to; Enter on the unit bar opens the calculator. The bottom line shows the\n"
    "keys of each screen; F1 gives help, Esc goes back and finally exits.\n"
    "\n"
    "The data files kvx1.toml, help.dat and clist.dat are taken from the\n"
    "current directory, else from the installed share/kalvex; the history is\n"
    "kept in history.sto in the current directory.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";
constexpr std::string_view version_text = "KALVEX 1.0\n";

// Plain stdio, not iostreams: the streams' locale machinery alone would
// cost a third of a MiB of resident code at every start.
void put(std::FILE* f, std::string_view s) {
  std::fwrite(s.data(), 1, s.size(), f);
}

void put_error(std::string_view s) {
  put(stderr, s);
}

// 0 when everything written to standard output got there.
int flushed() {
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string_view arg = argv[1];
    if (argc == 2 && arg == "--help") {
      put(stdout, usage_line);
      put(stdout, "\n");
      put(stdout, help_text);
      return flushed();
    }
    if (argc == 2 && arg == "--version") {
      put(stdout, version_text);
      return flushed();
    }
    // Name the first argument that cannot be taken.
    const bool known = arg == "--help" || arg == "--version";
    const std::string_view bad = known ? std::string_view(argv[2]) : arg;
    put_error("kalvex: unexpected argument '" + std::string(bad) + "'\n" + std::string(usage_line));
    return 2;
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
    auto terminal = scr::make_curses_terminal(&error);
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
