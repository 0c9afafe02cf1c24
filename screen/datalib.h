#pragma once
// The screen-definition file: this library's own TOML format, read with
// toml++. Objects name routines as text; the loader resolves them through
// the program's routine table, so a file can name nothing else. A file
// that is malformed, names an unknown routine, object or field, or repeats
// a name is refused with a message naming the file, the line and the name.
//
// Format (attributes may be written 0x18; top/left -1 centres):
//
//   [[form]]
//   name = "msgbar1"
//   top = 19
//   left = 0
//   rows = 3
//   cols = 80
//   border = "none"          # "none" | "single" | "double" | "block"
//   attr = 0x18              # text attribute
//   field_attr = 0x1F        # attribute of the fields
//   title = ""
//   help = "*UNIT BAR"
//   on_enter = "putunitname"
//   on_esc = "redisplay"
//   on_leave = ""
//     [[form.text]]          # fixed text
//     row = 0
//     col = 1
//     text = "From:"
//     [[form.field]]
//     name = "from"
//     row = 0
//     col = 7
//     width = 30
//     kind = "text"          # "text" | "numeric"
//     readonly = false       # shown, never edited (a result field)
//     help = "*FROM"
//     choices = "*PREFIXES"  # keyword of its choice list in the list file
//     on_focus = "set_key_mbar"
//
//   [[menu]]
//   name = "mainmen1"
//   top, left, rows, cols, border, attr, title, help, on_enter, on_esc as above
//   highlight = 0x70         # attribute of the highlighted item
//     [[menu.text]]          # fixed text on one page
//     page = 0
//     row = 0
//     col = 2
//     text = "Length"
//     [[menu.item]]
//     name = "meters_lenb"
//     text = "meters"
//     page = 0
//     row = 1
//     col = 2
//     help = "*LENGTH"
//     on_highlight = "getunitname"
//     on_select = "getmsgbar"  # a routine, or:
//     call = "scicalc"         # the form the item runs when chosen
//
// A menu with more than one page shows "Page n of m" in its bottom border.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "screen/keytable.h"

namespace scr {

class Object;
class MemFile;

struct NamedRoutine {
  std::string_view name;
  Routine routine;
};
// The program's routine table; an entry with an empty name ends it, or the
// span simply ends.
using RoutineTable = std::span<const NamedRoutine>;

class DataLib;
struct DataLibClose {
  void operator()(DataLib* lib) const;
};
using DataLibHandle = std::unique_ptr<DataLib, DataLibClose>;

// Open a screen-definition file. Null on failure, with the message in
// *error ("kvx1.toml:12: unknown routine \"getmsgbarr\"").
DataLibHandle dl_open(const std::string& path, std::string* error);
void dl_close(DataLibHandle& lib);  // null is fine

// Fetch a form by name, with its choice lists taken from `lists` (may be
// null: no choice lists). Null on failure, with the message in *error.
Object* form_load(std::string_view name, RoutineTable routines, MemFile* lists, DataLib& lib,
                  std::string* error = nullptr);
// Fetch a menu with every object its items call.
Object* dl_mnget(std::string_view name, RoutineTable routines, DataLib& lib,
                 std::string* error = nullptr);

}  // namespace scr
