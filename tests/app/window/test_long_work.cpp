// Long work in the window: its progress shown in 进度条1 and ended empty, Esc
// stopping each kind of work with every field as it was, and memory refused
// to a command or a load abandoning that work alone, with a notice.
#include <QAbstractButton>
#include <QAccessible>
#include <QProgressBar>
#include <QTemporaryDir>
#include <fstream>

#include "support/large_buffers.hpp"
#include "support/memory_room.hpp"
#include "window_fixture.hpp"

using namespace mosuo;
using namespace mosuo::testing;

namespace {

// A text every command changes: lines that repeat, spaces, tabs, Chinese,
// full-width braces and commas, letters of both cases.
QByteArray varied_text(std::size_t size) {
  QByteArray made;
  for (int line = 0; static_cast<std::size_t>(made.size()) < size; ++line) {
    made += "Line " + QByteArray::number(line % 997) +
            " \xD6\xD0\xCE\xC4\t\xA3\xFB"
            "a, b\xA3\xAC"
            "\xA3\xFD\r\n";
  }
  return made;
}

QByteArray bytes(const text& value) {
  return QByteArray(value.data(), static_cast<qsizetype>(value.size()));
}

}  // namespace

class LongWorkTest : public QObject {
  Q_OBJECT

  std::unique_ptr<window_fixture> fixture_;
  QTemporaryDir folder_;

  BackgroundWork& work() { return fixture_->window->work(); }
  void file_to_load(const QByteArray& bytes) {
    std::ofstream(folder_.filePath(u"loaded.txt"_qs).toStdString(), std::ios::binary)
        .write(bytes.data(), bytes.size());
  }
  QByteArray shown(std::string_view name) const { return bytes(fixture_->field(name)->value()); }

  // Starts the work a row names: a button's command, a load of text ① or the
  // normalisation of text ① with a command waiting behind it.
  // A load reads the file that file_to_load() wrote.
  void start(const QString& kind) {
    if (kind == u"载入文本1"_qs) {
      fixture_->files.choices.push_back(folder_.filePath(u"loaded.txt"_qs));
      fixture_->window->run(menu_item("载入文本1"));
    } else if (kind == u"normalisation"_qs) {
      TextField* source = fixture_->field(source_field);
      source->setFocus(Qt::OtherFocusReason);
      source->set_selection({0, 0});
      type(source, u"｛"_qs);
      fixture_->click("按钮1删除空格");  // the press normalises, the release waits
    } else {
      fixture_->click(kind.toStdString());
    }
  }

 private slots:
  void init() { fixture_ = std::make_unique<window_fixture>(); }
  void cleanup() {
    set_memory_room_for_tests(std::nullopt);
    fixture_.reset();
  }

