// A terminal larger than 80 x 25 is used whole: the unit menu grows to it
// with more units a page, the unit bar and the value form sit above the
// key bar on the bottom row, help and the history view take the height,
// and a resize keeps the highlighted unit.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/golden.h"
#include "support/key_bar_texts.h"
#include "support/scenario.h"
#include "units/base/catalogue.h"

namespace kvx::test {
namespace {

namespace key = scr::key;

using LargerScreen = ScenarioTest;

constexpr unsigned highlight_attr = 0x70;

// The text of the highlighted item: the first run of cells in its colour.
std::string highlighted(const Shot& s) {
  for (int r = 0; r < static_cast<int>(s.rows.size()); ++r) {
    const std::string& row = s.row(r);
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (s.attr(r, static_cast<int>(c)) == highlight_attr) {
        std::size_t end = c;
        while (end < row.size() && s.attr(r, static_cast<int>(end)) == highlight_attr) {
          ++end;
        }
        return rtrim(row.substr(c, end - c));
      }
    }
  }
  return {};
}

// The units on the unit menu's first page: PgDn goes on to the first unit
// of the next; on a menu of one page, to its last item.
int units_on_first_page(const Outcome& run, std::size_t after_pgdn) {
  const std::string lit = highlighted(run.shot(after_pgdn));
  return lit == "SI prefixes" ? static_cast<int>(unit_count) : unit_index(lit);
}

// The first screen after the About box at 120 x 40: four columns of 34
// rows a page, three pages, and the key bar on the bottom row.
TEST_F(LargerScreen, TheUnitMenuGrowsToTheTerminal) {
  Script s;
  s.key(key::enter);
  const auto menu = s.mark();
  s.keys({key::esc, 'y'});
  const Outcome run = run_script(s, source_data_paths(), 40, 120);
  ASSERT_TRUE(ended_normally(run));
  const Legend legend{{'.', 0x07}, {'b', 0x17}, {'r', 0x70}, {'F', 0x13}};
  // The rows as the screen shows them, one a line, however long.
  // clang-format off
  const Golden expected{
      {
        "╔═════════════════════════════════════ K A L V E X   U N I T   C O N V E R T E R ══════════════════════════════════════╗",
        "║ Speed                        Illuminance and luminance    Electric conductance         Power                         ║",
        "║   mps                          lumens/sq meter              mhos                         watts                       ║",
        "║   mph                          footcandles                  mhos (int)                   joules/sec (int)            ║",
        "║   knots                        footlamberts                 abmhos                       watts (int)                 ║",
        "║   kph                          lamberts                     statmhos                     horsepower                  ║",
        "║   feet/sec                     phots                        siemens                      horsepower (blr)            ║",
        "║                                stilbs                                                    horsepower (elec)           ║",
        "║ Pressure                       candles/sq meter           Plane angle                    horsepower (met)            ║",
        "║   baryes                       lux                          arcmin                       horsepower (water)          ║",
        "║   pascals                                                   arcs                         btu/sec                     ║",
        "║   atmospheres                Force                          grades                       foot-pounds/sec             ║",
        "║   bars                         newtons                      radians                      joules/sec                  ║",
        "║   inH2O                        dynes                        degrees                      ergs/sec                    ║",
        "║   mH2O                         gf                           turns                        Btu (IST)/hour              ║",
        "║   inHg                         lbf                                                       tons (refrig)               ║",
        "║   mHg                          poundals                   Radiation dose                                             ║",
        "║   psi                                                       grays                                                    ║",
        "║   torrs                      Magnetic flux                  rads                                                     ║",
        "║                                webers                       sieverts                                                 ║",
        "║ Mass                           maxwells                     rems                                                     ║",
        "║   carats                       maxwells (int)                                                                        ║",
        "║   grams                        lines                                                                                 ║",
        "║   grains                       voltseconds                                                                           ║",
        "║   pounds (avdp)                                                                                                      ║",
        "║   pounds (Troy)              Electric current                                                                        ║",
        "║   ounces                       amperes                                                                               ║",
        "║   ounces (Troy)                amperes (int)                                                                         ║",
        "║   slugs                        abamperes                                                                             ║",
        "║   tons (metric)                statamperes                                                                           ║",
        "║   tons (short)                                                                                                       ║",
        "║   tons (long)                                                                                                        ║",
        "║   u                                                                                                                  ║",
        "║   stones                                                                                                             ║",
        "║                                                                                                                      ║",
        "╚═════════════════════════════════════════════════════Page 1 of 3══════════════════════════════════════════════════════╝",
        "",
        "",
        "",
        "<F1> Help  <F2> Compatible  <F3> History  <F4> Abbrev  <F5> About  <Esc> Exit",
      },
      {"b", "b", "bbbbrrrb", "b", "b", "b", "b", "b", "b", "b", "b", "b", "b", "b",
       "b", "b", "b", "b", "b", "b", "b", "b", "b", "b", "b", "b", "b", "b",
       "b", "b", "b", "b", "b", "b", "b", "b", ".", ".", ".", "F"},
  };
  // clang-format on
  EXPECT_TRUE(screen_is(run.shot(menu), expected, legend));
}

struct Size {
  int rows;
  int cols;
};

// More units a page, fewer pages and the key bar on the bottom row, from
// 80 x 25 (as the screen definitions lay the menu out) to 250 x 80, where
// every unit is on one page and no page label shows.
TEST_F(LargerScreen, ALargerTerminalShowsMoreUnitsAPage) {
  int fewer = 0;
  for (const Size size : {Size{25, 80}, Size{40, 120}, Size{80, 250}}) {
    SCOPED_TRACE(std::to_string(size.cols) + " x " + std::to_string(size.rows));
    Script s;
    s.key(key::enter);
    const auto menu = s.mark();
    s.key(key::pgdn);
    const auto next_page = s.mark();
    s.keys({key::esc, 'y'});
    const Outcome run = run_script(s, source_data_paths(), size.rows, size.cols);
    ASSERT_TRUE(ended_normally(run));
    const Shot& first = run.shot(menu);
    ASSERT_EQ(static_cast<int>(first.rows.size()), size.rows);
    EXPECT_EQ(msgbar(first), main_bar);
    const int units = units_on_first_page(run, next_page);
    EXPECT_GT(units, fewer);
    fewer = units;
    const std::string label_row = first.row(size.rows - 5);
    EXPECT_EQ(label_row.find("Page 1 of") != std::string::npos, size.rows < 80) << first.text();
  }
  EXPECT_EQ(fewer, static_cast<int>(unit_count));
}

// The keys and the mouse find their way on the larger layout: type-ahead
// turns to the unit's page under its quantity's title, a click highlights a
// unit and a second chooses it, PgUp turns back.
TEST_F(LargerScreen, KeysAndTheMouseWorkOnTheLargerMenu) {
  Script s;
  s.key(key::enter).text("parsecs");
  const auto typed = s.mark();
  s.key(key::pgup).key(key::pgup);
  const auto back = s.mark();
  s.click(2, 91);  // watts, in the fourth column
  const auto clicked = s.mark();
  s.click(2, 91);
  const auto chosen = s.mark();
  s.keys({key::esc, key::esc, 'y'});
  const Outcome run = run_script(s, source_data_paths(), 40, 120);
  ASSERT_TRUE(ended_normally(run));

  const Shot& t = run.shot(typed);
  EXPECT_EQ(highlighted(t), "parsecs");
  EXPECT_TRUE(t.shows("Page 2 of 3")) << t.text();
  EXPECT_NE(t.row(1).find(" Length "), std::string::npos) << t.text();
  EXPECT_TRUE(run.shot(back).shows("Page 1 of 3")) << run.shot(back).text();
  EXPECT_EQ(highlighted(run.shot(clicked)), "watts");
  EXPECT_TRUE(run.shot(chosen).shows("From: watts")) << run.shot(chosen).text();
  EXPECT_EQ(msgbar(run.shot(chosen)), main_bar_from_chosen);
}

bool same_screen(const Shot& a, const Shot& b) {
  return a.rows == b.rows && a.attrs == b.attrs;
}

// Whatever the page size, the unit highlighted stays highlighted and on the
// page shown, and back at the first size the screen is as it was.
TEST_F(LargerScreen, AResizeKeepsTheHighlightedUnit) {
  Script s;
  s.key(key::enter).key(key::down, unit_index("parsecs"));
  const auto before = s.mark();
  s.resize(40, 120);
  const auto grown = s.mark();
  s.resize(80, 250);
  const auto widest = s.mark();
  s.resize(25, 80);
  const auto back = s.mark();
  s.key(key::enter);
  const auto chosen = s.mark();
  s.keys({key::esc, key::esc, 'y'});
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));

  EXPECT_EQ(highlighted(run.shot(before)), "parsecs");
  EXPECT_TRUE(run.shot(before).shows("Page 3 of 6")) << run.shot(before).text();
  for (const std::size_t at : {grown, widest, back}) {
    EXPECT_EQ(highlighted(run.shot(at)), "parsecs") << run.shot(at).text();
  }
  EXPECT_TRUE(run.shot(grown).shows("Page 2 of 3")) << run.shot(grown).text();
  EXPECT_TRUE(same_screen(run.shot(back), run.shot(before))) << run.shot(back).text();
  EXPECT_TRUE(run.shot(chosen).shows("From: parsecs")) << run.shot(chosen).text();
}

