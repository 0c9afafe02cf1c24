// The printer on the default CUPS queue: the status byte derived from the
// queue's state, and jobs through a real, private spooler whose queue
// writes each job's bytes to a file.

#include "screen/platform/cups_printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fullscreen/routines.h"
#include "history/history.h"
#include "screen/library.h"
#include "screen/platform/memory_terminal.h"
#include "screen/text/memfile.h"
#include "screen/viewer/viewer.h"
#include "screen/windows/window.h"
#include "services/program.h"
#include "support/files.h"
#include "support/key_bar_texts.h"
#include "support/temp_dir.h"

extern char** environ;

namespace scr {
namespace {

namespace fs = std::filesystem;

// The client side of a test's print server: this process and the commands
// it runs talk to that server only, and nothing in the environment picks
// another queue (neither the user's nor the system's lpoptions may name a
// default). Put back as it was at the end.
class ServerEnvironment {
 public:
  ServerEnvironment(const fs::path& home, const fs::path& socket) {
    for (const char* name : {"HOME", "CUPS_SERVERROOT", "CUPS_SERVER", "LPDEST", "PRINTER"}) {
      const char* v = getenv(name);
      saved_.emplace_back(name, v == nullptr ? std::nullopt : std::optional<std::string>(v));
    }
    setenv("HOME", home.c_str(), 1);
    setenv("CUPS_SERVERROOT", home.c_str(), 1);
    setenv("CUPS_SERVER", socket.c_str(), 1);
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    cupsSetServer(socket.c_str());
  }
  ~ServerEnvironment() {
    cupsSetServer(nullptr);
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  ServerEnvironment(const ServerEnvironment&) = delete;
  ServerEnvironment& operator=(const ServerEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(CupsStatus, DerivedFromTheQueueState) {
  struct Case {
    const char* name;
    QueueState q;
    std::uint8_t status;
  };
  const std::vector<Case> cases = {
      {"no default queue", {}, 0x08},
      {"idle and accepting", {true, false, true, "none"}, 0x90},
      {"busy printing still ready", {true, false, true, ""}, 0x90},
      {"stopped", {true, true, true, "paused"}, 0x18},
      {"rejecting jobs", {true, false, false, "none"}, 0x18},
      {"media empty", {true, false, true, "media-empty-error"}, 0x20},
      {"media needed among others", {true, true, true, "paused,media-needed"}, 0x20},
      {"other reasons ignored", {true, false, true, "toner-low-warning"}, 0x90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(status_from_queue(c.q), c.status);
    EXPECT_EQ(printer_is_ready(status_from_queue(c.q)), c.status == 0x90);
  }
}

constexpr const char* cupsd_path = "/usr/sbin/cupsd";
constexpr const char* lpadmin_path = "/usr/sbin/lpadmin";
constexpr const char* cups_exec_path = "/usr/lib/cups/daemon/cups-exec";

// The backend of the test queue: the job's bytes into DIR/job-N.prn of the
// directory its device URI "kvxtest:DIR" names, renamed there when whole.
constexpr const char* backend_script = R"(#!/bin/sh
[ $# -eq 0 ] && exit 0
dir=${DEVICE_URI#kvxtest:}
if [ $# -ge 6 ]; then cat "$6"; else cat; fi > "$dir/job-$1.part" || exit 1
mv "$dir/job-$1.part" "$dir/job-$1.prn"
)";

// Wait until `name` appears in `dir` (created or renamed there). Event
// driven: nothing polls the clock.
bool wait_for_file(const fs::path& dir, const std::string& name, int timeout_ms) {
  const int fd = inotify_init1(IN_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  inotify_add_watch(fd, dir.c_str(), IN_CREATE | IN_MOVED_TO);
  bool found = fs::exists(dir / name);
  while (!found) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) {
      break;
    }
    alignas(inotify_event) char buf[4096];
    if (read(fd, buf, sizeof buf) <= 0) {
      break;
    }
    found = fs::exists(dir / name);
  }
  close(fd);
  return found;
}

// The socket file appears when cupsd binds it, a moment before it listens.
bool accepts_connections(const fs::path& socket_path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string p = socket_path.string();
  if (p.size() >= sizeof addr.sun_path) {
    return false;
  }
  p.copy(addr.sun_path, p.size());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    if (ok) {
      return true;
    }
    sched_yield();
  }
  return false;
}

// A cupsd of the test's own: its configuration, spool, logs and socket in a
// temporary directory, its backend in a private copy of the server's
// program directory. Runs as root too (the backend, owned by root and
// private to it, then runs as root).
class PrivateSpooler : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(cupsd_path) || !fs::exists(lpadmin_path)) {
      GTEST_SKIP() << "cupsd or lpadmin not installed (Debian cups-daemon, cups-client)";
    }
    ASSERT_TRUE(fs::exists(cups_exec_path)) << "cupsd is installed without " << cups_exec_path;
    root_dir_.emplace("kvx-cups");
    root_ = root_dir_->path();
    socket_ = root_ / "cups.sock";
    out_ = root_ / "out";
    for (const char* d : {"spool", "cache", "state", "log", "out", "bin/backend", "bin/daemon"}) {
      fs::create_directories(root_ / d);
    }
    fs::permissions(out_, fs::perms::all);
    fs::create_symlink(cups_exec_path, root_ / "bin/daemon/cups-exec");
    const fs::path backend = root_ / "bin/backend/kvxtest";
    kvx::test::write_file(backend, backend_script);
    fs::permissions(backend, fs::perms::owner_all);

    std::ofstream(root_ / "cupsd.conf") << "Listen " << socket_.string() << "\n"
                                        << "LogLevel debug\n"
                                           "Browsing No\n"
                                           "WebInterface No\n"
                                           "DefaultAuthType None\n"
                                           "<Location />\n  Order allow,deny\n  Allow all\n"
                                           "</Location>\n"
                                           "<Policy default>\n  <Limit All>\n"
                                           "    Order deny,allow\n    Allow all\n"
                                           "  </Limit>\n</Policy>\n";
    const std::string r = root_.string();
    std::ofstream(root_ / "cups-files.conf")
        << "ServerRoot " << r << "\nServerBin " << r << "/bin\nRequestRoot " << r
        << "/spool\nTempDir " << r << "/spool\nCacheDir " << r << "/cache\nStateDir " << r
        << "/state\nErrorLog " << r << "/log/error_log\nAccessLog " << r
        << "/log/access_log\nPageLog " << r << "/log/page_log\nPrintcap " << r
        << "/printcap\nSystemGroup root\n";

    env_.emplace(root_, socket_);

    ASSERT_TRUE(spawn({cupsd_path, "-f", "-c", (root_ / "cupsd.conf").string(), "-s",
                       (root_ / "cups-files.conf").string()},
                      &cupsd_));
    ASSERT_TRUE(wait_for_file(root_, "cups.sock", 20000) && accepts_connections(socket_))
        << "cupsd did not start; its log:\n"
        << log();
  }

  void TearDown() override {
    if (cupsd_ > 0) {
      kill(cupsd_, SIGTERM);
      int status = 0;
      waitpid(cupsd_, &status, 0);
    }
    env_.reset();
    root_dir_.reset();  // once the server is gone
  }

  bool spawn(const std::vector<std::string>& args, pid_t* pid) {
    std::vector<std::string> a = args;
    std::vector<char*> argv;
    for (auto& s : a) {
      argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string out = (root_ / "log/commands").string();
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&fa, STDOUT_FILENO, STDERR_FILENO);
    const int rc = posix_spawn(pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0;
  }
  // Run an administration command to its end; true when it succeeded.
  bool run(const std::vector<std::string>& args) {
    pid_t pid = -1;
    if (!spawn(args, &pid)) {
      return false;
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // The default queue "kvx", enabled and accepting.
  void add_default_queue() {
    ASSERT_TRUE(run({lpadmin_path, "-p", "kvx", "-v", "kvxtest:" + out_.string(), "-E"})) << log();
    ASSERT_TRUE(run({lpadmin_path, "-d", "kvx"})) << log();
  }

  std::optional<std::string> job_output(int id) {
    const std::string name = "job-" + std::to_string(id) + ".prn";
    if (!wait_for_file(out_, name, 20000)) {
      return std::nullopt;
    }
    return kvx::test::read_file(out_ / name);
  }

  // Jobs the server holds for "kvx", in any state.
  int jobs_submitted() {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "kvx", 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    return n < 0 ? 0 : n;
  }

  std::string log() {
    std::string s;
    for (const char* f : {"log/error_log", "log/commands"}) {
      s += kvx::test::read_file(root_ / f);
    }
    return s;
  }

  std::optional<kvx::test::TempDir> root_dir_;
  fs::path root_;
  fs::path socket_;
  fs::path out_;
  pid_t cupsd_ = -1;
  std::optional<ServerEnvironment> env_;
};

TEST_F(PrivateSpooler, ReadyQueuePrintsTheExactBytes) {
  add_default_queue();
  auto printer = make_cups_printer();
  EXPECT_EQ(printer->status({}), 0x90);
  const std::string job = "1 meters\xFD = 10.7639104167 feet\xFD\r\nA\tB  C\r\n";
  ASSERT_TRUE(printer->print(job, {}));
  EXPECT_EQ(job_output(1), job) << log();
}

// The printed form of a memory file, sent by mf_print through the installed
// printer: tabs for runs of blanks that reach a tab stop, CR LF after every
// line, nothing else.
TEST_F(PrivateSpooler, MemoryFilePrintsInItsPrintedForm) {
  add_default_queue();
  ASSERT_TRUE(lib_start(std::make_unique<MemoryTerminal>()));
  printer_install(make_cups_printer());
  auto mf = mf_create(60, 200);
  mf->lines() = {"1 mps = 2.23693629205 mph", "abc     def", "x"};
  EXPECT_TRUE(mf_print(*mf, {}));
  lib_end();
  EXPECT_EQ(job_output(1), "1 mps = 2.23693629205 mph\r\nabc\tdef\r\nx\r\n") << log();
}

TEST_F(PrivateSpooler, StoppedQueueIsNotReady) {
  add_default_queue();
  ASSERT_TRUE(run({"/usr/sbin/cupsdisable", "kvx"})) << log();
  auto printer = make_cups_printer();
  EXPECT_EQ(printer->status({}), 0x18);
  EXPECT_FALSE(printer_is_ready(printer->status({})));
  EXPECT_EQ(jobs_submitted(), 0);
}

TEST_F(PrivateSpooler, RejectingQueueIsNotReadyAndTakesNoJob) {
  add_default_queue();
  ASSERT_TRUE(run({"/usr/sbin/cupsreject", "kvx"})) << log();
  auto printer = make_cups_printer();
  EXPECT_EQ(printer->status({}), 0x18);
  EXPECT_FALSE(printer->print("x\r\n", {}));
  EXPECT_EQ(jobs_submitted(), 0);
  EXPECT_TRUE(fs::is_empty(out_));
}

TEST_F(PrivateSpooler, NoQueueAtAll) {
  auto printer = make_cups_printer();
  EXPECT_EQ(printer->status({}), 0x08);
  EXPECT_FALSE(printer->print("x\r\n", {}));

  add_default_queue();
  EXPECT_EQ(printer->status({}), 0x90);  // seen at the next check
  ASSERT_TRUE(run({lpadmin_path, "-x", "kvx"})) << log();
  EXPECT_EQ(printer->status({}), 0x08);
  EXPECT_FALSE(printer->print("x\r\n", {}));
  EXPECT_TRUE(fs::is_empty(out_));
}

TEST_F(PrivateSpooler, NoSpoolerRunning) {
  kill(cupsd_, SIGTERM);
  int status = 0;
  waitpid(cupsd_, &status, 0);
  cupsd_ = -1;
  fs::remove(socket_);
  auto printer = make_cups_printer();
  EXPECT_EQ(printer->status({}), 0x08);
  EXPECT_FALSE(printer->print("x\r\n", {}));
}

// The program's history window over `lines`, the printer that of the
// print server, on `term`; and its end.
void start_history_view(std::unique_ptr<MemoryTerminal> term, std::vector<std::string> lines) {
  ASSERT_TRUE(lib_start(std::move(term)));
  printer_install(make_cups_printer());
  kvx::program() = kvx::Program{};
  kvx::history_state() = kvx::HistoryState{};
  kvx::install_key_tables(kvx::program());
  kvx::Program& p = kvx::program();
  p.main_win = window_create(2, centred, 15, 68, 0x1F, &border_block);
  p.history_mf = mf_create(60, 200);
  p.history_mf->lines() = std::move(lines);
}

void end_history_view() {
  if (lib_started()) {
    kvx::Program& p = kvx::program();
    window_free(p.main_win);
    mf_free(p.history_mf);
    lib_end();
  }
}

// F2 in the history view with the spooler behind the printer.
class SpoolerPrintHistory : public PrivateSpooler {
 protected:
  void SetUp() override {
    PrivateSpooler::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    auto t = std::make_unique<MemoryTerminal>();
    term_ = t.get();
    start_history_view(std::move(t), {"1 mps = 2.23693629205 mph", "10 C = 50 F        end"});
  }
  void TearDown() override {
    end_history_view();
    PrivateSpooler::TearDown();
  }
  // F2 in the history view, then Esc.
  void print_in_the_view() {
    kvx::Program& p = kvx::program();
    term_->push_key(key::f2);
    term_->push_pause(2000);  // the message stands its time
    term_->push_key(key::esc);
    mf_view(*p.main_win, p.history_view_keys);
  }
  void expect_printer_message() {
    ASSERT_EQ(term_->tones().size(), 1u);
    EXPECT_EQ(term_->tones()[0].hz, 125);
    EXPECT_EQ(term_->clock(), 2100);  // the tone, then the message for 2 seconds
    EXPECT_EQ(kvx::program().msgbar_text, std::string(kvx::history_bar));
  }
  MemoryTerminal* term_ = nullptr;
};

TEST_F(SpoolerPrintHistory, ReadyQueuePrintsTheHistory) {
  add_default_queue();
  EXPECT_EQ(kvx::print_history(kvx::program(), nullptr), scr::Next::stay);
  EXPECT_EQ(kvx::history_state().printer_status, 0x90);
  EXPECT_TRUE(term_->tones().empty());
  EXPECT_EQ(job_output(1), "1 mps = 2.23693629205 mph\r\n10 C = 50 F\t   end\r\n") << log();
}

TEST_F(SpoolerPrintHistory, StoppedQueueGivesTheMessageAndPrintsNothing) {
  add_default_queue();
  ASSERT_TRUE(run({"/usr/sbin/cupsdisable", "kvx"})) << log();
  print_in_the_view();
  expect_printer_message();
  EXPECT_EQ(jobs_submitted(), 0);
}

TEST_F(SpoolerPrintHistory, NoQueueGivesTheMessageAndPrintsNothing) {
  print_in_the_view();
  expect_printer_message();
  EXPECT_TRUE(fs::is_empty(out_));
}

// A print server that takes the connection and never answers: a socket
// that listens and never accepts (the kernel completes the connection, the
// request is sent, and nothing comes back).
class HungServer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.emplace("kvx-hung");
    socket_ = dir_->path() / "cups.sock";
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(socket_.string().size(), sizeof addr.sun_path);
    socket_.string().copy(addr.sun_path, sizeof addr.sun_path - 1);
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener_, 0);
    ASSERT_EQ(bind(listener_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener_, 16), 0);
    env_.emplace(dir_->path(), socket_);
  }
  void TearDown() override {
    env_.reset();
    if (listener_ >= 0) {
      close(listener_);
    }
  }
  // The connections the server has taken so far (and still keeps).
  int connections_waiting() {
    int n = 0;
    for (;;) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) {
        return n;
      }
      const int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) {
        return n;
      }
      taken_.push_back(c);
      ++n;
    }
  }

