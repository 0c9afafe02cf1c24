// Start-up and shutdown, in their fixed order, and the table of routines
// the screen definitions may name.

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fullscreen/app.h"
#include "fullscreen/routines.h"
#include "fullscreen/screen_image.h"
#include "fullscreen/unit_fields.h"
#include "history/history.h"
#include "screen/definitions/datalib.h"
#include "screen/forms/objects.h"
#include "screen/help/help.h"
#include "screen/library.h"
#include "screen/platform/stop_signals.h"
#include "screen/text/file_bytes.h"
#include "screen/text/memfile.h"
#include "screen/windows/window.h"
#include "services/colours.h"
#include "services/console.h"
#include "services/names.h"
#include "services/program.h"
#include "services/unit_menu.h"
#include "valueform/unit_bar_state.h"
#include "valueform/value_form.h"

namespace kvx {

namespace {

constexpr std::uint8_t msgbar_attr = colours::frame;
constexpr std::uint8_t main_text_attr = colours::text;
constexpr std::uint8_t main_border_attr = colours::frame;

// Empty when the help and list files are within their size, else why not.
std::string oversized_help_or_lists(const DataPaths& paths) {
  for (const std::string* path : {&paths.help, &paths.clist}) {
    if (const auto line = scr::line_past_limit(*path, scr::max_data_file_bytes)) {
      return scr::too_large_message(*path, *line, scr::max_data_file_bytes);
    }
  }
  return {};
}

// Each file is read once, for its measure and its lines.
void load_help_and_lists(const DataPaths& paths) {
  Program& p = program();
  if (const auto help = scr::detail::read_regular_file(paths.help)) {
    p.help_mf = scr::help_load_text(paths.help, *help, scr::text_measure(*help).lines);
  } else {
    p.help_mf = scr::help_load(paths.help, 0);
  }
  const auto lists = scr::detail::read_regular_file(paths.clist);
  const scr::FileMeasure measure = lists ? scr::text_measure(*lists) : scr::FileMeasure{};
  p.clist_mf = scr::mf_create(measure.lines, measure.longest);
  if (p.clist_mf && lists) {
    scr::mf_rd_text(*p.clist_mf, *lists, paths.clist);
  } else if (p.clist_mf) {
    scr::mf_rd(*p.clist_mf, paths.clist);
  }
}

// main_win keeps 2 rows above it and 8 below, 6 columns either side.
scr::Box main_win_box() {
  return {2, scr::centred, scr::screen_rows() - 10, scr::screen_cols() - 12};
}

// The unit menu fills the screen above the unit bar (3 rows) and the key
// bar, so that a larger screen shows more units a page. A menu the screen
// definitions lay out otherwise keeps its own places.
void lay_out_unit_menu() {
  scr::Object* menu = scr::object_find(names::unit_menu);
  const std::vector<scr::MenuGroup> groups = unit_menu_groups();
  if (menu != nullptr && scr::menu_laid_out_in_columns(*menu, groups)) {
    scr::menu_lay_out_in_columns(*menu, groups, 0, scr::centred, scr::screen_rows() - 4,
                                 scr::screen_cols());
  }
}

// On a resize: the program's windows, sized by the screen, as start-up
// would make them for the new size, each keeping what it shows.
void lay_out_windows() {
  Program& p = program();
  msgbar_follow_screen();
  lay_out_unit_menu();
  if (p.main_win) {
    const scr::Box box = main_win_box();
    scr::window_reshape(*p.main_win, box.top, box.left, box.rows, box.cols);
    redraw_info_box();  // the history view is the viewer's to draw
  }
  lay_out_help_boxes();
}

void create_windows() {
  Program& p = program();
  const int rows = scr::screen_rows();
  const int cols = scr::screen_cols();
  p.msgbar_win = scr::window_create(rows - 1, 0, 1, cols, msgbar_attr, nullptr);
  // A click on a key's label there acts as the key.
  scr::window_set_key_labels(*p.msgbar_win, true);
  scr::message_area_set_attr(msgbar_attr);
  scr::form_template_set_attr(msgbar_attr);

  p.main_win = scr::window_create(scr::centred, scr::centred, rows, cols, main_text_attr,
                                  &scr::border_double);
  scr::Window& w = *p.main_win;
  const scr::Box box = main_win_box();
  scr::window_place(w, box.top, box.left, box.rows, box.cols);
  scr::window_set_options(w, scr::opt_hscroll_bar | scr::opt_vscroll_bar);
  scr::window_set_border(w, &scr::border_block);
  scr::window_set_border_attr(w, main_border_attr);
  scr::window_set_shadow(w, true);
  // F3 reaches the history view before the unit bar's set-up has run.
  p.history_mf = scr::mf_create(history_mf_lines, history_mf_width);
}

// Releases in the fixed order; everything may be absent.
void shut_down() {
  Program& p = program();
  for (std::string_view name :
       {names::unit_menu, names::unit_bar, names::value_form, names::prefix_reference}) {
    scr::object_free(scr::object_find(name));
  }
  scr::dl_close(p.data_lib);
  scr::window_free(p.msgbar_win);
  scr::message_area_free();
  scr::window_free(p.main_win);
  scr::mf_free(p.help_mf);
  scr::mf_free(p.history_mf);
  scr::mf_free(p.clist_mf);
  p.saved_bar = {};
  scr::cursor_set_shape(scr::CursorShape::normal);
  scr::screen_clear();
  scr::refresh();
  set_console_sink({});
  scr::lib_end();
}

// Shuts down however run_kalvex is left, an exception included, so the
// terminal is always given back.
class Session {
 public:
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() { shut_down(); }
};

// Fetches the screen objects. Empty on success, else the reason.
std::string fetch_objects(const DataPaths& paths) {
  Program& p = program();
  std::string error;
  p.data_lib = scr::dl_open(paths.screens, &error, &screen_image());
  if (!p.data_lib) {
    return error.empty() ? paths.screens + ": cannot read the screen definitions" : error;
  }
  const auto refused = [&](std::string_view what) {
    return error.empty() ? paths.screens + ": cannot load \"" + std::string(what) + "\"" : error;
  };
  const std::vector<scr::NamedRoutine> routines = named_routines(p);
  if (!scr::form_load(names::unit_bar, routines, p.clist_mf.get(), *p.data_lib, &error)) {
    return refused(names::unit_bar);
  }
  if (!scr::form_load(names::value_form, routines, nullptr, *p.data_lib, &error)) {
    return refused(names::value_form);
  }
  if (!scr::dl_mnget(names::unit_menu, routines, *p.data_lib, &error)) {
    return refused(names::unit_menu);
  }
  if (!scr::object_find(names::prefix_reference)) {
    return refused(names::prefix_reference);
  }
  give_screens_their_keys(p);
  lay_out_unit_menu();
  return {};
}

// Opened for reading as the loader will (once known to be a regular file,
// so the open cannot block).
bool readable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  ::close(fd);
  return true;
}

}  // namespace

