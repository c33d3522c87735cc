// Fuzzes every scanning primitive and panel command against its slow,
// step-by-step reference, at every vector level the processor has, the
// commands on one thread and split over two and three in parts of a few
// bytes, as a large text is split over the pool's threads. Input: one
// byte of switches, then text ① and text ② separated by the first 0xFF 0xFF
// pair; zero bytes read as 'a'.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "command_reference.hpp"
#include "reference.hpp"
#include "text/commands.hpp"
#include "text/kernels.hpp"
#include "primitives/primitives.hpp"
#include "text/work_pool.hpp"

namespace {

const char* level_name = "";
std::size_t thread_count_now = 1;

template <typename T>
void expect_same(const T& fast, const T& slow, const char* what) {
  if (fast == slow) return;
  std::fprintf(stderr, "mismatch in %s at the %s level on %zu threads\n", what, level_name,
               thread_count_now);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t switches = data[0];
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  for (char& c : bytes) c = c == '\0' ? 'a' : c;  // text values hold no zero byte
  const std::size_t cut = bytes.find("\xFF\xFF");
  const std::string source = bytes.substr(0, cut);
  const std::string content = cut == std::string::npos ? "" : bytes.substr(cut + 2);
  const mosuo::case_sense sense =
      switches & 1 ? mosuo::case_sense::exact : mosuo::case_sense::ascii_folded;
  const mosuo::position start = static_cast<int>(switches >> 1) - 8;

  using namespace mosuo;
  // the references once, each level against them
  const bool short_enough = source.size() <= 4096;  // the references of these are quadratic
  const auto found = reference::find(source, content, start, sense);
  const auto replaced = reference::replace_all(source, content, "#", start, sense);
  const auto split = reference::split(source, content);
  const auto without_spaces = reference::remove_spaces(source);
  const auto without_content =
      short_enough ? reference::repeated_deletion(source, content, sense) : "";
  const auto without_line_breaks =
      short_enough ? reference::repeated_deletion(source, "\r\n", case_sense::exact) : "";
  const auto without_repeated_characters =
      short_enough ? reference::repeated_characters(source, sense) : "";
  const auto without_repeated_lines = short_enough ? reference::repeated_lines(source, sense) : "";
  const auto byte_list = reference::byte_list(source);
  const auto hex_dump = reference::hex_dump(source);
  const auto from_list = reference::from_byte_list(source);
  const auto upper = reference::convert_case(source, true);
  const auto lower = reference::convert_case(source, false);
  const auto normalised = reference::normalise_full_width(source);

  for (const kernel_level level : kernel_levels) {
    if (!processor_has(level)) continue;
    use_kernels(level);
    level_name = name_of(level).data();
    expect_same(text_find(source, content, start, sense), found, "text_find");
    expect_same(text_replace_all(source, content, "#", start, sense), replaced, "text_replace_all");
    expect_same(text_split(source, content), split, "text_split");
    expect_same(text_remove_spaces(source), without_spaces, "text_remove_spaces");
    // the parts' sizes from the switches, so that the fuzzer moves the cuts
    for (const std::size_t threads : {1, 2, 3}) {
      use_threads(threads, 1 + (switches >> 4));
      thread_count_now = threads;
      if (short_enough) {
        expect_same(delete_content(source, content, sense), without_content, "delete_content");
        expect_same(delete_line_breaks(source), without_line_breaks, "line breaks");
        expect_same(delete_repeated_characters(source, sense), without_repeated_characters,
                    "repeated characters");
        expect_same(delete_repeated_lines(source, sense), without_repeated_lines,
                    "repeated lines");
      }
      expect_same(delete_spaces(source), without_spaces, "spaces");
      expect_same(to_byte_list(source), byte_list, "byte list");
      expect_same(to_hex_dump(source), hex_dump, "hex dump");
      expect_same(from_byte_list(source), from_list, "from byte list");
      expect_same(to_upper_case(source), upper, "upper case");
      expect_same(to_lower_case(source), lower, "lower case");
      expect_same(normalise_full_width(source), normalised, "full width");
    }
  }
  return 0;
}
