#pragma once

#include <QLayout>
#include <QList>
#include <QPointer>

namespace ui {

// Lays its widgets out in lines from left to right, a new line when the
// next one does not fit. One widget may fill its line: it takes the rest of
// the line behind the one before it (a new line when less than its minimum
// width is left). Its height follows its width (heightForWidth).
class TFlowLayout : public QLayout {
 public:
  explicit TFlowLayout(QWidget* aParent = nullptr, int aHorizontalSpacing = 4,
                       int aVerticalSpacing = 4);
  ~TFlowLayout() override;

  int HorizontalSpacing() const { return FHorizontalSpacing; }
  int VerticalSpacing() const { return FVerticalSpacing; }
  // The widget that fills the rest of its line; none when nil.
  void SetLineFiller(QWidget* aWidget) { FLineFiller = aWidget; }
  // Puts aWidget, a child of this layout, last.
  void MoveLast(QWidget* aWidget);

  void addItem(QLayoutItem* aItem) override;
  int count() const override { return static_cast<int>(FItems.size()); }
  QLayoutItem* itemAt(int aIndex) const override;
  QLayoutItem* takeAt(int aIndex) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int aWidth) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& aRect) override;

 private:
  // Places the items in aRect (when aApply) and gives the height they take.
  int Arrange(const QRect& aRect, bool aApply) const;

  QList<QLayoutItem*> FItems;
  int FHorizontalSpacing;
  int FVerticalSpacing;
  QPointer<QWidget> FLineFiller;
};

}  // namespace ui
