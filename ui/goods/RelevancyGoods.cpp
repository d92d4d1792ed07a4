/*
 * Shows a modal dialog that lists stores with tick boxes and publishes the given products to the
 * ticked ones. Placements is the way in: it builds the form, joins visitor, adapter, worker and
 * list, and runs exec; FormShow then fills the rows. Ticks belong to the list's items, reached
 * through TShownRows, while the row widgets only show them. The publish button copies the ticked
 * paths and the product list, works through the pairs behind a progress display, reports the
 * outcome and closes the form.
 */
#include "ui/goods/RelevancyGoods.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>
#include <string>

#include "biz/BusinessManager.h"
#include "biz/platform/PlatformManager.h"
#include "biz/product/ProductManager.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/util/SafeSprintf.h"
#include "ui/UiTexts.h"
#include "ui/goods/DialogButtons.h"
#include "ui/kit/FrameBase.h"
#include "ui/kit/GoodError.h"
#include "ui/kit/MessageBoxPresenter.h"
#include "ui/kit/ProgressUtils.h"
#include "ui/kit/Skin.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/adapter/ListImpls.h"
#include "ui/kit/adapter/RowWidgets.h"
#include "ui/kit/adapter/ShownRows.h"

namespace ui {

using vostra::IArcObject;
using vostra::IResPath;
using vostra::MakeRef;
using vostra::Ref;

namespace {

constexpr const char* kStyleImageItem = "ImageItem";
constexpr const char* kElementCheck = "check";
constexpr const char* kElementPlatformName = "PlatformName";

// A store's row: its tick box, the picture of its platform kind
// ("ItemImage") and its name where the kind has no picture ("text"). A click
// anywhere on the row ticks it.
class TImageItemRow : public QWidget {
 public:
  TImageItemRow() {
    // The object names set in this constructor are how other code reaches the parts: the delegate
    // and the dialog look them up with findChild, and a renamed part would just not be found.
    setObjectName(kStyleImageItem);
    TSkin::SetStyleLookup(this, "GoodsStoreRow");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(12);
    auto* check = new QCheckBox(this);
    check->setObjectName(kElementCheck);
    // The list takes the keyboard (Space ticks its current row).
    check->setFocusPolicy(Qt::NoFocus);
    row->addWidget(check);
    auto* image = new QLabel(this);
    image->setObjectName("ItemImage");
    image->setAlignment(Qt::AlignCenter);
    row->addWidget(image);
    auto* text = new QLabel(this);
    text->setObjectName("text");
    text->setTextFormat(Qt::PlainText);
    TSkin::SetStyleLookup(text, "GoodsStoreName");
    row->addWidget(text);
    // Our own look: a small picture alone would not tell two stores apart,
    // so the store's name stands beside it.
    auto* name = new QLabel(this);
    name->setObjectName(kElementPlatformName);
    name->setTextFormat(Qt::PlainText);
    TSkin::SetStyleLookup(name, "GoodsStoreName");
    row->addWidget(name);
    row->addStretch(1);
  }

 protected:
  // A release counts only with the left button and inside the row, so a press dragged off the row
  // changes nothing. The tick box accepts its own clicks, so they do not arrive here and toggle it
  // a second time.
  void mouseReleaseEvent(QMouseEvent* aEvent) override {
    if (aEvent->button() == Qt::LeftButton && rect().contains(aEvent->position().toPoint()))
      if (auto* check = findChild<QCheckBox*>(kElementCheck)) check->toggle();
    QWidget::mouseReleaseEvent(aEvent);
  }
};

}  // namespace

// Fills the store rows: the product library's row is hidden, any other
// store shows the coloured picture of its kind, or its name.
class TFrmRelevancyGoods::TPDelegate : public TObjectAdapter::TItemDelegateBase {
 public:
  explicit TPDelegate(TFrmPopupBase* aOwner) : FOwner(aOwner) {}

