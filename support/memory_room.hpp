// The memory the system has for this process now: what it can give without
// taking it from others (MemAvailable), within the process's own limits on
// its address space and its data. A request beyond it is refused at once,
// before the kernel would grant it lazily and end the process when it is
// written (the out-of-memory killer) or the process would swap.
#pragma once

#include <cstdint>
#include <optional>

namespace mosuo {

// Bytes; nothing where the system does not say.
std::optional<std::uint64_t> memory_room();

// For tests: the room memory_room() says from now on; nothing, the system's.
void set_memory_room_for_tests(std::optional<std::uint64_t> room);

}  // namespace mosuo
