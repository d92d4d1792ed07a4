#pragma once

#include <QStyledItemDelegate>

namespace ui {

// Style names of the plain row kinds of a list box.
inline constexpr const char* kStyleNoDetail = "listboxitemnodetail";
inline constexpr const char* kStyleLabel = "listboxitemlabel";
inline constexpr const char* kStyleBottomDetail = "listboxitembottomdetail";
inline constexpr const char* kStyleRightDetail = "listboxitemrightdetail";
inline constexpr const char* kStyleLeftDetail = "listboxitemleftdetail";

// Draws the rows of an adapter's list box by their style name: the text
// alone (leading or centred), the detail below it, at the far side, or
// the two meeting in the middle. A row without a known style draws as the
// list box's own; a row with a row widget draws only its background.
class TAdapterRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // Item data roles of a row.
  enum TRole : int {
    StyleRole = Qt::UserRole + 0x7A10,  // QString: the style name
    DetailRole,                         // QString: the detail text
    RowWidgetRole,                      // bool: a row widget covers the row
  };

  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
             const QModelIndex& aIndex) const override;
};

}  // namespace ui
