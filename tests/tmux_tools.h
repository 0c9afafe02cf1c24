#pragma once
// Small helpers for tests that drive a real terminal through tmux: running
// a shell command for its output, quoting for the shell, and splitting a
// captured pane into its rows.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kvx::test {

inline std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return out + "'";
}

// The command's standard output (empty when it cannot be started).
inline std::string capture(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) {
      out.append(buf.data(), n);
    }
    pclose(p);
  }
  return out;
}

inline bool have_tmux() {
  return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

inline std::vector<std::string> split_rows(const std::string& text) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

}  // namespace kvx::test
