// The key decoder over arbitrary bytes: never crashes, gives only DOS key
// codes, and gives the same events however the input is cut into pieces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "screen/platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::size_t piece = 1 + data[0] % 16;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const scr::Charset charset = (data[0] & 0x80) != 0 ? scr::Charset::latin_1() : scr::Charset{};
  const std::vector<scr::InputEvent> whole = scr::decode_input(bytes, charset);
  scr::KeyDecoder d(charset);
  std::vector<scr::InputEvent> pieces;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    d.feed(bytes.substr(at, piece), pieces);
  }
  d.flush(pieces);
  if (pieces != whole) {
    std::abort();
  }
  for (const scr::InputEvent& e : whole) {
    if (e.kind == scr::InputEvent::Kind::key && (e.key <= 0 || e.key > 0x171)) {
      std::abort();
    }
    if (e.kind == scr::InputEvent::Kind::mouse && (e.mouse.row < 0 || e.mouse.col < 0)) {
      std::abort();
    }
  }
  return 0;
}
