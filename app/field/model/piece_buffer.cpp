/*
 * Holds the value as an ordered list of pieces, each showing a range of a shared store, with
 * starts_ giving each piece's offset in the value. index_of searches starts_, and reads remember
 * the last piece found. replace cuts the pieces at the edit's ends, copies the edit and its short
 * neighbours into new small stores, and then has restart_from recompute starts_ and size_ from the
 * first changed piece. Every change to the list ends in restart_from, which also forgets the
 * remembered piece. Large stores that pieces no longer show are counted by overhead and given back
 * page by page in release_unused.
 */
#include "model/piece_buffer.hpp"

#include <sys/mman.h>  // madvise
#include <unistd.h>    // sysconf

#include <algorithm>
#include <array>
#include <cstdio>   // fprintf
#include <cstdlib>  // abort
#include <cstring>  // memcpy

namespace mosuo::field {
namespace {

// Pages of stores no piece shows go back once this much more was removed.
constexpr std::int64_t release_step = std::int64_t{1} << 20;

// The bytes of a few runs one after another, handed out in order.
class run_reader {
 public:
  explicit run_reader(std::array<std::string_view, 3> runs) : runs_(runs) {}
  // Callers ask for no more bytes than the runs hold in all; replace asks for exactly their total.
  // A run that is empty from the start is passed over without adding anything.
  void append_to(std::string& out, std::int64_t count) {
    while (count > 0) {
      std::string_view& run = runs_[next_];
      const auto taken = static_cast<std::size_t>(
          std::min<std::int64_t>(count, static_cast<std::int64_t>(run.size())));
      out.append(run.data(), taken);
      run.remove_prefix(taken);
      count -= static_cast<std::int64_t>(taken);
      if (run.empty()) ++next_;
    }
  }

 private:
  std::array<std::string_view, 3> runs_;
  std::size_t next_ = 0;
};

}  // namespace

void piece_buffer::assign(std::string&& value) {
  pieces_.clear();
  const auto length = static_cast<std::int64_t>(value.size());
  // An empty value leaves no pieces at all, so no piece ever has length zero.
  if (length > 0) pieces_.push_back({std::make_shared<store>(store{std::move(value)}), 0, length});
  removed_since_release_ = 0;
  // Clears the remembered piece, so that no read goes on into the old store.
  restart_from(0);
}

std::string piece_buffer::take() {
  std::string out;
  // The bytes are moved out only when a single piece covers its whole store and no other owner
  // holds that store; in any other case they are copied.
  if (pieces_.size() == 1 && pieces_[0].source.use_count() == 1 && pieces_[0].offset == 0 &&
      pieces_[0].length == static_cast<std::int64_t>(pieces_[0].source->bytes.size()))
    out = std::move(pieces_[0].source->bytes);
  else
    out = value();
  assign({});
  return out;
}

std::string piece_buffer::copy(std::int64_t from, std::int64_t to) const {
  std::string out;
  // An empty or reversed range returns before the checks, so `from` may then lie anywhere.
  if (to <= from) return out;
  expect(0, from, size_, "copy from");
  expect(from, to, size_ + 1, "copy to");
  out.reserve(static_cast<std::size_t>(to - from));
  // Only the first piece is read from an offset inside it; after that `from` equals the next
  // piece's start, so `inside` is 0.
  for (std::size_t i = index_of(from); from < to; ++i) {
    const piece& p = pieces_[i];
    const std::int64_t inside = from - starts_[i];
    const std::int64_t taken = std::min(p.length - inside, to - from);
    out.append(p.data() + inside, static_cast<std::size_t>(taken));
    from += taken;
  }
  return out;
}

std::optional<std::string_view> piece_buffer::whole() const {
  if (pieces_.empty()) return std::string_view();
  if (pieces_.size() > 1) return std::nullopt;
  return std::string_view(pieces_[0].data(), static_cast<std::size_t>(pieces_[0].length));
}

std::string_view piece_buffer::piece_at(std::int64_t at) const {
  expect(0, at, size_, "piece_at");
  const std::size_t i = index_of(at);
  const std::int64_t inside = at - starts_[i];
  return {pieces_[i].data() + inside, static_cast<std::size_t>(pieces_[i].length - inside)};
}

std::string_view piece_buffer::piece_before(std::int64_t at) const {
  expect(1, at, size_ + 1, "piece_before");
  const std::size_t i = index_of(at - 1);
  return {pieces_[i].data(), static_cast<std::size_t>(at - starts_[i])};
}

std::size_t piece_buffer::index_of(std::int64_t at) const {
  // Finds the last piece starting at or before `at`. With starts {0, 100, 300}, `at` 99 gives 0
  // and `at` 100 gives 1.
  return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), at) -
                                  starts_.begin() - 1);
}

