#pragma once

#include <QWidget>

class QLabel;

namespace ui {

// The style name of the store monitor's store rows.
inline constexpr const char* kStyleImageItemNoLine = "ImageItemNoLine";

// A store in the store monitor's list: the white picture of its platform
// kind ("ItemImage") on a small accent tile, the store's name beside it
// ("StoreName"). The adapter's own text element "text" is there for the row
// delegate, which keeps it hidden.
class TStoreRow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTileWidth = 36;
  static constexpr int kTileHeight = 28;
  static constexpr int kGap = 10;

  explicit TStoreRow(QWidget* aParent = nullptr);

  // Shows the store's name, beside the picture when the row shows one.
  void ShowName(const QString& aName);

  // Makes the style known to the list adapters; again is harmless.
  static void Register();

 private:
  QWidget* FTile;
  QLabel* FImage;
  QLabel* FName;
};

}  // namespace ui
