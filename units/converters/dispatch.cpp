#include "units/converters/converters.h"
#include "units/name_index.h"

namespace kvx {

namespace {

constexpr auto marker_of = [](const DispatchEntry& e) { return e.marker; };

// The markers are distinct, so an index finds the same entry as trying them
// in table order, without up to 24 comparisons.
constexpr detail::NameIndex<dispatch_table.size(), 64> dispatch_index(dispatch_table, marker_of);

}  // namespace

Converter find_converter(std::string_view marker) {
  const int i = dispatch_index.find(marker);
  return i < 0 ? nullptr : dispatch_table[static_cast<std::size_t>(i)].convert;
}

}  // namespace kvx
