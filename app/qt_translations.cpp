#include "app/qt_translations.hpp"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace mosuo {

bool install_qt_translations(const QString& folder) {
  // The application owns the translator, so it lives as long as the texts it gives.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
  return true;
}

}  // namespace mosuo
