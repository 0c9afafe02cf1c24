// The screen-definition loader. dl_open reads and checks the whole file
// (datalib_reader.cpp); fetching builds live objects from the checked
// definitions and resolves routine names, which needs the program's table.

#include "screen/definitions/datalib.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <set>
#include <utility>
#include <vector>

#include "screen/definitions/object_defs.h"
#include "screen/forms/object_model.h"
#include "screen/text/file_bytes.h"
#include "screen/text/memfile.h"
#include "screen/windows/runtime.h"
#include "screen/windows/window.h"

namespace scr {

using detail::FieldDef;
using detail::kind_word;
using detail::ObjectDef;
using detail::quoted;
using detail::Refusal;
using detail::RoutineRef;

void DataLibClose::operator()(DataLib* lib) const {
  std::default_delete<DataLib>{}(lib);
}

namespace {

// Screen definitions are small; anything larger is not one.
constexpr std::size_t max_file_bytes = 4 * 1024 * 1024;

// Resolves routine names against the program's table.
class Resolver {
 public:
  Resolver(const DataLib& lib, RoutineTable routines) : lib_(lib), routines_(routines) {}

  // `d` and `f` (none for the object's own routines) say where the name
  // stands, in the message of a refusal only.
  Routine operator()(const RoutineRef& ref, const ObjectDef& d, const FieldDef* f = nullptr) const {
    if (ref.name.empty()) {
      return nullptr;
    }
    for (const NamedRoutine& nr : routines_) {
      if (nr.name.empty()) {
        break;
      }
      if (nr.name == ref.name && nr.routine != nullptr) {
        return nr.routine;
      }
    }
    throw Refusal{lib_.file + ":" + std::to_string(ref.line) + ": " + where(d, f) +
                  ": unknown routine " + quoted(ref.name)};
  }

 private:
  static std::string where(const ObjectDef& d, const FieldDef* f) {
    std::string place = std::string(kind_word(d.kind)) + " " + quoted(d.name);
    if (f != nullptr) {
      place += (d.kind == ObjectKind::menu ? ", item " : ", field ") + quoted(f->name);
    }
    return place;
  }