  // Returns false without an owner or when aObject is not a path; the hidden library row still
  // counts as handled and returns true.
  bool UpdateItem(const Ref<IArcObject>& aObject, const Ref<IAdapterItem>& aItem) override {
    const IResPath path = vostra::RefCast<vostra::TResPath>(aObject);
    if (!FOwner || !path) return false;
    QListWidgetItem* listItem = nullptr;
    if (auto list = vostra::RefCast<TListBoxAdapterList>(aItem)) listItem = list->CurrentListItem();
    if (biz::TResPathUtils::IsQuellinPlatformPath(path)) {
      if (listItem) {
        // The row is hidden rather than removed, so row numbers keep matching the adapter's
        // positions, which CheckedPlatforms needs for GetPath(row). The loops over the rows skip
        // hidden items for the same reason.
        listItem->setHidden(true);
        listItem->setSizeHint(QSize(0, 0));
      }
      return true;
    }
    const Ref<biz::IPlatform> platform = biz::BizPlatformManager()->GetPlatform(path);
    // A path without a platform leaves name and kind empty, and the row is filled all the same.
    const std::string name = platform ? platform->OPlatform()->RealPlatformName : std::string();
    const std::string kind = platform ? platform->OPlatform()->RealPlatformId : std::string();
    aItem->SetText(QString());
    TPlatformDelegate::ShowKindPicture(aItem, kind, name, kImageWidth, false);
    if (QWidget* row = aItem->GetItem()) {
      auto* image = row->findChild<QLabel*>("ItemImage");
      if (auto* beside = row->findChild<QLabel*>(kElementPlatformName)) {
        beside->setText(QString::fromStdString(name));
        // Asks isHidden and not isVisible: a row that is not on the screen yet has no visible
        // children, though its picture is meant to show.
        beside->setVisible(image && !image->isHidden());
      }
      row->setToolTip(QString::fromStdString(name));
      row->setAccessibleName(QString::fromStdString(name));
    }
    return true;
  }

  // The form's destructor calls this because the adapter shares the delegate. The QPointer clears
  // itself only once the base destructors run; this cuts the link before that, and UpdateItem then
  // returns false.
  void ClearOwner() { FOwner = nullptr; }

 protected:
  ~TPDelegate() override = default;

 private:
  QPointer<TFrmPopupBase> FOwner;
};

TFrmRelevancyGoods::TFrmRelevancyGoods(vostra::IListResPath aProductList,
                                       const TFrmPosition& aPosition)
    : TGoodsDialog(aPosition), FProductList(std::move(aProductList)) {
  setObjectName("FrmRelevancyGoods");
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);
  setWindowTitle(QString::fromUtf8(kTextButtonPublish));
  // Registered under the same constant that FAdapter gets as its item style name below; that
  // shared name ties the list's rows to TImageItemRow.
  TAdapterRowWidgets::Register(kStyleImageItem, [] { return new TImageItemRow(); });

  auto* header = new QWidget(Panel2);
  header->setObjectName("Header");
  auto* headerLayout = new QHBoxLayout(header);
  headerLayout->setContentsMargins(24, 16, 24, 8);
  headerLayout->setSpacing(4);
  TitleText = new QLabel(QString::fromUtf8(kTextChoosePlatforms), header);
  TitleText->setObjectName("TitleText");
  TSkin::SetStyleLookup(TitleText, "GoodsDialogHeading");
  QFont big = TitleText->font();
  big.setPixelSize(28);
  TitleText->setFont(big);
  AddDragHandle(TitleText);
  headerLayout->addWidget(TitleText);
  headerLayout->addStretch(1);
  SelectedText = new QLabel(QString::fromUtf8(kTextSelectedCount), header);
  SelectedText->setObjectName("SelectedText");
  tCount = new QLabel(header);
  tCount->setObjectName("tCount");
  TSkin::SetStyleLookup(tCount, "GoodsCount");
  tCount->setAlignment(Qt::AlignCenter);
  tCount->setFixedWidth(kCountWidth);
  UnitText = new QLabel(QString::fromUtf8(kTextGoodsUnit), header);
  UnitText->setObjectName("UnitText");
  for (QLabel* label : {SelectedText, tCount, UnitText}) headerLayout->addWidget(label);
  ClientLayout()->addWidget(header);

