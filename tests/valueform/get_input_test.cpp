#include "valueform/get_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "console_capture.h"
#include "key_bar_texts.h"
#include "screen/app/conv_state.h"
#include "units/base/catalogue.h"

namespace kvx {
namespace {

// Stands in for the screen: a scripted key and value field, and a log of
// every screen operation in order.
class FakeSeam : public InputSeam {
 public:
  int key = 13;
  double typed = 0.0;
  bool well_formed = true;  // what the field's own check finds
  std::vector<std::string> log;

  int last_key_code() override { return key; }
  double read_value_field() override {
    log.push_back("read");
    return typed;
  }
  bool validate_value_form() override {
    log.push_back("validate");
    return well_formed;
  }
  void clear_field_message() override { log.push_back("clear message"); }
  void set_result_field(std::string_view text) override {
    log.push_back("result " + std::string(text));
  }
  void clear_result_field() override { log.push_back("clear"); }
  void put_msgbar(std::string_view text) override { log.push_back("msgbar " + std::string(text)); }
  void restore_key_bar() override { log.push_back("key bar"); }
  void error_tone() override { log.push_back("error tone"); }
  void wait_seconds(int s) override { log.push_back("wait " + std::to_string(s)); }
  void append_history() override { log.push_back("history"); }
};

struct Pick {
  std::string_view from_prefix, from, to_prefix, to;
};

class GetInput : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_conv_state();
    set_input_seam(&screen);
  }
  void TearDown() override {
    set_input_seam(nullptr);
    reset_conv_state();
  }

  // What the unit menu and unit bar leave behind for a chosen pair.
  void choose(const Pick& p, std::string_view from_marker = {}) {
    ConvState& s = *conv_state;
    s.from_unit = p.from;
    s.to_unit = p.to;
    const UnitRecord* f = find_unit(p.from);
    const UnitRecord* t = find_unit(p.to);
    s.from_quantity = !from_marker.empty() ? from_marker : f != nullptr ? f->marker : "_zz";
    s.to_quantity = t != nullptr ? t->marker : s.from_quantity;
    s.from_prefix = p.from_prefix.empty() ? no_prefix : p.from_prefix;
    s.to_prefix = p.to_prefix.empty() ? no_prefix : p.to_prefix;
    s.prefix_flag = p.from_prefix.empty() && p.to_prefix.empty() ? "FALSE" : "TRUE";
  }

  int request(const Pick& p, double typed, std::string_view from_marker = {}) {
    choose(p, from_marker);
    screen.typed = typed;
    screen.log.clear();
    console.clear();
    return get_input();
  }

  static std::vector<std::string> invalid_log() {
    return {"validate", "read",   "error tone", "msgbar " + std::string(invalid_calculation),
            "clear",    "wait 2", "key bar"};
  }

  FakeSeam screen;
  ConsoleCapture console;
};

TEST_F(GetInput, AnyKeyButEnterOnlyResets) {
  for (int key : {27, 0x13B, 0x13C, int{'a'}, 0}) {
    conv_state->input_value = 3.5;
    conv_state->result_digits = 4;
    conv_state->result_buf = "PREV";
    screen.key = key;
    EXPECT_EQ(request({"", "mps", "", "mph"}, 1), 1);
    EXPECT_EQ(conv_state->last_key, key & 0xFF);
    EXPECT_EQ(conv_state->input_value, 0.0);
    EXPECT_EQ(conv_state->result_digits, 12);
    EXPECT_EQ(conv_state->result_buf, "PREV");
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
  };
  for (const Case& c : cases) {
    EXPECT_EQ(request(c.pick, c.typed), 1);
    const std::vector<std::string> expected{"validate", "read", "result " + std::string(c.shown),
                                            "history"};
    EXPECT_EQ(screen.log, expected) << c.pick.from << " -> " << c.pick.to;
    EXPECT_EQ(conv_state->result_buf, c.shown);
    EXPECT_EQ(conv_state->result_text, c.shown);
    EXPECT_EQ(conv_state->input_value, c.typed);
    EXPECT_EQ(console.text(), "");
  }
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
      {{"", "grams", "", "carats"}, 0, ""},
      {{"", "grams", "", "carats"}, -1, ""},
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
      {{"", "degreesC", "", "degreesF"}, -inf, ""},
      {{"", "degreesK", "", "degreesC"}, std::nan(""), ""},
      {{"exa", "degreesC", "", "degreesC"}, 1e300, ""},
      {{"exa", "meters\xFD", "", "meters\xFD"}, 1e290, ""},
      {{"", "meters\xFD", "exa", "meters\xFD"}, 1e-290, ""},
  };
  for (const Case& c : cases) {
    conv_state->result_buf = "PREV";
    EXPECT_EQ(request(c.pick, c.typed, c.marker), 1);
    EXPECT_EQ(screen.log, invalid_log()) << c.pick.from << " -> " << c.pick.to << " " << c.typed;
    EXPECT_EQ(console.text(), c.console) << c.pick.from << " -> " << c.pick.to;
    EXPECT_EQ(conv_state->result_buf, "PREV");
  }
}

