// Large buffers are backed by transparent huge pages. A command on a 100 MB
// text writes a fresh result buffer, and the first touch of each 4 KiB page is
// a page fault: 2 MiB pages make that 512 times fewer faults. Linked into the
// programs only; small allocations go to malloc as usual.
//
// Every form of the global allocation and deallocation functions is replaced,
// the nothrow and aligned ones too: memory that one form hands out may come
// back through any other (Qt frees with plain delete what it allocated with
// nothrow new), so all of them must meet in malloc and free. A sanitizer's
// own forms mixed with ours would report a mismatch.
#include <sys/mman.h>  // madvise

#include <cstddef>  // max_align_t
#include <cstdlib>  // aligned_alloc, malloc, free
#include <new>      // align_val_t, bad_alloc, get_new_handler, nothrow_t

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;
constexpr std::size_t large = 4 * huge_page;

// `alignment` is a power of two; malloc's own suffices up to the size of a
// max_align_t.
void* allocate(std::size_t size, std::size_t alignment) {
  if (size == 0) size = 1;
  if (size < large) {
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  }
  const std::size_t rounded = (size + huge_page - 1) / huge_page * huge_page;
  void* p = std::aligned_alloc(alignment > huge_page ? alignment : huge_page, rounded);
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

constexpr std::size_t plain = alignof(std::max_align_t);
constexpr std::size_t value(std::align_val_t alignment) {
  return static_cast<std::size_t>(alignment);
}

}  // namespace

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

// Whatever the form, the memory came from malloc or aligned_alloc.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
