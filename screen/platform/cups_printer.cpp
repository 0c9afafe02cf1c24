#include "screen/platform/cups_printer.h"

#include <cups/cups.h>

#include <string>

namespace scr {

namespace {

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
  DefaultDest() : dest_(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr)) {}
  DefaultDest(const DefaultDest&) = delete;
  DefaultDest& operator=(const DefaultDest&) = delete;
  ~DefaultDest() {
    if (dest_ != nullptr) {
      cupsFreeDests(1, dest_);
    }
  }
  cups_dest_t* get() const { return dest_; }
  std::string_view option(const char* name) const {
    const char* v = cupsGetOption(name, dest_->num_options, dest_->options);
    return v == nullptr ? std::string_view{} : std::string_view{v};
  }

 private:
  cups_dest_t* dest_;
};

class CupsPrinter final : public Printer {
 public:
  std::uint8_t status() override {
    DefaultDest dest;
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
    DefaultDest dest;
    if (dest.get() == nullptr) {
      return false;
    }
    const char* name = dest.get()->name;
    const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, name, "KALVEX history", 0, nullptr);
    if (id == 0) {
      return false;
    }
    bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, name, id, "history", CUPS_FORMAT_RAW, 1) ==
              HTTP_STATUS_CONTINUE;
    ok = ok &&
         cupsWriteRequestData(CUPS_HTTP_DEFAULT, job.data(), job.size()) == HTTP_STATUS_CONTINUE;
    // The document is finished even after a failed write, so the job is not
    // left open on the server.
    const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, name) == IPP_STATUS_OK;
    if (!(ok && finished)) {
      cupsCancelJob2(CUPS_HTTP_DEFAULT, name, id, 0);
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
