// Qt's own texts (the open-file dialog, the context menus of fields and combo
// boxes, standard buttons) in simplified Chinese, whatever the desktop's
// language: the program's interface is Chinese throughout.
#pragma once

#include <QLibraryInfo>
#include <QString>

namespace mosuo {

// Loads Qt's simplified Chinese translation from `folder` and installs it in
// the running application, with the few texts it lacks, and makes Chinese the
// default locale (the file dialog's type descriptions follow it; its dates and
// sizes follow the desktop's regional settings). False, with nothing changed,
// when the translation is missing: Qt's texts stay English and the program
// works as ever.
bool install_qt_translations(
    const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

}  // namespace mosuo
