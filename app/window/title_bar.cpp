#include "window/title_bar.hpp"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "window/window_texts.hpp"

namespace mosuo {
namespace {

// Adwaita's colours for a title bar, its text and a pressed or hovered button.
namespace colour {
const QColor active_face{0xeb, 0xeb, 0xeb}, inactive_face{0xf6, 0xf5, 0xf4};
const QColor active_text{0x2e, 0x34, 0x36}, inactive_text{0x92, 0x95, 0x95};
const QColor bottom_line{0xd5, 0xd0, 0xcc}, hovered{0xdb, 0xdb, 0xdb}, pressed{0xcd, 0xcd, 0xcd};
}  // namespace colour

constexpr int box_size = 24, box_margin = (TitleBar::bar_height - box_size) / 2;

class CloseBox : public QAbstractButton {
 public:
  explicit CloseBox(QWidget* parent) : QAbstractButton(parent) {
    const QString name = QString::fromUtf8(texts::close_box);
    setAccessibleName(name);
    setToolTip(name);
    setFocusPolicy(Qt::NoFocus);  // the keyboard closes the window with Alt+F4
    setAttribute(Qt::WA_Hover);
    setFixedSize(box_size, box_size);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse()) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(isDown() ? colour::pressed : colour::hovered);
      painter.drawEllipse(rect());
    }
    painter.setPen(QPen(window()->isActiveWindow() ? colour::active_text : colour::inactive_text,
                        1.5, Qt::SolidLine, Qt::RoundCap));
    const QRectF cross = QRectF(rect()).adjusted(8, 8, -8, -8);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
  }
};

}  // namespace

TitleBar::TitleBar(QWidget& window) : QWidget(&window), close_box_(new CloseBox(this)) {
  setAccessibleName(window.windowTitle());
  connect(close_box_, &QAbstractButton::clicked, &window, &QWidget::close);
  window.installEventFilter(this);
}

void TitleBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool active = window()->isActiveWindow();
  painter.fillRect(rect(), active ? colour::active_face : colour::inactive_face);
  painter.fillRect(0, height() - 1, width(), 1, colour::bottom_line);
  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(active ? colour::active_text : colour::inactive_text);
  // centred on the whole bar, as GNOME centres a title, clear of the close box
  const int clear = box_size + 2 * box_margin;
  painter.drawText(rect().adjusted(clear, 0, -clear, 0), Qt::AlignCenter,
                   painter.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight,
                                                    width() - 2 * clear));
}

void TitleBar::resizeEvent(QResizeEvent*) {
  close_box_->move(width() - box_margin - box_size, box_margin);
}

// Only the window itself hears of its activation and a new title.
bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowTitleChange) setAccessibleName(window()->windowTitle());
  if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ActivationChange) {
    update();
    close_box_->update();
  }
  return QWidget::eventFilter(watched, event);
}

// The compositor moves the window while the button is held.
void TitleBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && window()->windowHandle() != nullptr)
    window()->windowHandle()->startSystemMove();
}

// The window has one size: a double click on its bar changes nothing.
void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
}

}  // namespace mosuo
