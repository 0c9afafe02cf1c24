// Enter in the value form: the number read, converted between the picked
// units, shown and recorded, or refused with the screen's message; picks a
// hand-edited screen definition made tell the console why.

#include "valueform/get_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "units/base/catalogue.h"

namespace kvx {
namespace {

// Stands in for the screen: a scripted value field, and a log of every
// screen operation in order.
class FakeScreen : public ValueFormScreen {
 public:
  double typed = 0.0;
  bool well_formed = true;  // what the field's own check finds
  std::vector<std::string> log;

  std::optional<double> typed_number() override {
    log.push_back("read");
    return well_formed ? std::optional<double>(typed) : std::nullopt;
  }
  void show_result(std::string_view text) override { log.push_back("result " + std::string(text)); }
  void refuse(std::string_view message) override { log.push_back("refuse" + std::string(message)); }
  void refuse_entry() override { log.push_back("refuse entry"); }
  void record(double value, int digits, std::string_view result) override {
    log.push_back("history " + std::to_string(value) + " " + std::to_string(digits) + " " +
                  std::string(result));
  }
};

struct Pick {
  std::string_view from_prefix, from, to_prefix, to;
};

std::int8_t prefix_of(std::string_view name) {
  const auto p = find_prefix(name);
  return p ? static_cast<std::int8_t>(*p) : std::int8_t{-1};
}

class GetInput : public ::testing::Test {
 protected:
  // What the unit menu and unit bar leave behind for a chosen pair.
  void choose(const Pick& p, std::string_view from_marker = {}) {
    s.from_unit = p.from;
    s.to_unit = p.to;
    const UnitRecord* f = find_unit(p.from);
    const UnitRecord* t = find_unit(p.to);
    s.from_quantity = !from_marker.empty() ? from_marker : f != nullptr ? f->marker() : "_zz";
    s.to_quantity = t != nullptr ? t->marker() : s.from_quantity;
    s.from_prefix = prefix_of(p.from_prefix);
    s.to_prefix = prefix_of(p.to_prefix);
    s.prefixed = !p.from_prefix.empty() || !p.to_prefix.empty();
  }

  int request(const Pick& p, double typed, std::string_view from_marker = {}, int key = 13) {
    choose(p, from_marker);
    screen.typed = typed;
    screen.log.clear();
    console.clear();
    return enter_value(key, s, screen);
  }

  static std::vector<std::string> invalid_log() { return {"read", "refuse Invalid calculation"}; }

