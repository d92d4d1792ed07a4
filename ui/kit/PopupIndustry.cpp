/*
 * Lets the user choose an industry from two linked lists. The constructor builds the popup and
 * starts loading the left side; a listing comes back through TRefresh::ListUpdate to
 * ShowIndustries, which fills that side's list. Filling the left one selects its first row, and a
 * row change there starts the right side's refresh. Both sides share one list worker, which is
 * pointed at the right list and adapter before it fills. Popup and picker may go in either order,
 * so the picker holds its widgets through guarded pointers.
 */
#include "ui/kit/PopupIndustry.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QScreen>

#include "biz/BusinessManager.h"
#include "biz/config/ConfigManager.h"
#include "biz/typ/ResType.h"
#include "ui/kit/Skin.h"

namespace ui {

using vostra::IArcObject;
using vostra::IResVisitor;
using vostra::MakeRef;
using vostra::Ref;

// The refresh of one side. Versions count up; a result reaches the picker
// only while it is attached and the version is the current one.
class TAlertIndustry::TRefresh : public TRefreshBase {
 public:
  TRefresh(TAlertIndustry* aOwner, QListWidget* aContent, bool aLeft)
      : FOwner(aOwner), FContent(aContent), FLeft(aLeft) {}

  // FOwner is a raw pointer, so the picker's destructor has it cleared here; a refresh that ends
  // later then finds no owner to call.
  void ClearOwner() override {
    FOwner = nullptr;
    FContent = nullptr;
  }

 protected:
  int NextVersion() override { return ++FVersion; }
  // The overlay covers the list being filled.
  THudTarget GetHud() override { return FContent.data(); }

  void ListExecuting(const Ref<IArcObject>& aData, const vostra::IResPath& aPath,
                     Ref<IResVisitor>& aVisitor, vostra::PtrError aError,
                     const Ref<vostra::IListOption>& aOption,
                     const Ref<vostra::IResType>& aType) override {
    // The industry table is fetched once per program file.
    if (FLeft) {
      auto* config = biz::BizConfigManager();
      // A valid table skips the download. A failed download returns before the base listing runs,
      // as there would be no table to list.
      if (!config->CheckIndustryValid() && !config->DownloadIndustry(aError)) return;
    }
    TRefreshBase::ListExecuting(aData, aPath, aVisitor, aError, aOption, aType);
  }

  void ListUpdate(int aVersion, const Ref<IArcObject>&, const Ref<IResVisitor>& aVisitor) override {
    // With FVersion at 3, a late listing numbered 2 is dropped, so a slow answer for an earlier
    // row cannot replace the newer one.
    if (FOwner && aVersion == FVersion) FOwner->ShowIndustries(FLeft, aVisitor);
  }

 private:
  int FVersion = 0;
  TAlertIndustry* FOwner;
  QPointer<QListWidget> FContent;
  const bool FLeft;
};

TAlertIndustryPopup::TAlertIndustryPopup(QWidget* aParent)
    : QFrame(aParent, Qt::Popup | Qt::FramelessWindowHint) {
  setObjectName("AlertIndustryPopup");
  TSkin::SetStyleLookup(this, "IndustryPopup");
}

void TAlertIndustryPopup::hideEvent(QHideEvent* aEvent) {
  QFrame::hideEvent(aEvent);
  emit PopupClosed();
  // Letting go may free the picker, which then frees this popup later.
  Ref<IArcObject> owner = std::move(OwnerForRef);
}

namespace {

QListWidget* IndustryList(QWidget* aParent, const char* aName) {
  auto* list = new QListWidget(aParent);
  list->setObjectName(aName);
  list->setAccessibleName(aName);
  TSkin::SetStyleLookup(list, "IndustryListBoxst");
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return list;
}

// Below aOwner, kept on its screen.
QPoint PopupPosition(QWidget* aOwner, QSize aSize) {
  QPoint at = aOwner ? aOwner->mapToGlobal(QPoint(0, aOwner->height())) : QPoint();
  QScreen* screen = aOwner ? aOwner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return at;
  QRect area = screen->availableGeometry();
  // right() is the last column inside, hence the + 1: an area from 0 to 1919 and a width of 400
  // give 1520 as the largest x. The inner max keeps the upper bound from falling below the lower,
  // which std::clamp requires.
  at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - aSize.width() + 1)));
  at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - aSize.height() + 1)));
  return at;
}

}  // namespace