// Shrunk from a terminal where the menu has one page, each screen is what
// a start at the smaller size shows after the same keys: the page label
// comes back on the menu's border, under a window that covers it, and a
// terminal smaller than the screens can be leaves nothing behind.
TEST_F(LargerScreen, ShrunkFromOnePageEachScreenIsAsAtTheSmallerSize) {
  const struct {
    const char* name;
    std::vector<scr::KeyCode> keys;
  } cases[] = {
      {"the last item", {key::enter, key::end}},
      {"help in its larger box", {key::enter, key::f1, key::f4}},
      {"a number typed", {key::enter, key::enter, key::down, key::enter, key::enter, '2'}},
  };
  for (const auto& [name, keys] : cases) {
    SCOPED_TRACE(name);
    Script s;
    for (const scr::KeyCode k : keys) {
      s.key(k);
    }
    s.resize(12, 40).resize(25, 80);
    const auto shrunk = s.mark();
    Script there;
    for (const scr::KeyCode k : keys) {
      there.key(k);
    }
    const Outcome run = run_script(s, source_data_paths(), 80, 250);
    const Outcome started = run_script(there);
    EXPECT_TRUE(same_screen(run.shot(shrunk), started.shot(there.mark())))
        << "shrunk:\n"
        << run.shot(shrunk).text() << "started so:\n"
        << started.shot(there.mark()).text();
  }
}

