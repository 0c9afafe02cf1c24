#pragma once

// Output that goes straight to the console at the cursor, outside the screen
// library: the value form's bell and "function not found", and the history-file
// messages. The platform connects the sink to the terminal; until then the
// text is discarded.

#include <functional>
#include <string_view>

namespace kvx {

void console_write(std::string_view bytes);

// An empty function restores the discarding sink.
void set_console_sink(std::function<void(std::string_view)> sink);

}  // namespace kvx
