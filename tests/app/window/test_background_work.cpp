// The window while its work computes on a worker (held there by the test,
// as a large text holds it): input refused, what reaches a handler all the
// same run after the work in order, text ① normalised before a command reads
// it, and no field ever read half-written.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>

#include "window_fixture.hpp"

using namespace mosuo;
using namespace mosuo::testing;

namespace {

QByteArray bytes(const text& value) {
  return QByteArray(value.data(), static_cast<qsizetype>(value.size()));
}

// What a screen reader reads of a field now.
QString read_aloud(TextField* field) {
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(field)->textInterface();
  return text->text(0, text->characterCount());
}

}  // namespace

class BackgroundWorkTest : public QObject {
  Q_OBJECT

  std::unique_ptr<window_fixture> fixture_;

  // A field's bytes as they are, without waiting for the work.
  QByteArray shown(std::string_view name) const { return bytes(fixture_->field(name)->value()); }

 private slots:
  void init() { fixture_ = std::make_unique<window_fixture>(); }
  void cleanup() { fixture_.reset(); }

  void input_during_a_command_is_refused() {
    fixture_->set(source_field, "AB");
    fixture_->set(content_field, "kept");
    fixture_->set(result_field, "old");
    fixture_->field(source_field)->mark_unchanged();  // the click runs the command alone
    held_work held(*fixture_->window);
    fixture_->click("按钮4转换字节集");
    QVERIFY(fixture_->window->work().under_way());
    QCoreApplication::processEvents();  // the gate closes once the click is handled

    TextField* content = fixture_->field(content_field);
    QTest::keyClicks(content, u"typed"_qs);
    fixture_->click(content_field);  // would take the focus
    fixture_->click("按钮1删除空格");
    QMenuBar* bar = fixture_->window->menuBar();
    const QRect file_menu = bar->actionGeometry(bar->actions().first());
    QTest::mouseClick(fixture_->window->windowHandle(), Qt::LeftButton, {},
                      bar->mapTo(fixture_->window.get(), file_menu.center()));
    QVERIFY(QApplication::activePopupWidget() == nullptr);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QCOMPARE(shown(result_field), QByteArray("old"));  // nothing half-written

    held.release();
    QCOMPARE(fixture_->value(result_field), QByteArray("{65,66}"));
    QCOMPARE(fixture_->value(content_field), QByteArray("kept"));
    QVERIFY(!content->hasFocus());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    content->setFocus(Qt::OtherFocusReason);  // and now the window takes input again
    QTest::keyClicks(content, u"x"_qs);
    QCOMPARE(fixture_->value(content_field), QByteArray("xkept"));
  }

  // A button pressed by a screen reader, or a menu item picked by one, runs
  // once the work before it has written its field, in the order they came.
  void what_reaches_a_handler_during_work_runs_after_it_in_order() {
    QTemporaryDir folder;
    const QString file = folder.filePath(u"loaded.txt"_qs);
    std::ofstream(file.toStdString(), std::ios::binary) << "from the file";
    fixture_->files.choices.push_back(file);
    fixture_->set(source_field, "aXbx");
    fixture_->set(content_field, "zz");
    fixture_->set(result_field, "old");
    QByteArray result_when_asked;
    fixture_->notices.while_open = [&] { result_when_asked = shown(result_field); };
    held_work held(*fixture_->window);
    fixture_->find<QAbstractButton>("按钮11")->click();  // 字母大写: text ② from text ①
    fixture_->find<QAbstractButton>("按钮6删除指定")->click();  // text ② out of text ①
    fixture_->window->run(menu_item("版本"));
    fixture_->window->run(menu_item("载入文本1"));
    QCOMPARE(shown(content_field), QByteArray("zz"));
    QCOMPARE(shown(result_field), QByteArray("old"));
    QVERIFY(fixture_->notices.shown.empty());
    QVERIFY(fixture_->files.prefills.empty());

    held.release();
    QCOMPARE(fixture_->value(content_field), QByteArray("AXBX"));
    QCOMPARE(fixture_->value(result_field), QByteArray());  // it read the new text ②
    QCOMPARE(fixture_->notices.shown.size(), std::size_t{1});
    QCOMPARE(result_when_asked, QByteArray());
    QCOMPARE(fixture_->value(source_field), QByteArray("from the file"));
  }

  void the_normalisation_is_written_before_a_command_reads_text_one() {
    TextField* source = fixture_->field(source_field);
    source->setFocus(Qt::OtherFocusReason);
    type(source, u"｛65，66｝"_qs);
    held_work held(*fixture_->window);
    // The press takes the focus from text ①, whose normalisation goes to a
    // worker; the release clicks the button, whose command waits for it.
    fixture_->click("按钮4转换文本");
    QVERIFY(fixture_->window->work().under_way());
    QCOMPARE(shown(source_field), QByteArray("\xA3\xFB"
                                             "65\xA3\xAC"
                                             "66\xA3\xFD"));
    QCOMPARE(shown(result_field), QByteArray());
    held.release();
    QCOMPARE(fixture_->value(result_field), QByteArray("AB"));
    QCOMPARE(fixture_->value(source_field), QByteArray("{65,66}"));
  }

