#include "screen/platform/cups_printer.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <memory>
#include <optional>
#include <string>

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
    const bool complete = lib.find(lib.get_named_dest, "cupsGetNamedDest") &&
                          lib.find(lib.free_dests, "cupsFreeDests") &&
                          lib.find(lib.get_option, "cupsGetOption") &&
                          lib.find(lib.create_job, "cupsCreateJob") &&
                          lib.find(lib.start_document, "cupsStartDocument") &&
                          lib.find(lib.write_request_data, "cupsWriteRequestData") &&
                          lib.find(lib.finish_document, "cupsFinishDocument") &&
                          lib.find(lib.cancel_job, "cupsCancelJob2");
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

// The default destination, freed when it goes out of scope.
class DefaultDest {
 public:
  explicit DefaultDest(const CupsLibrary& cups)
      : cups_(cups), dest_(cups.get_named_dest(CUPS_HTTP_DEFAULT, nullptr, nullptr)) {}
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

class CupsPrinter final : public Printer {
 public:
  std::uint8_t status() override {
    const CupsLibrary* cups = CupsLibrary::get();
    if (cups == nullptr) {
      return status_from_queue({});
    }
    DefaultDest dest(*cups);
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

  bool print(std::string_view job) override {
    // Nothing to print: the spooler refuses empty documents, and the paper
    // would stay blank anyway.
    if (job.empty()) {
      return true;
    }
    const CupsLibrary* cups = CupsLibrary::get();
    if (cups == nullptr) {
      return false;
    }
    DefaultDest dest(*cups);
    if (dest.get() == nullptr) {
      return false;
    }
    const char* name = dest.get()->name;
    const int id = cups->create_job(CUPS_HTTP_DEFAULT, name, "KALVEX history", 0, nullptr);
    if (id == 0) {
      return false;
    }
    bool ok = cups->start_document(CUPS_HTTP_DEFAULT, name, id, "history", CUPS_FORMAT_RAW, 1) ==
              HTTP_STATUS_CONTINUE;
    ok = ok && cups->write_request_data(CUPS_HTTP_DEFAULT, job.data(), job.size()) ==
                   HTTP_STATUS_CONTINUE;
    // The document is finished even after a failed write, so the job is not
    // left open on the server.
    const bool finished = cups->finish_document(CUPS_HTTP_DEFAULT, name) == IPP_STATUS_OK;
    if (!(ok && finished)) {
      cups->cancel_job(CUPS_HTTP_DEFAULT, name, id, 0);
      return false;
    }
    return true;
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
