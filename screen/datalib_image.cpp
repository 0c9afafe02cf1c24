// The checked definitions as bytes: what a parse of the screen-definition
// file gives, kept so that a program can hand it back at start-up for the
// file it was made from and skip the parse. Loading checks every length
// against the bytes it has; anything amiss, and the file is parsed.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "screen/datalib.h"
#include "screen/internal/object_defs.h"

namespace scr {

namespace {

using detail::FieldDef;
using detail::ObjectDef;
using detail::RoutineRef;

// Bumped whenever the layout below changes: an image of another layout is
// not loaded.
constexpr std::string_view magic = "KVXIMG02";

class Writer {
 public:
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      out_ += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
  }
  void i32(int v) { u32(static_cast<std::uint32_t>(v)); }
  void byte(std::uint8_t v) { out_ += static_cast<char>(v); }
  void flag(bool v) { byte(v ? 1 : 0); }
  void text(std::string_view s) {
    u32(static_cast<std::uint32_t>(s.size()));
    out_ += s;
  }
  void routine(const RoutineRef& r) {
    text(r.name);
    i32(r.line);
  }
  void maybe(const std::optional<std::uint8_t>& v) {
    flag(v.has_value());
    byte(v.value_or(0));
  }
  std::string take() { return std::move(out_); }
  void raw(std::string_view s) { out_ += s; }

 private:
  std::string out_;
};

// Reads what Writer wrote; past the end it gives zeros and is no longer ok.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  bool at_end() const { return at_ == in_.size(); }

  bool raw(std::string_view expected) {
    if (in_.substr(at_, expected.size()) != expected) {
      ok_ = false;
      return false;
    }
    at_ += expected.size();
    return true;
  }
  std::uint32_t u32() {
    if (!have(4)) {
      return 0;
    }
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in_[at_ + i])) << (8 * i);
    }
    at_ += 4;
    return v;
  }
  int i32() { return static_cast<int>(u32()); }
  std::uint8_t byte() {
    if (!have(1)) {
      return 0;
    }
    return static_cast<std::uint8_t>(in_[at_++]);
  }
  bool flag() { return byte() != 0; }
  std::string text() {
    const std::uint32_t n = u32();
    if (!have(n)) {
      return {};
    }
    std::string s(in_.substr(at_, n));
    at_ += n;
    return s;
  }
  RoutineRef routine() {
    RoutineRef r;
    r.name = text();
    r.line = i32();
    return r;
  }
  std::optional<std::uint8_t> maybe() {
    const bool has = flag();
    const std::uint8_t v = byte();
    return has ? std::optional<std::uint8_t>(v) : std::nullopt;
  }
  // A count of items that each take at least `least` bytes: more than the
  // bytes left can hold is a damaged image.
  std::uint32_t count(std::size_t least) {
    const std::uint32_t n = u32();
    if (least > 0 && n > (in_.size() - std::min(at_, in_.size())) / least) {
      ok_ = false;
      return 0;
    }
    return n;
  }

 private:
  bool have(std::size_t n) {
    if (!ok_ || in_.size() - at_ < n) {
      ok_ = false;
      return false;
    }
    return true;
  }

  std::string_view in_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

void put_field(Writer& w, const FieldDef& f) {
  w.i32(f.line);
  w.text(f.name);
  w.text(f.help);
  w.i32(f.row);
  w.i32(f.col);
  w.i32(f.width);
  w.byte(f.kind == FieldKind::numeric ? 1 : 0);
  w.flag(f.readonly);
  w.flag(f.locked);
  w.text(f.choices);
  w.routine(f.on_focus);
  w.text(f.text);
  w.i32(f.page);
  w.routine(f.on_highlight);
  w.routine(f.on_select);
  w.text(f.call);
  w.i32(f.call_line);
}

FieldDef get_field(Reader& r) {
  FieldDef f;
  f.line = r.i32();
  f.name = r.text();
  f.help = r.text();
  f.row = r.i32();
  f.col = r.i32();
  f.width = r.i32();
  f.kind = r.byte() == 1 ? FieldKind::numeric : FieldKind::text;
  f.readonly = r.flag();
  f.locked = r.flag();
  f.choices = r.text();
  f.on_focus = r.routine();
  f.text = r.text();
  f.page = r.i32();
  f.on_highlight = r.routine();
  f.on_select = r.routine();
  f.call = r.text();
  f.call_line = r.i32();
  return f;
}

