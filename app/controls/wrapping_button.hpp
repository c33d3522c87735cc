// A push button whose caption breaks onto balanced lines when it does not fit
// on one, as the window's buttons do ("文本→" over "十六进制" in 80 pixels).
#pragma once

#include <QPushButton>
#include <vector>

#include "controls/caption_layout.hpp"

namespace mosuo {

class WrappingButton : public QPushButton {
  Q_OBJECT

 public:
  WrappingButton(const QString& caption, QWidget* parent);

  // The lines of the caption where they are drawn, in the button's coordinates.
  std::vector<placed_caption_line> caption_lines() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace mosuo
