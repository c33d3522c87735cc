// The real open-file dialog, to prove the wiring: it speaks Chinese, the file
// name is typed into its own file-name box as a user would, and the next
// opening shows the remembered full path there, which Enter loads again; its
// encoding box stands below the file types and remembers its choice too. A
// folder's path typed into the file-name box lists that folder, sorted, as
// the real program's allocator sees it: the test links it.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>  // std::ranges::shuffle
#include <fstream>
#include <random>

#include "dialogs/file_chooser.hpp"
#include "dialogs/qt_translations.hpp"
#include "window_fixture.hpp"

using namespace mosuo;
using namespace mosuo::testing;

namespace {

// What the open dialog shows, read while it is up.
struct dialog_texts {
  QString title;
  QStringList buttons;    // without their mnemonics: "打开(&O)" reads 打开
  QStringList tool_tips;  // back, forward, parent folder, new folder, list, details
  QString file_types;
  QString file_name;
};

dialog_texts read_texts(QFileDialog& dialog) {
  dialog_texts texts{dialog.windowTitle(), {}, {}, {}, {}};
  for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons())
    texts.buttons << button->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
  for (const char* name : {"backButton", "forwardButton", "toParentButton", "newFolderButton",
                           "listModeButton", "detailModeButton"})
    texts.tool_tips << dialog.findChild<QToolButton*>(QLatin1String(name))->toolTip();
  texts.file_types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
  texts.file_name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
  return texts;
}

}  // namespace

class FileDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    keep_no_settings();  // as the program's main does
    QVERIFY(install_qt_translations());
  }

  void the_real_dialog_loads_the_chosen_file() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chosen.txt"));
    std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary) << "\xD6\xD0\r\nab";

    scripted_notices notices;
    dialog_file_chooser files;
    MainWindow window(notices, files);
    window.show_at_start();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    std::vector<dialog_texts> seen;
    QString typed;  // what goes into the file-name box; empty types nothing
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
      if (!name || seen.size() == 2) return;
      seen.push_back(read_texts(*dialog));
      if (!typed.isEmpty()) name->setText(typed);
      QTest::keyClick(name, Qt::Key_Return);
    });
    answer.start();

    typed = path;
    window.run(mosuo::testing::menu_item("载入文本1"));
    QCOMPARE(seen.size(), std::size_t{1});
    QCOMPARE(seen[0].title, QStringLiteral("打开"));
    QCOMPARE(seen[0].buttons, (QStringList{QStringLiteral("打开"), QStringLiteral("取消")}));
    QCOMPARE(seen[0].tool_tips,
             (QStringList{QStringLiteral("后退"), QStringLiteral("前进"), QStringLiteral("父目录"),
                          QStringLiteral("新建文件夹"), QStringLiteral("列表视图"),
                          QStringLiteral("详情视图")}));
    QCOMPARE(seen[0].file_types, QStringLiteral("所有文件 (*)"));
    QCOMPARE(seen[0].file_name, QString());
    const QByteArray bytes("\xD6\xD0\r\nab");
    QCOMPARE(field_value(window, source_field), bytes);

    typed.clear();  // the second opening shows the whole path, and Enter loads it
    window.run(mosuo::testing::menu_item("载入文本2"));
    QCOMPARE(seen.size(), std::size_t{2});
    QCOMPARE(seen[1].file_name, path);
    QCOMPARE(field_value(window, content_field), bytes);
    QVERIFY(notices.shown.empty());
  }

  // Sorting a listed folder frees with plain delete what the standard library
  // took with nothrow new; under a sanitizer every form of the allocation
  // functions must be the program's own, or it aborts with a mismatch.
  void a_typed_folder_is_listed_sorted_and_a_file_in_it_loads() {
    QTemporaryDir dir;
    QStringList names;
    for (int i = 0; i < 40; ++i) names << QStringLiteral("file%1.txt").arg(i, 2, 10, QChar(u'0'));
    QStringList created = names;  // made in another order than the one shown
    std::ranges::shuffle(created, std::mt19937(21));
    for (const QString& name : created) write_file(dir.filePath(name), name.toStdString());

    const folder_listing listing = list_typed_folder(dir.path(), names, names[7]);
    QCOMPARE(listing.names, names);
    QCOMPARE(listing.loaded, names[7].toUtf8());
  }

  // The dialog never reads a file to name its type: reading blocks on some
  // files (/proc/kmsg), and the listing runs on the window's thread.
  void the_dialog_names_a_type_without_reading_the_file() {
    QTemporaryDir dir;
    write_file(dir.filePath(QStringLiteral("picture")),
               std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    write_file(dir.filePath(QStringLiteral("plain.txt")), "text");

    const QStringList names{QStringLiteral("picture"), QStringLiteral("plain.txt")};
    const folder_listing listing = list_typed_folder(dir.path(), names, names[1]);
    QCOMPARE(listing.names, names);
    const QMimeDatabase types;
    QCOMPARE_NE(listing.types[0], types.mimeTypeForName(QStringLiteral("image/png")).comment());
    QCOMPARE(listing.types[1], types.mimeTypeForName(QStringLiteral("text/plain")).comment());
    QCOMPARE(listing.loaded, QByteArray("text"));
  }

  void the_encoding_box_reads_the_file_and_remembers_the_choice() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("utf-8.txt"));
    std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary) << "\xE4\xB8\xAD\r\n";

    scripted_notices notices;
    dialog_file_chooser files;
    MainWindow window(notices, files);
    window.show_at_start();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    struct encoding_box {
      QStringList entries;
      QString chosen;
      QString label;
      bool below_file_types;
    };
    std::vector<encoding_box> seen;
    QString choice;  // the entry to choose; empty keeps the one offered
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      auto* box = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("encodingCombo")) : nullptr;
      if (!box || seen.size() == 2) return;
      encoding_box shown{{}, box->currentText(), {}, false};
      for (int i = 0; i < box->count(); ++i) shown.entries << box->itemText(i);
      for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (label->buddy() == box) shown.label = label->text();
      const auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      shown.below_file_types = box->geometry().top() >= types->geometry().bottom() &&
                               box->geometry().left() == types->geometry().left();
      seen.push_back(shown);
      if (!choice.isEmpty()) box->setCurrentIndex(box->findText(choice));
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      name->setText(path);
      QTest::keyClick(name, Qt::Key_Return);
    });
    answer.start();

    choice = QStringLiteral("UTF-8");
    window.run(mosuo::testing::menu_item("载入文本1"));
    QCOMPARE(seen.size(), std::size_t{1});
    QCOMPARE(seen[0].entries,
             (QStringList{QStringLiteral("GBK（原样）"), QStringLiteral("自动检测"),
                          QStringLiteral("UTF-8"), QStringLiteral("UTF-16")}));
    QCOMPARE(seen[0].chosen, QStringLiteral("GBK（原样）"));
    QCOMPARE(seen[0].label, QStringLiteral("编码："));
    QVERIFY(seen[0].below_file_types);
    QCOMPARE(field_value(window, source_field), QByteArray("\xD6\xD0\r\n"));

    choice.clear();  // the second opening offers UTF-8 again
    window.run(mosuo::testing::menu_item("载入文本2"));
    QCOMPARE(seen.size(), std::size_t{2});
    QCOMPARE(seen[1].chosen, QStringLiteral("UTF-8"));
    QCOMPARE(field_value(window, content_field), QByteArray("\xD6\xD0\r\n"));
  }

 private:
  static void write_file(const QString& path, const std::string& bytes) {
    std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary) << bytes;
  }

  struct folder_listing {
    QStringList names;  // as the dialog lists them
    QStringList types;  // the type column beside them
    QByteArray loaded;  // text ① after choosing a file there
  };

  // Opens the real dialog for 载入文本1, types `folder` into its file-name box
  // as a user does (the completer lists the folder as it is typed, and Enter
  // goes into it), waits until it lists `names` in their order, then types
  // `chosen`.
  static folder_listing list_typed_folder(const QString& folder, const QStringList& names,
                                          const QString& chosen) {
    scripted_notices notices;
    dialog_file_chooser files;
    MainWindow window(notices, files);
    window.show_at_start();
    folder_listing listing;
    if (!QTest::qWaitForWindowActive(&window)) return listing;

    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
      if (!name || !dialog->isActiveWindow()) return;  // keys go where the focus is
      answer.stop();
      QTest::keyClicks(name, folder);
      QTest::keyClick(name, Qt::Key_Return);
      const auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
      const QAbstractItemModel& model = *list->model();
      const auto read = [&] {
        listing = {};
        for (int row = 0; row < model.rowCount(list->rootIndex()); ++row) {
          listing.names << model.index(row, 0, list->rootIndex()).data().toString();
          listing.types << model.index(row, 2, list->rootIndex()).data().toString();
        }
        return listing.names == names;
      };
      const bool listed = QTest::qWaitFor(read);
      if (listed) QTest::keyClicks(name, chosen);
      QTest::keyClick(name, listed ? Qt::Key_Return : Qt::Key_Escape);
    });
    answer.start();
    window.run(mosuo::testing::menu_item("载入文本1"));
    listing.loaded = field_value(window, source_field);
    return listing;
  }
};

QTEST_MAIN(FileDialogTest)
#include "test_file_dialog.moc"
