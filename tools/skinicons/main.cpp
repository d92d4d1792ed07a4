// orvane-skinicons draws the program's own pictures of Skin/ (the message
// box icons, the title-bar buttons, the logo, the main window's tab
// pictures, the home page's tiles, the default heads, the arrow of drop-down
// lists, the contact picker's search button and the inquiry tab's buyer
// pictures), each at 1x and 2x, into a
// folder:
//
//   orvane-skinicons Skin
//
// The pictures are committed; run it again after changing a drawing here.
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// Vector drawings become PNG files here: main walks a table of file names, base sizes and
// drawings, and Write paints a row on a transparent image at both scales and saves it. A drawing
// knows nothing of pixels; it works in units where the picture's width is 100. Glyphs that take a
// colour fit the table only once Idle, Pressed or Tile has bound one. The drawings share nothing
// but the painter's current pen and brush, which the small helpers set and leave set, so the order
// of helper calls inside a drawing matters.
const QColor kWarn(0xF5, 0x9E, 0x0B);
const QColor kError(0xE5, 0x48, 0x4D);
const QColor kAccent(0x25, 0x63, 0xEB);
const QColor kTitleGlyph(0x5B, 0x64, 0x70);
const QColor kAccentDeep(0x1E, 0x40, 0xAF);
const QColor kAccentLight(0x60, 0xA5, 0xFA);

// Draws on a canvas 100 wide (and as high as the picture's shape asks); the
// caller scales it to the picture's size.
using TDrawing = std::function<void(QPainter&)>;

// Leaves the pen off and the brush on aColor, so a stroke drawn afterwards needs a pen of its own,
// while a filled shape needs only a new brush, as in ContactHead. The margin of 4 units is about
// one pixel in a picture 26 wide.
void Disc(QPainter& aPainter, const QColor& aColor) {
  aPainter.setPen(Qt::NoPen);
  aPainter.setBrush(aColor);
  aPainter.drawEllipse(QRectF(4, 4, 92, 92));
}