  const DataLib& lib_;
  RoutineTable routines_;
};

std::unique_ptr<Object> build(const DataLib& lib, const ObjectDef& d, RoutineTable routines,
                              MemFile* lists) {
  Resolver resolve(lib, routines);
  auto obj = std::make_unique<Object>();
  obj->name = d.name;
  obj->kind = d.kind;
  obj->help = d.help;
  obj->title = d.title;
  obj->attr = d.attr;
  obj->field_attr = d.field_attr.value_or(d.kind == ObjectKind::menu ? d.attr : 0x70);
  obj->highlight = d.highlight;
  obj->focus_attr = d.focus_attr;
  obj->texts = d.texts;
  obj->pages = d.pages;
  obj->on_enter = resolve(d.on_enter, d);
  obj->on_esc = resolve(d.on_esc, d);
  obj->on_leave = resolve(d.on_leave, d);
  for (const FieldDef& fd : d.fields) {
    auto f = std::make_unique<Field>();
    f->owner = obj.get();
    f->name = fd.name;
    f->help = fd.help;
    f->row = fd.row;
    f->col = fd.col;
    f->width = fd.width;
    f->kind = fd.kind;
    f->readonly = fd.readonly;
    f->locked = fd.locked;
    f->display = fd.text;
    f->page = fd.page;
    f->call = fd.call;
    if (d.kind == ObjectKind::form) {
      f->on_focus = resolve(fd.on_focus, d, &fd);
    }
    f->on_highlight = resolve(fd.on_highlight, d, &fd);
    f->on_select = resolve(fd.on_select, d, &fd);
    f->choices_key = fd.choices;
    if (!f->choices_key.empty()) {
      if (lists != nullptr) {
        if (auto block = mf_block(*lists, f->choices_key)) {
          f->choices = std::move(*block);
        }
      }
      f->list_window = window_create(0, 0, 3, 3, form_template_attr(), &border_single);
    }
    obj->fields.push_back(std::move(f));
  }
  const BorderSet* border = d.border ? &*d.border : nullptr;
  obj->window = window_create(d.top, d.left, d.rows, d.cols, d.attr, border);
  std::uint8_t battr = d.border_attr.value_or(d.attr);
  window_set_border_attr(*obj->window, battr);
  window_set_title(*obj->window, d.title, TitlePos::top_center, battr);
  window_set_shadow(*obj->window, d.shadow);
  window_set_help(*obj->window, d.help);
  if (d.kind == ObjectKind::menu && d.pages > 1) {
    obj->page_label = window_create(0, 0, 1, 1, battr, nullptr);
  }
  return obj;
}

// The parsed tree is the largest thing the program ever holds, and it is
// gone once the definitions are read; without this its pages would stay
// resident for the whole run, on top of everything touched later.
void give_back_freed_heap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void set_error(std::string* error, std::string message) {
  if (error != nullptr) {
    *error = std::move(message);
  }
}

// Builds the object and, for a menu, every object its items call, before
// registering any of them: a refusal leaves nothing half fetched.
void collect(const DataLib& lib, const ObjectDef& d, RoutineTable routines, MemFile* lists,
             std::vector<std::unique_ptr<Object>>& out, std::set<std::string>& seen) {
  if (!seen.insert(d.name).second || object_find(d.name) != nullptr) {
    return;
  }
  out.push_back(build(lib, d, routines, lists));
  for (const FieldDef& f : d.fields) {
    if (!f.call.empty()) {
      collect(lib, *lib.find(f.call), routines, nullptr, out, seen);
    }
  }
}

Object* fetch(std::string_view name, ObjectKind kind, RoutineTable routines, MemFile* lists,
              DataLib& lib, std::string* error) {
  const ObjectDef* d = lib.find(name);
  if (d == nullptr || d->kind != kind) {
    set_error(error, lib.file + ": no " + kind_word(kind) + " " + quoted(name));
    return nullptr;
  }
  if (Object* known = object_find(name)) {
    return known;
  }
  std::vector<std::unique_ptr<Object>> built;
  std::set<std::string> seen;
  try {
    collect(lib, *d, routines, lists, built, seen);
  } catch (const Refusal& r) {
    set_error(error, r.message);
    return nullptr;
  }
  Object* first = nullptr;
  for (auto& obj : built) {
    Object* kept = detail::object_register(std::move(obj));
    if (first == nullptr) {
      first = kept;
    }
  }
  return first;
}

}  // namespace

DataLibHandle dl_open(const std::string& path, std::string* error, const DataLibImage* image) {
  std::optional<std::string> bytes = detail::read_regular_file(path, max_file_bytes);
  if (!bytes) {
    set_error(error, path + ": cannot read the screen definitions");
    return nullptr;
  }
  DataLibHandle lib(std::make_unique<DataLib>().release());
  lib->file = path;
  // The file the image was made from: nothing to parse.
  if (image != nullptr && bytes->size() == image->source_size &&
      dl_source_hash(*bytes) == image->source_hash) {
    if (detail::load_image(*lib, image->bytes)) {
      return lib;
    }
    lib.reset(std::make_unique<DataLib>().release());
    lib->file = path;
  }
  try {
    detail::read_definitions(*lib, std::move(*bytes));
  } catch (const Refusal& r) {
    set_error(error, r.message);
    return nullptr;
  }
  give_back_freed_heap();
  return lib;
}

void dl_close(DataLibHandle& lib) {
  lib.reset();
}

Object* form_load(std::string_view name, RoutineTable routines, MemFile* lists, DataLib& lib,
                  std::string* error) {
  return fetch(name, ObjectKind::form, routines, lists, lib, error);
}

Object* dl_mnget(std::string_view name, RoutineTable routines, DataLib& lib, std::string* error) {
  return fetch(name, ObjectKind::menu, routines, nullptr, lib, error);
}

}  // namespace scr