bool data_files_usable(const DataPaths& paths, const MessageSink& err) {
  // A named pipe or a device in the file's place would block the open.
  std::error_code ec;
  if (std::filesystem::is_regular_file(paths.screens, ec) && readable(paths.screens)) {
    return true;
  }
  err("kalvex: " + paths.screens + ": cannot open the screen definitions\n");
  return false;
}

std::vector<scr::NamedRoutine> named_routines(Program& p) {
  return {
      {"clear_calc", clear_calc},
      {"get_input", get_input_routine},
      {"getmsgbar", with_program(p, run_unit_bar)},
      {"getunitname", getunitname},
      {"putunitname", putunitname},
      {"redisplay", redisplay},
      {"reset_key_mbar", nothing_more},
      {"set_key_main", nothing_more},
      {"set_key_mbar", with_program(p, unit_field_focused)},
      {"", nullptr},
  };
}

int run_kalvex(std::unique_ptr<scr::Terminal> terminal, const DataPaths& paths,
               const MessageSink& err, std::unique_ptr<scr::Printer> printer) {
  // Nothing of the terminal is touched when the program cannot run anyway.
  if (!data_files_usable(paths, err)) {
    return 1;
  }
  // The floating-point exceptions stay masked, as every process starts:
  // arithmetic gives infinities and not-a-numbers, never traps, and the
  // conversion's range test refuses them.
  program() = Program{};
  unit_bar_state() = UnitBarState{};
  history_state() = HistoryState{};
  if (!scr::lib_start(std::move(terminal))) {
    err("Insufficient memory to run the program\n");
    return 1;
  }
  std::string failure;
  try {
    Session session;
    if (printer) {
      scr::printer_install(std::move(printer));
    }
    scr::cursor_set_shape(scr::CursorShape::hidden);
    scr::screen_clear();
    set_console_sink(console_message);
    install_key_tables(program());
    // A help or list file too large to be one ends the program, as screen
    // definitions that cannot be used do, before anything is read of it.
    failure = oversized_help_or_lists(paths);
    if (failure.empty()) {
      load_help_and_lists(paths);
      create_windows();
      // Help has its one look from the start, and keeps the box chosen.
      configure_help_window();
      scr::resize_hook_set(lay_out_windows);
      // The screen definitions are read while the About box waits for its
      // key; definitions that cannot be used end the program before the box
      // asks for one, as missing ones do.
      failure = about_box_while([&paths] { return fetch_objects(paths); });
    }
    if (failure.empty()) {
      scr::screen_clear();
      show_key_bar();  // from now on the bar follows the screens
      scr::menu_run(*scr::object_find(names::unit_menu), 0);
    }
  } catch (const scr::Stopped& stop) {
    // Shut down as the session ended; only now can the reason be seen.
    err("kalvex: " + std::string(stop.what()) + "\n");
    return stop.exit_code();
  }
  if (!failure.empty()) {
    err("kalvex: " + failure + "\n");
    return 1;
  }
  return 0;
}

}  // namespace kvx
