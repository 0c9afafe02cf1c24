#pragma once
// The history file "history.sto" on its own: counting, appending with the
// 50-line trim, reading for the view, erasing. No screen is involved, so a
// test program can drive it from several processes at once.
//
// Byte format: history lines separated by CR LF, none after the last line.
// Lines are told apart as the memory files' line rules do (CR, LF, CR LF
// and LF CR end a line; a Ctrl-Z ends a line; the text ends at a final run
// of Ctrl-Z and line ends, DOS's end mark), and counting, the view, the
// printout and the trim all see the same lines.
//
// Every operation that changes the file holds an exclusive advisory lock
// (flock) on it, so concurrent KALVEX processes in one directory neither
// lose nor interleave lines. The trim writes "history.tmp" whole, flushes
// it to disk and renames it over the history: at every instant the file is
// the old or the new one, complete.
//
// A link under the name is followed when it is the user's own: the file it
// names is read, appended to and trimmed (its scratch file and its file of
// older lines lie beside it, named after it), and the link stays a link.
// Another user's link is refused with a message that says so, and nothing
// changes. A dangling link, a directory, a named pipe or a device is a
// history that cannot be opened; nothing is created for it and nothing
// blocks on it.
//
// Every acknowledged append is on the disk: flushed, or flushed as part of
// the trim that follows it.
//
// Only what the lines need is read: the first 61 lines to count, the last
// 60 of a longer file for the view, and the trim's copy is streamed.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

inline constexpr const char* history_file_name = "history.sto";
inline constexpr const char* history_tmp_name = "history.tmp";
inline constexpr const char* history_old_name = "history.old";
inline constexpr int history_limit = 50;      // lines kept after an append
inline constexpr int history_max_count = 60;  // lines counted and shown at most
inline constexpr std::size_t history_line_width = 200;

// Where the file's console messages go.
using ConsoleSink = std::function<void(std::string_view)>;

// How long an operation waits for the lock of another process, and how:
// `pause(ms)` is called between attempts (it may serve the program's
// signals, and throw to give the operation up). By default the wait is
// unbounded and sleeps.
// `stopped` is asked between the pieces of a trim's copy: true gives the
// trim up (the appended line stays, the scratch file goes).
struct LockWait {
  int limit_ms = -1;                  // below 0: until the lock is free
  std::function<void(int ms)> pause;  // empty: the thread sleeps
  std::function<bool()> stopped;      // empty: never
};

// Another KALVEX recording at the same moment holds the lock for
// milliseconds; one that holds it longer is not waited for beyond this.
inline constexpr int history_lock_limit_ms = 1500;

// The number of lines the history view would load from these bytes, at
// most 60.
int count_history_lines(std::string_view bytes);
// The offset just past the first `lines` line ends (the end of the bytes
// when there are fewer).
std::size_t skip_history_lines(std::string_view bytes, int lines);

struct AppendOutcome {
  bool recorded = false;  // the line is in the file
  int count_before = 0;   // lines counted before the append, at most 60
  bool trimmed = false;   // the oldest lines were dropped
};

// Append one line to the history `file`, creating the file, and trim it
// back to its 50 newest lines. A history longer than 60 before the append
// (made or joined by hand), or longer than 50 beside the stray scratch
// file of a trim killed half way, first has the lines beyond its newest
// moved to the file of older lines beside it (history.old), so none is
// lost; the stray scratch file goes.
// Messages go to `console` once the file is let go.
AppendOutcome append_history_line(const std::filesystem::path& file, std::string_view line,
                                  const ConsoleSink& console, const LockWait& wait = {});
// Several lines as one locked append with one trim: the file is left as
// appending them one by one would leave it, and all are recorded or none.
AppendOutcome append_history_lines(const std::filesystem::path& file,
                                   const std::vector<std::string_view>& lines,
                                   const ConsoleSink& console, const LockWait& wait = {});

// Make sure the history file exists (created empty). False, after the
// console message, when it cannot be opened.
bool ensure_history_file(const std::filesystem::path& dir, const ConsoleSink& console);

// The bytes of the lines the view shows: the whole text of a history of at
// most 60 lines, the newest 60 of a longer one. Nothing when the file
// cannot be read (no message: the view then shows an empty history).
// What a trim killed half way left (a stray scratch file, a few lines too
// many) is mended first, as the next append would mend it, when the lock
// is free; `stopped` may give that up.
std::optional<std::string> read_history_view(const std::filesystem::path& dir,
                                             const std::function<bool()>& stopped = {});

// The lines of these bytes as the view reads them, without their ends.
std::vector<std::string> split_history_lines(std::string_view bytes);

// Erase the history: delete the file, or empty the file a link
// there names. False, after the console message, when it could not be
// done.
bool erase_history_file(const std::filesystem::path& dir, const ConsoleSink& console,
                        const LockWait& wait = {});

}  // namespace kvx
