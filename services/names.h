#pragma once
// The names of the screen objects the program looks up: they are the
// screen definitions' names, looked up at the moment of use.

#include <string_view>

namespace kvx::names {

inline constexpr std::string_view unit_menu = "mainmen1";
inline constexpr std::string_view unit_bar = "msgbar1";
inline constexpr std::string_view value_form = "calc1";
inline constexpr std::string_view prefix_reference = "scicalc";

}  // namespace kvx::names
