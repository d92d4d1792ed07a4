/*
 * Paints a picture clipped to a rounded rectangle; the setters store their value and schedule a
 * repaint, and paintEvent works out scale and position afresh.
 */
#include "ui/kit/RoundImage.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

TRoundImage::TRoundImage(QWidget* aParent) : QWidget(aParent) {}

void TRoundImage::SetRadius(qreal aXRadius, qreal aYRadius) {
  FXRadius = aXRadius;
  FYRadius = aYRadius;
  update();
}

void TRoundImage::SetImage(const QImage& aImage) {
  FImage = aImage;
  update();
}

void TRoundImage::paintEvent(QPaintEvent*) {
  if (FImage.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF area = rect();
  QPainterPath clip;
  clip.addRoundedRect(area, FXRadius, FYRadius);
  painter.setClipPath(clip);
  // The middle of the picture, scaled to cover the whole area.
  QSizeF source = FImage.size();
  // A 400x200 picture in a 100x100 area becomes 200x100 with its left edge at -50, so 50 pixels
  // are cut off on either side.
  source.scale(area.size(), Qt::KeepAspectRatioByExpanding);
  const QRectF target(area.center() - QPointF(source.width() / 2, source.height() / 2), source);
  painter.drawImage(target, FImage);
}

}  // namespace ui
