// The open-file dialog behind an interface, so that tests choose in its place.
#pragma once

#include <QString>
#include <optional>

#include "encoding/encoding.hpp"

class QWidget;

namespace mosuo {

struct chosen_file {
  QString path;
  encoding read_as;
};

class file_chooser {
 public:
  virtual ~file_chooser() = default;
  // The full path of an existing file the user confirmed, with the encoding
  // chosen to read it, or nothing when the dialog was cancelled, escaped or
  // closed. `prefill`, a full path, stands whole in the file-name box when
  // the dialog opens, and `preset` in its encoding box.
  virtual std::optional<chosen_file> choose(QWidget* parent, const QString& prefill,
                                            encoding preset) = 0;
};

// Qt's modal open-file dialog: every file listed, only an existing file
// accepted, the system's own title and first folder, and below the file
// types the encoding to read the file in.
class dialog_file_chooser final : public file_chooser {
 public:
  std::optional<chosen_file> choose(QWidget* parent, const QString& prefill,
                                    encoding preset) override;
};

// For the whole process: Qt's dialogs keep no settings, history or last
// folder anywhere (the program writes no file). A program's main calls it.
void keep_no_settings();

}  // namespace mosuo
