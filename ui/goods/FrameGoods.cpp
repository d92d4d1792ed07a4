/*
 * Runs the goods page: platform expanders with their product groups at the left, the goods with
 * toolbar and page bar at the right. Init lists the platforms, opening an expander lists its
 * groups, choosing a group lists its goods, and ShowPage fills the list and the page buttons from
 * the visitor that comes back. One group list widget moves between the expanders, and one list
 * worker serves both expanders and groups, so each use sets them up anew. Signals are blocked
 * where the code changes a selection or check and the usual reaction is not wanted.
 */
#include "ui/goods/FrameGoods.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "biz/BusinessManager.h"
#include "biz/config/ConfigManager.h"
#include "biz/platform/PlatformManager.h"
#include "biz/product/ListProductOption.h"
#include "biz/product/ProductManager.h"
#include "biz/realplatform/RealPlatformManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/core/ParseNumber.h"
#include "framework/error/Error.h"
#include "framework/manager/ResourceManager.h"
#include "framework/util/SafeSprintf.h"
#include "ui/UiTexts.h"
#include "ui/core/PageWindow.h"
#include "ui/goods/ModifyGroup.h"
#include "ui/goods/MyExpander.h"
#include "ui/goods/NewGoods.h"
#include "ui/goods/RelevancyGoods.h"
#include "ui/kit/GoodError.h"
#include "ui/kit/GoodsRow.h"
#include "ui/kit/GroupRow.h"
#include "ui/kit/MessageBoxPresenter.h"
#include "ui/kit/NoPlatformPanel.h"
#include "ui/kit/ProductState.h"
#include "ui/kit/ProgressUtils.h"
#include "ui/kit/Skin.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/adapter/ShownRows.h"
#include "ui/kit/adapter/Tags.h"

namespace ui {

using vostra::IArcObject;
using vostra::IResPath;
using vostra::MakeRef;
using vostra::Ref;

namespace {

constexpr const char* kStyleGroupExpander = "GroupExpander";
// Second argument of GetProductRule when the platform is a distribution store; otherwise an empty
// string is passed there.
constexpr const char* kDistributionClass = "!!!!";
// The rows of the group list; the mark shows whether a store group is
// published.
constexpr TGroupRowStyle kGroupRowStyle{.Name = "DefaultItems",
                                        .Row = "DefaultItems",
                                        .Text = "GroupName",
                                        .Edit = "GroupNameEdit",
                                        .Delete = "GroupDelete",
                                        .Mark = "GroupMark"};
// Marks a row added for a new group, which has no group yet.
constexpr int kNewGroupRole = Qt::UserRole + 77;

// The path is first resolved to its real platform's path, since that is what the Fenxiao test
// looks at. A null path answers false before the manager is asked.
bool IsDistributionStore(const IResPath& aPlatform) {
  return aPlatform && biz::TResPathUtils::IsFenxiaoPlatformPath(
                          biz::BizRealPlatformManager()->RealPlatformPathByPath(aPlatform));
}

// -1 stands for no platform and for an id that is not an integer. UpdateItem passes it on to
// GetPlatformImage and falls back to the name when no picture comes back.
int PlatformKind(const Ref<biz::IPlatform>& aPlatform) {
  if (!aPlatform) return -1;
  return vostra::ParseInteger<int>(aPlatform->OPlatform()->RealPlatformId).value_or(-1);
}

// The platform expanders: the library's expanded with its name and the
// button that adds a group, the stores' collapsed with the white picture of
// their kind, or their name when the kind has none.
class TExpanderDelegate : public TObjectAdapter::TItemDelegateBase {
 public:
  // The owner is held as a QPointer, which turns null when the frame is destroyed, so a delegate
  // that outlives the frame does not keep a dangling pointer.
  explicit TExpanderDelegate(TFreGoods* aOwner) : FOwner(aOwner) {}

  bool DescribeItem(const Ref<IArcObject>&, TAdapterItemClass& aItemClass, int& aItemHeight,
                    QString& aItemStyleName, TAdapterItemType& aItemType) override {
    aItemClass = TAdapterItemClass::Of<TMyExpander>();
    // Holds the place of an expander not made yet: a collapsed one's.
    aItemHeight = TMyExpander::kHeaderHeight;
    aItemStyleName = QString::fromLatin1(kStyleGroupExpander);
    aItemType = aitCustomStyle;
    return true;
  }

  // Wires the expander's callbacks to the frame, then dresses it as library or store. It returns
  // true even when the widget or the path is of another kind; such an item is left as it is.
  bool UpdateItem(const Ref<IArcObject>& aObject, const Ref<IAdapterItem>& aItem) override {
    auto* expander = qobject_cast<TMyExpander*>(aItem->GetItem());
    const IResPath path = vostra::RefCast<vostra::TResPath>(aObject);
    if (!FOwner || !expander || !path) return true;
    QPointer<TFreGoods> owner = FOwner;
    expander->OnExpandedChanged = [owner](TMyExpander* aSender) {
      if (owner) owner->OnExpanderChanged(aSender);
    };
    expander->OnClick = [owner](TMyExpander* aSender) {
      if (owner) owner->OnExpanderOnClick(aSender);
    };
    const Ref<biz::IPlatform> platform = biz::BizPlatformManager()->GetPlatform(path);
    const QString name =
        platform ? QString::fromStdString(platform->OPlatform()->RealPlatformName) : QString();
    expander->Layout1->setAccessibleName(name);
    if (biz::TResPathUtils::IsQuellinPlatformPath(path)) {
      expander->Image->hide();
      expander->Text->setText(name);
      expander->BtnGroupAdd->show();
      // An expander may be updated more than once. Without dropping the earlier connection, one
      // click on the add button would call OnAddGroupClick once per update. The two callbacks
      // above need no such step, as assigning them replaces the old ones.
      QObject::disconnect(expander->BtnGroupAdd, nullptr, nullptr, nullptr);
      QObject::connect(expander->BtnGroupAdd, &QPushButton::clicked, expander, [owner] {
        if (owner) owner->OnAddGroupClick();
      });
      expander->SetExpanded(true, false);
      return true;
    }
    expander->SetExpanded(false, false);
    const QPixmap icon = TUiUtils::GetPlatformImage(PlatformKind(platform), true);
    if (icon.isNull()) {
      expander->Image->hide();
      expander->Text->setText(name);
    } else {
      expander->Image->setPixmap(icon);
      expander->Image->show();
      expander->Text->clear();
    }
    return true;
  }

 protected:
  ~TExpanderDelegate() override = default;

 private:
  QPointer<TFreGoods> FOwner;
};

// The product groups: the library's lower, a store's higher, with the
// marks of the built-in groups of goods to be changed and of listed goods.
class TGroupDelegate : public TObjectAdapter::TItemDelegateBase {
 public:
  explicit TGroupDelegate(TGroupType aGroupType) : FGroupType(aGroupType) {}

  bool DescribeItem(const Ref<IArcObject>&, TAdapterItemClass& aItemClass, int& aItemHeight,
                    QString& aItemStyleName, TAdapterItemType& aItemType) override {
    // No widget class is named: the style name is the one the frame's constructor gave to
    // TGroupRow::Register. Library rows use the same kLibraryGroupHeight that OnAddGroupClick
    // gives a new row, so old and new rows are equally high.
    aItemClass = TAdapterItemClass();
    aItemHeight =
        FGroupType == gtLibrary ? TFreGoods::kLibraryGroupHeight : TFreGoods::kStoreGroupHeight;
    aItemStyleName = QString::fromUtf8(kGroupRowStyle.Name);
    aItemType = aitCustomStyle;
    return true;
  }

  bool UpdateItem(const Ref<IArcObject>& aObject, const Ref<IAdapterItem>& aItem) override {
    auto* row = qobject_cast<TGroupRow*>(aItem->GetItem());
    const IResPath path = vostra::RefCast<vostra::TResPath>(aObject);
    if (!row || !path) return true;
    const Ref<biz::IProductGroup> group = biz::BizProductManager()->GetProductGroup(path);
    row->Text()->setText(group ? QString::fromStdString(group->OProductGroup()->Name) : QString());
    // The two built-in store groups get mark styles of their own, tested in this order; other
    // groups keep the default mark of kGroupRowStyle.
    const char* mark = biz::TResPathUtils::IsToBeDeployedProductGroupPath(path) ? "Modified"
                       : biz::TResPathUtils::IsHasDeployedProductGroupPath(path)
                           ? "Complete"
                           : kGroupRowStyle.Mark;
    TSkin::Restyle(row->Mark(), mark);
    // The has-deployed group is inset by 12 above and below. The others get 0 explicitly, so a row
    // updated for another group does not keep the old margin.
    const int margin = biz::TResPathUtils::IsHasDeployedProductGroupPath(path) ? 12 : 0;
    row->Mark()->setContentsMargins(0, margin, 0, margin);
    return true;
  }

