#pragma once
// The help window: topics from a memory file read from the help file,
// shown in a window with a normal and an alternative box that F4 swaps
// (the swap lasts for the rest of the run). Help is modal; the screen
// under it comes back afterwards.

#include <memory>
#include <string>
#include <string_view>

#include "screen/windows/keytable.h"

namespace scr {

struct Window;
class MemFile;

// A chain of topics: when a topic is not found, the next one is tried.
struct HelpRequest {
  std::string_view topic;
  const HelpRequest* next = nullptr;
};

// Read the help file (lines of up to 512 characters) into a memory file and
// make it the help text. Null when the file cannot be read (every help
// request then finds nothing).
std::unique_ptr<MemFile> help_load(const std::string& path, int lines);
// The same of the file's bytes already read.
std::unique_ptr<MemFile> help_load_text(const std::string& path, std::string_view bytes, int lines);
// Show the first topic of the chain that is found and process keys there
// (cursor keys scroll, F4 swaps the boxes, Enter or Esc leaves; keys are
// looked up in help's keys for its box first). None found: the error tone,
// nothing shown.
void help_show(const HelpRequest& request);

struct Box {
  int top;   // -1 centres
  int left;  // -1 centres
  int rows;
  int cols;
};
// The help window itself, for its look (title, attributes, border, options,
// shadow), and its two boxes. Setting the boxes again (for a new screen
// size) keeps the one F4 chose.
Window& help_window();
void help_set_boxes(Box normal, Box alternative);
// Help's keys in the smaller of its boxes and in the larger (F4 swaps the
// boxes, so its label may say which way it goes).
void help_set_keys(KeyTable in_smaller_box, KeyTable in_larger_box);
// Whether help opens (or is shown) in the larger of its two boxes.
bool help_in_larger_box();

class Object;
// For the key tables: help on the current field or item, then the object.
Next lib_context_help(Object* obj);

namespace detail {
// Drops the help window and forgets the help text: the library's start and
// end.
void help_drop();
// After a resize: help drawn again in its box for the new size at its
// scroll position.
void help_resized();
}  // namespace detail

}  // namespace scr
