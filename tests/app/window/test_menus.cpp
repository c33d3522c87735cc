// The menu bar's commands through the real window: the notices, "退出" and
// its question, and loading files with the open-file dialog answered in its
// place.
#include <sys/stat.h>  // mkfifo

#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <fstream>

#include "widget/field_texts.hpp"
#include "window/window_texts.hpp"
#include "window_fixture.hpp"

using namespace mosuo;
using namespace mosuo::testing;

namespace {

// Walks each top-level menu's own items, one level deep, and returns the first whose text equals
// the caption exactly, or nullptr when no item matches. Every action on the menu bar is taken to
// carry a menu, since menu() is dereferenced without a check.
QAction* menu_item(const MainWindow& window, const QString& caption) {
  for (QAction* menu : window.menuBar()->actions()) {
    for (QAction* item : menu->menu()->actions()) {
      if (item->text() == caption) return item;
    }
  }
  return nullptr;
}

}  // namespace

// Each test function, and each data row of one, gets a new window_fixture from init, so the
// recorded notices, prefills and presets start empty. The temporary folder lives as long as this
// object, so files written by earlier tests stay in it.
class MenusTest : public QObject {
  Q_OBJECT

  std::unique_ptr<window_fixture> fixture_;
  QTemporaryDir dir_;

