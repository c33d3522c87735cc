// The title bar the window draws for itself where the platform leaves the
// frame to the client (Wayland without a compositor's frame): the title and a
// close box, nothing else; pressed, it moves the window; a double click
// maximises nothing.
#pragma once

#include <QWidget>

class QAbstractButton;

namespace mosuo {

class TitleBar : public QWidget {
  Q_OBJECT

 public:
  // As tall as the title bars that GNOME's compositor draws around X11 windows.
  static constexpr int bar_height = 36;

  explicit TitleBar(QWidget& window);

  QAbstractButton& close_box() const { return *close_box_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QAbstractButton* close_box_;
};

}  // namespace mosuo
