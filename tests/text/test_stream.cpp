// The commands that stream, fed in pieces cut anywhere, against their
// whole-text functions.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "random_text.hpp"
#include "text/bytes.hpp"     // bytes_to_text
#include "text/commands.hpp"  // delete_line_breaks
#include "text/panel_commands.hpp"
#include "text/stream.hpp"

namespace mosuo {
namespace {

// The output of a command's stream for the pieces, the last marked last. The
// stream is done from the piece that holds a zero byte on, or at the last.
std::string streamed(const stream_form& form, const std::vector<std::string>& pieces) {
  text_stream stream(form);
  std::string out;
  bool text_ended = false;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const bool last = i + 1 == pieces.size();
    out += stream.convert(pieces[i], last);
    text_ended = text_ended || pieces[i].find('\0') != std::string::npos;
    EXPECT_EQ(stream.done(), text_ended || last) << "after piece " << i;
  }
  return out;
}

TEST(Stream, WholeCharactersStopBeforeALeadByteWaitingForItsSecond) {
  struct row {
    std::string bytes;
    std::size_t expected;
  };
  const std::vector<row> rows = {
      {"", 0},
      {"ab", 2},
      {"\xD6\xD0", 2},          // 中
      {"a\xD6", 1},             // 中's lead byte, its second byte to come
      {"\xD6\xD0\xD6\xD0", 4},  // a run of lead bytes pairs up
      {"\xD6\xD6\xD6", 2},
      {"\xA1\x20\xD6", 2},  // a second byte may be a space
  };
  for (const row& r : rows) {
    EXPECT_EQ(whole_characters(r.bytes), r.expected) << testing::PrintToString(r.bytes);
  }
}

TEST(Stream, EdgesBetweenPiecesComeOutAsInTheWholeText) {
  struct row {
    const stream_form& form;
    std::vector<std::string> pieces;
    std::string expected;
  };
  const std::vector<row> rows = {
      {hex_stream, {"\xD6", "\xD0"}, "D6 D0"},                    // 中 cut in two
      {hex_stream, {"A", "", "B", ""}, "41 42"},                  // empty pieces, one at the end
      {hex_stream, {"A", std::string("B\0C", 3), "D"}, "41 42"},  // the text ends at the zero byte
      {hex_stream, {"\xD6", std::string("\0", 1)}, "D6"},         // and a lone lead byte ends it
      {byte_list_stream, {"", ""}, "{}"},                         // the empty text
      {byte_list_stream, {"A", "\xD6", "\xD0"}, "{65,214,208}"},
      {spaces_stream, {"a\xA1", "\xA1", "b"}, "ab"},        // a full-width space cut in two
      {spaces_stream, {"\xD6", " "}, "\xD6 "},              // a space as a second byte stays
      {upper_case_stream, {"a\xA3", "\xE1"}, "A\xA3\xC1"},  // full-width ａ cut in two
      {upper_case_stream, {"a\xA3"}, "A\xA3"},              // a lone lead byte at the end
      {full_width_stream, {"\xA3", "\xFB", "1\xA3", "\xFD"}, "{1}"},  // ｛ and ｝ cut in two
      {full_width_stream, {"\xD6\xA3", "\xFB"}, "\xD6\xA3\xFB"},      // A3 as a second byte
      {line_breaks_stream, {"a\r", "\nb"}, "ab"},                     // CR LF cut in two
      {line_breaks_stream, {"\r\r", "", "\n", "\n"}, ""},             // CRs wait for LFs pieces on
      {line_breaks_stream, {"\r\r", "\r\n", "x\n"}, "\r\rx\n"},       // and a byte closes them
      {line_breaks_stream, {"a\r"}, "a\r"},                           // a CR at the end stays
      {line_breaks_stream, {"\r", "\xB0", "\r\n"}, "\r\xB0\r\n"},     // B0 takes the CR with it
  };
  for (const row& r : rows) {
    EXPECT_EQ(streamed(r.form, r.pieces), r.expected) << testing::PrintToString(r.pieces);
  }
}

TEST(Stream, EveryStreamingCommandGivesTheWholeTextsBytesInAnyPieces) {
  random_text::generator gen(31);
  for (const panel_command& command : panel_commands) {
    if (!command.streams) continue;
    for (int round = 0; round < 3000; ++round) {
      std::string input = gen.coin() ? gen.long_text(300) : gen.text(16);
      // now and then a zero byte, where the text ends, and bytes after it
      if (gen.number(0, 4) == 0) {
        input.insert(static_cast<std::size_t>(gen.number(0, static_cast<int>(input.size()))),
                     std::string("\0", 1) + gen.text(4));
      }
      // pieces of every size up to a little more than a 64-byte block, empty ones too
      std::vector<std::string> pieces;
      for (std::size_t at = 0; at < input.size();) {
        const auto size = static_cast<std::size_t>(gen.number(0, 70));
        pieces.push_back(input.substr(at, size));
        at += size;
      }
      if (pieces.empty() || gen.coin()) pieces.emplace_back();  // the end comes alone
      const text whole = command.run({bytes_to_text(input), {}, gen.sense()});
      ASSERT_EQ(streamed(*command.streams, pieces), whole)
          << command.name << " of " << testing::PrintToString(pieces);
    }
  }
}

TEST(Stream, LineBreaksWaitingAtAPiecesEndGoOrStayAsInTheWholeText) {
  // runs of CRs and LFs, cut anywhere, with lead bytes that take a CR or LF
  std::mt19937 rng(32);
  constexpr char bytes[] = {'\r', '\r', '\n', '\n', 'a', '\xB0'};
  for (int round = 0; round < 20000; ++round) {
    std::string input(rng() % 40, ' ');
    for (char& c : input) c = bytes[rng() % sizeof bytes];
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < input.size();) {
      const std::size_t size = rng() % 6;
      pieces.push_back(input.substr(at, size));
      at += size;
    }
    pieces.emplace_back();
    ASSERT_EQ(streamed(line_breaks_stream, pieces), delete_line_breaks(input))
        << testing::PrintToString(pieces);
  }
}

}  // namespace
}  // namespace mosuo
