#pragma once

// Units and quantities as people type them rather than as the unit menu
// picks them: a catalogue name, optionally preceded by one of the prefix
// names written together with it ("kilometers"), found exactly or ignoring
// case; and the catalogue names closest to one that is not found. Texts are
// code page 437, like the catalogue.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "units/base/catalogue.h"

namespace kvx {

struct NamedUnit {
  std::size_t unit;                   // position in `units`
  std::optional<std::size_t> prefix;  // position in `prefix_names`
};

namespace detail {
// Every way to name a unit but its bare catalogue name.
std::optional<NamedUnit> find_named_unit_slowly(std::string_view name);
}  // namespace detail

// Every unit a name means: its catalogue name (exactly, or ignoring case),
// a name it answers to (a symbol as written, a word in any case), either
// after an SI prefix (symbols after prefix symbols, words after prefix
// words). More than one for a name of several meanings; empty when unknown.
std::vector<NamedUnit> find_named_units(std::string_view name);

// The unit a name means when it means one; nothing when none or several.
std::optional<NamedUnit> find_unit_meaning(std::string_view name);

// The quantity whose name ("Length", "Electric current") matches ignoring
// case; nothing when none does.
std::optional<std::size_t> find_quantity_named(std::string_view name);

// Type-ahead among listed units (catalogue names): the position of the one
// a typed name names (lb, km/h, degF), else of the first listed unit with
// a name that starts so (km/ of km/h); -1: none.
int typed_unit_among(const std::vector<std::string_view>& listed, std::string_view typed);

// Up to `count` unit spellings (with the prefix `name` starts with, if any)
// and, when asked, quantity names that are close to `name`, closest first:
// names that begin with it, then those a few typing slips away, in
// catalogue order among equals. Empty when nothing is close.
std::vector<std::string> closest_names(std::string_view name, std::size_t count,
                                       bool with_quantities = false);

}  // namespace kvx
