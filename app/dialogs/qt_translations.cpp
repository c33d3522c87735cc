#include "dialogs/qt_translations.hpp"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <array>
#include <string_view>

namespace mosuo {
namespace {

struct qt_text {
  std::string_view context, source, chinese;
};

// Texts Qt 6 gives under contexts its Chinese translation does not know yet:
// the file dialog's type column would read "Folder".
constexpr auto untranslated_qt_texts = std::to_array<qt_text>({
    {"QAbstractFileIconProvider", "Folder", "文件夹"},
    {"QAbstractFileIconProvider", "Drive", "驱动器"},
    {"QAbstractFileIconProvider", "Shortcut", "快捷方式"},
    {"QAbstractFileIconProvider", "Unknown", "未知"},
});

class untranslated_qt_texts_translator final : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                    int /*n*/) const override {
    if (context == nullptr || source == nullptr) return {};
    for (const qt_text& text : untranslated_qt_texts) {
      if (text.context == context && text.source == source) return QString::fromUtf8(text.chinese);
    }
    return {};
  }
};

}  // namespace

bool install_qt_translations(const QString& folder) {
  // The application owns the translators, so they live as long as the texts they give.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(
      new untranslated_qt_texts_translator(QCoreApplication::instance()));
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
  return true;
}

}  // namespace mosuo
