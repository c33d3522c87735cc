// Qt's own texts in Chinese whatever the desktop's language: the context
// menus of the fields and of the combo boxes' text parts, and what the
// program gets when the translation is missing.
#include <QComboBox>
#include <QFileIconProvider>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <memory>

#include "dialogs/qt_translations.hpp"
#include "window_fixture.hpp"

using namespace mosuo;
using namespace mosuo::testing;

namespace {

// A menu's item texts without their mnemonics and shortcuts: "撤销(&U)\tCtrl+Z" reads 撤销.
QStringList item_texts(QMenu* menu) {
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    QString text = action->text().section(QLatin1Char('\t'), 0, 0);
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
    texts << text;
  }
  return texts;
}

}  // namespace

class QtTextsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs first, before any translation is installed.
  void a_missing_translation_leaves_qt_english() {
    QTemporaryDir empty;
    QVERIFY(!install_qt_translations(empty.path()));
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QVERIFY2(item_texts(menu.get()).contains(QStringLiteral("Undo")),
             qPrintable(item_texts(menu.get()).join(u' ')));
  }

  void the_installed_translation_is_found() {
    QVERIFY2(install_qt_translations(),
             "Qt's Chinese translation is missing: ./dev.sh installs qt6-translations-l10n");
  }

  void context_menus_read_in_chinese() {
    window_fixture fixture;
    // Qt's own words: 撤消 for undo
    const QStringList expected = {QStringLiteral("撤消"), QStringLiteral("重做"),
                                  QStringLiteral("剪切"), QStringLiteral("复制"),
                                  QStringLiteral("粘贴"), QStringLiteral("删除"),
                                  QStringLiteral("全选")};
    const std::unique_ptr<QMenu> field_menu(
        fixture.field(source_field)->createStandardContextMenu());
    QCOMPARE(item_texts(field_menu.get()), expected);
    const std::unique_ptr<QMenu> combo_menu(
        fixture.find<QComboBox>("组合框1")->lineEdit()->createStandardContextMenu());
    QCOMPARE(item_texts(combo_menu.get()), expected);
  }

  // The open-file dialog's type column: Qt's translation lacks this one.
  void a_folder_is_named_in_chinese() {
    QTemporaryDir dir;
    QCOMPARE(QFileIconProvider().type(QFileInfo(dir.path())), QStringLiteral("文件夹"));
  }
};

QTEST_MAIN(QtTextsTest)
#include "test_qt_texts.moc"