 protected:
  ~TGroupDelegate() override = default;

 private:
  TGroupType FGroupType;
};

}  // namespace

// The order of the steps matters. ClientPanel gets its layout before the Build methods that add to
// aParent->layout(), and those run from top to bottom because they append their parts. The
// refreshers and the goods worker are set up last, as they take the finished widgets.
TFreGoods::TFreGoods(QWidget* aParent)
    : TFreBase(aParent),
      FPlatformAdapter(MakeRef<TResVisitorAdapter>()),
      FGroupAdapter(MakeRef<TResVisitorAdapter>()),
      FGoodsAdapter(MakeRef<TResVisitorAdapter>()),
      FAdapterListWorker(MakeRef<TAdapterListWorker>()),
      FGoodsWorker(MakeRef<TAdapterListWorker>()) {
  setObjectName("FreGoods");
  TGoodsRow::Register();
  TGroupRow::Register(kGroupRowStyle);
  BuildLeftPanel();
  auto* client = new QVBoxLayout(ClientPanel);
  client->setContentsMargins(12, 0, 0, 0);
  client->setSpacing(0);
  BuildToolbar(ClientPanel);
  BuildHeader(ClientPanel);
  BuildGoods(ClientPanel);
  BuildPageBar(ClientPanel);
  BuildPlatformPopup();

  FPlatformAdapter->SetItemType(aitCustomStyle);
  FPlatformAdapter->SetItemStyleName(QString::fromLatin1(kStyleGroupExpander));
  FPlatformAdapter->SetItemHeight(kExpanderHeight);

  FGroupRefresh = MakeRef<TListRefresh>(LeftPanel);
  // The lookup half of a refresh: it puts a visitor into the data object, of platforms or of one
  // platform's product groups depending on IsPlatform. ShowGroups reads it from there in the
  // update callback below.
  FGroupRefresh->SetNormalExecuting([](const Ref<IArcObject>& aData, vostra::PtrError aError) {
    auto data = vostra::RefCast<TGoodsRefreshData>(aData);
    if (!data) {
      vostra::TError::SetErrorResult(false, aError, vostra::TError::Make(vostra::ecParamError));
      return;
    }
    // Without a path no visitor is set, and ShowGroups then leaves the page as it is.
    if (!data->Path()) return;
    if (data->IsPlatform()) {
      data->SetVisitor(
          biz::BizResourceManager()->List(data->Path(), biz::ResType_Platform, nullptr, aError));
    } else {
      data->SetVisitor(biz::BizResourceManager()->List(
          biz::BizProductManager()->ProductGroupFolderPath(data->Path()), biz::ResType_ProductGroup,
          nullptr, aError));
    }
  });
  FGroupRefresh->SetNormalUpdate([this](int, const Ref<IArcObject>& aData) {
    if (auto data = vostra::RefCast<TGoodsRefreshData>(aData)) ShowGroups(data);
  });
  FGoodsRefresh = MakeRef<TListRefresh>(Layout4);
  // A new listing and a change of page both end in ShowPage, which rebuilds the rows and the page
  // bar from the visitor.
  FGoodsRefresh->SetListUpdate(
      [this](const Ref<vostra::IResVisitor>& aVisitor) { ShowPage(aVisitor); });
  FGoodsRefresh->SetPageUpdate(
      [this](int, const Ref<IArcObject>&, const Ref<vostra::IResVisitor>& aVisitor) {
        ShowPage(aVisitor);
      });
  // The goods list stays bound to a worker of its own, whereas FAdapterListWorker is pointed at
  // the expanders and the group list in turn.
  FGoodsWorker->SetListControl(LSGoods);
  FGoodsWorker->SetAdapter(FGoodsAdapter);
  // Each goods row gets its check box at the left when its widget is made.
  connect(TShownRows::Of(LSGoods), &TShownRows::RowShown, this,
          [this](int aRow, QWidget* aWidget) { AddRowCheck(aRow, aWidget); });
}

// The child widgets are deleted after this body, by the QWidget destructor, while workers,
// adapters and delegates are reference-counted and may be held elsewhere. The links to the frame
// and its lists are therefore cut here first. FGroupAdapter keeps its delegate, which has no
// pointer to the frame.
TFreGoods::~TFreGoods() {
  FAdapterListWorker->SetListControl(nullptr);
  FAdapterListWorker->SetAdapter(nullptr);
  FGoodsWorker->SetListControl(nullptr);
  FGoodsWorker->SetAdapter(nullptr);
  if (FGoodsDelegate) FGoodsDelegate->ClearOwner();
  FGoodsAdapter->SetItemDelegate(nullptr);
  FPlatformAdapter->SetItemDelegate(nullptr);
  FGroupRefresh->ClearOwner();
  FGoodsRefresh->ClearOwner();
}

// --- the form ----------------------------------------------------------------

void TFreGoods::BuildLeftPanel() {
  // Two lists share the panel: the scroll area with the platform expanders, and LsGroup, which
  // starts hidden here and later moves into the open expander (MoveGroupListTo).
  LeftPanel->setFixedWidth(kLeftWidth);
  auto* left = new QVBoxLayout(LeftPanel);
  left->setContentsMargins(0, 0, 0, 0);
  VertScrollBox1 = new QScrollArea(LeftPanel);
  VertScrollBox1->setObjectName("VertScrollBox1");
  VertScrollBox1->setFrameShape(QFrame::NoFrame);
  VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  VertScrollBox1->setWidgetResizable(true);
  TSkin::SetStyleLookup(VertScrollBox1, "GoodsPlatforms");
  // A trader's hundreds of stores: their expanders are made as they come
  // near the view.
  TShownRows::Of(VertScrollBox1);
  left->addWidget(VertScrollBox1);
  LsGroup = new QListWidget(LeftPanel);
  LsGroup->setObjectName("LsGroup");
  LsGroup->setAccessibleName(QString::fromUtf8(kTextGoodsGroupListName));
  LsGroup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // No vertical scroll bar: FitExpanderToGroups makes the expander tall enough for the rows, and
  // the surrounding scroll area does the scrolling.
  LsGroup->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TSkin::SetStyleLookup(LsGroup, "GoodsGroups");
  LsGroup->hide();
  left->addWidget(LsGroup);
  // A change of the current row made by code arrives here as well. Code that must not list goods
  // blocks LsGroup's signals first.
  connect(LsGroup, &QListWidget::currentRowChanged, this, [this] { LsGroupChange(); });
  connect(LsGroup, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* aItem) { LsGroupDblClick(aItem); });
}

void TFreGoods::BuildToolbar(QWidget* aParent) {
  TopPanel = new QWidget(aParent);
  TopPanel->setObjectName("TopPanel");
  TopPanel->setFixedHeight(37);
  auto* bar = new QHBoxLayout(TopPanel);
  bar->setContentsMargins(0, 4, 0, 4);
  bar->setSpacing(8);
  BtnAdd = TSkin::StyledButton(TopPanel, "BtnAdd", kTextAddProduct, "DefaultRedButton");
  BtnAdd->setMinimumSize(88, 28);
  connect(BtnAdd, &QPushButton::clicked, this, [this] { BtnAddClick(); });
  bar->addWidget(BtnAdd);
  // Button points at the frame's member that the loop fills in, so one table drives the creation,
  // tagging and wiring of the buttons.
  struct TActionButton {
    QPushButton** Button;
    const char* Name;
    const char* Text;
    int Tag;
  };
  const TActionButton actions[] = {
      {&BtnEdit, "BtnEdit", kTextGoodsEdit, acEdit},
      {&BtnDelete, "BtnDelete", kTextGoodsDelete, acDelete},
      {&BtnRelevancyGoods, "BtnRelevancyGoods", kTextButtonPublish, acPublish},
      {&BtnGoodsToGroup, "BtnGoodsToGroup", kTextGoodsToGroup, acGroup},
      {&BtnGoodsUpShelf, "BtnGoodsUpShelf", kTextGoodsUpShelf, acUpShelf},
      {&BtnGoodsDownShelf, "BtnGoodsDownShelf", kTextGoodsDownShelf, acDownShelf},
  };
  for (const TActionButton& action : actions) {
    QPushButton* button =
        TSkin::StyledButton(TopPanel, action.Name, action.Text, "DefaultWhiteButton");
    TTags::SetTag(button, action.Tag);
    button->setMinimumSize(64, 28);
    // The six buttons share one handler and differ by tag. The tag is copied into the lambda
    // because the table is a local that ends with this method.
    connect(button, &QPushButton::clicked, this,
            [this, tag = action.Tag] { BtnGoodsDownShelfClick(tag); });
    bar->addWidget(button);
    *action.Button = button;
  }
  bar->addStretch(1);
  aParent->layout()->addWidget(TopPanel);
}

