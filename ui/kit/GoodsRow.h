#pragma once

#include <QWidget>

class QLabel;

namespace ui {

// Style names of the product rows.
inline constexpr const char* kStyleQuellinGoodsItem = "QuellinGoodsItem";
inline constexpr const char* kStylePlatformGoodsItem = "PlatformGoodsItem";

// The row widget of a product: its picture and name at the left, then the
// columns of its kind. A row of the product library shows the group, the
// stores it was published to and its creation date; a store's row shows the
// date it went up, its state, its original address and the date it goes
// down. The children are named by the elements they show ("text",
// "imagestyle", "GroupName", "PlatformImage", "UpLoadDate", "UpLoadYear",
// "ProductState", "Url", "DownLoadDate", "DownLoadYear").
class TGoodsRow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPictureSize = 60;
  // The row's side margins, the space between its columns and the widths of
  // a store row's columns, by which a list's titles line up with them.
  static constexpr int kMargin = 10;
  static constexpr int kSpacing = 10;
  static constexpr int kDateWidth = 70;
  static constexpr int kStateWidth = 80;
  static constexpr int kUrlWidth = 70;

  // aLibrary: a row of the product library, else a store's.
  explicit TGoodsRow(bool aLibrary, QWidget* aParent = nullptr);

  // Makes both styles known to the list adapters; again is harmless.
  static void Register();
};

}  // namespace ui
