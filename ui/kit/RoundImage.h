#pragma once

#include <QImage>
#include <QWidget>

namespace ui {

// A picture drawn inside a rectangle with rounded corners, filling it (cut
// at the edges rather than stretched).
class TRoundImage : public QWidget {
  Q_OBJECT

 public:
  explicit TRoundImage(QWidget* aParent = nullptr);

  void SetRadius(qreal aXRadius, qreal aYRadius);
  qreal XRadius() const { return FXRadius; }
  qreal YRadius() const { return FYRadius; }
  // A null picture draws nothing.
  void SetImage(const QImage& aImage);
  const QImage& Image() const { return FImage; }

 protected:
  void paintEvent(QPaintEvent* aEvent) override;

 private:
  QImage FImage;
  qreal FXRadius = 0;
  qreal FYRadius = 0;
};

}  // namespace ui