void TFreGoods::BuildHeader(QWidget* aParent) {
  auto* header = new QWidget(aParent);
  header->setObjectName("GoodsHeader");
  header->setAttribute(Qt::WA_StyledBackground);
  TSkin::SetStyleLookup(header, "StoreGoodsTitles");
  auto* titles = new QHBoxLayout(header);
  // Margins, spacing and the column widths below come from TGoodsRow, so the titles follow the
  // measures of the rows under them.
  titles->setContentsMargins(TGoodsRow::kMargin, 8, TGoodsRow::kMargin, 8);
  titles->setSpacing(TGoodsRow::kSpacing);
  ChkSelectAll = new QCheckBox(QString::fromUtf8(kTextSelectAll), header);
  ChkSelectAll->setObjectName("ChkSelectAll");
  connect(ChkSelectAll, &QCheckBox::toggled, this, [this] { ChkSelectAllChange(); });
  titles->addWidget(ChkSelectAll);
  HeaderName = TSkin::StyledLabel(header, kTextHeaderName, "StoreGoodsTitle", "HeaderName");
  titles->addWidget(HeaderName, 1);
  Text3 = TSkin::StyledLabel(header, kTextCreateTime, "StoreGoodsTitle", "Text3");
  Text4 = TSkin::StyledLabel(header, kTextOwnGroup, "StoreGoodsTitle", "Text4");
  Text5 = TSkin::StyledLabel(header, kTextOwnPlatform, "StoreGoodsTitle", "Text5");
  Text1 = TSkin::StyledLabel(header, kTextDownShelfTime, "StoreGoodsTitle", "Text1");
  for (QLabel* title : {Text3, Text4, Text5, Text1}) {
    title->setFixedWidth(title == Text4 ? TGoodsRow::kStateWidth : TGoodsRow::kDateWidth);
    title->setAlignment(Qt::AlignCenter);
    titles->addWidget(title);
  }
  Text1->hide();
  aParent->layout()->addWidget(header);
}

void TFreGoods::BuildGoods(QWidget* aParent) {
  Layout4 = new QWidget(aParent);
  Layout4->setObjectName("Layout4");
  // The list and the empty panel share one grid cell, so NoProduct covers the list's area and
  // ShowPage has just its visibility to switch.
  auto* stack = new QGridLayout(Layout4);
  stack->setContentsMargins(0, 0, 0, 0);
  LSGoods = new QListWidget(Layout4);
  LSGoods->setObjectName("LSGoods");
  LSGoods->setAccessibleName(QString::fromUtf8(kTextGoodsListName));
  LSGoods->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TSkin::SetStyleLookup(LSGoods, "StoreGoodsList");
  LSGoods->installEventFilter(this);
  connect(LSGoods, &QListWidget::itemDoubleClicked, this, [this] { LSGoodsDblClick(); });
  stack->addWidget(LSGoods, 0, 0);

  auto* empty = new TNoPlatformPanel(Layout4, {.ObjectName = "NoProduct",
                                               .Title = kTextNoProduct,
                                               .Hint = kTextNoProductHint,
                                               .LinkName = "Text8"});
  NoProduct = empty;
  Text8 = empty->Link();
  connect(Text8, &QPushButton::clicked, this, [this] { Text8Click(); });
  BtnBuyPlatform = empty->AddButton("BtnBuyPlatform", kTextAddProduct, "DefaultRedButton");
  connect(BtnBuyPlatform, &QPushButton::clicked, this, [this] { BtnBuyPlatformClick(); });
  NoProduct->hide();
  stack->addWidget(NoProduct, 0, 0);
  aParent->layout()->addWidget(Layout4);
  // The goods area takes the height that the other parts leave. The cast relies on the constructor
  // having given ClientPanel a QVBoxLayout.
  static_cast<QVBoxLayout*>(aParent->layout())->setStretchFactor(Layout4, 1);
}

void TFreGoods::BuildPageBar(QWidget* aParent) {
  Panel1 = new QWidget(aParent);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(67);
  auto* bar = new QHBoxLayout(Panel1);
  bar->setContentsMargins(0, 0, 0, 0);
  bar->setSpacing(6);
  bar->addStretch(1);
  // Makes one arrow, stores it in the member behind aButton and wires it. Where an arrow leads is
  // not fixed here: ShowPageButtons writes the target page into its tag.
  auto arrow = [this, bar](QPushButton** aButton, const char* aName, const char* aText) {
    *aButton = TSkin::StyledButton(Panel1, aName, aText, "BtnPage");
    (*aButton)->setFixedSize(kPageButtonSize, kPageButtonSize);
    connect(*aButton, &QPushButton::clicked, this,
            [this, button = *aButton] { BtnFirstClick(button); });
    bar->addWidget(*aButton);
  };
  arrow(&BtnFirst, "BtnFirst", "«");
  arrow(&BtnLeft, "BtnLeft", "‹");
  Panel3 = new QWidget(Panel1);
  Panel3->setObjectName("Panel3");
  auto* numbers = new QHBoxLayout(Panel3);
  numbers->setContentsMargins(0, 0, 0, 0);
  numbers->setSpacing(0);
  bar->addWidget(Panel3);
  arrow(&BtnRight, "BtnRight", "›");
  arrow(&BtnLast, "BtnLast", "»");
  bar->addSpacing(12);
  bar->addWidget(TSkin::StyledLabel(Panel1, kTextGoToPage, "GoodsCaption"));
  EdtPage = new QLineEdit(Panel1);
  EdtPage->setObjectName("EdtPage");
  EdtPage->setFixedWidth(48);
  EdtPage->setAccessibleName(QString::fromUtf8(kTextGoToPage));
  TSkin::SetStyleLookup(EdtPage, "EnterEdit");
  connect(EdtPage, &QLineEdit::returnPressed, this, [this] { BtnGoClick(); });
  bar->addWidget(EdtPage);
  BtnGo = TSkin::StyledButton(Panel1, "BtnGo", kTextGo, "DefaultWhiteButton");
  connect(BtnGo, &QPushButton::clicked, this, [this] { BtnGoClick(); });
  bar->addWidget(BtnGo);
  bar->addStretch(1);
  aParent->layout()->addWidget(Panel1);
  // Comes last because it works on Panel3, the four arrows and EdtPage, which have to exist by
  // now.
  ClearPageButtons();
}

void TFreGoods::BuildPlatformPopup() {
  // Qt::Popup makes the frame a window of its own that closes on a click outside, so no code here
  // hides it.
  PopupPlatform = new QFrame(this, Qt::Popup);
  PopupPlatform->setObjectName("PopupPlatform");
  auto* layout = new QVBoxLayout(PopupPlatform);
  // These margins are the 2 pixels that OnPlatformImageClick adds to the popup's height.
  layout->setContentsMargins(1, 1, 1, 1);
  Platforms = new QListWidget(PopupPlatform);
  Platforms->setObjectName("Platforms");
  TSkin::SetStyleLookup(Platforms, "IndustryListBoxst");
  Platforms->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(Platforms);
}

// --- platforms and groups --------------------------------------------------------

void TFreGoods::Init(const IResPath& aPath) {
  // Starts the page over for aPath: what was shown and remembered is dropped first, then the
  // platforms are asked for, and ShowPlatforms takes up the answer.
  FResPath = biz::BizPlatformManager()->PlatformFolderPath(aPath);
  ClearPageButtons();
  // The group list goes back to the panel before its expander goes.
  MoveGroupListTo(nullptr);
  FAddGroupListBoxItem = nullptr;
  {
    // Clearing a list that has a current row changes that row, and LsGroupChange would react in
    // the middle of the reset.
    const QSignalBlocker block(LsGroup);
    FGroupAdapter->SetVisitor(nullptr, false);
    LsGroup->clear();
  }
  ClearGoods();
  FProductVisitor = nullptr;
  FPlatformVisitor = nullptr;
  FGroupVisitor = nullptr;
  FPreviousGroupIndex = -1;
  FPreviousGoodsIndex = -1;
  FPlatformAdapter->SetVisitor(nullptr, true);
  // FAdapterListWorker may still point at the group list from the last ShowGroups, so control and
  // adapter are both set before the fill.
  FAdapterListWorker->SetListControl(VertScrollBox1);
  FAdapterListWorker->SetAdapter(FPlatformAdapter);
  FAdapterListWorker->FillList();
  // True marks a request for platforms. The group type has no effect here, as ShowGroups returns
  // for platforms before reading it.
  FGroupRefresh->RefreshNormal(-1, MakeRef<TGoodsRefreshData>(FResPath, true, gtLibrary));
}

