#include "screen/platform/cups_printer.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <memory>
#include <optional>
#include <string>

#include "screen/platform/child_request.h"

namespace scr {

namespace {

// The CUPS library is loaded at the first printer request, not at start-up:
// with the thirty libraries it pulls in it would cost more start-up time
// and memory than the rest of the program, and only printing needs it.
class CupsLibrary {
 public:
  decltype(&cupsGetNamedDest) get_named_dest = nullptr;
  decltype(&cupsFreeDests) free_dests = nullptr;
  decltype(&cupsGetOption) get_option = nullptr;
  decltype(&cupsCreateJob) create_job = nullptr;
  decltype(&cupsStartDocument) start_document = nullptr;
  decltype(&cupsWriteRequestData) write_request_data = nullptr;
  decltype(&cupsFinishDocument) finish_document = nullptr;
  decltype(&cupsCancelJob2) cancel_job = nullptr;
  decltype(&cupsServer) server = nullptr;
  decltype(&ippPort) port = nullptr;
  decltype(&cupsEncryption) encryption = nullptr;
  decltype(&httpConnect2) connect = nullptr;
  decltype(&httpClose) close = nullptr;
  decltype(&cupsSetPasswordCB2) set_password_cb = nullptr;

  // Null when the library or one of its functions is missing: then there
  // is no printer.
  static const CupsLibrary* get() {
    static const std::optional<CupsLibrary> lib = load();
    return lib ? &*lib : nullptr;
  }

 private:
  struct Closer {
    void operator()(void* h) const { dlclose(h); }
  };

  template <typename F>
  bool find(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(handle_.get(), name));
    return f != nullptr;
  }

  static std::optional<CupsLibrary> load() {
    CupsLibrary lib;
    // Never unloaded while the process runs: CUPS keeps per-thread state
    // whose clean-up lives in the library.
    lib.handle_.reset(dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    if (!lib.handle_) {
      return std::nullopt;
    }
    const bool complete =
        lib.find(lib.get_named_dest, "cupsGetNamedDest") &&
        lib.find(lib.free_dests, "cupsFreeDests") && lib.find(lib.get_option, "cupsGetOption") &&
        lib.find(lib.create_job, "cupsCreateJob") &&
        lib.find(lib.start_document, "cupsStartDocument") &&
        lib.find(lib.write_request_data, "cupsWriteRequestData") &&
        lib.find(lib.finish_document, "cupsFinishDocument") &&
        lib.find(lib.cancel_job, "cupsCancelJob2") && lib.find(lib.server, "cupsServer") &&
        lib.find(lib.port, "ippPort") && lib.find(lib.encryption, "cupsEncryption") &&
        lib.find(lib.connect, "httpConnect2") && lib.find(lib.close, "httpClose") &&
        lib.find(lib.set_password_cb, "cupsSetPasswordCB2");
    if (!complete) {
      return std::nullopt;
    }
    return lib;
  }

  std::unique_ptr<void, Closer> handle_;
};

// printer-state-reasons names the paper-out condition several ways; any of
// them, with or without a severity suffix, means out of paper.
bool reports_media_empty(std::string_view reasons) {
  while (!reasons.empty()) {
    const auto comma = reasons.find(',');
    std::string_view reason = reasons.substr(0, comma);
    reasons = comma == std::string_view::npos ? std::string_view{} : reasons.substr(comma + 1);
    for (std::string_view suffix : {"-error", "-warning", "-report"}) {
      if (reason.ends_with(suffix)) {
        reason.remove_suffix(suffix.size());
        break;
      }
    }
    if (reason == "media-empty" || reason == "media-needed") {
      return true;
    }
  }
  return false;
}

// A connection of its own to the print server, closed when it goes out of
// scope: the request's child never shares one it inherited.
class Connection {
 public:
  explicit Connection(const CupsLibrary& cups)
      : cups_(cups),
        http_(cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                           connect_ms, nullptr)) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    if (http_ != nullptr) {
      cups_.close(http_);
    }
  }
  http_t* get() const { return http_; }

 private:
  static constexpr int connect_ms = print_limit_ms;
  const CupsLibrary& cups_;
  http_t* http_;
};

