/*
 * Runs a modal list of product groups and hands back the path of the chosen one. The constructor
 * builds the widgets and ties visitor, adapter, delegate and worker together; FormShow then fills
 * the list, and TDelegate turns each path into a group name. OK, Enter and a double click end the
 * dialog with mrOk, after which SelectedGroup maps the current list row back to a path. This needs
 * list rows and adapter positions to stay in the same order.
 */
#include "ui/goods/ModifyGroup.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "biz/BusinessManager.h"
#include "biz/product/ProductGroup.h"
#include "biz/product/ProductManager.h"
#include "ui/UiTexts.h"
#include "ui/goods/DialogButtons.h"
#include "ui/kit/MessageBoxPresenter.h"
#include "ui/kit/Skin.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/adapter/RowWidgets.h"

namespace ui {

using vostra::IArcObject;
using vostra::IResPath;
using vostra::MakeRef;
using vostra::Ref;

namespace {

constexpr const char* kStyleModifyGroupItems = "ModifyGroupItems";

// A group's row: its name in "textstyle".
QWidget* MakeGroupRow() {
  auto* row = new QWidget();
  row->setObjectName(kStyleModifyGroupItems);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(16, 0, 16, 0);
  auto* name = new QLabel(row);
  name->setObjectName("textstyle");
  name->setTextFormat(Qt::PlainText);
  TSkin::SetStyleLookup(name, "GoodsGroupName");
  // The list's selection shows through the row.
  name->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Clicks have to pass through the row and its label to the list below, or the list would not
  // select the item or see the double click.
  row->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(name);
  return row;
}

}  // namespace

// Fills a group's row with the group's name.
class TFrmModifyGroup::TDelegate : public TObjectAdapter::TItemDelegateBase {
 public:
  explicit TDelegate(TFrmPopupBase* aOwner) : FOwner(aOwner) {}

  // Gives false when the dialog is gone or the object is no path. A path whose group cannot be
  // found still counts as updated and shows an empty name.
  bool UpdateItem(const Ref<IArcObject>& aObject, const Ref<IAdapterItem>& aItem) override {
    const IResPath path = vostra::RefCast<vostra::TResPath>(aObject);
    if (!FOwner || !path) return false;
    const Ref<biz::IProductGroup> group = biz::BizProductManager()->GetProductGroup(path);
    const QString name =
        QString::fromStdString(group ? group->OProductGroup()->Name : std::string());
    if (QWidget* row = aItem->GetItem())
      if (auto* text = row->findChild<QLabel*>("textstyle")) text->setText(name);
    return true;
  }

  void ClearOwner() { FOwner = nullptr; }

 protected:
  ~TDelegate() override = default;

 private:
  QPointer<TFrmPopupBase> FOwner;
};

TFrmModifyGroup::TFrmModifyGroup(const Ref<vostra::IResVisitor>& aVisitor,
                                 const TFrmPosition& aPosition)
    : TGoodsDialog(aPosition) {
  setObjectName("FrmModifyGroup");
  setModal(true);
  setWindowTitle(QString::fromUtf8(kCaptionModifyGroup));
  TAdapterRowWidgets::Register(kStyleModifyGroupItems, [] { return MakeGroupRow(); });

  auto* title = new QLabel(QString::fromUtf8(kCaptionModifyGroup), Panel1);
  title->setObjectName("TitleText");
  TSkin::SetStyleLookup(title, "GoodsTitle");
  TitleLayout()->insertWidget(0, title);
  AddDragHandle(title);

  auto* body = new QWidget(Panel2);
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(24, 16, 24, 0);
  LsGroup = new QListWidget(body);
  LsGroup->setObjectName("LsGroup");
  LsGroup->setAccessibleName(QString::fromUtf8(kCaptionModifyGroup));
  TSkin::SetStyleLookup(LsGroup, "GoodsGroupList");
  LsGroup->installEventFilter(this);
  bodyLayout->addWidget(LsGroup);
  ClientLayout()->addWidget(body, 1);

  const TDialogButtons bottom =
      MakeDialogButtons(Panel2, "BtnOk", kTextButtonOk, QMargins(24, 12, 24, 16));
  BtnOk = bottom.Ok;
  BtnCancel = bottom.Cancel;
  ClientLayout()->addWidget(bottom.Bar);
  connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // Ends the dialog without the check in BtnOkClick. DoModifyGroup asks SelectedGroup afterwards
  // in any case, so a row that is not selected gives nil.
  connect(LsGroup, &QListWidget::itemDoubleClicked, this, [this] { done(mrOk); });

  FAdapter = MakeRef<TResVisitorAdapter>();
  FAdapter->SetItemType(aitCustomStyle);
  FAdapter->SetItemStyleName(QString::fromLatin1(kStyleModifyGroupItems));
  FAdapter->SetItemHeight(kRowHeight);
  FDelegate = MakeRef<TDelegate>(this);
  FAdapter->SetItemDelegate(FDelegate);
  FAdapter->SetVisitor(aVisitor, true);
  FWorker = MakeRef<TAdapterListWorker>();
  FWorker->SetListControl(LsGroup);
  FWorker->SetAdapter(FAdapter);
}

TFrmModifyGroup::~TFrmModifyGroup() {
  // Delegate and worker are reference counted and may be held elsewhere, so both are cut off from
  // the dialog and its list while these still exist.
  if (FDelegate) FDelegate->ClearOwner();
  if (FWorker) FWorker->SetListControl(nullptr);
}

IResPath TFrmModifyGroup::DoModifyGroup(const Ref<vostra::IResVisitor>& aVisitor,
                                        const TFrmPosition& aPosition) {
  // Not freed on close: the choice is read once the dialog ended.
  auto form = std::unique_ptr<TFrmModifyGroup>(new TFrmModifyGroup(aVisitor, aPosition));
  // Leaving by Cancel, Esc or the close button gives nil, the same result as mrOk without a
  // selected row.
  if (form->exec() != mrOk) return nullptr;
  return form->SelectedGroup();
}

void TFrmModifyGroup::FormShow() {
  FWorker->FillList();
  LsGroup->setFocus();
}

IResPath TFrmModifyGroup::SelectedGroup() const {
  const int row = LsGroup->currentRow();
  // A list can have a current row that is not selected, for example after Ctrl+click took the
  // selection away, so the current row alone is not enough.
  if (row < 0 || !LsGroup->currentItem() || !LsGroup->currentItem()->isSelected()) return nullptr;
  return FAdapter->GetPath(row);
}

void TFrmModifyGroup::BtnOkClick() {
  if (!SelectedGroup()) {
    TUiUtils::AlertErrorMsgDlg(kTextNoGroupChosen);
    return;
  }
  done(mrOk);
}

// Enter in the list works like the OK button, with the same check for a selection. Returning true
// ends the event here; passed on, it could also press the dialog's default button.
bool TFrmModifyGroup::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == LsGroup && aEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(aEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      BtnOkClick();
      return true;
    }
  }
  return TGoodsDialog::eventFilter(aWatched, aEvent);
}

}  // namespace ui