void TFreGoods::OnExit() {
  // Blocked, so ChkSelectAllChange does not run and the checks of the rows stay as they are.
  const QSignalBlocker block(ChkSelectAll);
  ChkSelectAll->setChecked(false);
}

void TFreGoods::ShowGroups(const Ref<TGoodsRefreshData>& aData) {
  if (!aData->Visitor()) return;
  if (aData->IsPlatform()) {
    ShowPlatforms(aData->Visitor());
    return;
  }
  // Kept because LsGroupDblClick allows renaming in the library's groups alone.
  FGroupType = aData->GroupType();
  FGroupAdapter->SetItemDelegate(MakeRef<TGroupDelegate>(FGroupType));
  FGroupAdapter->SetVisitor(aData->Visitor(), false);
  {
    // The fill replaces the rows, so the pointer to a row under edit is dropped first, and
    // LsGroupChange must not run while the rows are incomplete.
    const QSignalBlocker block(LsGroup);
    FAddGroupListBoxItem = nullptr;
    FAdapterListWorker->SetListControl(LsGroup);
    FAdapterListWorker->SetAdapter(FGroupAdapter);
    FAdapterListWorker->FillList();
    // Through the view, so that the list does not choose its first row
    // when it takes the focus (as it does when an overlay over it goes).
    LsGroup->setCurrentIndex(QModelIndex());
  }
  FPreviousGroupIndex = -1;
  // A store opens with its first group chosen: the blocker is gone by now, so setCurrentRow runs
  // LsGroupChange, which lists the goods. The library chooses none, since its expander shows the
  // goods of the whole library, and its visitor is kept for the dialogs that are given the groups.
  if (FGroupType == gtStore) {
    if (LsGroup->count() > 0) LsGroup->setCurrentRow(0);
  } else {
    FGroupVisitor = aData->Visitor();
  }
  FitExpanderToGroups();
}

void TFreGoods::ShowPlatforms(const Ref<vostra::IResVisitor>& aVisitor) {
  FPlatformVisitor = aVisitor;
  FPlatformAdapter->SetItemDelegate(MakeRef<TExpanderDelegate>(this));
  FPlatformAdapter->SetVisitor(aVisitor, true);
  FAdapterListWorker->SetListControl(VertScrollBox1);
  FAdapterListWorker->SetAdapter(FPlatformAdapter);
  FAdapterListWorker->FillList();
  // The first row is the library. Its click handler lists the goods and makes sure the expander is
  // open, which OnExpanderChanged requires before it moves the group list in and lists the groups.
  if (TMyExpander* first = Expander(0)) {
    OnExpanderOnClick(first);
    OnExpanderChanged(first);
  }
}

TMyExpander* TFreGoods::Expander(int aRow) const {
  return qobject_cast<TMyExpander*>(TShownRows::Of(VertScrollBox1)->RowWidget(aRow));
}

QList<TMyExpander*> TFreGoods::MadeExpanders() const {
  // Walks the layout rather than the adapter, because expanders are made as they come near the
  // view. A place holder fails the cast and is skipped, and without content or layout the result
  // is empty.
  QList<TMyExpander*> made;
  QWidget* content = VertScrollBox1->widget();
  QLayout* rows = content ? content->layout() : nullptr;
  for (int row = 0; rows && row < rows->count(); ++row)
    if (auto* expander = qobject_cast<TMyExpander*>(rows->itemAt(row)->widget())) made << expander;
  return made;
}

void TFreGoods::OnExpanderChanged(TMyExpander* aSender) {
  // Only an opening counts; a collapse must not move the group list or start a listing.
  if (!aSender || !aSender->IsExpanded()) return;
  // Opening one expander closes the others. Stores without a widget need nothing, as UpdateItem
  // makes them collapsed.
  for (TMyExpander* expander : MadeExpanders())
    if (expander != aSender) expander->SetExpanded(false, false);
  if (TMyExpander* first = Expander(0)) first->BtnGroupAdd->setVisible(first->IsExpanded());
  // The list arrives with the groups of the former platform. It is emptied right after, so they do
  // not stand under the new one until ShowGroups fills it.
  MoveGroupListTo(aSender);
  {
    const QSignalBlocker block(LsGroup);
    FAddGroupListBoxItem = nullptr;
    FGroupAdapter->SetVisitor(nullptr, false);
    LsGroup->clear();
  }
  // An expander's tag is its row in the platform adapter, and 0 is the library. For a store,
  // tmToBeDeployed hides the four switched buttons until LsGroupChange knows the chosen group.
  const int tag = TTags::Tag(aSender);
  SetToolbarMode(tag == 0 ? tmLibrary : tmToBeDeployed);
  ListGroups(FPlatformAdapter->GetPath(tag), tag == 0 ? gtLibrary : gtStore);
}

void TFreGoods::OnExpanderOnClick(TMyExpander* aSender) {
  if (!aSender) return;
  // A click on the library shows its goods across groups, so the group selection goes, and with it
  // the delete button of the row that had it. A store's goods come through the group that
  // ShowGroups chooses.
  if (TTags::Tag(aSender) == 0) {
    SetTitles(ttLibrary);
    if (QListWidgetItem* chosen = LsGroup->currentItem())
      UI_SetVisibleForDeleteGroupButton(chosen, false);
    {
      const QSignalBlocker block(LsGroup);
      LsGroup->setCurrentRow(-1);
    }
    FPreviousGroupIndex = -1;
    const IResPath library = LibraryPath();
    // The delegate is replaced before the listing starts, so that the answer is drawn by the
    // library's rule.
    UseGoodsDelegate(ptQuellin, TUiUtils::GetProductRule(library, std::string()));
    ListGoods(library, nullptr);
  }
  if (!aSender->IsExpanded()) aSender->SetExpanded(true);
  const QSignalBlocker block(ChkSelectAll);
  ChkSelectAll->setChecked(false);
}

void TFreGoods::MoveGroupListTo(TMyExpander* aExpander) {
  // LsGroup can sit in one expander at a time, so a former holder gives it up first.
  for (TMyExpander* expander : MadeExpanders())
    if (expander != aExpander && expander->Content() == LsGroup) expander->SetContent(nullptr);
  if (aExpander) {
    aExpander->SetContent(LsGroup);
    LsGroup->show();
  } else if (LsGroup->parentWidget() != LeftPanel) {
    // With no expander to go to, the list returns to LeftPanel, hidden. Left inside an expander it
    // would be deleted along with it, since Qt deletes a widget's children.
    LsGroup->hide();
    LeftPanel->layout()->addWidget(LsGroup);
  }
}

void TFreGoods::FitExpanderToGroups() {
  for (TMyExpander* expander : MadeExpanders()) {
    if (expander->Content() != LsGroup) continue;
    // Adds up the heights of the rows, then the header and the frame at top and bottom. Three rows
    // of 40 with a header of 36 and a frame of 1 would give 120 + 36 + 2 = 158.
    int rows = 0;
    for (int i = 0; i < LsGroup->count(); ++i) rows += LsGroup->sizeHintForRow(i);
    expander->SetExpandedHeight(rows + expander->CollapsedHeight() + 2 * LsGroup->frameWidth());
  }
}

void TFreGoods::ListGroups(const IResPath& aPlatform, TGroupType aGroupType) {
  if (!aPlatform) return;
  FGroupRefresh->RefreshNormal(-1, MakeRef<TGoodsRefreshData>(aPlatform, false, aGroupType));
}

IResPath TFreGoods::LibraryPath() const { return FPlatformAdapter->GetPath(0); }

IResPath TFreGoods::GroupPath(int aRow) const {
  // List rows and adapter entries share their index. A row added by OnAddGroupClick comes last and
  // has no entry, so it answers null, as does a row out of range, for which item() is null.
  QListWidgetItem* item = LsGroup->item(aRow);
  if (!item || item->data(kNewGroupRole).toBool()) return nullptr;
  return FGroupAdapter->GetPath(aRow);
}

IResPath TFreGoods::SelectedGroupPath() const { return GroupPath(LsGroup->currentRow()); }