  // Writes the bytes in binary mode, so zero bytes and lone CR or LF reach the file unchanged. The
  // unnamed ofstream is closed at the end of the statement, so the file is complete before the
  // path is returned. A name already used in the folder is overwritten.
  QString file(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary)
        .write(bytes.constData(), bytes.size());
    return path;
  }
  // Fails with the caption as its message when no menu item has that caption. Otherwise
  // QAction::trigger emits triggered at once, so the window's handler has run by the time this
  // returns.
  void trigger(const char* caption) {
    QAction* item = menu_item(*fixture_->window, QString::fromUtf8(caption));
    QVERIFY2(item != nullptr, caption);
    item->trigger();
  }
  // Fills text ①, text ② and text ③ in that order, each through the fixture.
  void fill(const QByteArray& source, const QByteArray& content, const QByteArray& result) {
    fixture_->set(source_field, source);
    fixture_->set(content_field, content);
    fixture_->set(result_field, result);
  }

 private slots:
  void init() { fixture_ = std::make_unique<window_fixture>(); }
  void cleanup() { fixture_.reset(); }

  // The row tag doubles as the caption that is looked up, so a tag that drifts from the menu text
  // makes trigger fail rather than test another item.
  void each_item_shows_its_notice_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    const auto row = [](const char* item, const QString& text) {
      QTest::newRow(item) << QString::fromUtf8(item) << text;
    };
    row("高级", "功能完善中。。。");
    row("版本", "当前版本为：V1.0测试版本");
    row("帮助", "作者正在孤军奋战努力地完善本软件的帮助文本及其功能！");
    row("作者",
        "作者只是编程界的小菜鸟~~~"
        "\r\n如果想支持作者可在软件界面选择菜单里的“关于”→“支持作者”获取捐爱心的方式！");
    row("更新", "更新系统正在完善，敬请期待！");
    // The QQ and Alipay parts come from the shared texts, so this row and the window cannot hold
    // different copies.
    row("反馈BUG", "如发现本软件有BUG可以练习作者对本软件进行改进！\r\nQQ:" + qs(texts::author_qq));
    row("支持作者",
        "如果您支持作者继续开发新的功能和新的软件，您可以捐点爱心给作者增加其开发的动力！\r\nQQ：" +
            qs(texts::author_qq) + "\r\n支付宝：" + qs(texts::author_alipay));
  }
  // Exactly one notice per item, captioned 信息： with only an OK button. The last check keeps the
  // multi-line texts from ending in a trailing CR LF.
  void each_item_shows_its_notice() {
    QFETCH(QString, item);
    QFETCH(QString, text);
    trigger(item.toUtf8().constData());
    QCOMPARE(fixture_->notices.shown.size(), std::size_t{1});
    const shown_notice& shown = fixture_->notices.shown.front();
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.caption, QString::fromUtf8("信息："));
    QCOMPARE(shown.buttons, notice_buttons::ok);
    QVERIFY(!shown.text.endsWith(QStringLiteral("\r\n")));
  }

  // 提出意见 has to leave no trace: no notice, no open-file dialog (no prefill recorded), and text ①
  // unchanged.
  void suggestions_item_does_nothing() {
    fill("a", "b", "c");
    trigger("提出意见");
    QVERIFY(fixture_->notices.shown.empty());
    QVERIFY(fixture_->files.prefills.empty());
    QCOMPARE(fixture_->value(source_field), QByteArray("a"));
  }

  // The question is asked as soon as any field holds any byte, even two spaces or a lone CR LF.
  // Fields that equal one another still count as data, so only the all-empty row closes without
  // asking.
  void exit_asks_unless_every_field_is_empty_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<bool>("asks");
    QTest::newRow("all empty") << QByteArray() << QByteArray() << QByteArray() << false;
    QTest::newRow("source differs from content")
        << QByteArray("a") << QByteArray() << QByteArray() << true;
    QTest::newRow("only content") << QByteArray() << QByteArray("a") << QByteArray() << true;
    QTest::newRow("result differs from content")
        << QByteArray() << QByteArray() << QByteArray("a") << true;
    QTest::newRow("source equals content, result empty")
        << QByteArray("a") << QByteArray("a") << QByteArray() << true;
    QTest::newRow("all three the same")
        << QByteArray("a") << QByteArray("a") << QByteArray("a") << true;
    QTest::newRow("spaces only") << QByteArray("  ") << QByteArray() << QByteArray() << true;
    QTest::newRow("a line break only")
        << QByteArray() << QByteArray() << QByteArray("\r\n") << true;
  }
  // No answer is queued, and in every row, asking or not, the window ends up hidden, so the
  // question does not keep the window open here.
  void exit_asks_unless_every_field_is_empty() {
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, result);
    QFETCH(bool, asks);
    fill(source, content, result);
    trigger("退出");
    QCOMPARE(fixture_->notices.shown.size(), std::size_t{asks ? 1u : 0u});
    if (asks) {
      const shown_notice& shown = fixture_->notices.shown.front();
      QCOMPARE(shown.text, QString::fromUtf8("当前还有未保存的数据,你真的不报存就要退出吗？"));
      QCOMPARE(shown.caption, QString::fromUtf8("信息："));
      QCOMPARE(shown.buttons, notice_buttons::ok_cancel);
    }
    // Right after the handler returns the window is still shown, because the close is deferred.
    // QTRY_VERIFY then spins the event loop until it hides or the default timeout runs out.
    QVERIFY2(fixture_->window->isVisible(),
             "the window closes only after the handler has returned");
    QTRY_VERIFY(!fixture_->window->isVisible());
  }

  // A queued cancel answers the question. The 50 ms wait gives a deferred close the chance to run
  // before visibility is checked, so a window that closed late would still fail the test.
  void exit_cancelled_changes_nothing() {
    fill("a", "b", "c");
    fixture_->notices.answers.push_back(notice_answer::cancel);
    trigger("退出");
    QTest::qWait(50);
    QVERIFY(fixture_->window->isVisible());
    QCOMPARE(fixture_->value(source_field), QByteArray("a"));
    QCOMPARE(fixture_->value(content_field), QByteArray("b"));
    QCOMPARE(fixture_->value(result_field), QByteArray("c"));
  }

  // 载入文本1 loads into 编辑框1 and 载入文本2 into 编辑框2. Only a zero byte cuts the text: BOMs, GBK lead
  // bytes and every kind of line end are kept byte for byte.
  void loading_takes_the_bytes_up_to_the_first_zero_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");
    // The explicit length 5 keeps the zero byte and "CD" in the data. Built from the literal
    // alone, the array would stop at the zero, and the row would not test the cut.
    QTest::newRow("up to a zero byte") << "载入文本1"
                                       << "编辑框1" << QByteArray("AB\0CD", 5) << QByteArray("AB");
    QTest::newRow("empty file") << "载入文本1"
                                << "编辑框1" << QByteArray() << QByteArray();
    // A zero as the first byte leaves an empty field: the loaded text is replaced, not kept.
    QTest::newRow("zero byte first") << "载入文本2"
                                     << "编辑框2" << QByteArray("\0AB", 3) << QByteArray();
    QTest::newRow("lone LF and CR stay")
        << "载入文本2"
        << "编辑框2" << QByteArray("a\nb\rc\r\n") << QByteArray("a\nb\rc\r\n");
    QTest::newRow("UTF-8 mark stays") << "载入文本1"
                                      << "编辑框1"
                                      << QByteArray(
                                             "\xEF\xBB\xBF"
                                             "ab")
                                      << QByteArray(
                                             "\xEF\xBB\xBF"
                                             "ab");
    QTest::newRow("GBK and a lone lead byte")
        << "载入文本1"
        << "编辑框1" << QByteArray("\xD6\xD0\xCE") << QByteArray("\xD6\xD0\xCE");
  }
  // The chosen path is queued before the trigger, so the dialog hands it back at once. The other
  // load target keeps its "old" text, and text ③, which no load item targets, keeps "old ③"
  // exactly.
  void loading_takes_the_bytes_up_to_the_first_zero() {
    QFETCH(QString, item);
    QFETCH(QString, target);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    fill("old ①", "old ②", "old ③");
    fixture_->files.choices.push_back(file(QStringLiteral("chosen"), bytes));
    trigger(item.toUtf8().constData());
    QVERIFY(fixture_->notices.shown.empty());
    // The target caption is turned into the field name, so it can be compared with source_field
    // and content_field as string_views.
    const std::string field = target.toStdString();
    QCOMPARE(fixture_->value(field), expected);
    // The target itself is skipped, since it now holds the loaded bytes.
    for (const std::string_view other : {source_field, content_field}) {
      if (other != field) QVERIFY(fixture_->value(other).startsWith("old"));
    }
    QCOMPARE(fixture_->value(result_field), QByteArray("old ③"));
  }

  // An empty QString as the dialog's answer means the dialog was cancelled: text ① keeps "kept".
  // The second dialog still opens with no prefill, because a cancel stores nothing.
  void cancelling_the_dialog_changes_nothing() {
    fill("kept", "", "");
    fixture_->files.choices.push_back(QString());
    trigger("载入文本1");
    QCOMPARE(fixture_->value(source_field), QByteArray("kept"));
    fixture_->files.choices.push_back(QString());
    trigger("载入文本2");
    // a cancelled dialog remembers no path
    QCOMPARE(fixture_->files.prefills, (std::vector<QString>{QString(), QString()}));
  }

  // The remembered path is shared by both load items. The second dialog opens prefilled with the
  // file the first one loaded, and the first dialog opened with nothing.
  void both_items_share_the_remembered_path() {
    const QString first = file(QStringLiteral("first"), "1");
    fixture_->files.choices.push_back(first);
    trigger("载入文本1");
    fixture_->files.choices.push_back(QString());
    trigger("载入文本2");
    QCOMPARE(fixture_->files.prefills, (std::vector<QString>{QString(), first}));
  }

  // Five nested folders of 60 letters each add 5 × 61 = 305 UTF-8 bytes on top of the temporary
  // folder and "/long.txt", which is past 300 and so past 260. The file must still load, and its
  // full path must be offered the next time.
  void a_path_longer_than_260_bytes_loads_and_is_remembered() {
    QString folder = dir_.path();
    for (int i = 0; i < 5; ++i) folder += QStringLiteral("/") + QString(60, QLatin1Char('a' + i));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/long.txt");
    QVERIFY(path.toUtf8().size() > 300);
    // Written through encodeName, so the name reaches the file system in its local 8-bit form, as
    // the loader will see it.
    std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary) << "deep";
    fixture_->files.choices.push_back(path);
    trigger("载入文本1");
    QCOMPARE(fixture_->value(source_field), QByteArray("deep"));
    trigger("载入文本2");  // cancelled: the choices ran out
    QCOMPARE(fixture_->files.prefills.back(), path);
  }

  // Three ways a chosen path cannot be read. "removed" is never created, so no file exists at that
  // path; the other two are a named pipe and a directory.
  void a_file_that_cannot_be_read_is_named_and_the_field_kept_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("removed after the choice") << "removed";
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a folder") << "folder";
  }
  void a_file_that_cannot_be_read_is_named_and_the_field_kept() {
    QFETCH(QString, name);
    const QString path = dir_.filePath(name);
    // mkfifo returns 0 on success; 0600 gives the owner read and write permission on the pipe.
    if (name == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (name == "folder") QVERIFY(QDir().mkdir(path));
    fill("kept", "", "");
    fixture_->files.choices.push_back(path);
    trigger("载入文本1");  // a FIFO must not block: the test would hang here
    QCOMPARE(fixture_->value(source_field), QByteArray("kept"));
    QCOMPARE(fixture_->notices.shown.size(), std::size_t{1});
    const QString text = fixture_->notices.shown.front().text;
    // The notice has to begin with 无法载入文件：, the exact path and a CR LF. The size check then
    // requires more text after that line, so a reason follows the name.
    QVERIFY2(text.startsWith(QString::fromUtf8("无法载入文件：") + path + "\r\n"),
             qPrintable(text));
    QVERIFY(text.size() > (QString::fromUtf8("无法载入文件：") + path + "\r\n").size());
  }

  void a_file_without_read_permission_is_refused() {
    // A process running as root reads a file even with no permission bits set, so the test is
    // skipped there.
    if (::geteuid() == 0) QSKIP("root reads every file, so permissions cannot be tested");
    const QString path = file(QStringLiteral("locked"), "secret");
    // An empty permission set clears every read and write bit on the file, including the owner's.
    QFile::setPermissions(path, {});
    fill("kept", "", "");
    fixture_->files.choices.push_back(path);
    trigger("载入文本1");
    QCOMPARE(fixture_->value(source_field), QByteArray("kept"));
    QCOMPARE(fixture_->notices.shown.size(), std::size_t{1});
  }

  // A file dropped from a file manager loads as the load items do: bytes up
  // to the first zero, into the field it was dropped on, the others and the
  // dialog's remembered path untouched; a failure keeps the field.
  void a_dropped_file_loads_into_its_field_data() {
    // Text ③ is a drop target too, even though no load item writes to it.
    QTest::addColumn<QString>("target");
    QTest::newRow("编辑框1") << "编辑框1";
    QTest::newRow("编辑框2") << "编辑框2";
    QTest::newRow("编辑框3") << "编辑框3";
  }
  // The seven dropped bytes are cut at the zero, which leaves "\xD6\xD0\r\n" (4 bytes). The other
  // two fields keep their "old" text. A cancelled dialog afterwards shows no prefill, so the drop
  // did not set the remembered path. A dropped folder then leaves the field as it was and shows
  // exactly one notice naming the folder.
  void a_dropped_file_loads_into_its_field() {
    QFETCH(QString, target);
    const std::string field = target.toStdString();
    fill("old ①", "old ②", "old ③");
    drop(field, file(QStringLiteral("dropped"), QByteArray("\xD6\xD0\r\n\0tail", 7)));
    QVERIFY(fixture_->notices.shown.empty());
    QCOMPARE(fixture_->value(field), QByteArray("\xD6\xD0\r\n"));
    for (const std::string_view other : {source_field, content_field, result_field})
      if (other != field) QVERIFY(fixture_->value(other).startsWith("old"));
    trigger("载入文本1");  // cancelled: the dialog shows what it remembered
    QCOMPARE(fixture_->files.prefills, std::vector<QString>{QString()});
    drop(field, dir_.path());  // a folder cannot be loaded
    QCOMPARE(fixture_->value(field), QByteArray("\xD6\xD0\r\n"));
    QCOMPARE(fixture_->notices.shown.size(), std::size_t{1});
    QVERIFY(fixture_->notices.shown.front().text.startsWith(QString::fromUtf8("无法载入文件：") +
                                                            dir_.path()));
  }

  // The encoding chosen in the dialog reaches the loader, and the field
  // tells, as a paste does, how many characters became "?" or that a file
  // loaded as GBK looks like UTF-8 or UTF-16.
  void each_encoding_loads_its_gbk_bytes_data() {
    // The encoding travels through the test data as an int and is cast back in the test.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("chosen");  // an encoding
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("said");                           // at the field, or nothing
    const QByteArray utf_8("\xE4\xB8\xAD\r\n\xF0\x9F\x98\x80");  // 中, CR LF, an emoji
    const QByteArray utf_16("\xFF\xFE\x2D\x4E\n\0", 6);          // 中, LF
    const auto row = [](const char* name, const QByteArray& bytes, encoding chosen,
                        const QByteArray& expected, const QString& said) {
      QTest::newRow(name) << bytes << static_cast<int>(chosen) << expected << said;
    };
    const auto hint = [](const char* caption) {
      return QString::fromUtf8(texts::looks_like_hint).arg(QString::fromUtf8(caption));
    };
    // With GBK chosen, UTF-8 bytes are kept raw and the tip names UTF-8. With UTF-8 chosen or
    // detected, they become GBK, and the one character GBK cannot hold (the emoji) becomes "?", so
    // the tip reports 1.
    row("UTF-8 as GBK", utf_8, encoding::gbk, utf_8, hint("UTF-8"));
    row("UTF-8 as UTF-8", utf_8, encoding::utf_8, "\xD6\xD0\r\n?",
        QString::fromUtf8(texts::unmappable_replaced).arg(1));
    row("UTF-8 detected", utf_8, encoding::automatic, "\xD6\xD0\r\n?",
        QString::fromUtf8(texts::unmappable_replaced).arg(1));
    // Kept raw, the UTF-16 bytes are cut at the zero high byte of the LF unit, so 5 of the 6 bytes
    // remain. Decoded as UTF-16, the BOM is dropped and 中 and LF become the 3 GBK bytes
    // "\xD6\xD0\n".
    row("UTF-16 as GBK", utf_16, encoding::gbk, "\xFF\xFE\x2D\x4E\n", hint("UTF-16"));
    row("UTF-16 as UTF-16", utf_16, encoding::utf_16, "\xD6\xD0\n", {});
    row("GBK as GBK", "\xD6\xD0\r\n", encoding::gbk, "\xD6\xD0\r\n", {});
    row("GBK detected", "\xD6\xD0\r\n", encoding::automatic, "\xD6\xD0\r\n", {});
  }
  // Any tip left over from earlier is hidden first, so the tip's visibility reflects this load
  // alone. The encodings queue supplies the encoding the dialog reports as confirmed.
  void each_encoding_loads_its_gbk_bytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, chosen);
    QFETCH(QByteArray, expected);
    QFETCH(QString, said);
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    fixture_->files.choices.push_back(file(QStringLiteral("chosen"), bytes));
    fixture_->files.encodings.push_back(static_cast<encoding>(chosen));
    trigger("载入文本1");
    QCOMPARE(fixture_->value(source_field), expected);
    QVERIFY(fixture_->notices.shown.empty());
    // A tip is shown exactly when a text is expected, and it must then match that text.
    QCOMPARE(QToolTip::isVisible(), !said.isEmpty());
    if (!said.isEmpty()) QCOMPARE(QToolTip::text(), said);
  }

  // Like the file name, the encoding last confirmed in either load item's
  // dialog is offered the next time, and a dropped file loads in it.
  void the_chosen_encoding_is_remembered_for_both_items_and_a_drop() {
    // Three dialog answers: a file, then two cancels. Only one encoding is queued, for the
    // confirmed load. The presets record what each dialog opened with: GBK the first time, then
    // UTF-8 after the first load, even across the cancelled dialog of the other item.
    const QByteArray utf_8("\xE4\xB8\xAD");  // 中
    fixture_->files.choices = {file(QStringLiteral("first"), utf_8), QString(), QString()};
    fixture_->files.encodings = {encoding::utf_8};
    trigger("载入文本1");
    trigger("载入文本2");  // cancelled: the choice stays
    trigger("载入文本1");
    QCOMPARE(fixture_->files.presets,
             (std::vector<encoding>{encoding::gbk, encoding::utf_8, encoding::utf_8}));
    // Text ① comes from the first load, decoded as UTF-8 into GBK. The third dialog was cancelled
    // and did not change it.
    QCOMPARE(fixture_->value(source_field), QByteArray("\xD6\xD0"));
    // The drop uses the remembered UTF-8 as well, so the appended CR LF comes through after the
    // converted character.
    drop(content_field, file(QStringLiteral("dropped"), utf_8 + "\r\n"));
    QCOMPARE(fixture_->value(content_field), QByteArray("\xD6\xD0\r\n"));
  }

  // The dialog takes the focus from text ①, which is normalised then, on the
  // text it holds before the load; the loaded text waits for the field's
  // next focus loss, also when the load computes on a worker.
  void a_loaded_text_is_normalised_at_the_next_focus_loss_data() {
    // One row loads directly; the other holds the load's work on a worker until a timer releases
    // it.
    QTest::addColumn<bool>("on_a_worker");
    QTest::newRow("at once") << false;
    QTest::newRow("on a worker") << true;
  }
  void a_loaded_text_is_normalised_at_the_next_focus_loss() {
    QFETCH(bool, on_a_worker);
    TextField* source = fixture_->field(source_field);
    source->setFocus(Qt::OtherFocusReason);
    type(source, u"｛"_qs);
    QWidget dialog;  // stands for the real one, a window of its own that takes the focus
    fixture_->files.while_open = [&] {
      dialog.show();
      dialog.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&dialog));
      dialog.hide();
    };
    const QByteArray loaded(
        "\xA3\xFB"
        "65\xA3\xAC"
        "66\xA3\xFD");  // ｛65，66｝
    fixture_->files.choices.push_back(file(QStringLiteral("marks"), loaded));
    // held_work keeps the window's computation from finishing. The zero-delay timer releases it
    // only once the event loop runs again, which happens after the dialog window has taken and
    // given back the focus.
    std::optional<held_work> held;
    if (on_a_worker) {
      held.emplace(*fixture_->window);
      QTimer::singleShot(0, this, [&] { held->release(); });  // first the box's normalisation
    }
    trigger("载入文本1");
    QVERIFY(fixture_->settle());
    QCOMPARE(fixture_->value(source_field), loaded);
    // QTRY waits for the focus to come back to text ① after the dialog window hides.
    QTRY_COMPARE(QApplication::focusWidget(), source);
    fixture_->field(content_field)->setFocus(Qt::OtherFocusReason);
    QVERIFY(fixture_->settle());
    QCOMPARE(fixture_->value(source_field), QByteArray("{65,66}"));
  }

  // A tool tip hides when a window is activated: what is said while the
  // window is not active, after a drop from another program, waits for it.
  void what_is_said_while_the_window_is_inactive_waits_for_it() {
    // Another window holds the activation while the file is dropped, so the UTF-8 hint cannot show
    // yet. Text ① keeps the raw bytes under the default GBK.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    drop(source_field, file(QStringLiteral("dropped"), "\xE4\xB8\xAD"));  // 中 in UTF-8
    QCOMPARE(fixture_->value(source_field), QByteArray("\xE4\xB8\xAD"));
    QVERIFY(!QToolTip::isVisible());
    // The hint must appear only after the main window is active again, and its text must name
    // UTF-8.
    fixture_->window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fixture_->window.get()));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(),
             QString::fromUtf8(texts::looks_like_hint).arg(QStringLiteral("UTF-8")));
  }

 private:
  // Builds a drag from a local file URL and sends the enter event, then the drop event, straight
  // to the field's viewport at its centre, as a real drag from another program would arrive.
  // sendEvent delivers both before returning, so the load has run when drop returns.
  void drop(std::string_view field, const QString& path) {
    QWidget* viewport = fixture_->field(field)->viewport();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = viewport->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &dropped);
  }
};

// Builds the QApplication and runs every private slot in order; a slot ending in _data supplies
// the rows for the test of the same name.
QTEST_MAIN(MenusTest)
#include "test_menus.moc"
