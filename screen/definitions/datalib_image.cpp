// The checked definitions as bytes: what a parse of the screen-definition
// file gives, kept so that a program can hand it back at start-up for the
// file it was made from and skip the parse. Loading checks every length
// against the bytes it has; anything amiss, and the file is parsed.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/definitions/datalib.h"
#include "screen/definitions/object_defs.h"

namespace scr {

namespace {

using detail::FieldDef;
using detail::ObjectDef;
using detail::RoutineRef;

// Bumped whenever the layout below changes: an image of another layout is
// not loaded.
constexpr std::string_view magic = "KVXIMG02";

// Writes the definitions. Writer and Reader take the same calls, so that
// one description of each definition's layout (the transfer functions
// below) serves both ways.
class Writer {
 public:
  void operator()(int v) { u32(static_cast<std::uint32_t>(v)); }
  void operator()(std::uint8_t v) { out_ += static_cast<char>(v); }
  void operator()(bool v) { (*this)(static_cast<std::uint8_t>(v ? 1 : 0)); }
  void operator()(const std::string& s) {
    u32(static_cast<std::uint32_t>(s.size()));
    out_ += s;
  }
  void operator()(const RoutineRef& r) {
    (*this)(r.name);
    (*this)(r.line);
  }
  void operator()(const std::optional<std::uint8_t>& v) {
    (*this)(v.has_value());
    (*this)(v.value_or(0));
  }
  void operator()(FieldKind k) { (*this)(k == FieldKind::numeric); }
  void operator()(ObjectKind k) { (*this)(k == ObjectKind::menu); }
  void operator()(const std::optional<BorderSet>& border) {
    (*this)(border.has_value());
    const BorderSet b = border.value_or(BorderSet{});
    for (std::uint8_t c : {b.top, b.bottom, b.left, b.right, b.top_left, b.top_right,
                           b.bottom_right, b.bottom_left}) {
      (*this)(c);
    }
  }
  // A count, then each element as `transfer` lays it out.
  template <typename T, typename Transfer>
  void each(const std::vector<T>& v, std::size_t /*least*/, Transfer transfer) {
    u32(static_cast<std::uint32_t>(v.size()));
    for (const T& e : v) {
      transfer(*this, e);
    }
  }

  void raw(std::string_view s) { out_ += s; }
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      out_ += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Reads what Writer wrote; past the end it gives zeros and is no longer ok.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  bool at_end() const { return at_ == in_.size(); }

  void operator()(int& v) { v = static_cast<int>(u32()); }
  void operator()(std::uint8_t& v) { v = have(1) ? static_cast<std::uint8_t>(in_[at_++]) : 0; }
  void operator()(bool& v) {
    std::uint8_t b = 0;
    (*this)(b);
    v = b != 0;
  }
  void operator()(std::string& s) {
    const std::uint32_t n = u32();
    if (have(n)) {
      s.assign(in_.data() + at_, n);
    } else {
      s.clear();
    }
    at_ += s.size();
  }
  void operator()(RoutineRef& r) {
    (*this)(r.name);
    (*this)(r.line);
  }
  void operator()(std::optional<std::uint8_t>& v) {
    bool has = false;
    std::uint8_t b = 0;
    (*this)(has);
    (*this)(b);
    v = has ? std::optional<std::uint8_t>(b) : std::nullopt;
  }
  void operator()(FieldKind& k) {
    std::uint8_t b = 0;
    (*this)(b);
    k = b == 1 ? FieldKind::numeric : FieldKind::text;
  }
  void operator()(ObjectKind& k) {
    std::uint8_t b = 0;
    (*this)(b);
    k = b == 1 ? ObjectKind::menu : ObjectKind::form;
  }
  void operator()(std::optional<BorderSet>& border) {
    bool bordered = false;
    (*this)(bordered);
    BorderSet b{};
    for (std::uint8_t* c : {&b.top, &b.bottom, &b.left, &b.right, &b.top_left, &b.top_right,
                            &b.bottom_right, &b.bottom_left}) {
      (*this)(*c);
    }
    border = bordered ? std::optional<BorderSet>(b) : std::nullopt;
  }
  // Each element takes at least `least` bytes: a count the bytes left
  // cannot hold is a damaged image.
  template <typename T, typename Transfer>
  void each(std::vector<T>& v, std::size_t least, Transfer transfer) {
    const std::uint32_t n = count(least);
    v.reserve(n);
    for (std::uint32_t i = 0; i < n && ok_; ++i) {
      transfer(*this, v.emplace_back());
    }
  }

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

// The layout of each definition, for a Writer (of a const definition) or
// a Reader (into one).
template <typename Io, typename Text>
void transfer_text(Io& io, Text& t) {
  io(t.page);
  io(t.row);
  io(t.col);
  io(t.text);
}

template <typename Io, typename Field>
void transfer_field(Io& io, Field& f) {
  io(f.line);
  io(f.name);
  io(f.help);
  io(f.row);
  io(f.col);
  io(f.width);
  io(f.kind);
  io(f.readonly);
  io(f.locked);
  io(f.choices);
  io(f.on_focus);
  io(f.text);
  io(f.page);
  io(f.on_highlight);
  io(f.on_select);
  io(f.call);
  io(f.call_line);
}

template <typename Io, typename Object>
void transfer_object(Io& io, Object& d) {
  io(d.line);
  io(d.kind);
  io(d.name);
  io(d.top);
  io(d.left);
  io(d.rows);
  io(d.cols);
  io(d.border);
  io(d.attr);
  io(d.border_attr);
  io(d.field_attr);
  io(d.highlight);
  io(d.focus_attr);
  io(d.title);
  io(d.help);
  io(d.shadow);
  io(d.on_enter);
  io(d.on_esc);
  io(d.on_leave);
  io(d.item_on_highlight);
  io(d.item_on_select);
  io.each(d.texts, 16, [](auto& to, auto& t) { transfer_text(to, t); });
  io.each(d.fields, 60, [](auto& to, auto& f) { transfer_field(to, f); });
  io(d.pages);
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
    transfer_object(w, d);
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
    ObjectDef d;
    transfer_object(r, d);
    if (!lib.add(std::move(d))) {
      return false;  // a repeated name: no image of a checked file has one
    }
  }
  return r.ok() && r.at_end();
}

}  // namespace detail

}  // namespace scr
