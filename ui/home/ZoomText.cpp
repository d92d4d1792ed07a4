/*
 * Draws a button's text at a font size that glides between a normal and a hover value. Enter and
 * leave events choose the target, ZoomTo animates or jumps to it, and each animation step stores
 * the size that the next paint reads. The size hint stays fixed, so zooming asks for no new
 * layout.
 */
#include "ui/home/ZoomText.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QVariantAnimation>

#include <algorithm>

#include "ui/core/Timings.h"

namespace ui {

TZoomText::TZoomText(QWidget* aParent) : QAbstractButton(aParent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_Hover);
  FZoom = new QVariantAnimation(this);
  connect(FZoom, &QVariantAnimation::valueChanged, this, [this](const QVariant& aValue) {
    FCurrentSize = aValue.toReal();
    update();
  });
}

void TZoomText::SetFontSizes(int aSize, int aHoverSize) {
  FFontSize = aSize;
  FHoverFontSize = aHoverSize;
  FZoom->stop();
  // A pointer already over the control sends no new enter event, so the hover size is taken here.
  FCurrentSize = underMouse() ? aHoverSize : aSize;
  update();
}

QSize TZoomText::sizeHint() const { return {68, 59}; }

void TZoomText::ZoomTo(int aSize) {
  FZoom->stop();
  const auto duration = TTimings::Current().CounterHover;
  if (duration.count() <= 0 || FCurrentSize == aSize) {
    FCurrentSize = aSize;
    update();
    return;
  }
  // Starting from the current size lets a reversal midway run on without a jump: stopped at 26
  // between 20 and 30, it goes from 26 back to 20.
  FZoom->setStartValue(FCurrentSize);
  FZoom->setEndValue(static_cast<qreal>(aSize));
  FZoom->setDuration(static_cast<int>(duration.count()));
  FZoom->start();
}

void TZoomText::enterEvent(QEnterEvent* aEvent) {
  QAbstractButton::enterEvent(aEvent);
  ZoomTo(FHoverFontSize);
}

void TZoomText::leaveEvent(QEvent* aEvent) {
  QAbstractButton::leaveEvent(aEvent);
  ZoomTo(FFontSize);
}

void TZoomText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The style sheet's background and border, as a plain widget gets them.
  QStyleOption option;
  option.initFrom(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  if (text().isEmpty()) return;

  QFont font = this->font();
  font.setPixelSize(std::max(1, qRound(FCurrentSize)));
  const QRect area = contentsRect();
  // Shrink what would spill over the control, so that a long number stays whole.
  const QFontMetricsF metrics(font);
  const qreal wide = metrics.horizontalAdvance(text());
  const qreal high = metrics.capHeight() * 1.25;
  // With 68 by 59 pixels, text 85 wide and 25 high gives min(1, 0.8, 2.36) = 0.8, so a 30 pixel
  // font becomes 24. The inner max calls prevent division by zero.
  const qreal fit =
      std::min({1.0, area.width() / std::max(wide, 1.0), area.height() / std::max(high, 1.0)});
  if (fit < 1.0) font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * fit)));
  painter.setFont(font);
  painter.setPen(palette().color(QPalette::ButtonText));
  painter.drawText(area, Qt::AlignCenter, text());
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

}  // namespace ui
