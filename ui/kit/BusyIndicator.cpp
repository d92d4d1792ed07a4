/*
 * Draws an arc that a timer turns clockwise; showing the widget starts the timer and hiding it
 * stops it, so a hidden indicator costs no repaints.
 */
#include "ui/kit/BusyIndicator.h"

#include <QPainter>
#include <QTimer>

namespace ui {

namespace {
constexpr int kStepMs = 40;
// 30 degrees per 40 ms makes a full turn in 12 steps, or 480 ms.
constexpr int kStepDegrees = 30;
constexpr int kArcDegrees = 270;
}  // namespace

TBusyIndicator::TBusyIndicator(QWidget* aParent) : QWidget(aParent), FTimer(new QTimer(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  FTimer->setInterval(kStepMs);
  connect(FTimer, &QTimer::timeout, this, [this] {
    FAngle = (FAngle + kStepDegrees) % 360;
    update();
  });
}

void TBusyIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const int side = std::min(width(), height());
  // In a 50 by 50 widget the pen is about 4.2 wide and the arc 28 across.
  const qreal pen = std::max(2.0, side / 12.0);
  QRectF arc(0, 0, side * 0.56, side * 0.56);
  arc.moveCenter(QRectF(rect()).center());
  painter.setPen(QPen(palette().color(QPalette::Highlight), pen, Qt::SolidLine, Qt::RoundCap));
  // Qt counts sixteenths of a degree, counter-clockwise: turn clockwise.
  painter.drawArc(arc, -FAngle * 16, kArcDegrees * 16);
}

void TBusyIndicator::showEvent(QShowEvent*) { FTimer->start(); }

void TBusyIndicator::hideEvent(QHideEvent*) { FTimer->stop(); }

}  // namespace ui