  std::optional<kvx::test::TempDir> dir_;
  fs::path socket_;
  int listener_ = -1;
  std::vector<int> taken_;
  std::optional<ServerEnvironment> env_;
};

// Each request ends at its limit, a small fraction of the minute CUPS
// itself would wait.
TEST_F(HungServer, RequestsEndAtTheirLimit) {
  auto printer = make_cups_printer();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(printer->status({{}, 300}), printer_timed_out);
  EXPECT_FALSE(printer->print("x\r\n", {{}, 300}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_GE(connections_waiting(), 1);  // the server was reached, and said nothing
  for (const int c : taken_) {
    close(c);
  }
}

// F2 in the history view with the hung server behind the printer: the
// screen goes on meanwhile.
class HungPrintHistory : public HungServer {
 protected:
  // Records what the message bar said at every look at the keys.
  class BarWatch : public MemoryTerminal {
   public:
    KeyCode read_key(int timeout_ms) override {
      const auto& text = kvx::program().msgbar_text;
      if (text && (bars.empty() || bars.back() != *text)) {
        bars.push_back(*text);
      }
      return MemoryTerminal::read_key(timeout_ms);
    }
    std::vector<std::string> bars;
  };

  void SetUp() override {
    HungServer::SetUp();
    if (HasFatalFailure()) {
      return;
    }
    auto t = std::make_unique<BarWatch>();
    term_ = t.get();
    start_history_view(std::move(t), {"a", "b", "c", "d", "e"});
    if (HasFatalFailure()) {
      return;
    }
    kvx::Program& p = kvx::program();
    window_set_mf(*p.main_win, p.history_mf.get());
  }
  void TearDown() override {
    end_history_view();
    HungServer::TearDown();
  }
  void view() {
    kvx::Program& p = kvx::program();
    kvx::show_key_bar();  // as the view shows it
    mf_view(*p.main_win, p.history_view_keys);
  }
  bool bar_said(std::string_view text) const {
    return std::find(term_->bars.begin(), term_->bars.end(), text) != term_->bars.end();
  }
  BarWatch* term_ = nullptr;
};

constexpr std::string_view printing_bar = "Printing - Esc cancels";

// The keys that move the view move it while the printer is asked; after
// five seconds the printer message shows, and the view goes on.
TEST_F(HungPrintHistory, ViewIsServedAndThePrinterMessageComesInTime) {
  term_->push_key(key::f2);
  term_->push_key(key::down);
  term_->push_key(key::down);
  term_->push_pause(2000);  // the message stands its time
  term_->push_key(key::esc);
  const auto start = std::chrono::steady_clock::now();
  view();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  EXPECT_TRUE(bar_said(printing_bar));
  EXPECT_EQ(kvx::program().main_win->cur_row, 2);
  ASSERT_EQ(term_->tones().size(), 1u);
  EXPECT_EQ(term_->tones()[0].hz, 125);
  EXPECT_TRUE(bar_said("Printer error - Please check your printer"));
  EXPECT_EQ(kvx::program().msgbar_text, std::string(kvx::history_bar));
  EXPECT_FALSE(printer_is_ready(static_cast<std::uint8_t>(kvx::history_state().printer_status)));
}

// Esc gives the printing up at once, with nothing more said; a second Esc
// leaves the view.
TEST_F(HungPrintHistory, EscGivesUp) {
  term_->push_key(key::f2);
  term_->push_key(key::esc);
  term_->push_key(key::esc);
  const auto start = std::chrono::steady_clock::now();
  view();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_TRUE(bar_said(printing_bar));
  EXPECT_TRUE(term_->tones().empty());
  EXPECT_FALSE(bar_said("Printer error - Please check your printer"));
  EXPECT_EQ(kvx::program().msgbar_text, std::string(kvx::history_bar));
}

}  // namespace
}  // namespace scr