void piece_buffer::index_outside(const char* what, std::int64_t low, std::int64_t at,
                                 std::int64_t high) {
  std::fprintf(stderr, "piece_buffer: %s %lld is outside %lld to %lld\n", what,
               static_cast<long long>(at), static_cast<long long>(low),
               static_cast<long long>(high - 1));
  std::abort();
}

unsigned char piece_buffer::read_elsewhere(std::int64_t at) const {
  expect(0, at, size_, "byte");
  const std::size_t i = index_of(at);
  // Remembering this piece lets the next reads inside it take the inline path in operator[].
  seen_ = pieces_[i].data();
  seen_start_ = starts_[i];
  seen_length_ = pieces_[i].length;
  return static_cast<unsigned char>(seen_[at - seen_start_]);
}

std::size_t piece_buffer::cut_at(std::int64_t at) {
  if (at >= size_) return pieces_.size();
  const std::size_t i = index_of(at);
  const std::int64_t inside = at - starts_[i];
  if (inside == 0) return i;
  piece after = pieces_[i];
  // Both halves show the same store. A piece starting at 100 with length 50, cut at 120, becomes
  // lengths 20 and 30, and the second starts at 120.
  after.offset += inside;
  after.length -= inside;
  pieces_[i].length = inside;
  pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(after));
  // starts_ is kept in step here, so index_of still works before restart_from runs.
  starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(i) + 1, at);
  return i + 1;
}

// The edit's bytes, with those of any small store it falls inside and of
// short pieces beside it, go into new small stores in place of the pieces they come
// from; the pieces of a large store around it are only cut.
void piece_buffer::replace(std::int64_t at, std::int64_t removed, std::string_view inserted) {
  expect(0, at, size_ + 1, "replace at");
  expect(0, removed, size_ - at + 1, "replace removing");
  if (removed == 0 && inserted.empty()) return;
  std::int64_t from = at;
  std::int64_t to = at + removed;
  if (from < size_) {
    const std::size_t i = index_of(from);
    // The range is widened to whole small stores so that they are rewritten in full, never cut.
    if (pieces_[i].in_small_store()) from = starts_[i];
  }
  if (to < size_) {
    const std::size_t i = index_of(to);
    if (pieces_[i].in_small_store() && starts_[i] < to) to = starts_[i] + pieces_[i].length;
  }
  std::size_t first = cut_at(from);
  // `to` is never below `from`, so the second cut inserts after `first` or not at all, and `first`
  // still names the right piece.
  std::size_t last = cut_at(to);
  const auto is_short = [](const piece& p) { return p.length < small_store / 2; };
  while (first > 0 && is_short(pieces_[first - 1])) from = starts_[--first];
  while (last < pieces_.size() && is_short(pieces_[last])) to += pieces_[last++].length;

  // These copies are taken before the pieces are erased, while the old pieces can still be read.
  const std::string before = copy(from, at);
  const std::string after = copy(at + removed, to);
  for (std::size_t i = first; i < last; ++i)
    if (!pieces_[i].in_small_store()) removed_since_release_ += pieces_[i].length;
  const auto length = static_cast<std::int64_t>(before.size() + inserted.size() + after.size());
  const std::int64_t count = (length + small_store - 1) / small_store;
  std::vector<piece> made_stores;
  made_stores.reserve(static_cast<std::size_t>(count));
  run_reader bytes({before, inserted, after});
  for (std::int64_t k = 0; k < count; ++k) {
    const std::int64_t begin = length * k / count;
    // The bytes are split evenly. 70,000 bytes give two stores of 35,000, each at most small_store
    // and neither below half of it; an empty result makes no store at all.
    const std::int64_t end = length * (k + 1) / count;
    auto made = std::make_shared<store>();
    made->bytes.reserve(static_cast<std::size_t>(end - begin));
    bytes.append_to(made->bytes, end - begin);
    made_stores.push_back({std::move(made), 0, end - begin});
  }
  const auto first_at = pieces_.begin() + static_cast<std::ptrdiff_t>(first);
  pieces_.erase(first_at, pieces_.begin() + static_cast<std::ptrdiff_t>(last));
  pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(first),
                 std::make_move_iterator(made_stores.begin()),
                 std::make_move_iterator(made_stores.end()));
  restart_from(first);
}