  UnitBarState s;
  FakeScreen screen;
  ConsoleCapture console;
};

TEST_F(GetInput, AnyKeyButEnterOnlyResets) {
  for (int key : {27, 0x13B, 0x13C, int{'a'}, 0}) {
    s.input_value = 3.5;
    s.result_digits = 4;
    s.result = "PREV";
    EXPECT_EQ(request({"", "mps", "", "mph"}, 1, {}, key), 1);
    EXPECT_EQ(s.input_value, 0.0);
    EXPECT_EQ(s.result_digits, 12);
    EXPECT_EQ(s.result, "PREV");
    EXPECT_TRUE(screen.log.empty()) << key;
  }
}

TEST_F(GetInput, ShowsTheFormattedResultAndAppendsItToTheHistory) {
  struct Case {
    Pick pick;
    double typed;
    std::string_view shown;
  };
  const Case cases[] = {
      {{"kilo", "meters", "", "miles (int)"}, 1, "0.621371192237"},
      {{"", "mps", "", "mph"}, 1, "2.23693629205"},
      {{"kilo", "mps", "", "mps"}, 1, "1000"},
      {{"", "mps", "kilo", "mps"}, 1, "0.001"},
      {{"", "tsp", "", "pints"}, 100, "1.04166666667"},
      {{"", "feet (int)", "", "meters"}, 1, "0.3048"},
      {{"", "lyr", "", "fermi"}, 1e12, "9.46073047258E+42"},
      {{"kilo", "meters\xFD", "", "meters\xFD"}, 1, "1000000"},
      {{"", "meters\xFD", "centi", "meters\xFD"}, 1, "10000"},
      {{"", "degreesC", "", "degreesF"}, 0, "32"},
      {{"", "degreesC", "", "degreesF"}, -40, "-40"},
      {{"", "degreesK", "", "degreesC"}, 0, "-273.15"},
      {{"", "degreesC", "", "degreesC"}, 0, "0"},
      {{"", "degreesF", "", "degreesC"}, 212, "100"},
      // A prefix on a temperature scales the reading it is written on.
      {{"kilo", "degreesC", "", "degreesK"}, 1, "1273.15"},
      {{"kilo", "degreesC", "", "degreesF"}, 1, "1832"},
      {{"", "degreesC", "kilo", "degreesF"}, -40, "-0.04"},
      {{"milli", "degreesC", "milli", "degreesF"}, -40000, "-40000"},
      {{"", "degreesC", "", "degreesC"}, -0.0, "0"},
      {{"", "grams", "", "grams"}, 1e-5, "1E-05"},
      {{"", "grams", "", "carats"}, 0, "0"},
      {{"", "grams", "", "carats"}, -1, "-5"},
      {{"", "volts", "milli", "volts"}, -5, "-5000"},
      {{"", "radians", "", "arcmin"}, -90, "-309397.209371"},
      {{"", "grams", "", "grams"}, -1e-300, "-1E-300"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(request(c.pick, c.typed), 1);
    const std::vector<std::string> expected{
        "read", "result " + std::string(c.shown),
        "history " + std::to_string(c.typed) + " 12 " + std::string(c.shown)};
    EXPECT_EQ(screen.log, expected) << c.pick.from << " -> " << c.pick.to;
    EXPECT_EQ(s.result, c.shown);
    EXPECT_EQ(s.input_value, c.typed);
    EXPECT_EQ(console.text(), "");
  }
}

// Prefixes count once one was taken from a prefix list; a prefix left in
// the state from before does not.
TEST_F(GetInput, PrefixesCountOnlyOnceTaken) {
  choose({"kilo", "mps", "", "mps"});
  s.prefixed = false;
  screen.typed = 1;
  enter_value(13, s, screen);
  EXPECT_EQ(s.result, "1");
}

TEST_F(GetInput, RefusesWhatCannotBeShown) {
  struct Case {
    Pick pick;
    double typed;
    std::string_view console;
    std::string_view marker = {};
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {{"", "grams", "", "grams"}, std::nan(""), ""},
      {{"", "Meters", "", "feet (int)"}, 1, "", "_lenb"},
      {{"", "feet (int)", "", "Meters"}, 1, "\a"},
      {{"", "tbsp", "", "grams"}, 1, "tablespoons\a"},
      {{"", "meters", "", "feet (int)"}, 1, "function not found\a", "_zz"},
      {{"", "meters", "", "feet (int)"}, 1, "function not found\a", "tempmem"},
      // Temperature: an unknown scale is a failure, not a reading of 0.
      {{"", "degreesX", "", "degreesF"}, 1, "", "_temp"},
      {{"", "degreesC", "", "kelvin"}, 1, "\a"},
      // Temperature: a reading that is no finite number is never shown.
      {{"", "degreesC", "", "degreesF"}, 1e308, ""},
      {{"", "degreesC", "", "degreesF"}, inf, ""},
      {{"", "degreesK", "", "degreesC"}, std::nan(""), ""},
      {{"exa", "degreesC", "", "degreesC"}, 1e300, ""},
      {{"exa", "meters\xFD", "", "meters\xFD"}, 1e290, ""},
      {{"", "meters\xFD", "exa", "meters\xFD"}, 1e-290, ""},
  };
  for (const Case& c : cases) {
    s.result = "PREV";
    EXPECT_EQ(request(c.pick, c.typed, c.marker), 1);
    EXPECT_EQ(screen.log, invalid_log()) << c.pick.from << " -> " << c.pick.to << " " << c.typed;
    EXPECT_EQ(console.text(), c.console) << c.pick.from << " -> " << c.pick.to;
    EXPECT_EQ(s.result, "PREV");
  }
}

// After a temperature, the next conversion is range-tested again, whether
// the temperature was shown or refused.
// Absolute zero bounds a temperature on the scale typed, after its prefix;
// a reading below it is refused with its own message.
TEST_F(GetInput, ATemperatureBelowAbsoluteZeroIsRefused) {
  const std::vector<std::string> below{"read", "refuse Below absolute zero"};
  struct Case {
    Pick pick;
    double typed;
    bool refused;
  };
  const Case cases[] = {
      {{"", "degreesC", "", "degreesK"}, -273.15, false},
      {{"", "degreesC", "", "degreesK"}, -273.16, true},
      {{"", "degreesF", "", "degreesC"}, -459.67, false},
      {{"", "degreesF", "", "degreesC"}, -459.68, true},
      {{"", "degreesK", "", "degreesF"}, 0, false},
      {{"", "degreesK", "", "degreesF"}, -1e-300, true},
      {{"", "degreesR", "", "degreesC"}, -0.0, false},
      {{"", "degreesR", "", "degreesC"}, -1, true},
      {{"kilo", "degreesC", "", "degreesK"}, -0.27315, false},
      {{"kilo", "degreesC", "", "degreesK"}, -0.2732, true},
      {{"milli", "degreesF", "", "degreesR"}, -459670, false},
      {{"milli", "degreesF", "", "degreesR"}, -459671, true},
      // The TO prefix scales the result, not the reading typed.
      {{"", "degreesK", "kilo", "degreesC"}, 0, false},
  };
  for (const Case& c : cases) {
    request(c.pick, c.typed);
    if (c.refused) {
      EXPECT_EQ(screen.log, below) << c.pick.from << " " << c.typed;
    } else {
      EXPECT_EQ(screen.log.size(), 3u) << c.pick.from << " " << c.typed;
    }
  }
}

// The field's check has given its message and tone: nothing is converted,
// and the result shown before stays the state's.
TEST_F(GetInput, ABadlyFormedNumberGetsOneMessageAndTheKeyBarBack) {
  request({"", "mps", "", "mph"}, 1);
  screen.well_formed = false;
  request({"", "mps", "", "mph"}, 5);
  const std::vector<std::string> expected{"read", "refuse entry"};
  EXPECT_EQ(screen.log, expected);
  EXPECT_EQ(s.result, "2.23693629205");
  EXPECT_EQ(s.input_value, 0.0);
  EXPECT_EQ(console.text(), "");
}

}  // namespace
}  // namespace kvx
