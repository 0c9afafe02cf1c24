// A screen-definition file of arbitrary text: opened, every object it names
// fetched as a form and as a menu against a table of the program's nine
// routine names, then shown, drawn and run for a few keys. Refused or
// accepted, never a crash; a refusal always says why.
#include <toml++/toml.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "screen/definitions/datalib.h"
#include "screen/forms/objects.h"
#include "screen/library.h"
#include "screen/platform/memory_terminal.h"
#include "screen/text/memfile.h"

namespace {

scr::Next routine(scr::Object*) {
  return scr::Next::stay;
}

const scr::NamedRoutine routines[] = {
    {"clear_calc", routine},     {"get_input", routine},
    {"getmsgbar", routine},      {"getunitname", routine},
    {"putunitname", routine},    {"redisplay", routine},
    {"reset_key_mbar", routine}, {"set_key_main", routine},
    {"set_key_mbar", routine},   {"", nullptr},
};

std::string scratch(const char* what) {
  return "/tmp/kalvex_datalib_fuzz_" + std::to_string(getpid()) + "_" + what;
}

void write_file(const std::string& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
}

// The prefix lists the unit bar's fields name.
scr::MemFile& lists() {
  static const std::unique_ptr<scr::MemFile> mf = [] {
    const std::string path = scratch("clist");
    const std::string text = "*PREFIXES\r\natto    1E-18\r\nkilo    1E+03\r\n*EMPTY\r\n";
    write_file(path, text.data(), text.size());
    auto m = scr::mf_create(8, 80);
    scr::mf_rd(*m, path);
    std::remove(path.c_str());
    return m;
  }();
  return *mf;
}

// The names of the objects a file that opened holds, as written.
std::vector<std::string> object_names(const std::string& text) {
  std::vector<std::string> names;
  toml::table root;
  try {
    root = toml::parse(text);
  } catch (const toml::parse_error&) {
    return names;
  }
  for (const char* kind : {"form", "menu"}) {
    if (const toml::array* arr = root[kind].as_array()) {
      for (const toml::node& t : *arr) {
        if (const auto* tab = t.as_table()) {
          if (auto name = (*tab)["name"].value<std::string>()) {
            names.push_back(*name);
          }
        }
      }
    }
  }
  return names;
}

void show_and_run(scr::Object& obj, scr::MemoryTerminal& term) {
  if (scr::fm_up(obj)) {
    scr::refresh();
    scr::object_down(obj);
  }
  // Moves through fields, items and pages, chooses, types, leaves.
  term.push_keys({scr::key::down, scr::key::right, scr::key::pgdn, '1', scr::key::end,
                  scr::key::pgup, scr::key::up, scr::key::enter, scr::key::esc, scr::key::esc,
                  scr::key::esc});
  try {
    scr::object_run(obj, 0);
  } catch (const scr::ScriptEnd&) {
    // An item called an object that kept the keys: the script is over.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = scratch("kvx1.toml");
  write_file(path, reinterpret_cast<const char*>(data), size);
  std::string error;
  scr::DataLibHandle lib = scr::dl_open(path, &error);
  if (!lib) {
    if (error.empty()) {
      std::abort();
    }
    return 0;
  }
  auto terminal = std::make_unique<scr::MemoryTerminal>(25, 80);
  scr::MemoryTerminal& term = *terminal;
  if (!scr::lib_start(std::move(terminal))) {
    std::abort();
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string& name : object_names(text)) {
    error.clear();
    scr::Object* obj = scr::form_load(name, routines, &lists(), *lib, &error);
    if (obj == nullptr) {
      obj = scr::dl_mnget(name, routines, *lib, &error);
    }
    if (obj == nullptr) {
      if (error.empty()) {
        std::abort();
      }
      continue;
    }
    show_and_run(*obj, term);
  }
  scr::lib_end();
  scr::dl_close(lib);
  return 0;
}
