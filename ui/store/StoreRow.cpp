#include "ui/store/StoreRow.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>

#include "ui/kit/Skin.h"
#include "ui/kit/adapter/RowWidgets.h"

namespace ui {

TStoreRow::TStoreRow(QWidget* aParent) : QWidget(aParent) {
  setObjectName(kStyleImageItemNoLine);
  TSkin::SetStyleLookup(this, "StoreRow");
  // The list draws the row's background and its selection.
  setAttribute(Qt::WA_TranslucentBackground);
  // The picture's element is wider than its tile (the row delegate sets its
  // width): the name stands over the rest of it.
  auto* row = new QGridLayout(this);
  row->setContentsMargins(8, 4, 8, 4);
  FTile = new QWidget(this);
  FTile->setObjectName("ItemTile");
  TSkin::SetStyleLookup(FTile, "StoreRowTile");
  FTile->setAttribute(Qt::WA_StyledBackground);
  FTile->setFixedSize(kTileWidth, kTileHeight);
  row->addWidget(FTile, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);

  FImage = TAdapterRowWidgets::Element(this, "ItemImage", "StoreRowImage");
  FImage->setAlignment(Qt::AlignCenter);
  FImage->setFixedHeight(kTileHeight);
  row->addWidget(FImage, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);

  QLabel* text = TAdapterRowWidgets::Element(this, "text", "StoreRowName");
  text->hide();
  row->addWidget(text, 0, 0);
  FName = TAdapterRowWidgets::Element(this, "StoreName", "StoreRowName");
  FName->setWordWrap(true);
  row->addWidget(FName, 0, 0);
}

void TStoreRow::ShowName(const QString& aName) {
  // The picture centres on the tile, whatever width its element has.
  FImage->setContentsMargins(0, 0, std::max(0, FImage->minimumWidth() - kTileWidth), 0);
  const bool picture = !FImage->isHidden();
  FTile->setVisible(picture);
  FName->setContentsMargins(picture ? kTileWidth + kGap : 0, 0, 0, 0);
  FName->setText(aName);
}

void TStoreRow::Register() {
  TAdapterRowWidgets::Register(kStyleImageItemNoLine, [] { return new TStoreRow(); });
}

}  // namespace ui
