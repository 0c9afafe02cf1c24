// The floor of the batch benchmark: the least a program does to answer the
// same lines "VALUE<TAB>FROM<TAB>TO" from standard input, one result line
// each — the value read with strtod, the two names looked up in a small
// hash map of the catalogue's names and factors, the result formatted with
// std::to_chars to 12 significant digits. No range test, no error texts,
// no prefixes, no temperature formulas: kalvex_shell_bench measures
// `kalvex --batch` against it.

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "units/base/catalogue.h"
#include "units/base/code_page.h"

namespace {

constexpr std::size_t chunk = 1 << 16;

struct Floor {
  Floor() {
    names.reserve(kvx::units.size());
    for (const kvx::UnitRecord& u : kvx::units) {
      names.push_back(kvx::cp437_to_utf8(u.name()));
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      factors.emplace(names[i], kvx::units[i].factor > 0 ? kvx::units[i].factor : 1.0);
    }
  }

  void answer(std::string_view line, std::string& out) const {
    const char* tab1 = static_cast<const char*>(std::memchr(line.data(), '\t', line.size()));
    const char* end = line.data() + line.size();
    const char* tab2 = tab1 == nullptr
                           ? nullptr
                           : static_cast<const char*>(std::memchr(tab1 + 1, '\t', end - tab1 - 1));
    if (tab2 == nullptr) {
      out += "error\n";
      return;
    }
    const double value = std::strtod(line.data(), nullptr);
    const auto from =
        factors.find(std::string_view(tab1 + 1, static_cast<std::size_t>(tab2 - tab1 - 1)));
    const auto to =
        factors.find(std::string_view(tab2 + 1, static_cast<std::size_t>(end - tab2 - 1)));
    if (from == factors.end() || to == factors.end()) {
      out += "error\n";
      return;
    }
    char buf[64];
    char* stop = std::to_chars(buf, buf + sizeof buf, value * from->second / to->second,
                               std::chars_format::general, 12)
                     .ptr;
    out.append(buf, static_cast<std::size_t>(stop - buf));
    out += '\n';
  }

  std::vector<std::string> names;
  std::unordered_map<std::string_view, double> factors;
};

}  // namespace

int main() {
  const Floor floor;
  std::string input;
  std::string output;
  std::size_t pending = 0;
  for (;;) {
    input.resize(pending + chunk + 1);
    const ssize_t n = ::read(STDIN_FILENO, input.data() + pending, chunk);
    if (n <= 0) {
      break;
    }
    const std::size_t filled = pending + static_cast<std::size_t>(n);
    input[filled] = '\0';  // strtod of a last unfinished line stops here
    std::size_t start = 0;
    while (const void* nl = std::memchr(input.data() + start, '\n', filled - start)) {
      const auto stop = static_cast<std::size_t>(static_cast<const char*>(nl) - input.data());
      floor.answer(std::string_view(input.data() + start, stop - start), output);
      start = stop + 1;
    }
    input.erase(0, start);
    pending = filled - start;
    if (::write(STDOUT_FILENO, output.data(), output.size()) < 0) {
      return 1;
    }
    output.clear();
  }
  return 0;
}
