#pragma once

#include <QWidget>

class QTimer;

namespace ui {

// A turning arc that says work is under way; it turns only while shown.
class TBusyIndicator : public QWidget {
  Q_OBJECT

 public:
  explicit TBusyIndicator(QWidget* aParent = nullptr);

  QSize sizeHint() const override { return {50, 50}; }

 protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void showEvent(QShowEvent* aEvent) override;
  void hideEvent(QHideEvent* aEvent) override;

 private:
  QTimer* FTimer;
  int FAngle = 0;
};

}  // namespace ui
