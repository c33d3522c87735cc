// The field's editing rules on the editor alone, without Qt: what key
// presses leave, typing grouped into undo steps, an input method's commits
// around the caret, whole writes, a text dragged to another place, words and
// lines selected by the pointer, and places from outside clamped; and
// thousands of random edits against a plain byte string.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editor/field_editor.hpp"
#include "fixed_code_page.hpp"

namespace mosuo::field {
namespace {

using testing::hex;

// An editor over the test code page, 20 single-byte characters wide, and a
// clipboard that the keys' copy, cut and paste use.
struct editor_fixture {
  code_page_map map = testing::make_test_map();
  advance_table advances = testing::make_test_advances();
  field_editor editor{map, advances};
  std::string clipboard;

  editor_fixture() { editor.set_width(160 * pixel); }
  explicit editor_fixture(std::string_view start) : editor_fixture() {
    editor.write(with_character_index(std::string(start), map));
  }

  // A script of words: 'text' types its characters one at a time, _ for a
  // space; a key name (Left, Right, Up,
  // Down, Home, End, PgUp, PgDn, BS, Del, Ins, Enter, Tab, a, c, x, v, z, y)
  // with C- for Ctrl and S- for Shift presses that key.
  void play(const std::string& script) {
    std::istringstream words(script);
    for (std::string word; words >> word;) {
      if (word.front() == '\'') {
        const std::string typed = word.substr(1, word.size() - 2);
        for (std::size_t at = 0; at < typed.size();) {
          const std::size_t length = at + 1 < typed.size() && may_lead(typed[at]) ? 2 : 1;
          editor.type(typed[at] == '_' ? std::string(" ") : typed.substr(at, length));
          at += length;
        }
        continue;
      }
      key_press key{key_action::left};
      for (; word.size() > 2 && word[1] == '-'; word.erase(0, 2)) {
        (word[0] == 'C' ? key.control : key.shift) = true;
      }
      static const std::map<std::string, key_action> names = {
          {"Left", key_action::left},      {"Right", key_action::right},
          {"Up", key_action::up},          {"Down", key_action::down},
          {"Home", key_action::home},      {"End", key_action::end},
          {"PgUp", key_action::page_up},   {"PgDn", key_action::page_down},
          {"BS", key_action::backspace},   {"Del", key_action::delete_forward},
          {"Ins", key_action::insert},     {"Enter", key_action::new_line},
          {"Tab", key_action::next_field}, {"a", key_action::select_all},
          {"c", key_action::copy},         {"x", key_action::cut},
          {"v", key_action::paste},        {"z", key_action::undo},
          {"y", key_action::redo}};
      key.action = names.at(word);
      if (key.action == key_action::undo && key.shift) key.action = key_action::redo;
      switch (editor.act(key, 3)) {
        case key_outcome::copy:
          clipboard = editor.selected_bytes();
          break;
        case key_outcome::cut:
          clipboard = editor.selected_bytes();
          editor.remove_selection();
          break;
        case key_outcome::paste:
          editor.paste(clipboard);
          break;
        case key_outcome::done:
        case key_outcome::for_the_window:
          break;
      }
    }
  }
  std::string value() const { return editor.document().value(); }
};

struct key_case {
  const char* name;
  std::string start;
  std::string script;
  std::string bytes;
  std::int64_t caret;
};

TEST(FieldEditor, KeySequencesLeaveTheseBytes) {
  const key_case cases[] = {
      {"typing", "", "'ab'", "ab", 2},
      {"Enter types CR LF", "", "'a' Enter 'b'", "a\r\nb", 4},
      {"Shift+Enter types a lone LF", "", "'a' S-Enter 'b'", "a\nb", 3},
      {"Tab is left to the window", "", "'a' Tab 'b'", "ab", 2},
      {"Backspace removes a whole character", "a\xD6\xD0", "C-End BS", "a", 1},
      {"Backspace removes CR LF at once", "a\r\nb", "C-End Left BS", "ab", 1},
      {"Delete removes a whole character", "\xD6\xD0" "a", "C-Home Del", "a", 0},
      {"Delete removes a lone lead byte alone", "\x81" "0", "C-Home Del", "0", 0},
      {"a pair the code page rejects is two steps (A2 A5)", "\xA2\xA5", "C-End Left 'x'",
       "\xA2x\xA5", 2},
      {"Left steps over a pair", "a\xD6\xD0", "C-End Left 'x'", "ax\xD6\xD0", 2},
      {"Left steps over CR LF", "a\r\n", "C-End Left 'x'", "ax\r\n", 2},
      {"Left collapses a selection to its start", "abcd", "C-End S-Left S-Left Left 'x'",
       "abxcd", 3},
      {"Ctrl+Left to the word's start", "abc def", "C-End C-Left 'x'", "abc xdef", 5},
      {"Ctrl+Right past the word and the space", "abc def", "C-Home C-Right 'x'", "abc xdef", 5},
      {"Ctrl+Backspace removes the word", "abc def", "C-End C-BS", "abc ", 4},
      {"Ctrl+Delete removes the word and its space", "abc def", "C-Home C-Del", "def", 0},
      {"Shift+Left selects, typing replaces", "abcd", "C-End S-Left S-Left 'x'", "abx", 3},
      {"Home and End of the line", "ab\r\ncd", "C-End Home 'x' End 'y'", "ab\r\nxcdy", 8},
      {"Up keeps the column", "abc\r\ndef", "C-End Up 'x'", "abcx\r\ndef", 4},
      {"Down to the next line", "abc\r\ndef", "C-Home Right Down 'x'", "abc\r\ndxef", 7},
      {"Up from the first line goes to the start", "abc", "C-End Up 'x'", "xabc", 1},
      {"Down from the last line goes to the end", "abc", "C-Home Down 'x'", "abcx", 4},
      {"Up and Down keep the column over a short line", "abcd\r\na\r\nabcd",
       "C-End Up Up 'x'", "abcdx\r\na\r\nabcd", 5},
      {"Ctrl+A and typing replaces all", "abc", "C-a 'x'", "x", 1},
      {"Ctrl+A and Delete empties", "abc", "C-a Del", "", 0},
      {"undo gives back a typed word", "", "'ab_cd' C-z", "ab ", 3},
      {"redo with Ctrl+Y", "", "'ab' C-z C-y", "ab", 2},
      {"redo with Ctrl+Shift+Z", "", "'ab' C-z C-S-z", "ab", 2},
      {"cut and paste", "abc", "C-Home S-Right C-x C-End C-v", "bca", 3},
      {"copy and paste", "abc", "C-Home S-Right C-c C-End C-v", "abca", 4},
      {"Shift+Insert pastes, Ctrl+Insert copies", "abc", "C-Home S-Right C-Ins C-End S-Ins",
       "abca", 4},
      {"Shift+Delete cuts", "abc", "C-Home S-Right S-Del C-End C-v", "bca", 3},
      {"PageDown keeps the column on the last line", "a\r\nbc", "C-Home Right PgDn 'x'",
       "a\r\nbxc", 5},
      {"PageUp keeps the column on the first line", "ab\r\nc", "C-End PgUp 'x'", "axb\r\nc", 2},
      {"End of a wrapped line stays on it", std::string(25, 'a'), "C-Home End 'x'",
       std::string(20, 'a') + "x" + std::string(5, 'a'), 21},
  };
  for (const key_case& c : cases) {
    editor_fixture f(c.start);
    f.play(c.script);
    EXPECT_EQ(hex(f.value()), hex(c.bytes)) << c.name;
    EXPECT_EQ(f.editor.selected().caret, c.caret) << c.name;
  }
}

struct commit_case {
  const char* name;
  std::string start;
  selection chosen;
  input_commit commit;
  std::string bytes;
  std::int64_t caret;
};

// An input method replaces characters counted from the caret with any
// selection taken out first, as Qt's own fields count them; one undo gives
// the text back.
TEST(FieldEditor, InputMethodCommitsReplaceCharactersAroundTheCaret) {
  const commit_case cases[] = {
      {"a commit at the caret", "ab", {1, 1}, {"\xD6\xD0", 0, 0}, "a\xD6\xD0" "b", 3},
      {"a correction of the two characters before the caret", "a\xD6\xD0" "b", {3, 3},
       {"x", -2, 2}, "xb", 1},
      {"a line break before the caret deleted", "ab\r\ncd", {4, 4}, {"", -1, 1}, "abcd", 2},
      {"a range across the caret takes the selection with it", "abcd", {1, 3}, {"Z", -1, 2}, "Z",
       1},
      {"the selection and a character before it", "abcd", {2, 3}, {"X", -1, 1}, "aXd", 2},
      {"the selection and a character after it", "abcd", {1, 2}, {"Y", 1, 1}, "acY", 3},
      {"a range far past the text ends at the text", "ab", {1, 1}, {"x", -1000000, 2000000},
       "x", 1},
      {"a range of every number there is", "ab", {1, 1}, {"x", INT64_MIN, INT64_MAX}, "xb", 1},
  };
  for (const commit_case& c : cases) {
    editor_fixture f(c.start);
    f.editor.set_selection(c.chosen);
    f.editor.commit(c.commit);
    EXPECT_EQ(hex(f.value()), hex(c.bytes)) << c.name;
    EXPECT_EQ(f.editor.selected(), (selection{c.caret, c.caret})) << c.name;
    f.play("C-z");
    EXPECT_EQ(hex(f.value()), hex(c.start)) << c.name;
  }
}

// A range an input method names reaches no further than the visual lines
// around the selection and one beside them.
TEST(FieldEditor, AnInputMethodsRangeStaysNearTheCaret) {
  std::string text;
  for (int line = 0; line < 50; ++line) text += "line" + std::to_string(line % 10) + "\r\n";
  editor_fixture f(text);
  const std::int64_t middle = 25 * 7;
  f.editor.set_selection({middle, middle});
  f.editor.commit({"", -1000000, 2000000});
  // the caret's line, the line before and the line after
  EXPECT_EQ(f.value(), text.substr(0, middle - 7) + text.substr(middle + 14));
}

TEST(FieldEditor, AWriteIsOneUndoStepAndAWriteInPlaceKeepsTheSelection) {
  editor_fixture f;
  f.play("'typed'");
  f.editor.write(with_character_index("written", f.map));
  EXPECT_EQ(f.editor.selected(), (selection{0, 0}));
  f.play("C-z");
  EXPECT_EQ(f.value(), "typed");
  f.play("C-y");
  EXPECT_EQ(f.value(), "written");
  // a full-width comma (A3 AC) becomes ASCII before the selection
  editor_fixture g("a\xA3\xAC" "bc");
  g.editor.set_selection({3, 5});
  g.editor.write_in_place(with_character_index("a,bc", g.map));
  EXPECT_EQ(g.editor.selected(), (selection{2, 4}));
}

// The pointer: a word, the word drag that grows by words, a visual line, and
// a selection moved elsewhere as one undo step (never into itself).
TEST(FieldEditor, ThePointerSelectsWordsAndLinesAndMovesTheSelection) {
  editor_fixture f("abc def ghi");
  f.editor.select_word_at(5);
  EXPECT_EQ(f.editor.selected(), (selection{4, 7}));
  f.editor.extend_by_words_to(9);
  EXPECT_EQ(f.editor.selected(), (selection{4, 11}));
  f.editor.extend_by_words_to(1);
  EXPECT_EQ(f.editor.selected(), (selection{7, 0}));
  f.editor.select_line_at(2);
  EXPECT_EQ(f.editor.selected(), (selection{0, 11}));

  f.editor.set_selection({0, 3});
  EXPECT_FALSE(f.editor.move_selection_to(2));
  EXPECT_TRUE(f.editor.move_selection_to(11));
  EXPECT_EQ(f.value(), " def ghiabc");
  EXPECT_EQ(f.editor.selected(), (selection{8, 11}));
  f.play("C-z");
  EXPECT_EQ(f.value(), "abc def ghi");
}

// Places from outside land on caret places inside the text, however far off
// they are; a replacement between them is one undoable edit.
TEST(FieldEditor, PlacesFromOutsideAreClampedAtTheBoundary) {
  editor_fixture f("a\xD6\xD0\r\nb");
  f.editor.set_selection({INT64_MIN, INT64_MAX});
  EXPECT_EQ(f.editor.selected(), (selection{0, 6}));
  f.editor.set_selection({2, 4});  // inside the pair, between CR and LF
  EXPECT_EQ(f.editor.selected(), (selection{1, 3}));
  f.editor.replace(4, 2, "x");  // the end before the start: nothing removed
  EXPECT_EQ(f.value(), "a\xD6\xD0x\r\nb");
  f.editor.replace(-5, 99, "y");
  EXPECT_EQ(f.value(), "y");
  f.play("C-z C-z");
  EXPECT_EQ(f.value(), "a\xD6\xD0\r\nb");
  f.editor.paste("p", 99);
  EXPECT_EQ(f.value(), "a\xD6\xD0\r\nbp");
}

// Thousands of random edits through the editor's own paths, each its own
// undo step, against a byte string and the list of its earlier values.
TEST(FieldEditor, RandomEditsMatchAByteStringModel) {
  const std::string typed[] = {"a", "\xD6\xD0", " ", "?", "\r\n", "\x81"};
  std::mt19937 random(17);
  const auto number = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  editor_fixture f;
  std::string model;
  std::vector<std::string> undo_values;
  std::vector<std::string> redo_values;
  const auto edited = [&](std::string next) {
    undo_values.push_back(model);
    redo_values.clear();
    model = std::move(next);
  };
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::int64_t> places{0};
    for (std::int64_t at = 0; at < f.editor.document().size();)
      places.push_back(at = next_step(f.editor.document().text(), at));
    const auto pick = [&] {
      return places[static_cast<std::size_t>(number(0, static_cast<std::int64_t>(places.size()) - 1))];
    };
    const std::int64_t a = pick();
    const std::int64_t b = number(0, 2) == 0 ? pick() : a;
    f.editor.set_selection({a, b});
    const auto from = static_cast<std::size_t>(std::min(a, b));
    const auto to = static_cast<std::size_t>(std::max(a, b));
    std::string next = model;
    switch (number(0, 5)) {
      case 0: {  // each key its own step: the selection moved before it closes the last
        const std::string& bytes = typed[number(0, std::size(typed) - 1)];
        f.editor.type(bytes);
        next.replace(from, to - from, bytes);
        edited(next);
        break;
      }
      case 1:
        if (from != to || from > 0) {
          const std::size_t before =
              from != to ? from : static_cast<std::size_t>(previous_step(f.editor.document().text(), a));
          next.erase(before, to - before);
          edited(next);
        }
        f.play("BS");
        break;
      case 2: {
        const std::string pasted = typed[number(0, std::size(typed) - 1)] + "xy";
        f.editor.paste(pasted);
        next.replace(from, to - from, pasted);
        edited(next);
        break;
      }
      case 3:
        f.play("C-z");
        if (!undo_values.empty()) {
          redo_values.push_back(model);
          model = undo_values.back();
          undo_values.pop_back();
        }
        break;
      case 4:
        f.play("C-y");
        if (!redo_values.empty()) {
          undo_values.push_back(model);
          model = redo_values.back();
          redo_values.pop_back();
        }
        break;
      case 5:
        next = std::string(static_cast<std::size_t>(number(0, 5)), 'w');
        f.editor.write(with_character_index(std::string(next), f.map));
        edited(next);
        break;
    }
    ASSERT_EQ(hex(f.value()), hex(model)) << "round " << round;
  }
}

}  // namespace
}  // namespace mosuo::field