// Help and the history view show more lines on a taller screen: the line
// each shows last at 80 x 25, and those below it at 120 x 40.
TEST_F(LargerScreen, HelpAndTheHistoryViewUseTheHeight) {
  {
    std::ofstream history("history.sto", std::ios::binary);
    for (int i = 1; i <= 50; ++i) {
      history << (i > 1 ? "\r\n" : "") << i << " meters = " << i << " meters";
    }
  }
  Script s;
  s.key(key::enter).key(key::f1);
  const auto help = s.mark();
  s.key(key::esc).key(key::f3);
  const auto view = s.mark();
  s.keys({key::esc, key::esc, 'y'});
  const Outcome small = run_script(s);
  const Outcome tall = run_script(s, source_data_paths(), 40, 120);
  ASSERT_TRUE(ended_normally(small));
  ASSERT_TRUE(ended_normally(tall));

  // The help box's bottom border, 10 rows down at 80 x 25, and the end of
  // the topic, which shows only in the taller box.
  const std::string_view topic_end = "calculator, where you type the number to convert.";
  EXPECT_EQ(small.shot(help).ch(13, 10), 0xDC) << small.shot(help).text();
  EXPECT_FALSE(small.shot(help).shows(topic_end));
  EXPECT_EQ(tall.shot(help).ch(28, 10), 0xDC) << tall.shot(help).text();
  EXPECT_TRUE(tall.shot(help).shows(topic_end)) << tall.shot(help).text();

  EXPECT_TRUE(small.shot(view).shows("13 meters = 13 meters"));
  EXPECT_FALSE(small.shot(view).shows("14 meters = 14 meters"));
  EXPECT_TRUE(tall.shot(view).shows("28 meters = 28 meters")) << tall.shot(view).text();
  EXPECT_FALSE(tall.shot(view).shows("29 meters = 29 meters"));
}

}  // namespace
}  // namespace kvx::test