void put_object(Writer& w, const ObjectDef& d) {
  w.i32(d.line);
  w.byte(d.kind == ObjectKind::menu ? 1 : 0);
  w.text(d.name);
  w.i32(d.top);
  w.i32(d.left);
  w.i32(d.rows);
  w.i32(d.cols);
  w.flag(d.border.has_value());
  const BorderSet b = d.border.value_or(BorderSet{});
  for (std::uint8_t c :
       {b.top, b.bottom, b.left, b.right, b.top_left, b.top_right, b.bottom_right, b.bottom_left}) {
    w.byte(c);
  }
  w.byte(d.attr);
  w.maybe(d.border_attr);
  w.maybe(d.field_attr);
  w.byte(d.highlight);
  w.maybe(d.focus_attr);
  w.text(d.title);
  w.text(d.help);
  w.flag(d.shadow);
  for (const RoutineRef* r :
       {&d.on_enter, &d.on_esc, &d.on_leave, &d.item_on_highlight, &d.item_on_select}) {
    w.routine(*r);
  }
  w.u32(static_cast<std::uint32_t>(d.texts.size()));
  for (const FixedText& t : d.texts) {
    w.i32(t.page);
    w.i32(t.row);
    w.i32(t.col);
    w.text(t.text);
  }
  w.u32(static_cast<std::uint32_t>(d.fields.size()));
  for (const FieldDef& f : d.fields) {
    put_field(w, f);
  }
  w.i32(d.pages);
}

ObjectDef get_object(Reader& r) {
  ObjectDef d;
  d.line = r.i32();
  d.kind = r.byte() == 1 ? ObjectKind::menu : ObjectKind::form;
  d.name = r.text();
  d.top = r.i32();
  d.left = r.i32();
  d.rows = r.i32();
  d.cols = r.i32();
  const bool bordered = r.flag();
  BorderSet b{};
  for (std::uint8_t* c : {&b.top, &b.bottom, &b.left, &b.right, &b.top_left, &b.top_right,
                          &b.bottom_right, &b.bottom_left}) {
    *c = r.byte();
  }
  if (bordered) {
    d.border = b;
  }
  d.attr = r.byte();
  d.border_attr = r.maybe();
  d.field_attr = r.maybe();
  d.highlight = r.byte();
  d.focus_attr = r.maybe();
  d.title = r.text();
  d.help = r.text();
  d.shadow = r.flag();
  for (RoutineRef* ref :
       {&d.on_enter, &d.on_esc, &d.on_leave, &d.item_on_highlight, &d.item_on_select}) {
    *ref = r.routine();
  }
  const std::uint32_t texts = r.count(16);
  d.texts.reserve(texts);
  for (std::uint32_t i = 0; i < texts && r.ok(); ++i) {
    FixedText t;
    t.page = r.i32();
    t.row = r.i32();
    t.col = r.i32();
    t.text = r.text();
    d.texts.push_back(std::move(t));
  }
  const std::uint32_t fields = r.count(60);
  d.fields.reserve(fields);
  for (std::uint32_t i = 0; i < fields && r.ok(); ++i) {
    d.fields.push_back(get_field(r));
  }
  d.pages = r.i32();
  return d;
}

}  // namespace

// Eight bytes a step, so that the hash of the 25 kB file costs next to
// nothing at start-up; not for anything but telling files apart.
std::uint64_t dl_source_hash(std::string_view bytes) {
  std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ bytes.size();
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, bytes.data() + i, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
    h ^= h >> 29;
  }
  for (; i < bytes.size(); ++i) {
    h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3ULL;
  }
  return h;
}

std::string dl_image(const DataLib& lib) {
  Writer w;
  w.raw(magic);
  w.u32(static_cast<std::uint32_t>(lib.defs.size()));
  for (const ObjectDef& d : lib.defs) {
    put_object(w, d);
  }
  return w.take();
}

namespace detail {

bool load_image(DataLib& lib, std::string_view image) {
  Reader r(image);
  if (!r.raw(magic)) {
    return false;
  }
  const std::uint32_t objects = r.count(100);
  for (std::uint32_t i = 0; i < objects && r.ok(); ++i) {
    if (!lib.add(get_object(r))) {
      return false;  // a repeated name: no image of a checked file has one
    }
  }
  return r.ok() && r.at_end();
}

}  // namespace detail

}  // namespace scr
