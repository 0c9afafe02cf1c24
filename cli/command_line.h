#pragma once
// KALVEX from the shell: --help, --version, one-shot conversions (VALUE
// FROM TO), --batch, --list. None of it starts the screen, reads a data file
// or touches the terminal.

namespace kvx {

// Exit codes of the command line.
enum class ExitCode {
  ok = 0,
  failed = 1,        // a batch line failed, a conversion not recorded, output lost
  usage = 2,         // also an unknown unit or a value that is no number
  incompatible = 3,  // units of two quantities
  invalid = 4,       // a result that cannot be shown
};

// Runs the command line given by argv[1..argc-1] (at least one argument)
// and returns the process's exit code.
int run_command_line(int argc, char** argv);

}  // namespace kvx
