/*
 * Lets the user pick, replace and delete a limited number of pictures in a grid of slots. FEntries
 * is the state: it has no gaps, and entry i belongs to slot i. Changes to the list go through
 * Render, which decides the visible slots and the height and has ShowPicture draw each slot; a
 * change inside one entry needs only ShowPicture. Choosing and deleting by the user emit Changed,
 * while calls from the program do not. An entry set without a bitmap waits until Ui_SetLoadedImage
 * settles it by its file URL.
 */
#include "ui/goods/AddImage.h"

#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "ui/UiTexts.h"
#include "ui/kit/FileChooser.h"
#include "ui/kit/Skin.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/adapter/Tags.h"

namespace ui {

namespace {

constexpr int kPictureWidth = 124;
constexpr int kPictureHeight = 88;
// The button overlaps the picture's corner: the picture spans x 0 to 123, so the button starts at
// 123 - 20 + 6 = 109 and ends at 128, five pixels past the edge.
constexpr int kDeleteSize = 20;

// Indexes count from 0 and names from 1, so "Pic" with index 0 gives "Pic1".
QString Numbered(const char* aName, int aIndex) {
  return QString::fromLatin1(aName) + QString::number(aIndex + 1);
}

// The picture of a chosen file; null when it cannot be read or decoded.
QImage ReadPicture(const QString& aFile) {
  QFile file(aFile);
  if (!file.open(QIODevice::ReadOnly) || file.size() > TFrmAddImage::kMaxFileBytes) return {};
  // Reads one byte past the limit, so a file that grew after the size check, or reports no true
  // size, is still noticed and turned down.
  const QByteArray bytes = file.read(TFrmAddImage::kMaxFileBytes + 1);
  if (bytes.size() > TFrmAddImage::kMaxFileBytes) return {};
  const biz::IBitmap bitmap =
      biz::TBitmap::CreateFromBytes(std::string_view(bytes.constData(), bytes.size()));
  return bitmap ? bitmap->Obj().Image() : QImage();
}

}  // namespace

TFrmAddImage::TFrmAddImage(QWidget* aParent) : QWidget(aParent) {
  setObjectName("FrmAddImage");
  TSkin::SetStyleLookup(this, "GoodsImageFrame");
  setFocusPolicy(Qt::NoFocus);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  auto* captionColumn = new QWidget(this);
  captionColumn->setFixedWidth(kCaptionWidth);
  auto* captionLayout = new QHBoxLayout(captionColumn);
  captionLayout->setContentsMargins(0, 6, 0, 0);
  captionLayout->setSpacing(2);
  MustInput = new QLabel(QString::fromUtf8(kTextMustInputMark), captionColumn);
  MustInput->setObjectName("MustInput");
  TSkin::SetStyleLookup(MustInput, "GoodsMustInput");
  Caption = new QLabel(QString::fromUtf8(kCaptionProductImages), captionColumn);
  Caption->setObjectName("textstyle");
  TSkin::SetStyleLookup(Caption, "GoodsCaption");
  captionLayout->addStretch(1);
  captionLayout->addWidget(MustInput, 0, Qt::AlignTop);
  captionLayout->addWidget(Caption, 0, Qt::AlignTop);
  row->addWidget(captionColumn, 0, Qt::AlignTop);
  row->addSpacing(10);

  auto* pictures = new QWidget(this);
  auto* picturesLayout = new QVBoxLayout(pictures);
  picturesLayout->setContentsMargins(0, 0, 0, 0);
  picturesLayout->setSpacing(0);
  ImageLayout = new QWidget(pictures);
  ImageLayout->setObjectName("ImageLayout");
  auto* grid = new QGridLayout(ImageLayout);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  // The slots are created once and live as long as the frame; later changes only show, hide and
  // redraw them, so the index captured by the click handlers stays right.
  for (int i = 0; i < kSlots; ++i) {
    QWidget* slot = new QWidget(ImageLayout);
    slot->setObjectName(Numbered("Pic", i));
    slot->setFixedSize(kCellWidth, kCellHeight);
    TTags::SetTag(slot, i + 1);
    Pic[i] = slot;

    Im[i] = new QLabel(slot);
    Im[i]->setObjectName(Numbered("Im", i));
    TSkin::SetStyleLookup(Im[i], "GoodsImage");
    Im[i]->setGeometry(0, (kCellHeight - kPictureHeight) / 2, kPictureWidth, kPictureHeight);
    Im[i]->setAlignment(Qt::AlignCenter);
    Im[i]->setTextFormat(Qt::PlainText);
    Im[i]->setCursor(Qt::PointingHandCursor);
    // A label takes no keyboard focus by default; without this the Space key would never reach the
    // event filter.
    Im[i]->setFocusPolicy(Qt::StrongFocus);
    // Counts from 0, unlike the slot's tag: eventFilter reads it back as the index for ChooseFor.
    TTags::SetTag(Im[i], i);
    Im[i]->installEventFilter(this);

    Ph[i] = new QPushButton(QString::fromUtf8(kTextAddImage), slot);
    Ph[i]->setObjectName(Numbered("Ph", i));
    Ph[i]->setAccessibleName(QString::fromUtf8(kCaptionChooseProductImage));
    TSkin::SetStyleLookup(Ph[i], "GoodsAddImage");
    // The add button covers the same area as the picture; ShowPicture shows just one of the two.
    Ph[i]->setGeometry(Im[i]->geometry());
    Ph[i]->setAutoDefault(false);
    connect(Ph[i], &QPushButton::clicked, this, [this, i] { ChooseFor(i); });

    BtnDel[i] = new QPushButton(QString::fromUtf8("×"), slot);
    BtnDel[i]->setObjectName(Numbered("BtnDel", i));
    BtnDel[i]->setAccessibleName(QString::fromUtf8(kTextDeleteImage));
    BtnDel[i]->setToolTip(QString::fromUtf8(kTextDeleteImage));
    TSkin::SetStyleLookup(BtnDel[i], "GoodsDeleteImage");
    BtnDel[i]->setFixedSize(kDeleteSize, kDeleteSize);
    // At the picture's top right corner, a little over its edge.
    BtnDel[i]->move(Im[i]->geometry().right() - kDeleteSize + 6, Im[i]->geometry().top() - 6);
    BtnDel[i]->setAutoDefault(false);
    connect(BtnDel[i], &QPushButton::clicked, this, [this, i] { Delete(i); });

    grid->addWidget(slot, i / kColumns, i % kColumns, Qt::AlignLeft | Qt::AlignTop);
  }
  picturesLayout->addWidget(ImageLayout, 0, Qt::AlignLeft | Qt::AlignTop);
  ErrorText = new QLabel(pictures);
  ErrorText->setObjectName("ErrorText");
  ErrorText->setTextFormat(Qt::PlainText);
  TSkin::SetStyleLookup(ErrorText, "GoodsErrorText");
  ErrorText->setFixedHeight(kErrorHeight);
  ErrorText->hide();
  picturesLayout->addWidget(ErrorText);
  picturesLayout->addStretch(1);
  row->addWidget(pictures, 1);
  Render();
}

// Values outside 0 to kSlots are clamped. Entries beyond the new limit are dropped from the end.
void TFrmAddImage::SetMaxImage(int aValue) {
  FMaxImage = std::clamp(aValue, 0, kSlots);
  while (FEntries.size() > FMaxImage) FEntries.removeLast();
  Render();
}

// Sets or replaces one entry; a null bitmap marks it as waiting. An index past the end appends, so
// no gap arises: with 2 entries, index 4 becomes entry 2. The list cannot outgrow the limit here,
// since appending needs size <= aIndex < FMaxImage.
void TFrmAddImage::Ui_UpdateImageList(int aIndex, const biz::IBitmap& aBitmap,
                                      const QString& aFileUrl) {
  if (aIndex < 0 || aIndex >= FMaxImage || aFileUrl.isEmpty()) return;
  TEntry entry;
  entry.FileUrl = aFileUrl;
  if (aBitmap) {
    entry.Image = aBitmap->Obj().Image();
    entry.State = TState::Shown;
  } else {
    entry.State = TState::Waiting;
  }
  if (aIndex < FEntries.size())
    FEntries[aIndex] = std::move(entry);
  else
    FEntries.append(std::move(entry));
  Render();
}

// Settles the first waiting entry with this URL and stops, so two waiting entries with the same
// URL need two calls. An answer for an entry replaced or deleted meanwhile finds no match and is
// ignored. A null bitmap marks the picture as not shown.
void TFrmAddImage::Ui_SetLoadedImage(const QString& aFileUrl, const biz::IBitmap& aBitmap) {
  for (int i = 0; i < FEntries.size(); ++i) {
    TEntry& entry = FEntries[i];
    if (entry.State != TState::Waiting || entry.FileUrl != aFileUrl) continue;
    if (aBitmap) {
      entry.Image = aBitmap->Obj().Image();
      entry.State = TState::Shown;
    } else {
      entry.State = TState::NotShown;
    }
    ShowPicture(i);
    return;
  }
}

// Changes only the URL and keeps picture and state. A waiting entry is from then on matched by the
// new URL.
void TFrmAddImage::Ctrl_SetFileUrl(int aIndex, const QString& aFileUrl) {
  if (aIndex < 0 || aIndex >= FEntries.size() || aFileUrl.isEmpty()) return;
  FEntries[aIndex].FileUrl = aFileUrl;
  ShowPicture(aIndex);
}

QStringList TFrmAddImage::Ctrl_GetImageFileList() const {
  QStringList files;
  // isHidden looks at the slot's own flag and not at its parents, so the list is right even before
  // the form is on screen. The URLs come from the tags that ShowPicture writes.
  for (int i = 0; i < kSlots; ++i)
    if (!Pic[i]->isHidden() && i < FEntries.size()) files << TTags::TagString(Im[i]);
  return files;
}

QLabel* TFrmAddImage::Ctrl_GetImage(int aIndex) const {
  if (aIndex < 0 || aIndex >= kSlots || Pic[aIndex]->isHidden()) return nullptr;
  return Im[aIndex];
}

void TFrmAddImage::SetErrorText(const QString& aText, bool aVisible) {
  ErrorText->setText(aText);
  ErrorText->setVisible(aVisible);
  // The frame's height includes the error line only when it is not hidden, so it is computed again
  // after the change.
  Render();
}

void TFrmAddImage::FocusFirstSlot() {
  for (int i = 0; i < kSlots; ++i) {
    if (Pic[i]->isHidden()) continue;
    // A filled slot hides its add button and an empty one its picture, so focus goes to the one
    // that shows.
    QWidget* control = i < FEntries.size() ? static_cast<QWidget*>(Im[i]) : Ph[i];
    control->setFocus(Qt::TabFocusReason);
    return;
  }
}

bool TFrmAddImage::eventFilter(QObject* aWatched, QEvent* aEvent) {
  auto* image = qobject_cast<QLabel*>(aWatched);
  if (!image) return false;
  const int index = TTags::Tag(image);
  if (aEvent->type() == QEvent::MouseButtonRelease) {
    auto* release = static_cast<QMouseEvent*>(aEvent);
    // Acts on release inside the picture, so a press that is dragged off before letting go opens
    // nothing.
    if (release->button() == Qt::LeftButton &&
        image->rect().contains(release->position().toPoint())) {
      ChooseFor(index);
      return true;
    }
  } else if (aEvent->type() == QEvent::KeyPress) {
    // A picture's slot answers Space like a button.
    if (static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Space) {
      ChooseFor(index);
      return true;
    }
  }
  return false;
}

// Asks for a file and puts it into the slot. A cancelled choice or an unreadable picture leaves
// the entries as they were and emits nothing.
void TFrmAddImage::ChooseFor(int aIndex) {
  const QString file = ChooseUserFile(this, QString::fromUtf8(kCaptionChooseProductImage),
                                      QString::fromUtf8(kFilterProductImages));
  if (file.isEmpty()) return;
  const QImage picture = ReadPicture(file);
  if (picture.isNull()) {
    TUiUtils::AlertErrorMsgDlg(kTextImageUnreadable);
    return;
  }
  TEntry entry{file, picture, TState::Shown};
  // Tested after the chooser has returned, against the entries as they are then: an existing one
  // is replaced, otherwise the picture is appended if the limit allows.
  if (aIndex < FEntries.size())
    FEntries[aIndex] = std::move(entry);
  else if (FEntries.size() < FMaxImage)
    FEntries.append(std::move(entry));
  else
    return;
  Render();
  emit Changed();
}

void TFrmAddImage::Delete(int aIndex) {
  if (aIndex < 0 || aIndex >= FEntries.size()) return;
  // The later entries move up by one slot, so all slots are drawn again and not just this one.
  FEntries.removeAt(aIndex);
  Render();
  emit Changed();
}

void TFrmAddImage::Render() {
  const int filled = static_cast<int>(FEntries.size());
  // One empty slot for adding follows the filled ones until the limit is reached: 3 filled with a
  // limit of 5 shows 4, and 5 filled shows 5.
  const int shown = std::min(filled + 1, FMaxImage);
  for (int i = 0; i < kSlots; ++i) {
    Pic[i]->setVisible(i < shown);
    ShowPicture(i);
  }
  // Rounds up to whole rows: kColumns slots take one row, kColumns + 1 take two. At least one
  // row's height remains, even with a limit of 0.
  const int rows = std::max(1, (shown + kColumns - 1) / kColumns);
  ImageLayout->setFixedHeight(rows * kCellHeight);
  setFixedHeight(rows * kCellHeight + (ErrorText->isHidden() ? 0 : kErrorHeight));
}

void TFrmAddImage::ShowPicture(int aIndex) {
  QLabel* image = Im[aIndex];
  const bool filled = aIndex < FEntries.size();
  Ph[aIndex]->setVisible(!filled);
  BtnDel[aIndex]->setVisible(filled);
  image->setVisible(filled);
  // Removes the former picture or text first, so nothing of the slot's last entry remains in
  // states that set neither.
  image->clear();
  if (!filled) {
    // The tag is emptied too, or the slot would keep the URL of a deleted entry.
    TTags::SetTagString(image, QString());
    return;
  }
  const TEntry& entry = FEntries[aIndex];
  TTags::SetTagString(image, entry.FileUrl);
  image->setToolTip(entry.FileUrl);
  switch (entry.State) {
    case TState::Shown: {
      // Scales to device pixels and then marks the pixmap with the ratio: at ratio 2 the 124 x 88
      // label gets a picture fitted into 248 x 176, which stays sharp at its normal size.
      const qreal ratio = devicePixelRatioF();
      QPixmap pixmap = QPixmap::fromImage(
          entry.Image.scaled(image->size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
      pixmap.setDevicePixelRatio(ratio);
      image->setPixmap(pixmap);
      break;
    }
    case TState::Waiting: image->setText(QString::fromUtf8(kTextImageLoading)); break;
    case TState::NotShown: image->setText(QString::fromUtf8(kTextImageNotShown)); break;
    case TState::Empty: break;
  }
}

}  // namespace ui
