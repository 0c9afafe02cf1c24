// The curses backend in a locale whose characters are single bytes
// (Latin-1), read raw from a pseudo-terminal: what the locale has is sent
// in its own bytes, lines come from the terminal's line-drawing set, and
// typed Latin-1 characters are read as code page 437.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class ProbeInPty {
 public:
  ProbeInPty(const fs::path& locales, const char* lang) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      ::setenv("LOCPATH", locales.c_str(), 1);
      ::setenv("LANG", lang, 1);
      ::unsetenv("LC_ALL");
      ::setenv("TERM", "xterm-256color", 1);
      ::execl(KALVEX_TERMINFO_PROBE, KALVEX_TERMINFO_PROBE, static_cast<char*>(nullptr));
      ::_exit(98);
    }
  }
  ~ProbeInPty() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) {
      ::close(master_);
    }
  }
  ProbeInPty(const ProbeInPty&) = delete;
  ProbeInPty& operator=(const ProbeInPty&) = delete;

  bool started() const { return pid_ > 0; }
  void write(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything the program sent, read until `want` is in it (or 10 s).
  const std::string& read_until(const std::string& want) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (out_.find(want) == std::string::npos && std::chrono::steady_clock::now() < give_up) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 100) > 0) {
        char buf[4096];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) {
          break;
        }
        out_.append(buf, static_cast<std::size_t>(n));
      }
    }
    return out_;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string out_;
};

TEST(CursesInLatin1, SendsTheLocalesBytesAndLineDrawing) {
  if (std::system("command -v localedef >/dev/null 2>&1") != 0 ||
      !fs::exists("/usr/share/i18n/locales/en_US")) {
    GTEST_SKIP() << "no locale sources to build a Latin-1 locale from";
  }
  const kvx::test::TempDir scratch("kalvex_locales");
  const fs::path& locales = scratch.path();
  const std::string build = "localedef -i en_US -f ISO-8859-1 '" +
                            (locales / "en_US.ISO-8859-1").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(build.c_str()), 0);
  {
    ProbeInPty probe(locales, "en_US.ISO-8859-1");
    ASSERT_TRUE(probe.started());
    const std::string& drawn = probe.read_until("HIGHLIGHT");
    EXPECT_NE(drawn.find("meters\xb2"), std::string::npos);  // ² in Latin-1
    EXPECT_NE(drawn.find("\x1b(0"), std::string::npos) << "no line drawing";
    EXPECT_EQ(drawn.find("\xe2\x95"), std::string::npos) << "UTF-8 box characters";
    probe.write("\xb5");  // µ
    EXPECT_NE(probe.read_until("0xE6").find("key 0: 0xE6"), std::string::npos);
    probe.write("q");
  }
}

}  // namespace
