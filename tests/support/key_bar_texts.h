#pragma once
// The key bars as the user must see them, runs of blanks included: what
// the program's tables of keys have to write. The first four are the
// program's own screens; then help (in its smaller and its larger box), a
// prefix list and the SI prefixes form.

#include <string_view>

namespace kvx {

inline constexpr std::string_view main_bar =
    "<F1> Help  <F2> Compatible  <F3> History  <F4> Abbrev  <F5> About  <Esc> Exit";
// With the FROM unit chosen, Esc clears it.
inline constexpr std::string_view main_bar_from_chosen =
    "<F1> Help  <F2> Compatible  <F3> History  <F4> Abbrev  <F5> About  <Esc> Clear";
inline constexpr std::string_view unit_bar =
    "<F1> Help  <F2> Prefix List  <F3> History  <Esc> Clear Units  <Enter> Continue";
inline constexpr std::string_view calc_bar =
    "<F1> Help   <F2> Clear Calculator   <F3> History   <F4> All Values   <Esc> Back";
inline constexpr std::string_view history_bar =
    "<F1> Help     <F2> Print     <F4> Erase     <Esc> Back";

inline constexpr std::string_view help_box_bar = "<F4> Larger Box  <Esc> Back";
inline constexpr std::string_view help_large_box_bar = "<F4> Smaller Box  <Esc> Back";
inline constexpr std::string_view prefix_list_bar = "<F1> Help  <Enter> Add Prefix  <Esc> Back";
inline constexpr std::string_view prefix_reference_bar = "<F1> Help  <F3> History  <Esc> Back";

}  // namespace kvx
