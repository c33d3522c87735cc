// The panel's buttons end to end through the real widgets: text in the
// fields, a click on the window, the result read back from its field.
#include <QCheckBox>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>

#include "window_fixture.hpp"

using namespace mosuo::testing;

// Runs the panel's buttons on a new window for each test and each data row, so recorded notices
// and the case box start in their default state.
class PanelCommandsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<window_fixture> fixture_;

  // A click at x 10 lands on the check box's own square, not under the covering label, and must
  // switch the case sense to exact.
  void tick_case_box() {
    fixture_->click("选择框1是否区分大小写", QPoint(10, 12));
    QCOMPARE(fixture_->window->sense(), mosuo::case_sense::exact);
  }

 private slots:
  // The fixture is rebuilt for every row, so a box ticked in one row stays unticked in the next.
  void init() { fixture_ = std::make_unique<window_fixture>(); }
  void cleanup() { fixture_.reset(); }

  // The rows use GBK bytes throughout. Most commands write text ③; the case buttons 按钮10 and 按钮11
  // write text ②.
  void each_button_writes_its_field_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ticked");  // the check box "区分大小写"
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("expected");
    const auto row = [](const char* tag, const char* button, const QByteArray& source,
                        const QByteArray& content, bool ticked, const char* target,
                        const QByteArray& expected) {
      QTest::newRow(tag) << QString::fromUtf8(button) << source << content << ticked
                         << QString::fromUtf8(target) << expected;
    };
    const QByteArray zhong = "\xD6\xD0";  // 中
    const QByteArray wen = "\xCE\xC4";    // 文
    const QByteArray zi = "\xD7\xD6";     // 字
    const QByteArray full_space = "\xA1\xA1";
    // The full-width space (two GBK bytes) goes along with the ASCII space, and GBK characters
    // next to it stay whole.
    row("空格: ASCII and full-width", "按钮1删除空格", zhong + " " + wen + full_space + zi, "",
        false, "编辑框3", zhong + wen + zi);
    row("空格: tab stays", "按钮1删除空格", "a\tb", "", false, "编辑框3", "a\tb");
    // A lone LF survives, giving "ab\ncd". In "\r\r\n\n", removing the inner CR LF brings the
    // outer CR and LF together, and that new pair goes too.
    row("换行符: pairs that meet go too", "按钮2删除换行符", "a\r\nb\nc\r\r\n\nd", "", false,
        "编辑框3", "ab\ncd");
    // B0 is read as a lead byte that takes the following CR as its second byte, so that CR LF is
    // not a pair and stays.
    row("换行符: B0 takes the CR", "按钮2删除换行符", "a\r\n\xB0\r\n", "", false, "编辑框3",
        "a\xB0\r\n");
    // Only the three bytes TAB CR LF together go. The tab before "c" and the final CR LF stay.
    row("Tab: TAB CR LF only", "按钮14清除TAB", "a\t\r\nb\tc\r\n", "", false, "编辑框3",
        "ab\tc\r\n");
    row("Tab: GBK kept", "按钮14清除TAB", zhong + "\t\r\n" + wen, "", false, "编辑框3",
        zhong + wen);
    row("删除指定: GBK", "按钮6删除指定", zhong + wen + wen + zi, wen, false, "编辑框3",
        zhong + zi);
    // "xaAbBy" without case: removing "Ab" brings "a" and "B" together, they match "ab" too, and
    // "xy" is left. Ticked, no exact "ab" occurs, so nothing changes.
    row("删除指定: unticked ignores case", "按钮6删除指定", "xaAbBy", "ab", false, "编辑框3", "xy");
    row("删除指定: ticked is exact", "按钮6删除指定", "xaAbBy", "ab", true, "编辑框3", "xaAbBy");
    // Empty content leaves the source as it is.
    row("删除指定: empty content", "按钮6删除指定", "abc", "", false, "编辑框3", "abc");
    // Duplicates keep the first occurrence. Unticked, "aAbBa" becomes "ab"; ticked, A and B count
    // as different, so only the last "a" goes.
    row("重复字符: unticked ignores case", "按钮3删除重复字符", "aAbBa", "", false, "编辑框3",
        "ab");
    row("重复字符: ticked is exact", "按钮3删除重复字符", "aAbBa", "", true, "编辑框3", "aAbB");
    row("重复字符: GBK", "按钮3删除重复字符", zhong + wen + zhong + wen, "", false, "编辑框3",
        zhong + wen);
    // The third line equals the first even without a line end, so it goes, and the two kept lines
    // keep their CR LF.
    row("重复行: GBK lines", "按钮3删除重复行", zhong + "\r\n" + wen + "\r\n" + zhong, "", true,
        "编辑框3", zhong + "\r\n" + wen + "\r\n");
    // Each byte becomes its unsigned decimal value, comma-separated in braces, so the lone 0x81 is
    // 129 and 中 is 214,208.
    row("字节集: ASCII", "按钮4转换字节集", "AB", "", false, "编辑框3", "{65,66}");
    row("字节集: GBK", "按钮4转换字节集", zhong, "", false, "编辑框3", "{214,208}");
    row("字节集: lone lead byte", "按钮4转换字节集", "a\x81", "", false, "编辑框3", "{97,129}");
    row("字节集→文本: to GBK", "按钮4转换文本", "{214,208}", "", false, "编辑框3", zhong);
    // Braces are dropped, and digits on both sides of one join: "{65,6}{6}" reads as 65 and 66,
    // which gives "AB".
    row("字节集→文本: braces anywhere", "按钮4转换文本", "{65,6}{6}", "", false, "编辑框3", "AB");
    row("字节集→文本: lone lead byte", "按钮4转换文本", "214", "", false, "编辑框3", "\xD6");
    // Upper-case hex without leading zeros, space-separated: CR is D and LF is A.
    row("文本→十六进制: GBK and CR LF", "按钮8转换十六进制", zhong + "\r\n", "", false, "编辑框3",
        "D6 D0 D A");
    // Only ASCII letters change case, and a byte after a lead byte is left alone: 0x61 after 0x81
    // stays even though it reads as "a".
    row("字母大写: GBK kept, second bytes untouched", "按钮11", "abc" + zhong + "Def\x81\x61", "",
        false, "编辑框2", "ABC" + zhong + "DEF\x81\x61");
    row("字母小写: GBK kept, second bytes untouched", "按钮10", "abc" + zhong + "Def\x81\x41", "",
        false, "编辑框2", "abc" + zhong + "def\x81\x41");
  }
  // Text ③ starts as "old" so that a stray write to it shows up. Text ① must never change, and no
  // row shows a notice.
  void each_button_writes_its_field() {
    QFETCH(QString, button);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, content);
    QFETCH(bool, ticked);
    QFETCH(QString, target);
    QFETCH(QByteArray, expected);
    fixture_->set("编辑框1", source);
    fixture_->set("编辑框2", content);
    fixture_->set("编辑框3", "old");
    if (ticked) tick_case_box();
    fixture_->click(button.toStdString());
    QCOMPARE(fixture_->value(target.toStdString()), expected);
    QCOMPARE(fixture_->value("编辑框1"), source);  // no command changes text ①
    if (target != u"编辑框2"_qs) QCOMPARE(fixture_->value("编辑框2"), content);
    if (target != u"编辑框3"_qs) QCOMPARE(fixture_->value("编辑框3"), QByteArray("old"));
    QVERIFY(fixture_->notices.shown.empty());
  }

  // 按钮5转换八进制 writes nothing: text ① keeps "AB", and the two other fields stay empty.
  void the_octal_button_changes_nothing() {
    fixture_->set("编辑框1", "AB");
    fixture_->click("按钮5转换八进制");
    QCOMPARE(fixture_->value("编辑框1"), QByteArray("AB"));
    QCOMPARE(fixture_->value("编辑框2"), QByteArray());
    QCOMPARE(fixture_->value("编辑框3"), QByteArray());
  }

  // The click takes the focus from text ①, which normalises the full-width list first, so the
  // command reads "{65,66}" and writes "AB".
  void typed_full_width_list_is_normalised_before_the_click() {
    auto* source = fixture_->field("编辑框1");
    source->setFocus(Qt::OtherFocusReason);
    type(source, u"｛65，66｝"_qs);
    fixture_->click("按钮4转换文本");
    QCOMPARE(fixture_->value("编辑框3"), QByteArray("AB"));
    QCOMPARE(fixture_->value("编辑框1"), QByteArray("{65,66}"));
  }

  // A focus loss to a popup keeps the full-width brace. A loss because the window was deactivated
  // normalises it to "{".
  void opening_a_menu_is_no_focus_loss() {
    auto* source = fixture_->field("编辑框1");
    fixture_->set("编辑框1", "\xA3\xFB");  // ｛
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(source, &popup);
    QCOMPARE(fixture_->value("编辑框1"), QByteArray("\xA3\xFB"));
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(source, &deactivated);
    QCOMPARE(fixture_->value("编辑框1"), QByteArray("{"));
  }

  // Plain ASCII needs no normalisation, so the focus loss leaves the field untouched, and both the
  // undo history and the Shift+Left selection of "f" survive.
  void an_unchanged_field_keeps_its_undo_history_and_selection() {
    auto* source = fixture_->field("编辑框1");
    source->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(source, u"abc def"_qs);
    QTest::keyClick(source, Qt::Key_Left, Qt::ShiftModifier);
    fixture_->find("编辑框2")->setFocus(Qt::TabFocusReason);
    QVERIFY(source->document().can_undo());
    QCOMPARE(source->selected_bytes(), std::string("f"));
  }

  // The caret sits before "yz" at 6 of the 8 characters. Normalising the full-width comma keeps
  // the character count, so the caret stays at 6.
  void a_changed_field_keeps_its_caret() {
    auto* source = fixture_->field("编辑框1");
    source->setFocus(Qt::OtherFocusReason);
    type(source, u"{1，2}xyz"_qs);
    QTest::keyClick(source, Qt::Key_Left);
    QTest::keyClick(source, Qt::Key_Left);
    fixture_->find("编辑框2")->setFocus(Qt::TabFocusReason);
    QCOMPARE(fixture_->value("编辑框1"), QByteArray("{1,2}xyz"));
    QCOMPARE(source->selection().caret, 6);
  }

  void covered_controls_show_the_notice_and_press_nothing_data() {
    QTest::addColumn<QString>("covered");
    for (const char* name : {"按钮20高级搜索", "按钮18高级加密", "按钮15高级解密", "按钮19高级对比",
                             "按钮1保留指定", "组合框1", "组合框5", "选择框2"})
      QTest::newRow(name) << QString::fromUtf8(name);
  }
  // The spy watches the covered control when it is a button, and 按钮20高级搜索 otherwise. A count of 0
  // means the click pressed nothing.
  void covered_controls_show_the_notice_and_press_nothing() {
    QFETCH(QString, covered);
    auto* control = fixture_->window->findChild<QWidget*>(covered);
    auto* button = qobject_cast<QAbstractButton*>(control);
    QSignalSpy pressed(button ? button : fixture_->find<QAbstractButton>("按钮20高级搜索"),
                       &QAbstractButton::pressed);
    // The click lands 2 pixels right of the control's centre, on the part that is covered.
    fixture_->click(covered.toStdString(), control->rect().center() + QPoint(2, 0));
    QCOMPARE(fixture_->notices.shown.size(), 1u);
    const shown_notice& notice = fixture_->notices.shown.front();
    QCOMPARE(notice.text,
             u"当前版本为测试版，部分功能暂时未完善！下一个版本功能更多，尽情关注！"_qs);
    QCOMPARE(notice.caption, u"信息："_qs);
    QCOMPARE(notice.buttons, mosuo::notice_buttons::ok);
    QCOMPARE(pressed.count(), 0);
    if (button) QVERIFY(!button->isChecked());
    // A covered control must also not take the focus from the click.
    QVERIFY(!control->hasFocus());
  }

  // At x 99 the click falls under 透明标签4 and only brings up the notice. The caption at x 40 ticks
  // the box (exact), and the square at x 8 unticks it again (ascii_folded).
  void the_case_box_toggles_on_its_uncovered_part_only() {
    auto* box = fixture_->find<QCheckBox>("选择框1是否区分大小写");
    fixture_->click("选择框1是否区分大小写",
                    QPoint(99, 12));  // its last 6 columns lie under 透明标签4
    QVERIFY(!box->isChecked());
    QCOMPARE(fixture_->notices.shown.size(), 1u);
    fixture_->click("选择框1是否区分大小写", QPoint(40, 12));  // the caption
    QVERIFY(box->isChecked());
    QCOMPARE(fixture_->window->sense(), mosuo::case_sense::exact);
    fixture_->click("选择框1是否区分大小写", QPoint(8, 12));  // the box
    QCOMPARE(fixture_->window->sense(), mosuo::case_sense::ascii_folded);
  }

  // The answer is stored as an int and cast back to notice_answer in the test.
  void clear_all_asks_and_empties_the_fields_on_ok_only_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("emptied");
    QTest::newRow("OK") << static_cast<int>(mosuo::notice_answer::ok) << true;
    QTest::newRow("Cancel") << static_cast<int>(mosuo::notice_answer::cancel) << false;
  }
  // The queued answer decides the outcome: OK empties all three fields, Cancel keeps each one's
  // text. Either way the warning is asked exactly once.
  void clear_all_asks_and_empties_the_fields_on_ok_only() {
    QFETCH(int, answer);
    QFETCH(bool, emptied);
    fixture_->set("编辑框1", "one");
    fixture_->set("编辑框2", "two");
    fixture_->set("编辑框3", "three");
    fixture_->notices.answers.push_back(static_cast<mosuo::notice_answer>(answer));
    fixture_->click("按钮14删除全部");
    QCOMPARE(fixture_->notices.shown.size(), 1u);
    QCOMPARE(fixture_->notices.shown[0].text, u"你真的要把文本①、文本②、文本③全部清空吗？"_qs);
    QCOMPARE(fixture_->notices.shown[0].caption, u"警告"_qs);
    QCOMPARE(fixture_->notices.shown[0].buttons, mosuo::notice_buttons::ok_cancel);
    QCOMPARE(fixture_->value("编辑框1"), emptied ? QByteArray() : QByteArray("one"));
    QCOMPARE(fixture_->value("编辑框2"), emptied ? QByteArray() : QByteArray("two"));
    QCOMPARE(fixture_->value("编辑框3"), emptied ? QByteArray() : QByteArray("three"));
  }

  // While the notice is open, text ① already holds "{": it was normalised before the notice
  // opened. Once the notice closes, the focus goes back to text ①.
  void a_notice_normalises_the_source_first_and_gives_the_focus_back() {
    auto* source = fixture_->field("编辑框1");
    source->setFocus(Qt::OtherFocusReason);
    type(source, u"｛"_qs);
    QByteArray seen;
    fixture_->notices.while_open = [&] { seen = fixture_->value("编辑框1"); };
    fixture_->window->notice("x");
    QVERIFY(fixture_->settle());
    QCOMPARE(seen, QByteArray("{"));
    QCOMPARE(QApplication::focusWidget(), source);
  }

  // While a command runs on a worker, the wait cursor is set, and it is still set when text ③
  // changes. Afterwards no override cursor remains. A question from 按钮14删除全部 runs with no override
  // cursor.
  void a_command_shows_the_busy_cursor_but_a_notice_does_not() {
    Qt::CursorShape while_writing = Qt::ArrowCursor;
    connect(fixture_->field("编辑框3"), &mosuo::TextField::text_changed, this, [&] {
      if (QApplication::overrideCursor()) while_writing = QApplication::overrideCursor()->shape();
    });
    fixture_->set("编辑框1", "AB");
    {
      held_work held(*fixture_->window);  // on a worker, as a large text's command
      fixture_->click("按钮4转换字节集");
      QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
      held.release();
      QCOMPARE(fixture_->value("编辑框3"), QByteArray("{65,66}"));
    }
    QCOMPARE(while_writing, Qt::WaitCursor);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    bool busy_while_asking = true;
    fixture_->notices.answers.push_back(mosuo::notice_answer::cancel);
    fixture_->notices.while_open = [&] {
      busy_while_asking = QApplication::overrideCursor() != nullptr;
    };
    fixture_->click("按钮14删除全部");
    QVERIFY(!busy_while_asking);
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  // No limit but memory: a single line of 900 001 bytes is written whole and
  // wraps at the field's width.
  void a_byte_list_of_a_large_text_is_written_whole() {
    // 300 000 "a" bytes become 300 000 "97" entries and 299 999 commas inside two braces: 600 000
    // + 299 999 + 2 = 900 001 = 3 × 300 000 + 1.
    QByteArray source(300'000, 'a');
    fixture_->set("编辑框1", source);
    fixture_->click("按钮4转换字节集");
    QVERIFY(fixture_->notices.shown.empty());
    QCOMPARE(fixture_->value("编辑框3").size(), 3 * 300'000 + 1);
    QVERIFY(fixture_->field("编辑框3")->document().lines().line_count() > 10'000);
  }

  // A command's write is one step of the written field's undo history, so no
  // click loses what was typed there.
  void a_commands_write_is_undone_in_the_written_field() {
    // The typed text, then the command's write: one Ctrl+Z goes back to the typed text, and Ctrl+Y
    // brings the command's result back. Text ① is untouched throughout.
    auto* result = fixture_->field("编辑框3");
    result->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(result, u"typed by hand"_qs);
    fixture_->set("编辑框1", "AB");
    fixture_->click("按钮4转换字节集");
    QCOMPARE(fixture_->value("编辑框3"), QByteArray("{65,66}"));
    result->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(result, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fixture_->value("编辑框3"), QByteArray("typed by hand"));
    QTest::keyClick(result, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(fixture_->value("编辑框3"), QByteArray("{65,66}"));
    QCOMPARE(fixture_->value("编辑框1"), QByteArray("AB"));
  }
};

// Builds the QApplication and runs the private slots; each _data slot supplies the rows for its
// test.
QTEST_MAIN(PanelCommandsTest)
#include "test_panel_commands.moc"
