#pragma once
// Where the history lives. For compatibility, history.sto in the current
// directory wherever one exists (a file, or a link to one); else the file
// KALVEX_HISTORY names; else history.sto in KALVEX's own folder of the
// user's state ($XDG_STATE_HOME/kalvex, else ~/.local/state/kalvex), made
// when the history is first written.

#include <filesystem>
#include <string>

namespace kvx {

// What the choice depends on, read from the environment by the caller.
struct HistoryEnvironment {
  std::string kalvex_history;  // KALVEX_HISTORY
  std::string xdg_state_home;  // XDG_STATE_HOME
  std::string home;            // HOME
};

HistoryEnvironment history_environment();

struct HistoryPlace {
  std::filesystem::path file;
  bool own_folder = false;  // in the state folder, made on first use
};

// `here` is the current directory.
HistoryPlace history_place(const HistoryEnvironment& env, const std::filesystem::path& here = ".");

// The history's place for this process.
HistoryPlace history_place();

// Make the state folder of a place that has one (only the user may enter
// it). False when it cannot be made.
bool make_history_folder(const HistoryPlace& place);

}  // namespace kvx
