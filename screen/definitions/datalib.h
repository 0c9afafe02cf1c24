#pragma once
// The screen-definition file: this library's own TOML format, read with
// toml++. Objects name routines as text; the loader resolves them through
// the program's routine table, so a file can name nothing else. A file
// that is malformed, names an unknown routine, object or field, or repeats
// a name is refused with a message naming the file, the line and the name.
//
// Format (attributes may be written 0x18; top/left -1 centres, below -1
// counts from the bottom or right edge, and are
// centred when left out). Texts are UTF-8, as TOML wants, and become code
// page 437 ("meters²" gives the byte 0xFD); a character outside the code
// page is refused. Keys not listed here are refused.
//
//   [[form]]
//   name = "msgbar1"         # required, unique among all objects
//   top = 19
//   left = 0
//   rows = 3                 # required, the whole window (border included)
//   cols = 80                # required; 1..255, with a border 3..255
//   border = "none"          # "none" (the default) | "single" | "double" | "block"
//   attr = 0x18              # text attribute (default 0x07)
//   border_attr = 0x18       # border and title (default: attr)
//   field_attr = 0x1F        # attribute of the fields (default 0x70)
//   highlight = 0x0F         # a marked entry (field_mark; default 0x70)
//   focus_attr = 0x3E        # the field with the focus while the form is
//                            # processed (default: drawn as field_attr)
//   title = ""               # centred in the top border
//   help = "*UNIT BAR"
//   shadow = false           # the drop shadow
//   on_enter = "putunitname"
//   on_esc = "redisplay"
//   on_leave = ""            # left normally: form_set_next 32001, Enter on
//                            # the last field, or a routine returning 0
//     [[form.text]]          # fixed text, clipped at the window's edge
//     row = 0                # required; rows and columns count from 0 in
//     col = 1                # required; the text area (inside the border)
//     text = "From:"         # required
//     [[form.field]]
//     name = "from"          # required, unique in the form
//     row = 0                # required
//     col = 7                # required
//     width = 30             # required; the field must fit in the text area
//     kind = "text"          # "text" (the default) | "numeric"
//     readonly = false       # shown, never edited (a result field)
//     locked = false         # takes the focus, but printable keys, Backspace
//                            # and Del give the error tone (its text is set
//                            # by routines only); the cursor still moves
//     help = "*FROM"
//     choices = "*PREFIXES"  # keyword of its choice list in the list file
//     on_focus = "set_key_mbar"
//
//   [[menu]]
//   name = "mainmen1"
//   top, left, rows, cols, border, attr, border_attr, title, help, shadow,
//   on_enter, on_esc, on_leave as above
//   field_attr = 0x17        # attribute of the items (default: attr)
//   highlight = 0x70         # attribute of the highlighted item (default 0x70)
//   item_on_highlight = "getunitname"  # the routines of every item that
//   item_on_select = "getmsgbar"       # names none of its own (an item's
//                                      # on_select = "" names none)
//     [[menu.text]]          # fixed text on one page
//     page = 0               # default 0
//     row = 0
//     col = 2
//     text = "Length"
//     [[menu.item]]          # a menu needs at least one
//     name = "meters_lenb"   # required, unique in the menu
//     text = "meters"        # the display text (default: the name)
//     page = 0               # default 0
//     row = 1                # required
//     col = 2                # required
//     width = 6              # highlighted width (default: the text's length)
//     help = "*LENGTH"
//     on_highlight = "getunitname"
//     on_select = "getmsgbar"  # a routine, and/or:
//     call = "scicalc"         # the object (form or menu) the item runs when
//                              # chosen; fetched with the menu by dl_mnget
//
// A menu with more than one page shows "Page n of m" over the middle of
// its bottom border; the page shown is the highlighted item's.
//
// Messages: "<file>:<line>: <form|menu> \"name\"[, field|item \"name\"]: <what>",
// for instance
//   kvx1.toml:12: form "msgbar1", field "from": unknown routine "getmsgbarr"
//   kvx1.toml:3: duplicate object "calc1"
// and "<file>: no form \"name\"" for an object the file does not hold.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "screen/windows/keytable.h"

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

// The checked definitions of one file as bytes (dl_image), with the size
// and hash (dl_source_hash) of the file they were made from.
struct DataLibImage {
  std::size_t source_size = 0;
  std::uint64_t source_hash = 0;
  std::string_view bytes;
};

// Open a screen-definition file and check all of it but the routine names
// (syntax, keys, values, names, the objects items call). Null on failure,
// with the message in *error. Given an image made from a file of the same
// size and hash, the definitions are taken from it instead of parsed; any
// other file, or an image that does not load whole, is parsed.
DataLibHandle dl_open(const std::string& path, std::string* error,
                      const DataLibImage* image = nullptr);
std::string dl_image(const DataLib& lib);
std::uint64_t dl_source_hash(std::string_view bytes);
void dl_close(DataLibHandle& lib);  // null is fine

// Fetch a form by name, with its choice lists taken from `lists` (may be
// null: no choice lists; a keyword it does not hold gives an empty list).
// An object fetched already is given as it is. Null on failure (an
// unknown routine), with the message in *error; nothing is then fetched.
Object* form_load(std::string_view name, RoutineTable routines, MemFile* lists, DataLib& lib,
                  std::string* error = nullptr);
// Fetch a menu with every object its items call.
Object* dl_mnget(std::string_view name, RoutineTable routines, DataLib& lib,
                 std::string* error = nullptr);

}  // namespace scr
