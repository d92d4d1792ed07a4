/*
 * Places widgets in wrapping lines and derives the height from the width. Arrange does the work
 * for both measuring and placing, so the height promised by heightForWidth matches what
 * setGeometry lays out.
 */
#include "ui/mail/FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace ui {

TFlowLayout::TFlowLayout(QWidget* aParent, int aHorizontalSpacing, int aVerticalSpacing)
    : QLayout(aParent),
      FHorizontalSpacing(aHorizontalSpacing),
      FVerticalSpacing(aVerticalSpacing) {}

// The layout owns its items, while the widgets inside them belong to their parent widget.
TFlowLayout::~TFlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void TFlowLayout::MoveLast(QWidget* aWidget) {
  const int index = indexOf(aWidget);
  if (index < 0 || index == count() - 1) return;
  FItems.append(FItems.takeAt(index));
  invalidate();
}

void TFlowLayout::addItem(QLayoutItem* aItem) { FItems.append(aItem); }

QLayoutItem* TFlowLayout::itemAt(int aIndex) const {
  return aIndex >= 0 && aIndex < FItems.size() ? FItems.at(aIndex) : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int aIndex) {
  return aIndex >= 0 && aIndex < FItems.size() ? FItems.takeAt(aIndex) : nullptr;
}

int TFlowLayout::heightForWidth(int aWidth) const { return Arrange(QRect(0, 0, aWidth, 0), false); }

QSize TFlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : FItems) size = size.expandedTo(item->minimumSize());
  const QMargins margins = contentsMargins();
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TFlowLayout::sizeHint() const { return minimumSize(); }

void TFlowLayout::setGeometry(const QRect& aRect) {
  QLayout::setGeometry(aRect);
  Arrange(aRect, true);
}

int TFlowLayout::Arrange(const QRect& aRect, bool aApply) const {
  const QMargins margins = contentsMargins();
  const QRect area = aRect.marginsRemoved(margins);
  int x = area.x();
  int y = area.y();
  int lineHeight = 0;
  for (QLayoutItem* item : FItems) {
    QWidget* widget = item->widget();
    // A hidden widget takes neither room nor spacing.
    if (widget && widget->isHidden()) continue;
    const bool fills = widget && widget == FLineFiller;
    QSize size = item->sizeHint();
    if (fills) size.setWidth(std::max(item->minimumSize().width(), widget->minimumWidth()));
    // QRect::right() is x + width - 1, hence the + 1. The first item of a line stays there even
    // when it is too wide, which avoids an empty line.
    if (x > area.x() && x + size.width() > area.right() + 1) {
      x = area.x();
      y += lineHeight + FVerticalSpacing;
      lineHeight = 0;
    }
    // In an area from 0 to 100, a filler at x 64 with minimum 30 stays and gets 36. With minimum
    // 40 it would end at 104, so it wraps and gets 100.
    if (fills) size.setWidth(std::max(size.width(), area.right() + 1 - x));
    if (aApply) item->setGeometry(QRect(QPoint(x, y), size));
    x += size.width() + FHorizontalSpacing;
    lineHeight = std::max(lineHeight, size.height());
  }
  return y + lineHeight - aRect.y() + margins.bottom();
}

}  // namespace ui
