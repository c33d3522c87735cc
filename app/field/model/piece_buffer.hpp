// The bytes of a field's text value as a list of pieces, each a run of bytes
// in a store that never changes once made. A value written whole is one
// store, moved in uncopied, and stays one piece, read as one run, until it is
// edited. An edit cuts the pieces where it falls and puts its bytes, with the
// short pieces beside it, into new small stores of 64 KiB at most; so it
// costs the same anywhere in a text of a gigabyte. A gap buffer moves its gap
// the whole distance from the last edit; a rope or a piece tree would add a
// tree walk to every byte read, where this list holds a few pieces and
// shifts their starts in a loop of microseconds. A copy of the buffer shares
// the stores: a snapshot another thread may read while the field is edited.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mosuo::field {

class piece_buffer {
 public:
  // The largest store an edit makes. Pieces shorter than half of it are
  // merged into the stores an edit makes: typing copies at most a small
  // store a key, and no two short pieces stand side by side, so the list
  // stays short.
  static constexpr std::int64_t small_store = 64 * 1024;

  std::int64_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Whether the buffer checks each index it is given (the developers' and
  // the sanitizer builds): a place outside the text stops the program there.
#if defined(MOSUO_CHECKED_INDICES)
  static constexpr bool checks_indices = true;
#else
  static constexpr bool checks_indices = false;
#endif

  // Reads from one thread: the piece read last is remembered, so that bytes
  // read in order cost a comparison each. Other threads read a copy. A read
  // inside the piece seen is inside the text, so only the others are checked.
  unsigned char operator[](std::int64_t at) const {
    const std::int64_t inside = at - seen_start_;
    if (static_cast<std::uint64_t>(inside) >= static_cast<std::uint64_t>(seen_length_))
      return read_elsewhere(at);
    return static_cast<unsigned char>(seen_[inside]);
  }

  // The new value is moved in as it is, never copied.
  void assign(std::string&& value);
  // Moves the value out when it is one store no copy shares, else copies
  // it; the buffer is left empty.
  std::string take();

  std::string copy(std::int64_t from, std::int64_t to) const;
  std::string value() const {
    return copy(0, size_);
  }
  // The whole value as one run of bytes, as after a write: nothing once
  // edits made it several pieces.
  std::optional<std::string_view> whole() const;
  // The bytes from `at` to the end of its piece: at least one byte when
  // `at` is inside the text.
  std::string_view piece_at(std::int64_t at) const;
  // The bytes from the start of the piece that holds the byte before `at`
  // up to `at`: at least one byte when `at` is inside the text or its end.
  std::string_view piece_before(std::int64_t at) const;

  // Replaces `removed` bytes at `at` by `inserted`.
  void replace(std::int64_t at, std::int64_t removed, std::string_view inserted);

  std::int64_t piece_count() const {
    return static_cast<std::int64_t>(pieces_.size());
  }
  // Bytes held beyond the value's own, for the memory account: the list, and
  // the bytes of stores that no piece shows and that are not yet given back.
  std::int64_t overhead() const;
  // Gives the system back the pages of a store that no piece shows any more
  // (a large deletion), unless a copy of the buffer still shares the store.
  void release_unused();

 private:
  struct store {
    std::string bytes;          // never changed while a copy of the buffer shares it
    std::int64_t released = 0;  // bytes whose pages went back to the system
  };
  struct piece {
    std::shared_ptr<store> source;
    std::int64_t offset = 0;
    std::int64_t length = 0;
    const char* data() const { return source->bytes.data() + offset; }
    // A piece that is its whole small store is rewritten by an edit, never cut.
    bool in_small_store() const {
      return static_cast<std::int64_t>(source->bytes.size()) <= small_store;
    }
  };

  // Stops the program unless low <= at < high, where the buffer checks.
  static void expect(std::int64_t low, std::int64_t at, std::int64_t high, const char* what) {
    if (checks_indices && (at < low || at >= high)) index_outside(what, low, at, high);
  }
  [[noreturn]] static void index_outside(const char* what, std::int64_t low, std::int64_t at,
                                         std::int64_t high);
  std::size_t index_of(std::int64_t at) const;
  // Cuts the piece that holds `at` inside it in two; the index of the piece
  // that starts at `at` (the count of pieces at the end).
  std::size_t cut_at(std::int64_t at);
  void restart_from(std::size_t index);
  unsigned char read_elsewhere(std::int64_t at) const;

  std::vector<piece> pieces_;
  std::vector<std::int64_t> starts_;  // where each piece starts in the value
  std::int64_t size_ = 0;
  std::int64_t removed_since_release_ = 0;
  mutable const char* seen_ = nullptr;
  mutable std::int64_t seen_start_ = 0;
  mutable std::int64_t seen_length_ = 0;
};

}  // namespace mosuo::field
