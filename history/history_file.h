#pragma once
// The history file "history.sto" on its own: counting, appending with the
// 50-line trim, erasing. No screen is involved, so a test program can drive
// it from several processes at once.
//
// Byte format: history lines separated by CR LF, none after the last line.
// Every operation that changes the file holds an exclusive advisory lock
// (flock) on it, so concurrent KALVEX processes in one directory neither
// lose nor interleave lines. The trim writes "history.tmp" whole, flushes
// it to disk and renames it over "history.sto": at every instant the file
// is the old or the new one, complete.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace kvx {

inline constexpr const char* history_file_name = "history.sto";
inline constexpr const char* history_tmp_name = "history.tmp";
inline constexpr int history_limit = 50;      // lines kept after an append
inline constexpr int history_max_count = 60;  // lines counted at most
inline constexpr std::size_t history_line_width = 200;

// Where the file's console messages go.
using ConsoleSink = std::function<void(std::string_view)>;

// The number of lines the history view would load from these bytes (CR,
// LF, CR LF and LF CR end a line; Ctrl-Z ends the input), at most 60.
int count_history_lines(std::string_view bytes);
// The offset just past the first `lines` line ends (the end of the bytes
// when there are fewer).
std::size_t skip_history_lines(std::string_view bytes, int lines);

struct AppendOutcome {
  bool recorded = false;  // the line is in the file
  int count_before = 0;   // lines counted before the append
  bool trimmed = false;   // the oldest line was dropped
};

// Append one line to dir/history.sto, creating the file, and trim it to the
// 50 newest lines when 50 or more were there before.
AppendOutcome append_history_line(const std::filesystem::path& dir, std::string_view line,
                                  const ConsoleSink& console);

// Make sure dir/history.sto exists (created empty). False, after the
// console message, when it cannot be opened.
bool ensure_history_file(const std::filesystem::path& dir, const ConsoleSink& console);

// Delete dir/history.sto. False, after the console message, when it could
// not be deleted.
bool erase_history_file(const std::filesystem::path& dir, const ConsoleSink& console);

}  // namespace kvx