// Clears the brush as well as setting the pen, so that an open path such as the mark in Ask is
// stroked and not also filled with what Disc left behind.
void WhitePen(QPainter& aPainter, qreal aWidth) {
  aPainter.setPen(QPen(Qt::white, aWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  aPainter.setBrush(Qt::NoBrush);
}

// Switches the pen off and leaves it off. Strokes must therefore come before the dot, or set their
// pen again after it, as Tip does.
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
  // The outline has the fill's colour and a round join, which is what rounds the corners. Half its
  // width, 6 units, lies outside the path, so the top reaches y = 4 and the base y = 92, still on
  // the canvas.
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
  // The dot comes first here, so WhitePen has to follow it: after Dot there is no pen and the line
  // would not show.
  Dot(aPainter, QPointF(50, 30), 6, Qt::white);
  WhitePen(aPainter, 10);
  aPainter.drawLine(QPointF(50, 46), QPointF(50, 72));
}

void Ask(QPainter& aPainter) {
  Disc(aPainter, kAccent);
  WhitePen(aPainter, 9);
  QPainterPath mark;
  mark.moveTo(37, 38);
  // A curve does not reach its control points: with ends at y = 38 and controls at y = 22 the top
  // of the hook lies at y = 26. The second curve starts where the first ends and leads back to the
  // middle, above the dot.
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

// The program's mark: a rounded tile in the accent with a white "V" whose
// right arm ends in a dot, like a parcel on its way. Canvas 100 x 68.75.
void Logo(QPainter& aPainter) {
  // The tile is centred across the canvas (21 to 79) and ends at y = 60.5. Anything below y =
  // 68.75 would be cut off, as the picture is 80 x 55 and its width sets the scale.
  const QRectF tile(21, 2.5, 58, 58);
  QLinearGradient fill(tile.topLeft(), tile.bottomRight());
  fill.setColorAt(0, kAccentLight);
  fill.setColorAt(0.45, kAccent);
  fill.setColorAt(1, kAccentDeep);
  aPainter.setPen(Qt::NoPen);
  aPainter.setBrush(fill);
  aPainter.drawRoundedRect(tile, 15, 15);
  WhitePen(aPainter, 8);
  QPainterPath mark;
  mark.moveTo(35, 21);
  mark.lineTo(49, 45);
  mark.lineTo(60, 25);
  aPainter.drawPath(mark);
  // Placed on from the arm's end at (60, 25), roughly along its direction. The centres are about
  // 8.7 units apart, and the stroke's round end (4) and the dot (5) together just bridge that, so
  // the two touch.
  Dot(aPainter, QPointF(64.5, 17.5), 5, Qt::white);
}

// The cleared brush matters inside Tile, which calls a glyph with its gradient brush still set:
// closed shapes such as the body in Goods would otherwise be filled with it.
void GlyphPen(QPainter& aPainter, const QColor& aColor) {
  aPainter.setPen(QPen(aColor, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  aPainter.setBrush(Qt::NoBrush);
}

void Home(QPainter& aPainter, const QColor& aColor) {
  GlyphPen(aPainter, aColor);
  QPainterPath house;
  house.moveTo(12, 48);
  house.lineTo(50, 14);
  house.lineTo(88, 48);
  aPainter.drawPath(house);
  QPainterPath body;
  // The walls start at y = 40, where the roof line above x = 24 runs at about y = 37. With a
  // stroke 8 wide the two overlap, so no gap shows although they are separate paths.
  body.moveTo(24, 40);
  body.lineTo(24, 86);
  body.lineTo(76, 86);
  body.lineTo(76, 40);
  aPainter.drawPath(body);
  aPainter.drawLine(QPointF(50, 64), QPointF(50, 86));
}

void Goods(QPainter& aPainter, const QColor& aColor) {
  GlyphPen(aPainter, aColor);
  aPainter.drawRoundedRect(QRectF(16, 34, 68, 54), 8, 8);
  QPainterPath handle;
  handle.moveTo(34, 46);
  handle.lineTo(34, 28);
  handle.cubicTo(34, 8, 66, 8, 66, 28);
  handle.lineTo(66, 46);
  aPainter.drawPath(handle);
}

void Store(QPainter& aPainter, const QColor& aColor) {
  GlyphPen(aPainter, aColor);
  aPainter.drawRoundedRect(QRectF(10, 14, 80, 56), 8, 8);
  aPainter.drawLine(QPointF(36, 86), QPointF(64, 86));
  aPainter.drawLine(QPointF(50, 70), QPointF(50, 86));
  QPainterPath chart;
  chart.moveTo(24, 56);
  chart.lineTo(40, 40);
  chart.lineTo(54, 50);
  chart.lineTo(74, 28);
  aPainter.drawPath(chart);
}

void Inquiry(QPainter& aPainter, const QColor& aColor) {
  GlyphPen(aPainter, aColor);
  aPainter.drawRoundedRect(QRectF(10, 20, 80, 60), 9, 9);
  QPainterPath flap;
  flap.moveTo(14, 26);
  flap.lineTo(50, 54);
  flap.lineTo(86, 26);
  aPainter.drawPath(flap);
}

void Customer(QPainter& aPainter, const QColor& aColor) {
  GlyphPen(aPainter, aColor);
  aPainter.drawEllipse(QPointF(38, 32), 15, 15);
  QPainterPath first;
  first.moveTo(10, 86);
  first.cubicTo(10, 58, 66, 58, 66, 86);
  aPainter.drawPath(first);
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc runs
  // from -70 to 150 degrees, which leaves the second head open on the left, where the first one
  // stands in front of it.
  aPainter.drawArc(QRectF(56, 18, 26, 28), -70 * 16, 220 * 16);
  QPainterPath second;
  second.moveTo(74, 60);
  second.cubicTo(84, 64, 90, 74, 90, 86);
  aPainter.drawPath(second);
}

void Setting(QPainter& aPainter, const QColor& aColor) {
  aPainter.setPen(Qt::NoPen);
  aPainter.setBrush(aColor);
  QPainterPath gear;
  gear.addEllipse(QPointF(50, 50), 30, 30);
  // Eight teeth at steps of 45 degrees make the full turn. The tooth spans y = 6 to 28 and the
  // disc begins at y = 20, so the two overlap and unite into one shape.
  for (int i = 0; i < 8; ++i) {
    QPainterPath tooth;
    tooth.addRoundedRect(QRectF(42, 6, 16, 22), 3, 3);
    QTransform turn;
    // The last call acts on the points first: the centre moves to the origin, the tooth is turned,
    // and the centre moves back. For i = 2 the tooth's middle goes from (50, 17) to (83, 50).
    turn.translate(50, 50);
    turn.rotate(45.0 * i);
    turn.translate(-50, -50);
    gear = gear.united(turn.map(tooth));
  }
  QPainterPath hole;
  hole.addEllipse(QPointF(50, 50), 13, 13);
  // The hole is cut out of the shape rather than painted over, so whatever lies behind the picture
  // shows through it.
  aPainter.drawPath(gear.subtracted(hole));
}

void Assistant(QPainter& aPainter, const QColor& aColor) {
  GlyphPen(aPainter, aColor);
  QPainterPath bubble;
  bubble.addRoundedRect(QRectF(10, 14, 80, 58), 14, 14);
  QPainterPath tail;
  tail.moveTo(28, 66);
  tail.lineTo(24, 90);
  tail.lineTo(50, 70);
  // Uniting the shapes before stroking leaves a single outline; drawn separately, the bubble's
  // lower edge would run across the tail. Both ends of the tail lie above that edge (y = 72),
  // inside the bubble, so the union has no gap.
  aPainter.drawPath(bubble.united(tail).simplified());
  for (qreal x : {32.0, 50.0, 68.0}) Dot(aPainter, QPointF(x, 43), 6, aColor);
}

// The tab pictures: grey on an idle button, the accent on a pressed one.
// The contact picker's search button: a magnifier.
void SearchIco(QPainter& aPainter) {
  aPainter.setPen(QPen(kTitleGlyph, 11, Qt::SolidLine, Qt::RoundCap));
  aPainter.setBrush(Qt::NoBrush);
  aPainter.drawEllipse(QPointF(42, 42), 26, 26);
  aPainter.drawLine(QPointF(62, 62), QPointF(86, 86));
}

// The same button while there is search text: a grey disc with a cross that
// empties it.
void DeleteImage(QPainter& aPainter) {
  Disc(aPainter, QColor(0x9A, 0xA5, 0xB1));
  WhitePen(aPainter, 10);
  aPainter.drawLine(QPointF(34, 34), QPointF(66, 66));
  aPainter.drawLine(QPointF(66, 34), QPointF(34, 66));
}

// Binds a glyph to the grey, giving the painter-only form that Write calls.
TDrawing Idle(void (*aGlyph)(QPainter&, const QColor&)) {
  return [aGlyph](QPainter& aPainter) { aGlyph(aPainter, kTitleGlyph); };
}

TDrawing Pressed(void (*aGlyph)(QPainter&, const QColor&)) {
  return [aGlyph](QPainter& aPainter) { aGlyph(aPainter, kAccent); };
}

// A home page tile's picture: the glyph in white on a rounded square of
// aColor, lighter at the top.
TDrawing Tile(void (*aGlyph)(QPainter&, const QColor&), QColor aColor) {
  return [aGlyph, aColor](QPainter& aPainter) {
    QLinearGradient fill(QPointF(0, 0), QPointF(0, 100));
    fill.setColorAt(0, aColor.lighter(118));
    fill.setColorAt(1, aColor);
    aPainter.setPen(Qt::NoPen);
    aPainter.setBrush(fill);
    aPainter.drawRoundedRect(QRectF(2, 2, 96, 96), 24, 24);
    aPainter.save();
    // Moving before scaling keeps the offset in tile units: the glyph's 0 to 100 lands on 24 to
    // 76, centred in the tile. Strokes shrink too, from 8 units to about 4.2.
    aPainter.translate(24, 24);
    aPainter.scale(0.52, 0.52);
    aGlyph(aPainter, Qt::white);
    aPainter.restore();
  };
}

void News(QPainter& aPainter, const QColor& aColor) {
  GlyphPen(aPainter, aColor);
  aPainter.drawRoundedRect(QRectF(14, 14, 62, 74), 8, 8);
  QPainterPath fold;
  fold.moveTo(76, 34);
  fold.lineTo(88, 34);
  fold.lineTo(88, 78);
  fold.cubicTo(88, 84, 84, 88, 78, 88);
  aPainter.drawPath(fold);
  aPainter.setPen(Qt::NoPen);
  aPainter.setBrush(aColor);
  aPainter.drawRoundedRect(QRectF(26, 28, 38, 16), 3, 3);
  // The pen was switched off for the filled block, so it must be set again or the two text lines
  // would not appear.
  GlyphPen(aPainter, aColor);
  aPainter.drawLine(QPointF(28, 58), QPointF(62, 58));
  aPainter.drawLine(QPointF(28, 74), QPointF(52, 74));
}

// The tick of a box on the orange login panel.
void LoginTick(QPainter& aPainter) {
  aPainter.setPen(QPen(QColor(0xEA, 0x54, 0x12), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath tick;
  tick.moveTo(22, 52);
  tick.lineTo(42, 72);
  tick.lineTo(78, 30);
  aPainter.drawPath(tick);
}

// The head of a user without a picture: a soft grey disc with a figure.
void Head(QPainter& aPainter) {
  aPainter.setPen(Qt::NoPen);
  aPainter.setBrush(QColor(0xE3, 0xE8, 0xEF));
  aPainter.drawEllipse(QRectF(0, 0, 100, 100));
  QPainterPath clip;
  clip.addEllipse(QRectF(0, 0, 100, 100));
  // The shoulders' ellipse reaches down to y = 124 and its lower corners pass the disc; the clip
  // trims them to the round edge. It stays set on the painter, which is harmless to other pictures
  // because Write makes a new painter for each image.
  aPainter.setClipPath(clip);
  aPainter.setBrush(QColor(0xA0, 0xA8, 0xB3));
  aPainter.drawEllipse(QPointF(50, 40), 18, 18);
  aPainter.drawEllipse(QRectF(18, 64, 64, 60));
}

// A buyer of the inquiry tab: a head on a disc of its state's colour.
TDrawing ContactHead(const QColor& aColor) {
  // The colour is captured by value, since the table passes temporaries that are gone by the time
  // the drawing runs.
  return [aColor](QPainter& aPainter) {
    Disc(aPainter, aColor);
    aPainter.setBrush(Qt::white);
    aPainter.drawEllipse(QPointF(50, 38), 16, 16);
    QPainterPath body;
    body.moveTo(22, 78);
    body.cubicTo(24, 58, 76, 58, 78, 78);
    body.closeSubpath();
    aPainter.drawPath(body);
  };
}

// The arrow of a drop-down list: a chevron pointing down.
void ComboArrow(QPainter& aPainter) {
  aPainter.setPen(QPen(kTitleGlyph, 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  aPainter.setBrush(Qt::NoBrush);
  // The picture is 10 x 6, so the canvas is only 60 high. The tip at y = 48 plus half the stroke
  // ends at y = 55.
  aPainter.drawPolyline(QPolygonF({QPointF(12, 10), QPointF(50, 48), QPointF(88, 10)}));
}

// Writes the plain file and the one with Qt's "@2x" suffix. It stops at the first file that cannot
// be saved; one already written stays. The folder must exist, as saving an image does not create
// it.
bool Write(const std::string& aFolder, const std::string& aName, int aWidth, int aHeight,
           const TDrawing& aDrawing) {
  for (int scale : {1, 2}) {
    QImage image(aWidth * scale, aHeight * scale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Both axes use the width's factor, so shapes keep their proportions and the height only
    // decides where the canvas ends. The logo at 2x is 160 x 110 with a factor of 1.6, which makes
    // the canvas 110 / 1.6 = 68.75 high.
    painter.scale(aWidth * scale / 100.0, aWidth * scale / 100.0);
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
  // Width and Height are the 1x pixels, and Name is the file name without scale suffix or
  // extension. A drawing may serve several rows: Warn's outline of 12 units is about 3 pixels wide
  // at 26 and nearly 9 at 72.
  struct {
    const char* Name;
    int Width;
    int Height;
    TDrawing Drawing;
  } const pictures[] = {
      {"SWarn", 26, 26, Warn},
      {"SError", 26, 26, Error},
      {"STip", 26, 26, Tip},
      {"SAsk", 26, 26, Ask},
      {"Warn", 72, 72, Warn},
      {"Error", 72, 72, Error},
      {"Tip", 72, 72, Tip},
      {"Ask", 72, 72, Ask},
      {"Close", 16, 16, Close},
      {"Min", 16, 16, Min},
      {"Logo", 80, 55, Logo},
      {"TabHome", 26, 26, Idle(Home)},
      {"TabHomeOn", 26, 26, Pressed(Home)},
      {"TabGoods", 26, 26, Idle(Goods)},
      {"TabGoodsOn", 26, 26, Pressed(Goods)},
      {"TabStore", 26, 26, Idle(Store)},
      {"TabStoreOn", 26, 26, Pressed(Store)},
      {"TabInquiry", 26, 26, Idle(Inquiry)},
      {"TabInquiryOn", 26, 26, Pressed(Inquiry)},
      {"TabCustomer", 26, 26, Idle(Customer)},
      {"TabCustomerOn", 26, 26, Pressed(Customer)},
      {"TabSetting", 26, 26, Idle(Setting)},
      {"TabSettingOn", 26, 26, Pressed(Setting)},
      {"TabAssistant", 26, 26, Idle(Assistant)},
      {"TabAssistantOn", 26, 26, Pressed(Assistant)},
      {"HomeGoods", 64, 64, Tile(Goods, QColor(0xF5, 0x9E, 0x0B))},
      {"HomeStore", 64, 64, Tile(Store, QColor(0x10, 0xB9, 0x81))},
      {"HomeInquiry", 64, 64, Tile(Inquiry, kAccent)},
      {"HomeCustomer", 64, 64, Tile(Customer, QColor(0x8B, 0x5C, 0xF6))},
      {"HomeNews", 64, 64, Tile(News, QColor(0xEA, 0x54, 0x12))},
      {"mainNOStrokeHeader", 96, 96, Head},
      {"LoginTick", 14, 14, LoginTick},
      {"ComboArrow", 10, 6, ComboArrow},
      {"SearchIco", 18, 18, SearchIco},
      {"DeleteImage", 18, 18, DeleteImage},
      {"OHead", 96, 96, Head},
      {"inquirycontactnormal", 36, 36, ContactHead(QColor(0xA0, 0xA8, 0xB3))},
      {"inquirycontactselected", 36, 36, ContactHead(QColor(0xEF, 0x55, 0x25))},
  };
  // The first failure ends the run with 1, after Write has named the file; wrong usage gives 2.
  // Rows before the failed one have already been written.
  for (const auto& picture : pictures)
    if (!Write(folder, picture.Name, picture.Width, picture.Height, picture.Drawing)) return 1;
  return 0;
}
