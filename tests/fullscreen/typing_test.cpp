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

}  // namespace
}  // namespace kvx::test