void TFreGoods::LsGroupChange() {
  // Lists the goods of the chosen group and sets titles, row delegate and toolbar to match. F5
  // calls it directly as well.
  const int row = LsGroup->currentRow();
  if (row < 0) return;
  // While a name is being edited the selection is held on that row. Another choice is put back,
  // with signals blocked so that it does not come round here again, and the goods stay.
  if (FAddGroupListBoxItem) {
    if (LsGroup->currentItem() != FAddGroupListBoxItem) {
      const QSignalBlocker block(LsGroup);
      LsGroup->setCurrentItem(FAddGroupListBoxItem);
    }
    return;
  }
  // The old goods go at once, so they are not seen under the new group while its listing runs.
  ClearGoods();
  // FPreviousGroupIndex is -1 after a reset; item() then gives null and there is nothing to hide.
  if (QListWidgetItem* previous = LsGroup->item(FPreviousGroupIndex))
    UI_SetVisibleForDeleteGroupButton(previous, false);
  const IResPath group = GroupPath(row);
  const IResPath platform = group ? biz::TResPathUtils::PlatformPath(group) : nullptr;
  if (!platform) return;
  const bool distribution = IsDistributionStore(platform);
  const Ref<biz::IProductRule> rule =
      TUiUtils::GetProductRule(platform, distribution ? kDistributionClass : std::string());
  if (biz::TResPathUtils::IsQuellinPlatformPath(platform)) {
    SetTitles(ttLibrary);
    UseGoodsDelegate(ptQuellin, rule);
    SetToolbarMode(tmLibrary);
    auto* groupRow = GroupRowOf(LsGroup->item(row));
    // The none group gets no delete button, just as LsGroupDblClick refuses to rename it, and
    // neither does a row whose name is being edited.
    if (groupRow && !biz::TResPathUtils::IsNoneProductGroupPath(group) &&
        !groupRow->IsNameEditOpen()) {
      groupRow->DeleteGroupLayout()->show();
      // The same row can come through here repeatedly, by F5 for one. With the earlier connection
      // left in place, one click would run DeleteGroup, and ask the user, several times.
      QObject::disconnect(groupRow, &TGroupRow::DeleteClicked, this, nullptr);
      connect(groupRow, &TGroupRow::DeleteClicked, this,
              [this, item = LsGroup->item(row)] { DeleteGroup(item); });
    }
  } else {
    // In a store the to-be-deployed group differs from the rest in titles, row delegate and
    // toolbar alike. Among the other groups, a distribution store differs by its titles and by the
    // rule fetched above.
    const bool toBeDeployed = biz::TResPathUtils::IsToBeDeployedProductGroupPath(group);
    SetTitles(toBeDeployed ? ttToBeDeployed : distribution ? ttDistributionListed : ttListed);
    UseGoodsDelegate(toBeDeployed ? ptPlatFormToBeDeployed : ptPlatform, rule);
    SetToolbarMode(toBeDeployed ? tmToBeDeployed : tmStoreGroup);
  }
  ListGoods(platform, group);
  // Remembered so that the next change knows whose delete button to hide.
  FPreviousGroupIndex = row;
  const QSignalBlocker block(ChkSelectAll);
  ChkSelectAll->setChecked(false);
}

void TFreGoods::SetToolbarMode(TToolbarMode aMode) {
  // Publishing and grouping belong to library goods, the two shelf buttons to a store's other
  // groups. tmToBeDeployed matches neither test, so it hides all four. Adding, editing and
  // deleting stay visible in every mode.
  BtnRelevancyGoods->setVisible(aMode == tmLibrary);
  BtnGoodsToGroup->setVisible(aMode == tmLibrary);
  BtnGoodsUpShelf->setVisible(aMode == tmStoreGroup);
  BtnGoodsDownShelf->setVisible(aMode == tmStoreGroup);
}

void TFreGoods::SetTitles(TTitles aTitles) {
  // The same title labels change meaning with the mode. Text3, for example, names the shelf time
  // for listed goods, the supply time in a distribution store and the creation time otherwise.
  const bool library = aTitles == ttLibrary;
  Text3->setText(QString::fromUtf8(aTitles == ttListed               ? kTextUpShelfTime
                                   : aTitles == ttDistributionListed ? kTextSupplyTime
                                                                     : kTextCreateTime));
  Text4->setText(QString::fromUtf8(library ? kTextOwnGroup : kTextGoodsState));
  Text5->setText(QString::fromUtf8(library ? kTextOwnPlatform : kTextGoodsOrigin));
  Text1->setVisible(aTitles == ttListed || aTitles == ttDistributionListed);
}

// --- the goods page --------------------------------------------------------------

void TFreGoods::UseGoodsDelegate(TProductType aType, const Ref<biz::IProductRule>& aRule) {
  // The adapter still holds the old delegate at this point, so it is cut off from the frame before
  // the new one takes its place.
  if (FGoodsDelegate) FGoodsDelegate->ClearOwner();
  QPointer<TFreGoods> self = this;
  FGoodsDelegate = MakeRef<TGoodsDelegate>(this, aType, aRule, [self](QObject* aSender) {
    if (self) self->OnPlatformImageClick(aSender);
  });
  FGoodsAdapter->SetItemDelegate(FGoodsDelegate);
}

void TFreGoods::ListGoods(const IResPath& aPlatform, const IResPath& aGroup) {
  if (!aPlatform) return;
  // A null group asks for the goods of the whole platform, as the click on the library does. The
  // answer arrives in ShowPage, in pages of kPageSize.
  FGoodsRefresh->RefreshList(-1, nullptr, biz::BizProductManager()->ProductFolderPath(aPlatform),
                             biz::ResType_Product,
                             MakeRef<biz::TListProductOption>(aGroup, std::string(), kPageSize));
}

void TFreGoods::ClearGoods() {
  // A null visitor leaves the adapter empty, and filling from it removes the rows. NoProduct is
  // hidden too: the list is waiting, not known to be empty.
  FGoodsAdapter->SetVisitor(nullptr, false);
  FGoodsWorker->FillList();
  NoProduct->hide();
}

void TFreGoods::ShowPage(const Ref<vostra::IResVisitor>& aVisitor) {
  // The visitor is also kept in FProductVisitor, because the page buttons and the page edit ask it
  // for further pages.
  ShowPageButtons(aVisitor);
  FProductVisitor = aVisitor;
  FGoodsAdapter->SetVisitor(aVisitor, false);
  FGoodsWorker->FillList();
  const bool empty = LSGoods->count() == 0;
  NoProduct->setVisible(empty);
  // A current row lets the edit button work without a prior click on a product, since EditSelected
  // goes by the current row.
  if (!empty) LSGoods->setCurrentRow(0);
  FPreviousGoodsIndex = empty ? -1 : 0;
}

void TFreGoods::ClearPageButtons() {
  QLayout* numbers = Panel3->layout();
  // Takes out spacers and buttons alike. takeAt hands the layout item over to the caller, so it is
  // deleted here, while the button it refers to goes separately.
  while (QLayoutItem* entry = numbers->takeAt(0)) {
    if (QWidget* button = entry->widget()) {
      // Hidden now and deleted later by the event loop, so that a number button is not destroyed
      // while its own click is being handled.
      button->hide();
      button->deleteLater();
    }
    delete entry;
  }
  Panel3->setFixedWidth(0);
  for (QPushButton* arrow : {BtnFirst, BtnLeft, BtnRight, BtnLast}) arrow->setEnabled(false);
  EdtPage->clear();
}

void TFreGoods::ShowPageButtons(const Ref<vostra::IResVisitor>& aVisitor) {
  ClearPageButtons();
  if (!aVisitor) return;
  // Pages count from 0, and the labels from 1. A window with FirstNumber 5 and NumberCount 3 gives
  // buttons tagged 5, 6 and 7 and labelled 6, 7 and 8. The tags of the arrows are target pages
  // too.
  const TPageWindow bar = PageWindowOf(aVisitor->TotalPage(), aVisitor->CurrPage());
  TTags::SetTag(BtnFirst, bar.FirstTag);
  TTags::SetTag(BtnLeft, bar.LeftTag);
  TTags::SetTag(BtnRight, bar.RightTag);
  TTags::SetTag(BtnLast, bar.LastTag);
  BtnFirst->setEnabled(bar.FirstEnabled);
  BtnLeft->setEnabled(bar.LeftEnabled);
  BtnRight->setEnabled(bar.RightEnabled);
  BtnLast->setEnabled(bar.LastEnabled);
  auto* numbers = static_cast<QHBoxLayout*>(Panel3->layout());
  for (int page = bar.FirstNumber; page < bar.FirstNumber + bar.NumberCount; ++page) {
    auto* button = new QPushButton(QString::number(page + 1), Panel3);
    button->setObjectName("BtnPage");
    TSkin::SetStyleLookup(button, "BtnPage");
    // Checkable and auto-exclusive together make the buttons of Panel3 behave like radio buttons,
    // with the shown page pressed.
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setFixedSize(kPageButtonSize, kPageButtonSize);
    TTags::SetTag(button, page);
    button->setChecked(page == aVisitor->CurrPage());
    numbers->addSpacing(13);
    numbers->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, button] { OnPageBtnClick(button); });
  }
  Panel3->setFixedWidth(bar.PanelWidth);
}

