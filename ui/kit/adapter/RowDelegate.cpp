/*
 * Paints a row in two passes: the widget style draws the item with its text and icon emptied, then
 * the texts go on top, placed by the look that the row's style name selects. Rows of no known
 * style go to the base class whole, unless a row widget covers them.
 */
#include "ui/kit/adapter/RowDelegate.h"

#include <QApplication>
#include <QPainter>

namespace ui {

namespace {

enum class TLook { Plain, NoDetail, Label, BottomDetail, RightDetail, LeftDetail };

// The match is exact and case-sensitive; an empty or unknown name gives Plain.
TLook LookOf(const QString& aStyle) {
  if (aStyle == QLatin1String(kStyleNoDetail)) return TLook::NoDetail;
  if (aStyle == QLatin1String(kStyleLabel)) return TLook::Label;
  if (aStyle == QLatin1String(kStyleBottomDetail)) return TLook::BottomDetail;
  if (aStyle == QLatin1String(kStyleRightDetail)) return TLook::RightDetail;
  if (aStyle == QLatin1String(kStyleLeftDetail)) return TLook::LeftDetail;
  return TLook::Plain;
}

constexpr int kMargin = 6;
constexpr int kGap = 8;

// Elides with the painter's current font, so the font has to be set before the call.
void DrawText(QPainter* aPainter, const QRect& aRect, int aAlignment, const QString& aText) {
  const QString shown =
      aPainter->fontMetrics().elidedText(aText, Qt::ElideRight, std::max(0, aRect.width()));
  aPainter->drawText(aRect, aAlignment | Qt::TextSingleLine, shown);
}

}  // namespace

void TAdapterRowDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                                const QModelIndex& aIndex) const {
  const bool covered = aIndex.data(RowWidgetRole).toBool();
  const TLook look = LookOf(aIndex.data(StyleRole).toString());
  // A covered row goes on even when Plain, since the base class would draw its text beneath the
  // widget.
  if (look == TLook::Plain && !covered) {
    QStyledItemDelegate::paint(aPainter, aOption, aIndex);
    return;
  }
  QStyleOptionViewItem option = aOption;
  initStyleOption(&option, aIndex);
  // Taken before the option is emptied; otherwise the style would draw the text too and it would
  // show twice.
  const QString text = option.text;
  option.text.clear();
  option.icon = QIcon();
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &option, aPainter, widget);
  if (covered) return;

  const bool selected = option.state & QStyle::State_Selected;
  const QColor textColour =
      option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
  const QColor detailColour =
      selected ? textColour : option.palette.color(QPalette::PlaceholderText);
  const QString detail = aIndex.data(DetailRole).toString();
  const QRect area = option.rect.adjusted(kMargin, 0, -kMargin, 0);

  aPainter->save();
  aPainter->setFont(option.font);
  aPainter->setPen(textColour);
  switch (look) {
    // Plain never gets this far, as both its covered and uncovered rows have returned above.
    case TLook::Plain:
    case TLook::NoDetail:
      DrawText(aPainter, area, Qt::AlignLeading | Qt::AlignVCenter, text);
      break;
    case TLook::Label: DrawText(aPainter, area, Qt::AlignHCenter | Qt::AlignVCenter, text); break;
    case TLook::BottomDetail: {
      QRect top = area;
      // The halves don't overlap: in an area from y 0 to 39 the centre is 19, so the text gets 0
      // to 19 and the detail 20 to 39.
      top.setBottom(area.center().y());
      QRect bottom = area;
      bottom.setTop(area.center().y() + 1);
      DrawText(aPainter, top, Qt::AlignLeading | Qt::AlignBottom, text);
      QFont small = option.font;
      small.setPointSizeF(small.pointSizeF() * 0.85);
      aPainter->setFont(small);
      aPainter->setPen(detailColour);
      DrawText(aPainter, bottom, Qt::AlignLeading | Qt::AlignTop, detail);
      break;
    }
    case TLook::RightDetail: {
      // The detail takes at most half the area, so a long one can't push out the text: in 200
      // pixels a detail of 150 is held to 100, and the text keeps 92.
      const int detailWidth =
          std::min(aPainter->fontMetrics().horizontalAdvance(detail), area.width() / 2);
      QRect left = area.adjusted(0, 0, -(detailWidth + kGap), 0);
      QRect right = area;
      right.setLeft(area.right() - detailWidth);
      DrawText(aPainter, left, Qt::AlignLeading | Qt::AlignVCenter, text);
      aPainter->setPen(detailColour);
      DrawText(aPainter, right, Qt::AlignTrailing | Qt::AlignVCenter, detail);
      break;
    }
    case TLook::LeftDetail: {
      // Both texts are aligned towards the centre: in an area from x 0 to 199 the text ends at 95
      // and the detail starts at 103.
      QRect left = area;
      left.setRight(area.center().x() - kGap / 2);
      QRect right = area;
      right.setLeft(area.center().x() + kGap / 2);
      DrawText(aPainter, left, Qt::AlignTrailing | Qt::AlignVCenter, text);
      aPainter->setPen(detailColour);
      DrawText(aPainter, right, Qt::AlignLeading | Qt::AlignVCenter, detail);
      break;
    }
  }
  aPainter->restore();
}

}  // namespace ui
