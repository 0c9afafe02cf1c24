#pragma once
// The whole program on a given terminal: start-up, the main menu, shutdown.
// main() hands it the terminfo terminal; scenario tests hand it an in-memory
// one with the real data files.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/platform/printer.h"
#include "screen/platform/terminal.h"

namespace kvx {

// Where the three data files were found.
struct DataPaths {
  std::string screens;  // the screen definitions, kvx1.toml
  std::string help;     // help.dat
  std::string clist;    // clist.dat
};

// Each file from the current directory when it is there, else from the
// first of `installed` that holds it; a file found nowhere keeps its plain
// name, so that messages name it as the user knows it.
DataPaths find_data_files(const std::vector<std::filesystem::path>& installed);

// The installed data directories of the running executable: its own folder
// (the build tree) and ../share/kalvex beside it (an installed copy).
std::vector<std::filesystem::path> installed_data_dirs();

// Where the reasons for not starting or for ending go: standard error in
// the program. A callback, not a stream: kalvex sets up no C++ streams,
// whose locale machinery would cost a third of a MiB of resident code.
using MessageSink = std::function<void(std::string_view)>;

// False, with the reason on `err`, when the screen definitions cannot be
// read: then nothing of the terminal needs to be touched.
bool data_files_usable(const DataPaths& paths, const MessageSink& err);

// Runs KALVEX until the user confirms the exit. Returns the exit code: 0
// after a confirmed exit; 1 when start-up fails; 128 + the signal when a
// stop signal ended it (the terminal's waits throw scr::Stopped). The
// reason is written to `err` after the terminal has been given back. Without a printer the
// library's own one is used, which is never ready.
int run_kalvex(std::unique_ptr<scr::Terminal> terminal, const DataPaths& paths,
               const MessageSink& err, std::unique_ptr<scr::Printer> printer = nullptr);

}  // namespace kvx
