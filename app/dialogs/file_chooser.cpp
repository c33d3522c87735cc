#include "dialogs/file_chooser.hpp"

#include <QComboBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QSettings>

#include "dialogs/dialog_texts.hpp"

namespace mosuo {
namespace {

// The encoding box as a row of its own below the file-type box, as the open
// dialogs of other editors have it; Qt's own dialog lays its rows out in a
// grid.
QComboBox* add_encoding_box(QFileDialog& dialog, encoding preset) {
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (grid == nullptr) return nullptr;
  auto* box = new QComboBox(&dialog);
  box->setObjectName(QStringLiteral("encodingCombo"));
  for (const texts::encoding_entry& entry : texts::encoding_entries)
    box->addItem(QString::fromUtf8(entry.caption), static_cast<int>(entry.value));
  box->setCurrentIndex(box->findData(static_cast<int>(preset)));
  auto* label = new QLabel(QString::fromUtf8(texts::encoding_label), &dialog);
  label->setBuddy(box);
  const int row = grid->rowCount();
  grid->addWidget(label, row, 0);
  grid->addWidget(box, row, 1);
  return box;
}

// Names a file's type by its name alone. Qt's own provider reads the start of
// every file it lists, on the user-interface thread, so a folder holding a
// file whose reading blocks (/proc/kmsg) froze the window for good, and a slow
// disk slowed every listing.
class name_only_icon_provider final : public QFileIconProvider {
 public:
  QString type(const QFileInfo& info) const override {
    if (!info.isFile()) return QFileIconProvider::type(info);
    const QMimeType mime = mime_types_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
  }

 private:
  QMimeDatabase mime_types_;
};

}  // namespace

// Qt's file dialog writes its history and last folder to the user's
// QtProject.conf when it closes; the program keeps no settings of its own,
// so sending the user scope to /dev/null loses nothing and writes nothing.
void keep_no_settings() {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}

std::optional<chosen_file> dialog_file_chooser::choose(QWidget* parent, const QString& prefill,
                                                       encoding preset) {
  name_only_icon_provider icons;  // outlives the dialog, whose model asks it
  QFileDialog dialog(parent);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setWindowModality(Qt::ApplicationModal);
  // Qt's own dialog: a desktop's native one (GTK's) adds the chosen file to
  // the user's recent-files list, and this program writes nothing.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(&icons);
  if (!prefill.isEmpty()) {
    dialog.selectFile(prefill);  // opens in the file's folder, the bare name in the box
    // the box shows the whole remembered path, as the user last confirmed it
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      name->setText(prefill);
  }
  const QComboBox* encodings = add_encoding_box(dialog, preset);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return chosen_file{dialog.selectedFiles().constFirst(),
                     encodings ? static_cast<encoding>(encodings->currentData().toInt()) : preset};
}

}  // namespace mosuo