// The default destination, freed when it goes out of scope.
class DefaultDest {
 public:
  DefaultDest(const CupsLibrary& cups, http_t* http)
      : cups_(cups), dest_(cups.get_named_dest(http, nullptr, nullptr)) {}
  DefaultDest(const DefaultDest&) = delete;
  DefaultDest& operator=(const DefaultDest&) = delete;
  ~DefaultDest() {
    if (dest_ != nullptr) {
      cups_.free_dests(1, dest_);
    }
  }
  cups_dest_t* get() const { return dest_; }
  std::string_view option(const char* name) const {
    const char* v = cups_.get_option(name, dest_->num_options, dest_->options);
    return v == nullptr ? std::string_view{} : std::string_view{v};
  }

 private:
  const CupsLibrary& cups_;
  cups_dest_t* dest_;
};

// A server that asks for a password gets none: the default prompt would
// read the terminal the screen has in raw mode.
const char* no_password(const char*, http_t*, const char*, const char*, void*) {
  return nullptr;
}

// What the spooler says about the default queue, as a status byte.
std::uint8_t queue_status(const CupsLibrary& cups) {
  cups.set_password_cb(no_password, nullptr);
  const Connection http(cups);
  if (http.get() == nullptr) {
    return status_from_queue({});
  }
  DefaultDest dest(cups, http.get());
  if (dest.get() == nullptr) {
    return status_from_queue({});
  }
  QueueState q;
  q.exists = true;
  q.stopped = dest.option("printer-state") == "5";  // IPP_PSTATE_STOPPED
  q.accepting = dest.option("printer-is-accepting-jobs") != "false";
  q.reasons = dest.option("printer-state-reasons");
  return status_from_queue(q);
}

// One job on the default queue holding exactly these bytes.
bool submit_job(const CupsLibrary& cups, std::string_view job) {
  cups.set_password_cb(no_password, nullptr);
  const Connection http(cups);
  if (http.get() == nullptr) {
    return false;
  }
  DefaultDest dest(cups, http.get());
  if (dest.get() == nullptr) {
    return false;
  }
  const char* name = dest.get()->name;
  const int id = cups.create_job(http.get(), name, "KALVEX history", 0, nullptr);
  if (id == 0) {
    return false;
  }
  bool ok = cups.start_document(http.get(), name, id, "history", CUPS_FORMAT_RAW, 1) ==
            HTTP_STATUS_CONTINUE;
  ok = ok && cups.write_request_data(http.get(), job.data(), job.size()) == HTTP_STATUS_CONTINUE;
  // The document is finished even after a failed write, so the job is not
  // left open on the server.
  const bool finished = cups.finish_document(http.get(), name) == IPP_STATUS_OK;
  if (!(ok && finished)) {
    cups.cancel_job(http.get(), name, id, 0);
    return false;
  }
  return true;
}

// Every request is made in a child process (child_request.h): a server
// that never answers costs the screen nothing, and giving up ends it.
class CupsPrinter final : public Printer {
 public:
  std::uint8_t status(const PrintWait& wait) override {
    const CupsLibrary* cups = CupsLibrary::get();
    if (cups == nullptr) {
      return status_from_queue({});
    }
    return run_bounded([cups] { return queue_status(*cups); }, wait).value_or(printer_timed_out);
  }

  bool print(std::string_view job, const PrintWait& wait) override {
    // Nothing to print: the spooler refuses empty documents, and the paper
    // would stay blank anyway.
    if (job.empty()) {
      return true;
    }
    const CupsLibrary* cups = CupsLibrary::get();
    if (cups == nullptr) {
      return false;
    }
    const auto printed = run_bounded(
        [cups, job] { return static_cast<std::uint8_t>(submit_job(*cups, job) ? 1 : 0); }, wait);
    return printed == 1;
  }
};

}  // namespace

std::uint8_t status_from_queue(const QueueState& q) {
  if (!q.exists) {
    return status_no_queue;
  }
  if (reports_media_empty(q.reasons)) {
    return status_media_empty;
  }
  if (q.stopped || !q.accepting) {
    return status_queue_halted;
  }
  return printer_ready;
}

std::unique_ptr<Printer> make_cups_printer() {
  return std::make_unique<CupsPrinter>();
}

}  // namespace scr