TAlertIndustry::TAlertIndustry(QWidget* aOwner, TResPathProc aPathProc)
    : FLeftAdapter(MakeRef<TResVisitorAdapter>()),
      FRightAdapter(MakeRef<TResVisitorAdapter>()),
      FWorker(MakeRef<TAdapterListWorker>()),
      FPathProc(std::move(aPathProc)) {
  // The parent is the owner's window, not the owner, so the popup outlasts the button but goes
  // with the window.
  FPopup = new TAlertIndustryPopup(aOwner ? aOwner->window() : nullptr);
  FPopup->resize(kWidth, kHeight);
  FPopup->move(PopupPosition(aOwner, FPopup->size()));

  FLeftListBox = IndustryList(FPopup, "LeftListBox");
  FLeftListBox->setFixedWidth(kLeftWidth);
  FRightListBox = IndustryList(FPopup, "RightListBox");
  auto* layout = new QHBoxLayout(FPopup);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FLeftListBox);
  layout->addWidget(FRightListBox, 1);

  for (const IResVisitorAdapter& adapter : {FLeftAdapter, FRightAdapter})
    adapter->SetItemHeight(kRowHeight);
  FLeftRefresh = MakeRef<TRefresh>(this, FLeftListBox, true);
  FRightRefresh = MakeRef<TRefresh>(this, FRightListBox, false);
  FWorker->SetListControl(FLeftListBox);
  FWorker->SetAdapter(FLeftAdapter);

  // FPopup is the context object, by which the destructor finds and cuts these connections. They
  // must exist before a listing selects the first row.
  QObject::connect(FLeftListBox, &QListWidget::currentRowChanged, FPopup,
                   [this](int aRow) { LeftListBoxChange(aRow); });
  QObject::connect(FRightListBox, &QListWidget::itemDoubleClicked, FPopup,
                   [this](QListWidgetItem*) { RightListBoxDblClick(); });

  FLeftRefresh->RefreshList(-1, nullptr, biz::BizConfigManager()->ConfigItemPathOfIndustry(),
                            biz::ResType_Industry, nullptr);
}

TAlertIndustry::~TAlertIndustry() {
  // The popup goes later: what its lists still get must not reach this picker.
  for (QListWidget* list : {FLeftListBox.data(), FRightListBox.data()})
    if (list && FPopup) QObject::disconnect(list, nullptr, FPopup, nullptr);
  FWorker->SetListControl(nullptr);
  FWorker->SetAdapter(nullptr);
  FLeftRefresh->ClearOwner();
  FRightRefresh->ClearOwner();
  // The popup may be the one letting go of the picker, inside its own event.
  if (FPopup) FPopup->deleteLater();
}

void TAlertIndustry::Show() {
  if (!FPopup) return;
  // From here the popup keeps the picker alive, so the caller may drop its own reference;
  // hideEvent ends this hold.
  FPopup->OwnerForRef = Ref<IArcObject>(static_cast<IArcObject*>(this));
  FPopup->show();
}

void TAlertIndustry::ShowIndustries(bool aLeft, const Ref<IResVisitor>& aVisitor) {
  QListWidget* list = aLeft ? FLeftListBox : FRightListBox;
  const IResVisitorAdapter& adapter = aLeft ? FLeftAdapter : FRightAdapter;
  if (!list) return;
  adapter->SetVisitor(aVisitor, true);
  FWorker->SetListControl(list);
  FWorker->SetAdapter(adapter);
  FWorker->FillList();
  // Selecting the first row raises currentRowChanged, which loads the right list. An empty left
  // listing selects nothing here.
  if (aLeft && list->count() > 0) list->setCurrentRow(0);
}

void TAlertIndustry::LeftListBoxChange(int aRow) {
  // Qt reports -1 when no row is current; no refresh is started then.
  if (aRow < 0) return;
  FRightRefresh->RefreshList(-1, nullptr, FLeftAdapter->GetPath(aRow), biz::ResType_Industry,
                             nullptr);
}

void TAlertIndustry::RightListBoxDblClick() {
  int row = FRightListBox ? FRightListBox->currentRow() : -1;
  if (row < 0) return;
  vostra::IResPath path = FRightAdapter->GetPath(row);
  if (!path) return;
  // The procedure or the popup's closing may let go of the picker.
  Ref<TAlertIndustry> self(this);
  if (FPathProc) FPathProc(path);
  // Tested again, since the procedure may have destroyed the popup. Closing leads to hideEvent,
  // which drops OwnerForRef, and self keeps the picker until the return.
  if (FPopup) FPopup->close();
}

}  // namespace ui
