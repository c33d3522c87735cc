// Wrapping a text on another thread, from a line's start to the text's end.
// The line starts it finds are handed over in batches, to the thread that
// started it whenever that thread asks. It reads a copy of the buffer (which
// shares the buffer's stores) and of the widths, so the field may be edited
// meanwhile: whoever takes the starts checks them against the edits made
// since.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "model/advance_table.hpp"
#include "model/code_page_map.hpp"
#include "model/piece_buffer.hpp"
#include "model/position_index.hpp"

namespace mosuo::field {

class background_wrap {
 public:
  // Starts wrapping `bytes` from the line start `from`, ending any wrapping
  // before. `map` outlives the wrapping; `advances` measures nothing.
  void start(piece_buffer bytes, std::int64_t from, const code_page_map& map,
             advance_table advances, advance width);
  // Ends the wrapping, waiting the moment it takes to notice, and forgets
  // what it found.
  void stop();
  bool started() const { return state_ != nullptr; }

  struct found {
    position_index starts;  // those after the ones taken before, in order
    bool ended = false;     // the text ended after the last of them
  };
  // What the wrapping found since the last call.
  found take();

  // While a pause lives, every wrapping waits between its batches of lines,
  // so that work the user waits for has the processor and its memory to
  // itself: wrapping a gigabyte that was just loaded took most of a second
  // from removing its repeated lines beside it.
  class pause {
   public:
    pause();
    ~pause();
    pause(const pause&) = delete;
    pause& operator=(const pause&) = delete;
  };

 private:
  struct state {
    std::mutex mutex;
    position_index starts;
    bool ended = false;
  };
  std::shared_ptr<state> state_;
  std::jthread thread_;  // last: stopped and joined before the state goes
};

}  // namespace mosuo::field