QList<QPushButton*> TFreGoods::PageButtons() const {
  QList<QPushButton*> buttons;
  // The layout holds a spacer before each number; its widget() is null, so the cast leaves it out.
  QLayout* numbers = Panel3->layout();
  for (int i = 0; i < numbers->count(); ++i)
    if (auto* button = qobject_cast<QPushButton*>(numbers->itemAt(i)->widget()))
      if (!button->isHidden()) buttons << button;
  return buttons;
}

void TFreGoods::AddRowCheck(int aRow, QWidget* aWidget) {
  // A row widget that already has its check, or has no box layout to put one into, is left alone.
  auto* layout = qobject_cast<QBoxLayout*>(aWidget->layout());
  QListWidgetItem* item = LSGoods->item(aRow);
  if (!layout || !item || aWidget->findChild<QCheckBox*>("RowCheck")) return;
  auto* check = new QCheckBox(aWidget);
  check->setObjectName("RowCheck");
  check->setAccessibleName(QString::fromUtf8(kTextSelectAll));
  layout->insertWidget(0, check);
  // The row keeps its check when its widget goes and comes back.
  TShownRows::BindCheck(item, check);
  // LSGoodsChangeCheck reads the states kept on the items, not the boxes, so the box is bound to
  // its item before this connection is made.
  connect(check, &QCheckBox::toggled, this, [this] { LSGoodsChangeCheck(); });
}

QList<QCheckBox*> TFreGoods::RowChecks() const {
  QList<QCheckBox*> checks;
  // One entry per row, so an index stays a row number; a row without a widget at the moment gives
  // null.
  for (int row = 0; row < LSGoods->count(); ++row) {
    QWidget* widget = LSGoods->itemWidget(LSGoods->item(row));
    checks << (widget ? widget->findChild<QCheckBox*>("RowCheck") : nullptr);
  }
  return checks;
}

void TFreGoods::OnPageBtnClick(QPushButton* aSender) {
  // The tag is the page. A press on the button of the shown page also arrives here, and does not
  // fetch it again.
  if (!FProductVisitor || TTags::Tag(aSender) == FProductVisitor->CurrPage()) return;
  FGoodsRefresh->RefreshPage(-1, nullptr, TTags::Tag(aSender), FProductVisitor);
}

void TFreGoods::BtnFirstClick(QPushButton* aSender) {
  // Serves the four arrows. Which one was pressed does not matter, as ShowPageButtons left the
  // page to go to in its tag.
  if (!FProductVisitor) return;
  FGoodsRefresh->RefreshPage(-1, nullptr, TTags::Tag(aSender), FProductVisitor);
}

void TFreGoods::BtnGoClick() {
  if (!FProductVisitor) return;
  // Yields a page index or nothing; with nothing, the user gets a message and the shown page
  // stays.
  const std::optional<int> page =
      PageOfTypedNumber(EdtPage->text().toStdString(), FProductVisitor->TotalPage());
  if (!page) {
    TUiUtils::AlertErrorMsgDlg(kTextWrongPageNumber);
    return;
  }
  FGoodsRefresh->RefreshPage(-1, nullptr, *page, FProductVisitor);
}

void TFreGoods::ChkSelectAllChange() {
  // Goes through the items, not the row widgets, so rows without a widget are checked too.
  // CheckedPaths reads the same states.
  const bool checked = ChkSelectAll->isChecked();
  for (int row = 0; row < LSGoods->count(); ++row)
    TShownRows::SetChecked(LSGoods->item(row), checked);
}

void TFreGoods::LSGoodsChangeCheck() {
  // An empty list counts as not all checked. The blocker matters: if one of three checked rows is
  // cleared, the select-all box goes off, and unblocked that would make ChkSelectAllChange clear
  // the other two as well.
  bool all = LSGoods->count() > 0;
  for (int row = 0; all && row < LSGoods->count(); ++row)
    all = TShownRows::IsChecked(LSGoods->item(row));
  const QSignalBlocker block(ChkSelectAll);
  ChkSelectAll->setChecked(all);
}

void TFreGoods::ReloadProducts(const IResPath& aGroup) {
  // Lists the given group anew, else the chosen group, else the whole library. The select-all box
  // is cleared silently, as the rows are about to be replaced.
  const QSignalBlocker block(ChkSelectAll);
  ChkSelectAll->setChecked(false);
  if (aGroup) {
    ListGoods(biz::TResPathUtils::PlatformPath(aGroup), aGroup);
    return;
  }
  if (const IResPath group = SelectedGroupPath()) {
    ListGoods(biz::TResPathUtils::PlatformPath(group), group);
    return;
  }
  ListGoods(LibraryPath(), nullptr);
}

bool TFreGoods::eventFilter(QObject* aWatched, QEvent* aEvent) {
  // F5 repeats the choice of the current group and is consumed here; other events go on to the
  // base class.
  if (aWatched == LSGoods && aEvent->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_F5) {
    LsGroupChange();
    return true;
  }
  return TFreBase::eventFilter(aWatched, aEvent);
}

// --- actions ---------------------------------------------------------------------

TFrmPosition TFreGoods::DialogPosition() const {
  // Places a dialog over the goods area. With the window at 100,50, a left panel 200 wide and a
  // client panel of 800 by 600, the result is X 300, Y 122, width 821 and height 620.
  const QRect window = this->window()->geometry();
  TFrmPosition position;
  position.X = static_cast<int>(std::lround(window.left() + LeftPanel->width()));
  position.Y = static_cast<int>(std::lround(window.top() + 72));
  position.Width = ClientPanel->width() + 21;
  position.Height = ClientPanel->height() + 20;
  return position;
}

vostra::IListResPath TFreGoods::CheckedPaths(int aAction) const {
  // Collects the checked goods the action may be applied to and silently leaves out the rest. The
  // tag of an item is the product state that the cases compare.
  auto paths = vostra::MakeListResPath(0);
  for (int row = 0; row < LSGoods->count(); ++row) {
    if (!TShownRows::IsChecked(LSGoods->item(row))) continue;
    const int state = TTags::Tag(LSGoods->item(row));
    bool allowed = true;
    switch (aAction) {
      // Listed, newly listed and under-review goods are kept from deletion. The two shelf actions
      // accept separate sets of states, while publishing and grouping take goods in any state.
      case acDelete:
        allowed = state != psListed && state != psNewlyListed && state != psListingReview;
        break;
      case acUpShelf:
        allowed = state == psDelisted || state == psNotListed || state == psNewlyAdded;
        break;
      case acDownShelf: allowed = state == psListed || state == psNewlyListed; break;
      default: break;
    }
    if (!allowed) continue;
    if (IResPath path = FGoodsAdapter->GetPath(row)) paths->Obj().push_back(path);
  }
  return paths;
}

void TFreGoods::BtnGoodsDownShelfClick(int aTag) {
  // Handles the six tagged buttons. Editing goes by the current row, the others by the checks,
  // hence the early return.
  if (aTag == acEdit) {
    EditSelected();
    return;
  }
  const vostra::IListResPath paths = CheckedPaths(aTag);
  if (paths->Obj().empty()) {
    // Reached when nothing is checked and also when the state of the checked goods rules them out.
    // Deleting and putting on the shelf share the last state text; the other three actions have
    // their own.
    const char* state = aTag == acPublish     ? kTextStateIncomplete
                        : aTag == acGroup     ? kTextStateGrouping
                        : aTag == acDownShelf ? kTextStateNotListed
                                              : kTextStateListing;
    const char* action = aTag == acDelete    ? kTextGoodsDelete
                         : aTag == acPublish ? kTextButtonPublish
                         : aTag == acGroup   ? kTextGoodsToGroup
                         : aTag == acUpShelf ? kTextGoodsUpShelf
                                             : kTextGoodsDownShelf;
    TUiUtils::AlertErrorMsgDlg(vostra::SafeSprintf(kFormatNoProductForAction, state, action));
    return;
  }
  switch (aTag) {
    case acDelete: DeleteGoods(paths); break;
    case acPublish: {
      TFrmRelevancyGoods::Placements(paths, DialogPosition(), FPlatformVisitor);
      const QSignalBlocker block(ChkSelectAll);
      ChkSelectAll->setChecked(false);
      break;
    }
    case acGroup: MoveGoodsToGroup(paths); break;
    case acUpShelf:
    case acDownShelf: Putaway(paths, aTag == acUpShelf); break;
    default: break;
  }
}

