#pragma once

#include <QAbstractButton>

class QVariantAnimation;

namespace ui {

// A number that can be clicked, drawn in a font that grows while the mouse
// is over it (within ui::TTimings::CounterHover). Text that would not fit
// the control at the current size is drawn smaller rather than cut.
class TZoomText : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TZoomText(QWidget* aParent = nullptr);

  // The font's pixel size at rest and while hovered.
  void SetFontSizes(int aSize, int aHoverSize);
  int FontSize() const { return FFontSize; }
  int HoverFontSize() const { return FHoverFontSize; }
  // The size drawn now (between the two while it grows or shrinks).
  qreal CurrentFontSize() const { return FCurrentSize; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void enterEvent(QEnterEvent* aEvent) override;
  void leaveEvent(QEvent* aEvent) override;

 private:
  void ZoomTo(int aSize);

  int FFontSize = 38;
  int FHoverFontSize = 55;
  qreal FCurrentSize = 38;
  QVariantAnimation* FZoom = nullptr;
};

}  // namespace ui
