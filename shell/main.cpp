// KALVEX: a full-screen unit converter for the terminal.

#include <unistd.h>

#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "screen/platform/cups_printer.h"
#include "screen/platform/curses_terminal.h"
#include "shell/app.h"

int main(int argc, char**) {
  if (argc > 1) {
    std::cerr << "usage: kalvex\n  (KALVEX takes no arguments; start it and use the keys shown "
                 "on its bottom line)\n";
    return 2;
  }
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::cerr << "kalvex: needs a terminal: run it with standard input and output on a terminal\n";
    return 1;
  }
  const kvx::DataPaths paths = kvx::find_data_files(kvx::installed_data_dirs());
  if (!kvx::data_files_usable(paths, std::cerr)) {
    return 1;
  }
  try {
    std::string error;
    auto terminal = scr::make_curses_terminal(&error);
    if (!terminal) {
      std::cerr << "kalvex: " << (error.empty() ? "cannot use this terminal" : error) << "\n";
      return 1;
    }
    return kvx::run_kalvex(std::move(terminal), paths, std::cerr, scr::make_cups_printer());
  } catch (const std::bad_alloc&) {
    std::cerr << "Insufficient memory to run the program\n";
    return 1;
  } catch (const std::exception& e) {
    // The terminal has been given back while the exception travelled here.
    std::cerr << "kalvex: " << e.what() << "\n";
    return 1;
  }
}
