#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

#include "biz/image/Bitmap.h"

class QLabel;
class QPushButton;

namespace ui {

// The pictures of a product: up to eight slots in rows of four, each empty
// ("+", a click chooses a picture file) or holding a picture with its file
// name or address (a click chooses another, its delete button removes it).
// The filled slots come first; the first empty slot after them shows while
// there is room (MaxImage). A slot may hold an address whose picture is
// still on its way: it counts as filled and keeps its address.
class TFrmAddImage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSlots = 8;
  static constexpr int kColumns = 4;
  static constexpr int kCellWidth = 140;
  static constexpr int kCellHeight = 100;
  static constexpr int kErrorHeight = 20;
  static constexpr int kCaptionWidth = 95;
  // Picture files larger than this are not read.
  static constexpr qint64 kMaxFileBytes = qint64{64} * 1024 * 1024;

  explicit TFrmAddImage(QWidget* aParent = nullptr);

  // "产品图片：" and its red mark.
  QLabel* Caption = nullptr;
  QLabel* MustInput = nullptr;
  QWidget* ImageLayout = nullptr;
  QLabel* ErrorText = nullptr;
  std::array<QWidget*, kSlots> Pic{};
  std::array<QLabel*, kSlots> Im{};
  std::array<QPushButton*, kSlots> Ph{};
  std::array<QPushButton*, kSlots> BtnDel{};

  // The slots in use, 0 to 8.
  int MaxImage() const { return FMaxImage; }
  void SetMaxImage(int aValue);

  // Puts a picture into slot aIndex (0-based) with its file name or address;
  // an index past the filled slots fills the next empty one. A nil bitmap
  // leaves the picture on its way until Ui_SetLoadedImage.
  void Ui_UpdateImageList(int aIndex, const biz::IBitmap& aBitmap, const QString& aFileUrl);
  // The picture of aFileUrl arrived (nil: it cannot be shown): it goes to the
  // first filled slot of that address still waiting for its picture.
  void Ui_SetLoadedImage(const QString& aFileUrl, const biz::IBitmap& aBitmap);
  // Slot aIndex, when filled, holds aFileUrl from now on (an upload's
  // address in place of the chosen file); its picture stays.
  void Ctrl_SetFileUrl(int aIndex, const QString& aFileUrl);
  // The file names or addresses of the filled slots, in slot order.
  QStringList Ctrl_GetImageFileList() const;
  // Slot aIndex's image while the slot shows; nil otherwise.
  QLabel* Ctrl_GetImage(int aIndex) const;
  // Shows aText under the pictures (the frame grows by 20), or hides it.
  void SetErrorText(const QString& aText, bool aVisible);
  // The first slot's control takes the focus.
  void FocusFirstSlot();

 signals:
  // The pictures changed through the user.
  void Changed();

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  enum class TState { Empty, Waiting, Shown, NotShown };
  struct TEntry {
    QString FileUrl;
    QImage Image;
    TState State = TState::Empty;
  };

  // Asks for a picture file for slot aIndex and puts it there.
  void ChooseFor(int aIndex);
  void Delete(int aIndex);
  // Shows the entries: filled slots first, then one empty slot when there is
  // room; the height follows the rows shown.
  void Render();
  void ShowPicture(int aIndex);

  int FMaxImage = kSlots;
  // The filled slots, in order.
  QList<TEntry> FEntries;
};

}  // namespace ui
