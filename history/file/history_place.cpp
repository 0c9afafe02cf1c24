#include "history/file/history_place.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "history/file/history_file.h"

namespace kvx {

namespace {

namespace fs = std::filesystem;

std::string env_value(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

}  // namespace

HistoryEnvironment history_environment() {
  return {env_value("KALVEX_HISTORY"), env_value("XDG_STATE_HOME"), env_value("HOME")};
}

HistoryPlace history_place(const HistoryEnvironment& env, const fs::path& here) {
  const fs::path local = here / history_file_name;
  std::error_code ec;
  // A name there of any kind, even a dangling link or a directory: the
  // history file then tells the user why it cannot be used, rather than the
  // history moving elsewhere unnoticed.
  if (fs::exists(fs::symlink_status(local, ec))) {
    return {local, false};
  }
  if (!env.kalvex_history.empty()) {
    return {env.kalvex_history, false};
  }
  // The XDG rule: a relative state folder is ignored.
  fs::path state = env.xdg_state_home;
  if (state.empty() || state.is_relative()) {
    if (env.home.empty()) {
      return {local, false};  // nowhere else to go
    }
    state = fs::path(env.home) / ".local" / "state";
  }
  return {state / "kalvex" / history_file_name, true};
}

HistoryPlace history_place() {
  return history_place(history_environment());
}

bool make_history_folder(const HistoryPlace& place) {
  if (!place.own_folder) {
    return true;
  }
  const fs::path folder = place.file.parent_path();
  std::error_code ec;
  // The folders above it as the XDG rule makes them, and KALVEX's own
  // folder for the user alone.
  fs::create_directories(folder.parent_path(), ec);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return false;
  }
  return fs::is_directory(folder, ec);
}

}  // namespace kvx
