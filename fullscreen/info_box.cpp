// The About box and the abbreviations reference, both in main_win.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "fullscreen/routines.h"
#include "screen/library.h"
#include "screen/windows/window.h"
#include "services/colours.h"
#include "services/program.h"

namespace kvx {

namespace {

constexpr std::uint8_t title_attr = colours::frame;
constexpr unsigned scroll_bars = scr::opt_hscroll_bar | scr::opt_vscroll_bar;

constexpr std::string_view program_line = "K A L V E X";
constexpr std::string_view version_line = "V e r s i o n   1.0";

constexpr std::string_view abbreviations_title = " A B B R E V I A T I O N S   R E F E R E N C E ";
// Two pages: the qualifiers in unit names, then the unit names that are
// abbreviations themselves.
using AbbreviationPage = std::array<std::string_view, 11>;
constexpr std::array<AbbreviationPage, 2> abbreviation_pages{{
    {
        " A      ampere                              m      meter",
        " avdp   avoirdupois                         met    metric",
        " blr    boiler                              naut   nautical",
        " C      carbon                              phys   physical",
        " Can    Canadian                            s      second",
        " cd     candle                              sec    second",
        " fl     fluid                               sq     square",
        " IST    International Steam Table           stat   statute",
        " in     inch                                trop   tropical",
        " int    international                       UK     United Kingdom",
        " kg     kilogram                            US     United States",
    },
    {
        " arcmin minute of arc                       eV     electronvolt",
        " arcs   second of arc                       gf     gram-force",
        " au     astronomical unit                   km     kilometer",
        " fbm    foot, board measure                 kph    kilometers/hour",
        " inH2O  inch of water                       lbf    pound-force",
        " inHg   inch of mercury                     lyr    light-year",
        " mH2O   meter of water                      mph    miles/hour",
        " mHg    meter of mercury                    mps    meters/second",
        " rpm    revolutions per minute              refrig refrigeration",
        " tbsp   tablespoon                          tsp    teaspoon",
        " u      unified atomic mass unit",
    },
}};

// Any key, taken whole, without disturbing the library's last key code.
scr::KeyCode wait_any_key() {
  const scr::KeyCode last = scr::last_key_code();
  const scr::KeyCode k = scr::key_get();
  scr::set_last_key_code(last);
  return k;
}

enum class Box { about, abbreviation_table };

// The box up now, for drawing it again when the screen changes size.
std::optional<Box>& box_shown() {
  static std::optional<Box> box;
  return box;
}

// The abbreviations' page shown.
std::size_t& abbreviation_page() {
  static std::size_t page = 0;
  return page;
}

// Forgets the box however its wait ends, an ended session included.
class BoxUp {
 public:
  BoxUp() = default;
  BoxUp(const BoxUp&) = delete;
  BoxUp& operator=(const BoxUp&) = delete;
  ~BoxUp() { box_shown().reset(); }
};

// The box's lines; the About lines are centred on their rows.
void draw_info_box(scr::Window& win, Box box) {
  scr::window_clear(win);
  if (box == Box::about) {
    scr::window_write_at(win, 1, scr::centred, program_line);
    scr::window_write_at(win, 2, scr::centred, version_line);
    return;
  }
  const AbbreviationPage& page = abbreviation_pages[abbreviation_page()];
  for (std::size_t row = 0; row < page.size(); ++row) {
    scr::window_write_at(win, static_cast<int>(row), 0, page[row]);
  }
}

// Puts up the box the last key asks for (none yet, or F5: the About box;
// F4: the abbreviations) with its prompt. Returns what the bar showed.
MsgbarShows open_info_box(scr::Window* win) {
  scr::cursor_set_shape(scr::CursorShape::hidden);
  MsgbarShows saved = msgbar_now();
  scr::window_clear_options(*win, scroll_bars);
  const std::uint8_t last_key = scr::key::low_byte(scr::last_key_code());
  box_shown().reset();
  abbreviation_page() = 0;
  if (last_key == '?' || last_key == 0) {
    box_shown() = Box::about;
    scr::window_set_title(*win, "", scr::TitlePos::top_center, title_attr);
  } else if (last_key == '>') {
    box_shown() = Box::abbreviation_table;
    scr::window_set_title(*win, abbreviations_title, scr::TitlePos::top_center, title_attr);
  }
  if (box_shown()) {
    scr::window_open(*win);
    draw_info_box(*win, *box_shown());
  }
  put_msgbar("Press any key to continue...");
  return saved;
}

void close_info_box(scr::Window* win, const MsgbarShows& saved) {
  put_msgbar(nullptr);
  msgbar_restore(saved);
  scr::window_set_options(*win, scroll_bars);
  scr::window_hide(*win);
}

}  // namespace

scr::Next show_info_box(Program& p, scr::Object*) {
  scr::Window* win = p.main_win.get();
  if (win == nullptr) {
    return scr::Next::stay;
  }
  const BoxUp up;
  const MsgbarShows saved = open_info_box(win);
  // A key turns the abbreviations' page; Esc, or a key on the last page,
  // closes the box.
  while (wait_any_key() != scr::key::esc && box_shown() == Box::abbreviation_table &&
         abbreviation_page() + 1 < abbreviation_pages.size()) {
    ++abbreviation_page();
    draw_info_box(*win, Box::abbreviation_table);
  }
  close_info_box(win, saved);
  return scr::Next::stay;
}

void redraw_info_box() {
  scr::Window* win = program().main_win.get();
  if (win != nullptr && box_shown() && scr::window_displayed(*win)) {
    draw_info_box(*win, *box_shown());
  }
}

std::string about_box_while(const std::function<std::string()>& work) {
  scr::Window* win = program().main_win.get();
  if (win == nullptr) {
    return work();
  }
  scr::set_last_key_code(0);  // the About box, as no key has been pressed yet
  const BoxUp up;
  const MsgbarShows saved = open_info_box(win);
  scr::refresh();
  std::string failure = work();
  if (!failure.empty()) {
    return failure;  // nothing to ask a key for
  }
  wait_any_key();
  close_info_box(win, saved);
  return failure;
}

}  // namespace kvx