  auto* body = new QWidget(Panel2);
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(24, 4, 24, 0);
  bodyLayout->setSpacing(8);
  ChkSelectAll = new QCheckBox(QString::fromUtf8(kTextSelectAll), body);
  ChkSelectAll->setObjectName("ChkSelectAll");
  bodyLayout->addWidget(ChkSelectAll, 0, Qt::AlignLeft);
  LSPlatform = new QListWidget(body);
  LSPlatform->setObjectName("LSPlatform");
  LSPlatform->setAccessibleName(QString::fromUtf8(kTextChoosePlatforms));
  TSkin::SetStyleLookup(LSPlatform, "GoodsStoreList");
  // The row boxes take no focus, so Space arrives at the list and eventFilter turns it into a
  // tick.
  LSPlatform->installEventFilter(this);
  bodyLayout->addWidget(LSPlatform, 1);
  ClientLayout()->addWidget(body, 1);

  const TDialogButtons bottom =
      MakeDialogButtons(Panel2, "BtnRelevancy", kTextButtonPublish, QMargins(24, 12, 24, 16));
  BtnRelevancy = bottom.Ok;
  BtnCancel = bottom.Cancel;
  ClientLayout()->addWidget(bottom.Bar);

  connect(ChkSelectAll, &QCheckBox::toggled, this, [this](bool aOn) { ChkSelectAllChange(aOn); });
  connect(BtnRelevancy, &QPushButton::clicked, this, [this] { BtnRelevancyClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

  // Adapter, delegate and worker are only created here. Placements joins them to a visitor and to
  // LSPlatform before the form runs.
  FAdapter = MakeRef<TResVisitorAdapter>();
  FAdapter->SetItemType(aitCustomStyle);
  FAdapter->SetItemStyleName(QString::fromLatin1(kStyleImageItem));
  FAdapter->SetItemHeight(kRowHeight);
  FDelegate = MakeRef<TPDelegate>(this);
  FAdapter->SetItemDelegate(FDelegate);
  FWorker = MakeRef<TAdapterListWorker>();
  // A store's check lives in its row's item, shown by the row's check box
  // while its widget is made.
  connect(TShownRows::Of(LSPlatform), &TShownRows::RowShown, this,
          [this](int aRow, QWidget* aWidget) {
            auto* check = aWidget->findChild<QCheckBox*>(kElementCheck);
            if (!check) return;
            // Bound before the signal is connected, so a change that the binding makes to the box
            // does not run RowChecked.
            TShownRows::BindCheck(LSPlatform->item(aRow), check);
            connect(check, &QCheckBox::toggled, this, [this] { RowChecked(); });
          });
}

// The delegate and the worker are reference counted and can outlive the form. Both let go of it
// here, while the child widgets still exist; those are deleted after this body.
TFrmRelevancyGoods::~TFrmRelevancyGoods() {
  if (FDelegate) FDelegate->ClearOwner();
  if (FWorker) FWorker->SetListControl(nullptr);
}

int TFrmRelevancyGoods::Placements(const vostra::IListResPath& aProductList,
                                   const TFrmPosition& aPosition,
                                   const Ref<vostra::IResVisitor>& aVisitor) {
  if (!aProductList || aProductList->Obj().empty()) return 0;
  auto* form = new TFrmRelevancyGoods(aProductList, aPosition);
  form->FAdapter->SetVisitor(aVisitor, true);
  const auto count = aProductList->Obj().size();
  form->tCount->setText(QString::number(count));
  // 99 goods keep the 30 pixel field, 100 goods widen it to 45.
  if (count > 99) form->tCount->setFixedWidth(kWideCountWidth);
  form->LSPlatform->clear();
  form->FWorker->SetListControl(form->LSPlatform);
  form->FWorker->SetAdapter(form->FAdapter);
  // The form deletes itself when it closes, so nothing may touch it after exec; only the result is
  // left.
  return form->exec();
}

// The filling waits for the form to show, when Placements has already given the worker its list
// and adapter. The focus goes to the list so that Space works at once.
void TFrmRelevancyGoods::FormShow() {
  FWorker->FillList();
  LSPlatform->setFocus();
}

// Goes from the item to its widget, so a row whose widget is not made gives null, as does row -1
// when there is no current row. Whoever needs the tick itself reads it from the item instead.
QCheckBox* TFrmRelevancyGoods::CheckOf(int aRow) const {
  QListWidgetItem* item = LSPlatform->item(aRow);
  QWidget* row = item ? LSPlatform->itemWidget(item) : nullptr;
  return row ? row->findChild<QCheckBox*>(kElementCheck) : nullptr;
}

// Reads the ticks from the items, not from the boxes, so a ticked row counts even while it has no
// widget.
std::vector<IResPath> TFrmRelevancyGoods::CheckedPlatforms() const {
  std::vector<IResPath> checked;
  for (int row = 0; row < LSPlatform->count(); ++row) {
    QListWidgetItem* item = LSPlatform->item(row);
    if (item->isHidden() || !TShownRows::IsChecked(item)) continue;
    if (IResPath path = FAdapter->GetPath(row)) checked.push_back(std::move(path));
  }
  return checked;
}

// Where SetChecked toggles a row's box, RowChecked runs in the middle of this loop. With three
// rows being ticked it finds the second still off after the first and unticks "全选", then ticks it
// again after the third. That is harmless because the loop goes by aChecked, not by the box.
void TFrmRelevancyGoods::ChkSelectAllChange(bool aChecked) {
  for (int row = 0; row < LSPlatform->count(); ++row)
    if (QListWidgetItem* item = LSPlatform->item(row); !item->isHidden())
      TShownRows::SetChecked(item, aChecked);
}

void TFrmRelevancyGoods::RowChecked() {
  // Starts false so that a list without visible rows leaves "全选" off. After that the first
  // unticked visible row decides: on, hidden, off gives false.
  bool all = false;
  for (int row = 0; row < LSPlatform->count(); ++row) {
    QListWidgetItem* item = LSPlatform->item(row);
    if (item->isHidden()) continue;
    all = TShownRows::IsChecked(item);
    if (!all) break;
  }
  // Without the blocker, unticking one row would switch "全选" off, and its handler would then
  // untick all the others.
  const QSignalBlocker quiet(ChkSelectAll);
  ChkSelectAll->setChecked(all);
}

bool TFrmRelevancyGoods::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == LSPlatform && aEvent->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Space) {
    if (QCheckBox* check = CheckOf(LSPlatform->currentRow())) check->toggle();
    // Space is swallowed even when the current row has no box, so the list never handles the key
    // itself.
    return true;
  }
  return TGoodsDialog::eventFilter(aWatched, aEvent);
}

