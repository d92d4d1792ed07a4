/*
 * Paints a label's text shortened to the current width, working it out anew at each paint.
 */
#include "ui/kit/ElidedLabel.h"

#include <QPainter>

namespace ui {

TElidedLabel::TElidedLabel(QWidget* aParent) : QLabel(aParent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
}

// A minimum width of 0 lets a layout make the label narrower than its text.
QSize TElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void TElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = contentsRect();
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(area, static_cast<int>(alignment()), shown);
}

}  // namespace ui