TEST_F(GetInput, ShowsExactlyTheRangeFromOneEMinus307ToOneE307) {
  struct Case {
    double value;
    bool shown;
  };
  const Case cases[] = {
      {1e307, true},
      {std::nextafter(1e307, 0.0), true},
      {std::nextafter(1e307, INFINITY), false},
      {1e-307, true},
      {std::nextafter(1e-307, INFINITY), true},
      {std::nextafter(1e-307, 0.0), false},
      {std::numeric_limits<double>::max(), false},
      {std::numeric_limits<double>::denorm_min(), false},
      {-1e-300, false},
      {-0.0, false},
  };
  for (const Case& c : cases) {
    request({"", "grams", "", "grams"}, c.value);
    EXPECT_EQ(screen.log.back() == "history", c.shown) << c.value;
  }
  request({"", "grams", "", "grams"}, 1e307);
  EXPECT_EQ(conv_state->result_buf, "1E+307");
  request({"", "grams", "", "grams"}, 1e-307);
  EXPECT_EQ(conv_state->result_buf, "1E-307");
}

// After a temperature, the next conversion is range-tested again, whether
// the temperature was shown or refused.
TEST_F(GetInput, ATemperatureLiftsTheRangeTestForItselfOnly) {
  request({"", "degreesC", "", "degreesF"}, -40);
  EXPECT_EQ(screen.log.back(), "history");
  request({"", "grams", "", "carats"}, 0);
  EXPECT_EQ(screen.log, invalid_log());

  request({"", "degreesC", "", "degreesF"}, 1e308);
  EXPECT_EQ(screen.log, invalid_log());
  request({"", "grams", "", "carats"}, 0);
  EXPECT_EQ(screen.log, invalid_log());
}

TEST_F(GetInput, AFailureLeavesThePreviousResultTextButNotOnScreen) {
  request({"", "mps", "", "mph"}, 1);
  request({"", "mps", "", "mph"}, -1);
  EXPECT_EQ(conv_state->result_buf, "2.23693629205");
  EXPECT_EQ(screen.log, invalid_log());
}

// The field's check has given its message and tone: nothing is converted,
// and after the pause the key bar replaces that message.
TEST_F(GetInput, ABadlyFormedNumberGetsOneMessageAndTheKeyBarBack) {
  request({"", "mps", "", "mph"}, 1);
  screen.well_formed = false;
  request({"", "mps", "", "mph"}, 5);
  const std::vector<std::string> expected{"validate", "clear", "wait 2", "clear message",
                                          "key bar"};
  EXPECT_EQ(screen.log, expected);
  EXPECT_EQ(conv_state->result_buf, "2.23693629205");
  EXPECT_EQ(conv_state->input_value, 0.0);
  EXPECT_EQ(console.text(), "");
}

TEST_F(GetInput, WithoutASeamNothingHappens) {
  set_input_seam(nullptr);
  conv_state->input_value = 4;
  EXPECT_EQ(get_input(), 1);
  EXPECT_EQ(conv_state->last_key, 0);
  EXPECT_EQ(conv_state->input_value, 0.0);
}

}  // namespace
}  // namespace kvx