  void a_long_commands_progress_rises_and_ends_empty() {
    fixture_->set(source_field, varied_text(std::size_t{24} << 20));
    fixture_->field(source_field)->mark_unchanged();
    work().set_progress_timing_for_tests(0, 2);
    auto* bar = fixture_->find<QProgressBar>("进度条1");
    QList<int> told;
    QList<int> shown_in_bar;
    connect(&work(), &BackgroundWork::progress, this, [&](int permille) { told << permille; });
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) { shown_in_bar << value; });
    fixture_->click("按钮3删除重复行");
    QVERIFY(fixture_->settle());
    QVERIFY2(told.size() >= 2, qPrintable(QString::number(told.size())));
    QCOMPARE(told.last(), 0);
    for (qsizetype k = 1; k + 1 < told.size(); ++k) QVERIFY(told[k] >= told[k - 1]);
    QVERIFY(std::any_of(told.begin(), told.end(), [](int p) { return p > 0 && p <= 1000; }));
    QVERIFY(shown_in_bar.contains(*std::max_element(told.begin(), told.end())));
    QCOMPARE(bar->value(), 0);
    QCOMPARE(QAccessible::queryAccessibleInterface(bar)->valueInterface()->currentValue().toInt(),
             0);
  }

  // Esc before the work has passed its first step, and a stop half way, as
  // an Esc in its middle: no field changes, nothing waiting behind it runs,
  // and the window takes input again.
  void a_stopped_work_leaves_every_field_as_it_was_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("half_way");
    for (const bool half_way : {false, true}) {
      const char* when = half_way ? "stopped half way" : "Esc at once";
      for (const control_def& def : window_def::controls)
        if (def.event == binding::run_command)
          QTest::addRow("%s, %s", def.name.data(), when) << qs(def.name) << half_way;
      QTest::addRow("载入文本1, %s", when) << u"载入文本1"_qs << half_way;
      QTest::addRow("the normalisation of text ①, %s", when) << u"normalisation"_qs << half_way;
    }
  }
  void a_stopped_work_leaves_every_field_as_it_was() {
    QFETCH(QString, kind);
    QFETCH(bool, half_way);
    const QByteArray source = varied_text(300000);
    fixture_->set(source_field, source);
    fixture_->set(content_field, "a");
    fixture_->set(result_field, "old result");
    fixture_->field(source_field)->mark_unchanged();
    std::optional<held_work> held;
    if (half_way) {
      work().set_threshold_for_tests(0);
      work().set_stop_past_for_tests(0.5);
    } else {
      held.emplace(*fixture_->window);
    }
    file_to_load(varied_text(200000) + "loaded");
    start(kind);
    const QByteArray source_now = shown(source_field);  // with the normalisation's ｛ typed
    if (!half_way) {
      QVERIFY(work().under_way());
      QCoreApplication::processEvents();  // the gate closes once the click is handled
      QTest::keyClick(fixture_->window.get(), Qt::Key_Escape);
      held->release();
    }
    QVERIFY(fixture_->settle());
    QCOMPARE(shown(source_field), source_now);
    QCOMPARE(shown(content_field), QByteArray("a"));
    QCOMPARE(shown(result_field), QByteArray("old result"));
    QVERIFY(fixture_->notices.shown.empty());
    QVERIFY(!work().under_way());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QCOMPARE(fixture_->find<QProgressBar>("进度条1")->value(), 0);
    work().set_stop_past_for_tests(2);  // and the next work goes through
    fixture_->find<QAbstractButton>("按钮4转换字节集")->click();
    QVERIFY(fixture_->settle());
    QVERIFY(shown(result_field).startsWith("{"));
  }

  // Memory refused to a command's result or a load's text: that work is
  // abandoned with the notice, and every field keeps its text.
  void refused_memory_abandons_the_work_and_keeps_the_fields_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("字节集") << u"按钮4转换字节集"_qs;
    QTest::newRow("载入文本1") << u"载入文本1"_qs;
  }
  void refused_memory_abandons_the_work_and_keeps_the_fields() {
    QFETCH(QString, kind);
    const QByteArray source = varied_text(std::size_t{6} << 20);  // its byte list: 23 MB
    fixture_->set(source_field, source);
    fixture_->set(content_field, "kept");
    fixture_->set(result_field, "old result");
    fixture_->field(source_field)->mark_unchanged();
    work().set_threshold_for_tests(0);
    file_to_load(varied_text(std::size_t{20} << 20));
    set_memory_room_for_tests(std::uint64_t{16} << 20);
    give_back_kept_blocks();  // the allocation must ask for fresh memory
    start(kind);
    QVERIFY(fixture_->settle());  // the notice shows once the work has ended
    set_memory_room_for_tests(std::nullopt);
    QCOMPARE(fixture_->notices.shown.size(), std::size_t{1});
    const shown_notice& told = fixture_->notices.shown.front();
    QCOMPARE(told.text, u"内存不足，无法为新的数据分配内存！"_qs);
    QCOMPARE(told.icon, notice_icon::error);
    QCOMPARE(told.buttons, notice_buttons::ok);
    QCOMPARE(shown(source_field), source);
    QCOMPARE(shown(content_field), QByteArray("kept"));
    QCOMPARE(shown(result_field), QByteArray("old result"));
    fixture_->find<QAbstractButton>("按钮11")->click();  // the program goes on
    QVERIFY(fixture_->settle());
    QCOMPARE(shown(content_field).size(), source.size());
  }
};

QTEST_MAIN(LongWorkTest)
#include "test_long_work.moc"
