// Large buffers are backed by transparent huge pages. A command on a 100 MB
// text writes a fresh result buffer, and the first touch of each 4 KiB page is
// a page fault: 2 MiB pages make that 512 times fewer faults. Linked into the
// programs only; small allocations go to malloc as usual.
//
// Even a huge page is cleared by the kernel before its first use, which costs
// about a third of a command's time. So the last three large blocks freed are
// kept, still mapped, and handed to the next large allocations they fit: a
// command that replaces a text writes into the memory of the text before it.
// They are kept only until a large allocation that none fits: the memory
// held beyond the program's own values is never more than the last three large
// values it freed, and never coexists with a fresh block that they might have
// served. Their pages are given back lazily (MADV_FREE): the kernel takes them
// only when memory runs short, and a write to a page it has not taken faults
// nothing. A refused allocation gives them back before it tries again.
//
// A large allocation beyond the memory the system has for the process is
// refused at once, as the kernel would refuse one beyond the address space
// the process may have: granted, it would be given lazily, and the process
// ended by the kernel when it writes the pages it cannot have. The refusal
// reaches the new-handler, which abandons the work that asked or ends the
// process with a notice.
//
// Every form of the global allocation and deallocation functions is replaced,
// the nothrow and aligned ones too: memory that one form hands out may come
// back through any other (Qt frees with plain delete what it allocated with
// nothrow new), so all of them must meet in malloc and free. A sanitizer's
// own forms mixed with ours would report a mismatch.
#include <malloc.h>    // malloc_usable_size
#include <sys/mman.h>  // madvise

#include <algorithm>  // ranges::find, shift_left
#include <array>
#include <cstddef>  // max_align_t
#include <cstdint>  // uintptr_t
#include <cstdlib>  // aligned_alloc, malloc, free
#include <mutex>
#include <new>      // align_val_t, bad_alloc, get_new_handler, nothrow_t
#include <optional>
#include <utility>  // swap

#include "support/large_buffers.hpp"
#include "support/memory_room.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>  // a kept block is poisoned until handed out
#endif

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;
constexpr std::size_t large = 4 * huge_page;
constexpr std::size_t page = 4096;

// A kept block is nobody's: the address sanitizer reports any use of it.
void poison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(block, size);
#endif
}
void unpoison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(block, size);
#endif
}

