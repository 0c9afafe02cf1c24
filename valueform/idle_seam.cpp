/*
 * An input seam with no screen behind it: reads give fixed answers, writes do nothing.
 */
#include "valueform/get_input.h"

namespace kvx {

namespace {

class IdleSeam final : public InputSeam {
 public:
  // 0 is not Enter's code, 13, so it requests no conversion.
  int last_key_code() override { return 0; }
  double read_value_field() override { return 0.0; }
  bool validate_value_form() override { return true; }
  void clear_field_message() override {}
  void set_result_field(std::string_view) override {}
  void clear_result_field() override {}
  void put_msgbar(std::string_view) override {}
  void error_tone() override {}
  void restore_key_bar() override {}
  void wait_seconds(int) override {}
  void append_history() override {}
};

}  // namespace

InputSeam& idle_input_seam() {
  // Static, so the returned reference outlives the call.
  static IdleSeam seam;
  return seam;
}

}  // namespace kvx