void TFreGoods::EditSelected() {
  const int row = LSGoods->currentRow();
  // Without a current row there is no path and so no product, and one message covers these cases
  // alike.
  const IResPath path = row >= 0 ? FGoodsAdapter->GetPath(row) : nullptr;
  const Ref<biz::IProduct> product = path ? biz::BizProductManager()->GetProduct(path) : nullptr;
  if (!product) {
    TUiUtils::AlertErrorMsgDlg(kTextNoProductToEdit);
    return;
  }
  const biz::TStringDictionary& values = product->OProduct()->Propertys;
  // The state comes from the product's properties here, not from the row's tag. A value that is
  // not an integer does not hold up the edit; the three states refused below are those
  // CheckedPaths keeps from deletion.
  if (const std::optional<int> state = vostra::ParseInteger<int>(values.ValueOf("productState"))) {
    if (*state == psListed || *state == psNewlyListed || *state == psListingReview) {
      QString name = QString::fromStdString(values.ValueOf("productName"));
      // Keeps the message short: a name of 50 characters stays whole, while one of 51 becomes its
      // first 49 plus three dots, 52 in all.
      if (name.size() > 50) name = name.left(49) + QStringLiteral("...");
      TUiUtils::AlertErrorMsgDlg(name.toStdString() + (*state == psListingReview
                                                           ? kTextReviewingNoEdit
                                                           : kTextListedNoEdit));
      return;
    }
  }
  // The platform is looked up two steps above the product's path. If a step is missing, the dialog
  // gets an empty platform name.
  const IResPath store = path->Parent() ? path->Parent()->Parent() : nullptr;
  const Ref<biz::IPlatform> platform =
      store ? biz::BizPlatformManager()->GetPlatform(store) : nullptr;
  const std::string platformName = platform ? platform->OPlatform()->RealPlatformName : "";
  if (TfrmNewGoods::DoEdit(path, SelectedGroupPath(), product, FGroupVisitor, DialogPosition(),
                           platformName) == mrOk)
    ReloadProducts();
}

void TFreGoods::LSGoodsDblClick() { EditSelected(); }

void TFreGoods::DeleteGoods(const vostra::IListResPath& aPaths) {
  if (TUiUtils::AlertConfirmationMsgDlg(kTextAskDeleteGoods, mbtYesNO) != mrYes) return;
  // Result and error live in shared pointers held by both lambdas, so they remain valid even if
  // the work or its completion runs after this method has returned.
  auto error = std::make_shared<Ref<vostra::IError>>();
  auto done = std::make_shared<bool>(false);
  TUiUtils::ProgressHud(
      LSGoods, kTextDeletingGoods,
      [aPaths, error, done] { *done = biz::BizProductManager()->DeleteProducts(aPaths, &*error); },
      [self = QPointer<TFreGoods>(this), error, done] {
        // The messages need no frame, so they appear even if the page has gone meanwhile; the
        // reload is made only while self is alive.
        if (!*done) {
          TUiUtils::AlertSysErrorMsgDlg(*error, elStreamline);
          return;
        }
        TUiUtils::AlertInformationMsgDlg(kTextDeleteDone);
        if (self) self->ReloadProducts();
      });
}

void TFreGoods::MoveGoodsToGroup(const vostra::IListResPath& aPaths) {
  // Null means there is no group to move to, and the goods stay where they are.
  const IResPath group = TFrmModifyGroup::DoModifyGroup(FGroupVisitor, DialogPosition());
  if (!group) return;
  auto error = std::make_shared<Ref<vostra::IError>>();
  auto done = std::make_shared<bool>(false);
  TUiUtils::ProgressHud(
      this, kTextUpdatingGroup,
      [aPaths, group, error, done] {
        *done = biz::BizProductManager()->SetupProductGroup(aPaths, group, &*error);
      },
      [self = QPointer<TFreGoods>(this), error, done] {
        if (!*done) {
          TUiUtils::AlertSysErrorMsgDlg(*error, elStreamline);
          return;
        }
        if (self) self->ReloadProducts();
      });
}

void TFreGoods::Putaway(const vostra::IListResPath& aPaths, bool aPutOn) {
  // The word differs for a distribution store and goes into both the progress text and the failure
  // message. It is fixed now, from the group selected when the work starts.
  const std::string word =
      IsDistributionStore(biz::TResPathUtils::PlatformPath(SelectedGroupPath())) ? kTextWordSupply
                                                                                 : kTextWordUpShelf;
  struct TResult {
    vostra::IListResPath Failed;
    Ref<vostra::IError> Error;
  };
  auto result = std::make_shared<TResult>();
  TUiUtils::ProgressHud(
      LSGoods, aPutOn ? word + kTextWorking : std::string(kTextTakingDown),
      [aPaths, aPutOn, result] {
        biz::BizProductManager()->ProductPutawayOpertion(aPaths, aPutOn, result->Failed,
                                                         &result->Error);
      },
      [self = QPointer<TFreGoods>(this), result, aPutOn, word] {
        // Without a Failed list there is nothing to report. The goods are listed again either way,
        // because some may have changed state although others failed.
        if (result->Failed) {
          const int count = static_cast<int>(result->Failed->Obj().size());
          const std::string reason = TUiUtils::GoodStringOfError(result->Error, elDetails);
          TUiUtils::AlertErrorMsgDlg(
              aPutOn ? vostra::SafeSprintf(kFormatPutawayFailed, count, word, reason)
                     : vostra::SafeSprintf(kFormatTakeDownFailed, count, reason));
        }
        if (self) self->ReloadProducts();
      });
}

void TFreGoods::BtnAddClick() {
  // Until the platforms have arrived there is no library to add to, and the button does nothing.
  if (!FPlatformVisitor || !LibraryPath()) return;
  if (TfrmNewGoods::DoNew(LibraryPath(), SelectedGroupPath(), FGroupVisitor, DialogPosition()) ==
      mrOk)
    ReloadProducts();
}

void TFreGoods::BtnBuyPlatformClick() { BtnAddClick(); }

void TFreGoods::Text8Click() {
  // The address is fetched in the work step and opened in the completion step. Neither lambda uses
  // the frame, so neither captures it; an empty address opens nothing.
  auto link = std::make_shared<std::string>();
  TUiUtils::ProgressHud(
      this, std::string(),
      [link] { *link = biz::BizConfigManager()->GetCommonCustomerServiceUrl(); },
      [link] {
        if (!link->empty()) TUiUtils::OpenUrl(*link);
      });
}

void TFreGoods::OnPlatformImageClick(QObject* aSender) {
  auto* picture = qobject_cast<QWidget*>(aSender);
  if (!picture) return;
  Platforms->clear();
  // The picture's tag string lists platform kinds separated by commas. "3, 7,x" gives rows for 3
  // and 7: the blank is trimmed, and x is skipped as it is no integer.
  for (const QString& entry : TTags::TagString(picture).split(QLatin1Char(','))) {
    const std::optional<int> kind = vostra::ParseInteger<int>(entry.trimmed().toStdString());
    if (!kind) continue;
    auto* item = new QListWidgetItem(Platforms);
    item->setSizeHint(QSize(0, kPlatformRowHeight));
    const QPixmap icon = TUiUtils::GetPlatformImage(*kind, false);
    auto* label = new QLabel();
    label->setAlignment(Qt::AlignCenter);
    if (!icon.isNull()) label->setPixmap(icon);
    Platforms->setItemWidget(item, label);
  }
  if (Platforms->count() == 0) return;
  // The height is that of the rows plus the layout's margins of 1 at top and bottom plus the
  // list's frame twice, so the rows fit with the vertical scroll bar turned off.
  PopupPlatform->setFixedSize(picture->width() + 60, Platforms->count() * kPlatformRowHeight + 2 +
                                                         2 * Platforms->frameWidth());
  // Opens directly below the picture. A popup is a top-level window, so it needs global
  // coordinates.
  PopupPlatform->move(picture->mapToGlobal(QPoint(0, picture->height())));
  PopupPlatform->show();
}

// --- library groups --------------------------------------------------------------

