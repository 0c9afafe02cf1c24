#pragma once
// The unit-name fields: picking the FROM and TO units on the unit menu,
// writing them into the unit bar, SI prefixes from its prefix lists, and
// clearing units again with Esc. What is picked lives in the unit-bar state;
// the unit bar's field texts are read back from the screen before every
// decision.

#include <string>
#include <string_view>
#include <vector>

namespace scr {
class Object;
enum class Next;
class Field;
}  // namespace scr

namespace kvx {

// Named in the screen definitions.
scr::Next getunitname(scr::Object* obj);  // the highlighted unit item
scr::Next putunitname(scr::Object* obj);  // a unit into FROM or TO
scr::Next redisplay(scr::Object* obj);    // Esc: clear TO, else FROM

// Enter in a prefix list. Stays.
scr::Next take_prefix(scr::Object* obj);
scr::Next open_prefix_list(scr::Object* obj);

// The picked item name split into unit name and code, for the side being
// picked. Returns 1.
int split_pick();
// The side's code looked up among the alias codes: true, with the unit
// name and marker taken, when it is one.
bool resolve_alias();
// The chosen entry's prefix (its first six characters, cut at a blank),
// and the field cleared.
std::string read_choice(scr::Field& field, scr::Object& form);

// Typing on the unit menu and in its F2 list: among the items (unit names,
// blanks around them), the one of the unit a typed name names (lb, km/h,
// degF, code page 437 as typed), else of the first unit listed with a name
// that starts so; -1: none.
int unit_item_named(const std::vector<std::string>& items, std::string_view typed);

// The pause of the incompatible-unit message.
inline constexpr int incompatible_pause_ms = 1800;

}  // namespace kvx
