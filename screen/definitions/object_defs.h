#pragma once
// The checked definitions of the screen-definition file, between its
// reader (datalib_reader.cpp) and the builder of live objects
// (datalib.cpp).

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/definitions/datalib.h"
#include "screen/forms/object_model.h"
#include "screen/windows/window.h"

namespace scr {

namespace detail {

struct RoutineRef {
  std::string name;  // empty: none
  int line = 0;
};

struct FieldDef {
  int line = 0;
  std::string name;
  std::string help;
  int row = 0;
  int col = 0;
  int width = 1;
  FieldKind kind = FieldKind::text;
  bool readonly = false;
  bool locked = false;
  std::string choices;
  RoutineRef on_focus;
  // Items.
  std::string text;
  int page = 0;
  RoutineRef on_highlight;
  RoutineRef on_select;
  std::string call;
  int call_line = 0;
};

struct ObjectDef {
  int line = 0;
  ObjectKind kind = ObjectKind::form;
  std::string name;
  int top = centred;
  int left = centred;
  int rows = 1;
  int cols = 1;
  std::optional<BorderSet> border;
  std::uint8_t attr = 0x07;
  std::optional<std::uint8_t> border_attr;
  std::optional<std::uint8_t> field_attr;
  std::uint8_t highlight = 0x70;
  std::optional<std::uint8_t> focus_attr;
  std::string title;
  std::string help;
  bool shadow = false;
  RoutineRef on_enter;
  RoutineRef on_esc;
  RoutineRef on_leave;
  // Menus: the routines of every item that names none of its own.
  RoutineRef item_on_highlight;
  RoutineRef item_on_select;
  std::vector<FixedText> texts;
  std::vector<FieldDef> fields;
  int pages = 1;
};

// Thrown inside the loader only; dl_open and the fetches turn it into the
// message the caller gets.
struct Refusal {
  std::string message;
};

const char* kind_word(ObjectKind k);
std::string quoted(std::string_view s);

}  // namespace detail

class DataLib {
 public:
  std::string file;
  std::vector<detail::ObjectDef> defs;

  const detail::ObjectDef* find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : &defs[it->second];
  }
  // False (and nothing added) when the name is taken. Found by name, not
  // by a walk over defs: a large file of many objects loads in n log n.
  bool add(detail::ObjectDef d) {
    if (!by_name_.emplace(d.name, defs.size()).second) {
      return false;
    }
    defs.push_back(std::move(d));
    return true;
  }

 private:
  std::map<std::string, std::size_t, std::less<>> by_name_;
};

namespace detail {

// Reads and checks the file's bytes (syntax, keys, kinds, ranges, names,
// the objects items call) into lib; a fault is thrown as a Refusal.
void read_definitions(DataLib& lib, std::string bytes);

// Fills lib from an image (datalib_image.cpp); false, with lib in no state
// to use, when the image does not load whole.
bool load_image(DataLib& lib, std::string_view image);

}  // namespace detail

}  // namespace scr