void TFreGoods::OnAddGroupClick() {
  TMyExpander* library = Expander(0);
  // One edit at a time: FAddGroupListBoxItem is set while a name is being edited, be it a new
  // group's or an old one's.
  if (!library || !library->IsExpanded() || FAddGroupListBoxItem) return;
  auto* item = new QListWidgetItem();
  item->setSizeHint(QSize(0, kLibraryGroupHeight));
  // Tells GroupPath and CommitNameEdit that this row has no entry in the adapter.
  item->setData(kNewGroupRole, true);
  LsGroup->addItem(item);
  auto* row = new TGroupRow(kGroupRowStyle);
  LsGroup->setItemWidget(item, row);
  {
    // The new row becomes current without a listing, so the goods of the former choice stay in
    // view.
    const QSignalBlocker block(LsGroup);
    LsGroup->setCurrentItem(item);
  }
  FAddGroupListBoxItem = item;
  OpenNameEdit(item, QString());
  FitExpanderToGroups();
}

void TFreGoods::LsGroupDblClick(QListWidgetItem* aItem) {
  if (!aItem || FAddGroupListBoxItem || FGroupType != gtLibrary) return;
  const IResPath group = GroupPath(LsGroup->row(aItem));
  if (!group || biz::TResPathUtils::IsNoneProductGroupPath(group)) return;
  // Marks a row being renamed just like a new one. From here on LsGroupChange holds the selection
  // on it until the edit ends.
  FAddGroupListBoxItem = aItem;
  auto* row = GroupRowOf(aItem);
  OpenNameEdit(aItem, row ? row->Text()->text() : QString());
}

TGroupRow* TFreGoods::GroupRowOf(QListWidgetItem* aItem) const {
  return qobject_cast<TGroupRow*>(TShownRows::Of(LsGroup)->RowWidget(aItem));
}

void TFreGoods::OpenNameEdit(QListWidgetItem* aItem, const QString& aName) {
  auto* row = GroupRowOf(aItem);
  if (!row) return;
  row->DeleteGroupLayout()->hide();
  // A row can be edited several times, and connections left from earlier edits would each call for
  // another commit.
  QObject::disconnect(row, &TGroupRow::NameEditKey, this, nullptr);
  QObject::disconnect(row, &TGroupRow::NameEditLeft, this, nullptr);
  // The list takes the focus back, and leaving the edit commits it.
  connect(row, &TGroupRow::NameEditKey, this, [this] { LsGroup->setFocus(); });
  // A key reaches the commit by way of the lost focus, as a click elsewhere does; NameEditEnd
  // later tells how the edit ended.
  connect(row, &TGroupRow::NameEditLeft, this, [this, row] {
    // After the event: committing may remove the row with its edit.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<TFreGoods>(this), row = QPointer<TGroupRow>(row)] {
          // By now the frame, the row or the edit may be gone. The item is searched for by its row
          // widget rather than captured, since the list may have been filled again meanwhile.
          if (!self || !row || !row->IsNameEditOpen()) return;
          for (int i = 0; i < self->LsGroup->count(); ++i) {
            QListWidgetItem* entry = self->LsGroup->item(i);
            if (self->LsGroup->itemWidget(entry) == row) self->CommitNameEdit(entry);
          }
        },
        Qt::QueuedConnection);
  });
  row->OpenNameEdit(aName, QString::fromUtf8(kTextEnterGroupName), kGroupNameMaxLength);
}

void TFreGoods::RemoveNewGroupRow(QListWidgetItem* aItem) {
  // Cleared first: with the pointer still set, LsGroupChange would try to bring the selection back
  // to the row being removed.
  FAddGroupListBoxItem = nullptr;
  // takeItem passes the item to the caller, so it has to be deleted here.
  delete LsGroup->takeItem(LsGroup->row(aItem));
  if (LsGroup->count() > 0) LsGroup->setCurrentRow(LsGroup->count() - 1);
  FitExpanderToGroups();
}

void TFreGoods::CommitNameEdit(QListWidgetItem* aItem) {
  auto* row = GroupRowOf(aItem);
  // While the name is saved, leaving the edit ends nothing.
  if (!row || !row->IsNameEditOpen() || row->EditName()->isReadOnly()) return;
  // Decides between dropping, closing and saving. A new group is saved if its name is confirmed
  // and not empty, and otherwise its row is removed. An existing group must also have a name that
  // differs from the shown one; otherwise the edit closes and the old name stays.
  const TGroupRow::TEditEnd state = row->NameEditEnd();
  const bool isNew = aItem->data(kNewGroupRole).toBool();
  const QString text = row->EditName()->text().trimmed();
  auto closeEdit = [row] { row->CloseNameEdit(); };
  if (state == TGroupRow::eeCancelled ||
      (isNew && (text.isEmpty() || state != TGroupRow::eeConfirmed))) {
    // A new row whose edit closes without a confirmed name is no group.
    if (isNew) {
      RemoveNewGroupRow(aItem);
    } else {
      closeEdit();
      // Releases the selection. A way out of the edit that left this pointer set would keep the
      // user from choosing another group.
      FAddGroupListBoxItem = nullptr;
    }
    return;
  }
  if (state != TGroupRow::eeConfirmed || text.isEmpty() || text == row->Text()->text().trimmed()) {
    closeEdit();
    FAddGroupListBoxItem = nullptr;
    return;
  }
  const IResPath library = LibraryPath();
  // A new group is saved under the library's group folder, a renamed one under its own path.
  const IResPath target = isNew ? biz::BizProductManager()->ProductGroupFolderPath(library)
                                : GroupPath(LsGroup->row(aItem));
  const Ref<biz::IProductGroup> group = isNew ? biz::BizProductManager()->CreateProductGroup()
                                              : biz::BizProductManager()->GetProductGroup(target);
  if (!target || !group) {
    closeEdit();
    FAddGroupListBoxItem = nullptr;
    return;
  }
  group->OProductGroup()->Name = row->EditName()->text().toStdString();
  // The edit stays, untouchable, until the answer.
  row->EditName()->setReadOnly(true);
  auto error = std::make_shared<Ref<vostra::IError>>();
  auto done = std::make_shared<bool>(false);
  TUiUtils::ProgressHud(
      LeftPanel, std::string(),
      [target, group, error, done] {
        *done = biz::BizProductManager()->SaveProductGroup(target, group, &*error);
      },
      [self = QPointer<TFreGoods>(this), row = QPointer<TGroupRow>(row), aItem, error, done,
       library] {
        if (!self) return;
        if (row) row->EditName()->setReadOnly(false);
        if (*done) {
          // After a success the groups are listed again, so a new row is replaced by one from the
          // adapter that has a group path.
          self->FAddGroupListBoxItem = nullptr;
          if (row) row->CloseNameEdit();
          self->ListGroups(library, gtLibrary);
          return;
        }
        if (row) {
          // After a failure the edit stays open for another try. aItem is a plain pointer, so it
          // is taken up again only if its row widget still exists.
          self->FAddGroupListBoxItem = aItem;
          row->EditName()->setMaxLength(kRetryNameLength);
          row->SelectNameEdit();
        }
        TUiUtils::AlertSysErrorMsgDlg(*error, elStreamline);
      });
}

void TFreGoods::DeleteGroup(QListWidgetItem* aItem) {
  // Deletes the group after a confirmation that shows its name. A row without a group path is
  // passed over.
  const int rowIndex = LsGroup->row(aItem);
  const IResPath group = GroupPath(rowIndex);
  auto* row = GroupRowOf(aItem);
  if (!group || !row) return;
  if (TUiUtils::AlertConfirmationMsgDlg(kFormatAskDeleteGroup,
                                        fmt::make_printf_args(row->Text()->text().toStdString()),
                                        mbtYesNO) != mrYes)
    return;
  auto paths = vostra::MakeListResPath(0);
  paths->Obj().push_back(group);
  auto error = std::make_shared<Ref<vostra::IError>>();
  auto done = std::make_shared<bool>(false);
  const IResPath library = LibraryPath();
  TUiUtils::ProgressHud(
      LeftPanel, std::string(),
      [paths, error, done] {
        *done = biz::BizProductManager()->DeleteProductGroups(paths, &*error);
      },
      [self = QPointer<TFreGoods>(this), error, done, library] {
        if (!*done) {
          TUiUtils::AlertSysErrorMsgDlg(*error, elStreamline);
          return;
        }
        if (!self) return;
        {
          // With the selection cleared, ReloadProducts finds no chosen group and lists the whole
          // library instead of the group just deleted.
          const QSignalBlocker block(self->LsGroup);
          self->LsGroup->setCurrentRow(-1);
        }
        // The old index could name a different group once the list is filled again.
        self->FPreviousGroupIndex = -1;
        self->ReloadProducts();
        self->ListGroups(library, gtLibrary);
      });
}

}  // namespace ui
