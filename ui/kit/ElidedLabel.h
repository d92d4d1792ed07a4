#pragma once

#include <QLabel>

namespace ui {

// One line of plain text that ends in "…" where it would not fit, instead
// of being cut; text() stays the whole text.
class TElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TElidedLabel(QWidget* aParent = nullptr);

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* aEvent) override;
};

}  // namespace ui
