// Every text the program draws reads against its background: at least
// 4.5:1 (the WCAG 2 AA figure) under xterm's default 16-colour palette,
// for every attribute the screen definitions name and every one that
// shows on the screens of a walk through the program.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "support/files.h"
#include "support/scenario.h"

namespace kvx::test {
namespace {

namespace key = scr::key;

// xterm's default colours, in the order of the text-mode colour numbers
// (blue = 1, red = 4).
constexpr std::array<std::uint32_t, 16> xterm_colour = {
    0x000000, 0x0000EE, 0x00CD00, 0x00CDCD, 0xCD0000, 0xCD00CD, 0xCDCD00, 0xE5E5E5,
    0x7F7F7F, 0x5C5CFF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

double relative_luminance(std::uint32_t rgb) {
  const auto channel = [](std::uint32_t c) {
    const double v = static_cast<double>(c & 0xFF) / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}

double contrast(std::uint8_t attr) {
  const double fg = relative_luminance(xterm_colour[attr & 0x0F]);
  const double bg = relative_luminance(xterm_colour[attr >> 4]);
  return (std::max(fg, bg) + 0.05) / (std::min(fg, bg) + 0.05);
}

TEST(Contrast, IsComputedAsWcagDoes) {
  EXPECT_NEAR(contrast(0x0F), 21.0, 0.01);  // white on black
  EXPECT_NEAR(contrast(0x77), 1.0, 0.01);
  EXPECT_NEAR(contrast(0x18), 2.35, 0.01);  // dark grey on blue
}

// Where each attribute was met, for the message.
using Found = std::map<unsigned, std::string>;

void add_definitions(Found& found) {
  const std::string toml = read_file(source_data_paths().screens);
  const std::regex attr_line(R"(^(\w*(attr|highlight)) = 0x([0-9A-Fa-f]{2}))",
                             std::regex::multiline);
  for (auto it = std::sregex_iterator(toml.begin(), toml.end(), attr_line);
       it != std::sregex_iterator(); ++it) {
    found.emplace(std::stoul((*it)[3].str(), nullptr, 16), "kvx1.toml: " + (*it)[1].str());
  }
}

// Every screen of the walk, as presented; cells that are blank show no
// text.
void add_screens(Found& found, const Script& s, const char* walk) {
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run)) << walk;
  for (const Shot& f : run.frames) {
    for (int r = 0; r < static_cast<int>(f.rows.size()); ++r) {
      for (int c = 0; c < static_cast<int>(f.row(r).size()); ++c) {
        if (f.ch(r, c) != ' ' && f.ch(r, c) != 0) {
          found.emplace(f.attr(r, c), std::string(walk) + " at row " + std::to_string(r));
        }
      }
    }
  }
}

class ReadableColours : public ScenarioTest {};

TEST_F(ReadableColours, EveryPairReachesFourAndAHalfToOne) {
  Found found;
  add_definitions(found);
  Script through;  // the screens of a conversion and what opens on them
  through.key(key::enter).key(key::f2).key(key::esc).key(key::f4).key(key::esc);
  through.key(key::down).key(key::enter).key(key::up).key(key::enter);  // mph to mps
  through.key(key::f2).key(key::down).key(key::esc);                    // the prefix list
  through.key(key::enter).text("100").key(key::enter).key(key::f1).key(key::esc);
  through.key(key::f3).key(key::esc);
  through.keys({key::esc, key::esc, key::esc, key::esc, 'y'});
  add_screens(found, through, "a conversion");
  ASSERT_GT(found.size(), 5u);
  for (const auto& [attr, where] : found) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", attr);
    EXPECT_GE(contrast(static_cast<std::uint8_t>(attr)), 4.5) << hex << " (" << where << ")";
  }
}

}  // namespace
}  // namespace kvx::test
