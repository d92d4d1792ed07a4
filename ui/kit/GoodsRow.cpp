/*
 * Builds a product's list row as a skeleton of styled labels, in one of two column sets. The
 * constructor lays out picture, name and columns once and fills in no product data; the element
 * names given to the labels tell them apart. Register gives the row adapters one factory per style
 * name, and the flag each passes chooses the column set.
 */
#include "ui/kit/GoodsRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

#include "ui/kit/Skin.h"
#include "ui/kit/adapter/RowWidgets.h"

namespace ui {

namespace {

// A date above its year, centred in a column of its own.
QWidget* DateColumn(QWidget* aRow, const char* aDate, const char* aYear) {
  auto* column = new QWidget(aRow);
  column->setFixedWidth(TGoodsRow::kDateWidth);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  // This stretch and the one after the labels keep date and year together in the middle of
  // whatever height the row gets.
  layout->addStretch(1);
  for (auto [name, style] : {std::pair{aDate, "GoodsRowDate"}, std::pair{aYear, "GoodsRowYear"}}) {
    QLabel* label = TAdapterRowWidgets::Element(column, name, style);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
  layout->addStretch(1);
  return column;
}

QLabel* Column(QWidget* aRow, const char* aName, int aWidth) {
  QLabel* label = TAdapterRowWidgets::Element(aRow, aName, "GoodsRowText");
  label->setFixedWidth(aWidth);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

TGoodsRow::TGoodsRow(bool aLibrary, QWidget* aParent) : QWidget(aParent) {
  setObjectName(aLibrary ? kStyleQuellinGoodsItem : kStylePlatformGoodsItem);
  TSkin::SetStyleLookup(this, "GoodsRow");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kMargin, 0, kMargin, 0);
  row->setSpacing(kSpacing);

  QLabel* picture = TAdapterRowWidgets::Element(this, "imagestyle", "GoodsRowPicture");
  picture->setFixedSize(kPictureSize, kPictureSize);
  picture->setAlignment(Qt::AlignCenter);
  row->addWidget(picture);

  auto* names = new QWidget(this);
  auto* nameLayout = new QVBoxLayout(names);
  nameLayout->setContentsMargins(0, 0, 0, 0);
  nameLayout->setSpacing(4);
  nameLayout->addStretch(1);
  QLabel* name = TAdapterRowWidgets::Element(names, "text", "GoodsRowName");
  name->setWordWrap(true);
  nameLayout->addWidget(name);
  nameLayout->addStretch(1);
  // The only part that widens; the others have fixed widths. A store row spends 20 on margins, 60
  // on the picture, 70 + 80 + 70 + 70 on columns and 50 on five gaps, so the name gets what is
  // left beyond 420 pixels.
  row->addWidget(names, 1);

  // The columns under the header's titles: the creation date, the group and
  // the platforms (the first one's icon).
  if (aLibrary) {
    row->addWidget(DateColumn(this, "UpLoadDate", "UpLoadYear"));
    row->addWidget(Column(this, "GroupName", kStateWidth));
    // The icon label is narrower than its column: 40 of 70 pixels leaves 15 on each side, and the
    // wrapper keeps the column as wide as a date.
    auto* column = new QWidget(this);
    column->setFixedWidth(kDateWidth);
    auto* centre = new QHBoxLayout(column);
    centre->setContentsMargins(0, 0, 0, 0);
    QLabel* platforms = TAdapterRowWidgets::Element(column, "PlatformImage", "GoodsRowPlatforms");
    platforms->setFixedSize(40, 24);
    platforms->setAlignment(Qt::AlignCenter);
    centre->addWidget(platforms, 0, Qt::AlignCenter);
    row->addWidget(column);
  } else {
    row->addWidget(DateColumn(this, "UpLoadDate", "UpLoadYear"));
    // This label, the address and the second date exist in store rows only, so code that fills
    // both kinds must not count on them.
    row->addWidget(Column(this, "ProductState", kStateWidth));
    row->addWidget(Column(this, "Url", kUrlWidth));
    row->addWidget(DateColumn(this, "DownLoadDate", "DownLoadYear"));
  }
}

void TGoodsRow::Register() {
  TAdapterRowWidgets::Register(kStyleQuellinGoodsItem, [] { return new TGoodsRow(true); });
  TAdapterRowWidgets::Register(kStylePlatformGoodsItem, [] { return new TGoodsRow(false); });
}

}  // namespace ui