bool aligned(const void* p, std::size_t alignment) {
  return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

// A block worth keeping: on a huge page's boundary and at least `large` long,
// as every block of the large path is (checking the boundary first spares the
// small blocks a look at their length).
bool is_large_block(void* p) {
  return p && aligned(p, huge_page) && malloc_usable_size(p) >= large;
}

// The last large blocks freed, the oldest first, owned by nobody: three,
// since a command takes up to three (its result, marks an eighth as long or
// a table of lines, and a long content's table of borders); with fewer, the
// block that one of them finds no room for sends the others back too. The
// lock is held for every look and change, so that no block is ever handed to
// two owners; only the large path takes it.
constexpr std::size_t most_kept = 3;
std::mutex kept_lock;
std::array<void*, most_kept> kept{};  // the empty places last, null

// Takes the block at `i` out, the later ones moving up; under the lock.
void* take_out(std::size_t i) {
  void* block = kept[i];
  std::shift_left(kept.begin() + static_cast<std::ptrdiff_t>(i), kept.end(), 1);
  kept.back() = nullptr;
  return block;
}

void give_back(void* block) {
  unpoison(block, malloc_usable_size(block));
  std::free(block);
}

// Keeps `block`, giving back the oldest kept block if there is no room.
void keep(void* block) {
  const std::size_t usable = malloc_usable_size(block);
#ifdef MADV_FREE
  madvise(block, usable / page * page, MADV_FREE);
#endif
  poison(block, usable);
  void* oldest = nullptr;
  {
    const std::lock_guard lock(kept_lock);
    if (kept.back()) oldest = take_out(0);
    *std::ranges::find(kept, nullptr) = block;
  }
  if (oldest) give_back(oldest);
}

// Gives back every kept block; false if none was kept.
bool give_back_kept() {
  std::array<void*, most_kept> all{};
  {
    const std::lock_guard lock(kept_lock);
    std::swap(all, kept);
  }
  for (void* block : all) {
    if (block) give_back(block);
  }
  return all[0] != nullptr;  // the kept blocks come first
}

// The shortest kept block that fits `size` bytes (a multiple of huge pages)
// at `alignment` and is not more than twice as long. When none fits, all are
// given back, so that the fresh block asked for next never adds to them.
// Pages of a longer block past `size` go back to the kernel now: its new
// owner never pays for more memory than it asked.
void* take_kept(std::size_t size, std::size_t alignment) {
  void* block = nullptr;
  std::size_t usable = 0;
  {
    const std::lock_guard lock(kept_lock);
    std::size_t fitting = most_kept;
    for (std::size_t i = 0; i < most_kept && kept[i]; ++i) {
      const std::size_t length = malloc_usable_size(kept[i]);
      if (aligned(kept[i], alignment) && length >= size && length / 2 <= size &&
          (fitting == most_kept || length < usable)) {
        usable = length;
        fitting = i;
      }
    }
    if (fitting < most_kept) block = take_out(fitting);
  }
  if (!block) {
    give_back_kept();
    return nullptr;
  }
  unpoison(block, usable);
  if (const std::size_t tail = usable / page * page; tail > size) {
    madvise(static_cast<char*>(block) + size, tail - size, MADV_DONTNEED);
  }
  return block;
}

// `alignment` is a power of two; malloc's own suffices up to the size of a
// max_align_t.
void* allocate(std::size_t size, std::size_t alignment) {
  if (size == 0) size = 1;
  if (size < large) {
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  }
  const std::size_t rounded = (size + huge_page - 1) / huge_page * huge_page;
  if (alignment < huge_page) alignment = huge_page;
  if (void* p = take_kept(rounded, alignment)) return p;
  if (const std::optional<std::uint64_t> room = mosuo::memory_room(); room && rounded > *room)
    return nullptr;
  void* p = std::aligned_alloc(alignment, rounded);
#ifdef MADV_HUGEPAGE
  if (p) madvise(p, rounded, MADV_HUGEPAGE);  // only advice: failing is harmless
#endif
  return p;
}

// The throwing forms: the new-handler may free memory and let the next try
// succeed, as the standard's own forms do.
void* allocate_or_throw(std::size_t size, std::size_t alignment) {
  for (;;) {
    if (void* p = allocate(size, alignment)) return p;
    if (give_back_kept()) continue;  // the kept block may be what was missing
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* allocate_or_null(std::size_t size, std::size_t alignment) noexcept {
  try {
    return allocate_or_throw(size, alignment);
  } catch (...) {
    return nullptr;
  }
}

void release(void* p) noexcept {
  if (is_large_block(p)) {
    keep(p);
  } else {
    std::free(p);
  }
}

constexpr std::size_t plain = alignof(std::max_align_t);
constexpr std::size_t value(std::align_val_t alignment) {
  return static_cast<std::size_t>(alignment);
}

}  // namespace

void mosuo::give_back_kept_blocks() {
  give_back_kept();
}

void* operator new(std::size_t size) {
  return allocate_or_throw(size, plain);
}
void* operator new[](std::size_t size) {
  return allocate_or_throw(size, plain);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate_or_null(size, plain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate_or_null(size, plain);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocate_or_throw(size, value(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocate_or_throw(size, value(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate_or_null(size, value(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate_or_null(size, value(alignment));
}

// Whatever the form, the memory came from malloc or aligned_alloc; a large
// block may be kept for the next large allocation.
void operator delete(void* p) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  release(p);
}
