// Threads that compute for the window run below the window's own thread: on
// a machine whose cores are all busy the window still paints and answers at
// once, and the computing takes the processor time left over. A thread with
// a core to itself runs as fast as before.
#pragma once

namespace mosuo {

// Lowers the calling thread's priority, and only that thread's.
void lower_this_threads_priority();

}  // namespace mosuo
