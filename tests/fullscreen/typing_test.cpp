// Only keys type: a paste that the screen refuses costs one error tone,
// and the key after it acts at once.

#include <gtest/gtest.h>

#include <string>

#include "support/key_bar_texts.h"
#include "support/scenario.h"
#include "units/base/catalogue.h"

namespace kvx::test {
namespace {

namespace key = scr::key;

using Typing = ScenarioTest;

TEST_F(Typing, ARefusedPasteSoundsOnceAndEscActsNext) {
  Script s;
  s.key(key::enter).key(key::down, unit_index("meters")).key(key::enter);
  s.key(key::down).key(key::enter).key(key::enter);  // miles (int), the value form
  const auto on_form = s.mark();
  s.paste(std::string(1000, 'x'));
  const auto pasted = s.mark();
  s.key(key::esc);
  const auto left = s.mark();
  s.keys({key::esc, key::esc, key::esc, 'y'});
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));

  const Shot& before = run.shot(on_form);
  const Shot& after = run.shot(pasted);
  ASSERT_TRUE(before.shows(std::string(calc_bar))) << before.text();
  EXPECT_EQ(after.tones, before.tones + 1);
  EXPECT_EQ(after.clock - before.clock, 100);  // one tone's time, not a thousand
  constexpr int value_row = 17;
  EXPECT_EQ(after.row(value_row), before.row(value_row));  // nothing typed
  EXPECT_FALSE(run.shot(left).shows("C A L C U L A T O R")) << run.shot(left).text();
}

// Type-ahead on the unit menu goes by any name a unit answers to, a symbol
// too, and each typed name picks its unit with Enter.
TEST_F(Typing, AUnitsSymbolJumpsToItOnTheUnitMenu) {
  struct Case {
    std::string from;
    std::string to;
    const char* from_unit;
    const char* to_unit;
  };
  const Case cases[] = {
      {"lb", "kg", "pounds (avdp)", "grams"},
      {"degF",
       "\xF8"
       "C",
       "degreesF", "degreesC"},
      {"km/h", "mph", "kph", "mph"},
  };
  for (const Case& c : cases) {
    Script s;
    s.key(key::enter);  // past the About box
    for (const char ch : c.from) {
      s.key(static_cast<unsigned char>(ch));
    }
    s.key(key::enter);
    s.wait(1100);  // a new search
    for (const char ch : c.to) {
      s.key(static_cast<unsigned char>(ch));
    }
    s.key(key::enter);
    const auto chosen = s.mark();
    s.keys({key::esc, key::esc, key::esc, 'y'});
    const Outcome run = run_script(s);
    ASSERT_TRUE(ended_normally(run));
    const Shot& shot = run.shot(chosen);
    EXPECT_TRUE(shot.shows(c.from_unit)) << c.from << "\n" << shot.text();
    EXPECT_TRUE(shot.shows(c.to_unit)) << c.to << "\n" << shot.text();
  }
}

}  // namespace
}  // namespace kvx::test