namespace {

// What the publishing found: the error of every pair that failed, in order.
class TPublished : public vostra::TArcObject {
 public:
  std::vector<Ref<vostra::IError>> Failures;

 protected:
  ~TPublished() override = default;
};

}  // namespace

void TFrmRelevancyGoods::BtnRelevancyClick() {
  // The paths are copied before the work starts, so the background step reads neither the list nor
  // the form.
  const std::vector<IResPath> stores = CheckedPlatforms();
  if (stores.empty()) {
    TUiUtils::AlertErrorMsgDlg(kTextNoPlatformChosen);
    return;
  }
  auto published = MakeRef<TPublished>();
  std::vector<IResPath> products = FProductList->Obj();
  TProgressUtils::ProgressHud(
      THudTarget(this), kTextSavingGoods, false, nullptr, nullptr,
      [published, products, stores](const Ref<IProgressHud>&, const Ref<IUiQueue>&) {
        for (const IResPath& product : products) {
          for (const IResPath& store : stores) {
            // Each pair gets a fresh error, and a failure does not stop the loops: 3 products and
            // 2 stores make 6 calls, and one refused pair leaves one entry in Failures.
            Ref<vostra::IError> error;
            if (!biz::BizProductManager()->PlatformAddProduct(product, store, &error))
              published->Failures.push_back(error);
          }
        }
      },
      [self = QPointer<TFrmRelevancyGoods>(this), published](const Ref<IProgressHud>&, bool) {
        // The single errors come first, then one closing message, which gives the number of failed
        // pairs if there were any.
        for (const Ref<vostra::IError>& error : published->Failures)
          TUiUtils::AlertSysErrorMsgDlg(error, elStreamline);
        if (published->Failures.empty())
          TUiUtils::AlertInformationMsgDlg(kTextPublished);
        else
          TUiUtils::AlertErrorMsgDlg(vostra::SafeSprintf(
              kFormatPublishFailed, static_cast<int>(published->Failures.size())));
        // The form may be gone by the time the messages are done, hence the QPointer. The result
        // is mrOk after failures too.
        if (self) self->done(mrOk);
      });
}

}  // namespace ui
