// The field's document against a plain string and a list of its earlier
// values: random edits, whole writes, undo and redo; grouping of typing;
// the bound of the undo history.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fixed_code_page.hpp"
#include "model/field_document.hpp"

namespace mosuo::field {
namespace {

using testing::hex;

using fixture = testing::document_fixture;

std::vector<std::int64_t> starts(const wrap_index& lines) {
  std::vector<std::int64_t> out;
  for (std::int64_t k = 0; k < lines.line_count(); ++k) out.push_back(lines.line_start(k));
  return out;
}

TEST(FieldDocument, RandomEditsUndoAndRedoMatchAPlainModel) {
  const std::string pieces[] = {"a", "b c", "\r\n", "\n", "\xD6\xD0", "\x81", "  ", "xyz"};
  std::mt19937 random(9);
  const auto number = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  fixture f;
  f.document.set_width(48 * pixel);
  std::string model;
  std::vector<std::string> undo_values;  // the value before each step
  std::vector<std::string> redo_values;
  for (int round = 0; round < 5000; ++round) {
    const int action = static_cast<int>(number(0, 9));
    if (action <= 5) {
      const std::int64_t at = number(0, f.document.size());
      const std::int64_t removed = number(0, std::min<std::int64_t>(f.document.size() - at, 5));
      std::string inserted;
      for (int i = number(0, 2); i > 0; --i) inserted += pieces[random() % std::size(pieces)];
      if (removed == 0 && inserted.empty()) continue;
      undo_values.push_back(model);
      redo_values.clear();
      f.document.replace(at, removed, inserted, edit_kind::other, {at, at});
      model.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(removed), inserted);
    } else if (action == 6) {
      std::string value;
      for (int i = number(0, 8); i > 0; --i) value += pieces[random() % std::size(pieces)];
      undo_values.push_back(model);
      redo_values.clear();
      f.document.assign(std::string(value), {});
      model = value;
    } else if (action <= 8) {
      ASSERT_EQ(f.document.can_undo(), !undo_values.empty());
      if (f.document.undo()) {
        redo_values.push_back(model);
        model = undo_values.back();
        undo_values.pop_back();
      }
    } else {
      ASSERT_EQ(f.document.can_redo(), !redo_values.empty());
      if (f.document.redo()) {
        undo_values.push_back(model);
        model = redo_values.back();
        redo_values.pop_back();
      }
    }
    ASSERT_EQ(hex(f.document.value()), hex(model)) << "round " << round;
    if (round % 10 == 0) {
      fixture fresh;
      fresh.document.set_width(48 * pixel);
      fresh.document.assign(std::string(model), {});
      ASSERT_EQ(starts(f.document.lines()), starts(fresh.document.lines())) << hex(model);
    }
  }
}

// Types `keys` one character at a time at the caret; "<" is Backspace.
void type(field_document& document, std::int64_t& caret, const std::string& keys) {
  for (const char key : keys) {
    if (key == '<') {
      document.replace(caret - 1, 1, "", edit_kind::backspace, {caret, caret});
      --caret;
    } else {
      document.replace(caret, 0, std::string(1, key), edit_kind::typing, {caret, caret});
      ++caret;
    }
  }
}

TEST(FieldDocument, TypingIsUndoneWordByWord) {
  fixture f;
  std::int64_t caret = 0;
  type(f.document, caret, "hello world");
  f.document.undo();
  EXPECT_EQ(f.document.value(), "hello ");
  f.document.undo();
  EXPECT_EQ(f.document.value(), "");
  f.document.redo();
  f.document.redo();
  EXPECT_EQ(f.document.value(), "hello world");
  caret = 11;
  type(f.document, caret, "<<<");
  EXPECT_EQ(f.document.value(), "hello wo");
  const auto shown = f.document.undo();  // the three Backspaces are one step
  EXPECT_EQ(f.document.value(), "hello world");
  EXPECT_EQ(shown, (selection{11, 11}));
}

// What the user did as one action is one undo step: keys typed over a
// selection (as in Qt's own fields), and a text moved by dragging (taken out
// here, put in there).
TEST(FieldDocument, OneActionIsOneUndoStep) {
  struct action {
    const char* name;
    void (*run)(field_document&);
    const char* after;
    selection shown;  // by the undo
  };
  const action actions[] = {
      {"typing over a selection",
       [](field_document& d) {
         d.replace(0, 5, "a", edit_kind::typing, {0, 5});
         d.replace(1, 0, "b", edit_kind::typing, {1, 1});
         d.replace(2, 0, "c", edit_kind::typing, {2, 2});
       },
       "abc world",
       {0, 5}},
      {"a dragged word moved to the end",
       [](field_document& d) {
         d.replace(0, 6, "", edit_kind::other, {0, 6});
         d.join_next_edit_to_last();
         d.replace(5, 0, " hello", edit_kind::other, {5, 5});
       },
       "world hello",
       {0, 6}},
  };
  for (const action& a : actions) {
    SCOPED_TRACE(a.name);
    fixture f;
    f.document.assign("hello world", {});
    f.document.close_undo_group();
    a.run(f.document);
    EXPECT_EQ(f.document.value(), a.after);
    EXPECT_EQ(f.document.undo(), a.shown);
    EXPECT_EQ(f.document.value(), "hello world");
    EXPECT_TRUE(f.document.redo());
    EXPECT_EQ(f.document.value(), a.after);
    EXPECT_TRUE(f.document.undo());
    EXPECT_TRUE(f.document.undo());  // the write before the action
    EXPECT_EQ(f.document.value(), "");
  }
}

TEST(FieldDocument, AWriteIsOneStepThatGivesBackTheOldValue) {
  fixture f;
  std::int64_t caret = 0;
  type(f.document, caret, "typed");
  f.document.assign("written", {2, 5});
  EXPECT_EQ(f.document.value(), "written");
  EXPECT_EQ(f.document.undo(), (selection{2, 5}));
  EXPECT_EQ(f.document.value(), "typed");
  f.document.redo();
  EXPECT_EQ(f.document.value(), "written");
}

TEST(FieldDocument, TheHistoryStaysWithinItsBound) {
  code_page_map map = testing::make_test_map();
  advance_table advances = testing::make_test_advances();
  field_document document(map, advances, 1000);
  document.assign(std::string(600, 'a'), {});
  document.assign(std::string(700, 'b'), {});  // keeps the 600 a
  document.assign(std::string(10, 'c'), {});   // keeps the 700 b; the 600 a go
  EXPECT_LE(document.history().bytes_held(), 1000);
  document.assign("d", {});  // the 10 c: 710 bytes held
  EXPECT_TRUE(document.undo());
  EXPECT_EQ(document.value(), std::string(10, 'c'));
  EXPECT_TRUE(document.undo());
  EXPECT_EQ(document.value(), std::string(700, 'b'));
  EXPECT_FALSE(document.undo());  // the step back to 600 a went
  // A step larger than the bound is not kept, and nothing before it either.
  document.assign(std::string(2000, 'e'), {});
  EXPECT_TRUE(document.can_undo());
  document.assign("f", {});  // would keep the 2000 e
  EXPECT_FALSE(document.undo());
  EXPECT_EQ(document.value(), "f");
  EXPECT_LE(document.history().bytes_held(), 1000);
}

}  // namespace
}  // namespace mosuo::field