void piece_buffer::restart_from(std::size_t index) {
  starts_.resize(pieces_.size());
  // Pieces before `index` keep their starts, and the walk goes on from the end of the piece before
  // it.
  std::int64_t start = index == 0 ? 0 : starts_[index - 1] + pieces_[index - 1].length;
  for (std::size_t i = index; i < pieces_.size(); ++i) {
    starts_[i] = start;
    start += pieces_[i].length;
  }
  size_ = start;
  // The remembered piece may have moved or been freed, so the next read looks it up again.
  seen_length_ = 0;
}

namespace {

// The large stores the pieces show, each with the ranges of it they show.
template <class Piece>
std::vector<std::pair<const Piece*, std::vector<std::pair<std::int64_t, std::int64_t>>>>
large_stores(const std::vector<Piece>& pieces) {
  std::vector<std::pair<const Piece*, std::vector<std::pair<std::int64_t, std::int64_t>>>> stores;
  for (const Piece& p : pieces) {
    if (p.in_small_store()) continue;
    auto known = std::find_if(stores.begin(), stores.end(),
                              [&](const auto& s) { return s.first->source == p.source; });
    // Each store is recorded once, under the first piece that shows it, and the ranges of all its
    // pieces are gathered there.
    if (known == stores.end()) known = stores.insert(stores.end(), {&p, {}});
    known->second.emplace_back(p.offset, p.offset + p.length);
  }
  return stores;
}

}  // namespace

std::int64_t piece_buffer::overhead() const {
  auto held = static_cast<std::int64_t>(pieces_.capacity() * sizeof(piece) +
                                        starts_.capacity() * sizeof(std::int64_t));
  for (const auto& [p, shown] : large_stores(pieces_)) {
    // A store of 1,000,000 bytes that shows 200,000 and has 700,000 released counts as 100,000.
    std::int64_t unused = static_cast<std::int64_t>(p->source->bytes.size()) - p->source->released;
    for (const auto& [begin, end] : shown) unused -= end - begin;
    held += unused;
  }
  return held;
}

// The pages wholly inside the ranges of a store no piece shows are given
// back with madvise: the store keeps its address and size, and those pages
// read as zeros should anyone look, which nobody does.
void piece_buffer::release_unused() {
  // Nothing is done until 1 MiB of large-store bytes has been removed since the last full pass.
  if (removed_since_release_ < release_step) return;
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  bool all_released = true;
  for (auto& [p, shown] : large_stores(pieces_)) {
    store& source = *p->source;
    // Each piece of this buffer that shows the store holds one owner, so any further owner means
    // something else still reads these bytes.
    if (p->source.use_count() != static_cast<long>(shown.size())) {  // a copy shares it
      all_released = false;
      continue;
    }
    const auto base = reinterpret_cast<std::uintptr_t>(source.bytes.data());
    // The offset of the page boundary at or after (or before) `offset`.
    const auto page_at = [&](std::int64_t offset, bool after) {
      const std::uintptr_t address = base + static_cast<std::uintptr_t>(offset);
      // Offsets are rounded on addresses, not on offsets. With a page of 4096 and the store
      // starting 100 bytes past a page, offset 0 rounded up gives 3996.
      return static_cast<std::int64_t>((after ? address + page - 1 : address) / page * page - base);
    };
    std::sort(shown.begin(), shown.end());
    const auto size = static_cast<std::int64_t>(source.bytes.size());
    // The sentinel at the store's end makes the loop visit the gap after the last shown range as
    // well.
    shown.emplace_back(size, size);
    // `released` is counted afresh over all gaps on every pass.
    source.released = 0;
    std::int64_t unused_from = 0;
    for (const auto& [begin, end] : shown) {
      const std::int64_t low = page_at(unused_from, true);
      // Only pages lying wholly inside a gap are released; a page that is partly shown stays.
      const std::int64_t high = page_at(begin, false);
      if (high > low && madvise(source.bytes.data() + low, static_cast<std::size_t>(high - low),
                                MADV_DONTNEED) == 0)
        source.released += high - low;
      // max keeps the gap's start from moving back when a range ends before an earlier one.
      unused_from = std::max(unused_from, end);
    }
  }
  // Skipped stores keep the counter where it is, so the next call tries again.
  if (all_released) removed_since_release_ = 0;
}

}  // namespace mosuo::field
