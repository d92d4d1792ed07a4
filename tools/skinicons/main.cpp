// orvane-skinicons draws the program's own pictures of Skin/ (the message
// box icons and the title-bar buttons), each at 1x and 2x, into a folder:
//
//   orvane-skinicons Skin
//
// The pictures are committed; run it again after changing a drawing here.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>
#include <string>

namespace {

const QColor kWarn(0xF5, 0x9E, 0x0B);
const QColor kError(0xE5, 0x48, 0x4D);
const QColor kAccent(0x25, 0x63, 0xEB);
const QColor kTitleGlyph(0x5B, 0x64, 0x70);

// Draws on a 100 x 100 canvas; the caller scales it to the picture's size.
using TDrawing = std::function<void(QPainter&)>;

void Disc(QPainter& aPainter, const QColor& aColor) {
  aPainter.setPen(Qt::NoPen);
  aPainter.setBrush(aColor);
  aPainter.drawEllipse(QRectF(4, 4, 92, 92));
}

void WhitePen(QPainter& aPainter, qreal aWidth) {
  aPainter.setPen(QPen(Qt::white, aWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  aPainter.setBrush(Qt::NoBrush);
}

void Dot(QPainter& aPainter, QPointF aCentre, qreal aRadius, const QColor& aColor) {
  aPainter.setPen(Qt::NoPen);
  aPainter.setBrush(aColor);
  aPainter.drawEllipse(aCentre, aRadius, aRadius);
}

void Warn(QPainter& aPainter) {
  QPainterPath triangle;
  triangle.moveTo(50, 10);
  triangle.lineTo(92, 86);
  triangle.lineTo(8, 86);
  triangle.closeSubpath();
  aPainter.setPen(QPen(kWarn, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  aPainter.setBrush(kWarn);
  aPainter.drawPath(triangle);
  WhitePen(aPainter, 10);
  aPainter.drawLine(QPointF(50, 38), QPointF(50, 60));
  Dot(aPainter, QPointF(50, 75), 5.5, Qt::white);
}

void Error(QPainter& aPainter) {
  Disc(aPainter, kError);
  WhitePen(aPainter, 10);
  aPainter.drawLine(QPointF(34, 34), QPointF(66, 66));
  aPainter.drawLine(QPointF(66, 34), QPointF(34, 66));
}

void Tip(QPainter& aPainter) {
  Disc(aPainter, kAccent);
  Dot(aPainter, QPointF(50, 30), 6, Qt::white);
  WhitePen(aPainter, 10);
  aPainter.drawLine(QPointF(50, 46), QPointF(50, 72));
}

void Ask(QPainter& aPainter) {
  Disc(aPainter, kAccent);
  WhitePen(aPainter, 9);
  QPainterPath mark;
  mark.moveTo(37, 38);
  mark.cubicTo(37, 22, 63, 22, 63, 38);
  mark.cubicTo(63, 48, 50, 49, 50, 60);
  aPainter.drawPath(mark);
  Dot(aPainter, QPointF(50, 74), 5.5, Qt::white);
}

void Close(QPainter& aPainter) {
  aPainter.setPen(QPen(kTitleGlyph, 9, Qt::SolidLine, Qt::RoundCap));
  aPainter.drawLine(QPointF(22, 22), QPointF(78, 78));
  aPainter.drawLine(QPointF(78, 22), QPointF(22, 78));
}

void Min(QPainter& aPainter) {
  aPainter.setPen(QPen(kTitleGlyph, 9, Qt::SolidLine, Qt::RoundCap));
  aPainter.drawLine(QPointF(20, 54), QPointF(80, 54));
}

bool Write(const std::string& aFolder, const std::string& aName, int aSize,
           const TDrawing& aDrawing) {
  for (int scale : {1, 2}) {
    QImage image(aSize * scale, aSize * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(aSize * scale / 100.0, aSize * scale / 100.0);
    aDrawing(painter);
    painter.end();
    std::string file = aFolder + "/" + aName + (scale == 2 ? "@2x" : "") + ".png";
    if (!image.save(QString::fromStdString(file), "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvane-skinicons <folder>\n");
    return 2;
  }
  std::string folder = argv[1];
  struct {
    const char* Name;
    int Size;
    TDrawing Drawing;
  } const pictures[] = {
      {"SWarn", 26, Warn},  {"SError", 26, Error}, {"STip", 26, Tip}, {"SAsk", 26, Ask},
      {"Warn", 72, Warn},   {"Error", 72, Error},  {"Tip", 72, Tip},  {"Ask", 72, Ask},
      {"Close", 16, Close}, {"Min", 16, Min},
  };
  for (const auto& picture : pictures)
    if (!Write(folder, picture.Name, picture.Size, picture.Drawing)) return 1;
  return 0;
}