  void a_box_shows_once_the_normalisation_it_causes_is_written() {
    TextField* source = fixture_->field(source_field);
    source->setFocus(Qt::OtherFocusReason);
    type(source, u"｛"_qs);
    QByteArray seen;
    fixture_->notices.while_open = [&] { seen = shown(source_field); };
    held_work held(*fixture_->window);
    QTimer::singleShot(0, this, [&] { held.release(); });  // while the box waits for the work
    fixture_->window->notice("x");
    QVERIFY(fixture_->settle());
    QCOMPARE(seen, QByteArray("{"));
    QCOMPARE(QApplication::focusWidget(), source);
  }

  // A screen reader edits a field past the refused input: its edit of text ①
  // is not replaced by the normalisation of the text before it.
  void an_edit_during_the_normalisation_is_kept() {
    TextField* source = fixture_->field(source_field);
    source->setFocus(Qt::OtherFocusReason);
    type(source, u"｛"_qs);
    held_work held(*fixture_->window);
    fixture_->field(content_field)->setFocus(Qt::OtherFocusReason);
    QVERIFY(fixture_->window->work().under_way());
    QAccessible::queryAccessibleInterface(source)->editableTextInterface()->insertText(1, u"，"_qs);
    held.release();
    QVERIFY(fixture_->settle());
    QCOMPARE(fixture_->value(source_field), QByteArray("\xA3\xFB\xA3\xAC"));  // ｛，
    source->setFocus(Qt::OtherFocusReason);
    fixture_->field(content_field)->setFocus(Qt::OtherFocusReason);
    QVERIFY(fixture_->settle());
    QCOMPARE(fixture_->value(source_field), QByteArray("{,"));
  }

  // A command reads text ① as it was when the command started, whether it
  // was written whole or edited into pieces since, and an edit that passes
  // the refused input meanwhile (a screen reader's) does not reach it.
  void a_command_reads_text_one_as_it_was_when_it_started_data() {
    QTest::addColumn<bool>("edited");
    QTest::newRow("written whole") << false;
    QTest::newRow("edited into pieces") << true;
  }
  void a_command_reads_text_one_as_it_was_when_it_started() {
    QFETCH(bool, edited);
    TextField* source = fixture_->field(source_field);
    const QByteArray long_line(3 * field::piece_buffer::small_store, 'a');
    fixture_->set(source_field, "AB" + long_line);
    if (edited) source->replace_bytes(1, 2, "C");  // a piece, a block and the rest
    source->mark_unchanged();
    held_work held(*fixture_->window);
    fixture_->click("按钮2删除换行符");
    QVERIFY(fixture_->window->work().under_way());
    QAccessible::queryAccessibleInterface(source)->editableTextInterface()->insertText(0, u"x"_qs);
    held.release();
    QVERIFY(fixture_->settle());
    QCOMPARE(fixture_->value(result_field), (edited ? "AC" : "AB") + long_line);
    QCOMPARE(fixture_->value(source_field), "x" + QByteArray(edited ? "AC" : "AB") + long_line);
  }

  // A command the user waits for has the cores to itself: a field's lines
  // are wrapped on another thread only once the work has ended.
  void a_fields_lines_are_wrapped_once_the_work_has_ended() {
    TextField* content = fixture_->field(content_field);
    std::string lines;
    for (int i = 0; i < 100000; ++i) lines += "ab cd\r\n";
    // the characters' widths are measured with the first text, a little at
    // each look, before the other thread can wrap; the second needs none
    content->write(TextField::indexed(std::string(lines)));
    QTRY_VERIFY_WITH_TIMEOUT(content->document().lines().complete(), 60'000);
    fixture_->set(source_field, "AB");
    fixture_->field(source_field)->mark_unchanged();
    held_work held(*fixture_->window);
    fixture_->click("按钮4转换字节集");
    QVERIFY(fixture_->window->work().under_way());
    content->write(TextField::indexed(lines + "ef"));  // as a screen reader's edit might
    QTest::qWait(500);  // the wrapping, let go, takes about a tenth of that
    QVERIFY(!content->document().lines().complete());
    held.release();
    QVERIFY(fixture_->settle());
    QTRY_VERIFY_WITH_TIMEOUT(content->document().lines().complete(), 60'000);
  }

  // Text ③ reads as it was until the command's result replaces it whole,
  // also at the moment its change is told.
  void no_field_reads_empty_while_a_command_runs() {
    fixture_->set(source_field, "AB");
    fixture_->set(result_field, "old");
    fixture_->field(source_field)->mark_unchanged();
    TextField* result = fixture_->field(result_field);
    QStringList read_when_changed;
    connect(result, &TextField::text_changed, this,
            [&] { read_when_changed << read_aloud(result); });
    held_work held(*fixture_->window);
    fixture_->click("按钮4转换字节集");
    QCoreApplication::processEvents();
    QCOMPARE(read_aloud(result), u"old"_qs);
    QCOMPARE(QAccessible::queryAccessibleInterface(result)->text(QAccessible::Value), u"old"_qs);
    held.release();
    QCOMPARE(fixture_->value(result_field), QByteArray("{65,66}"));
    QCOMPARE(read_when_changed, QStringList{u"{65,66}"_qs});
  }
};

QTEST_MAIN(BackgroundWorkTest)
#include "test_background_work.moc"
