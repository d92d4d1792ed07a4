/*
 * Shows an account's stores and, for the chosen one, its figures, report links and goods. Init
 * turns the account path into a platform folder, and LoadStores lists that folder in the
 * background. ShowStores then fills the list, picks the first usable row and calls
 * StoreListChange, which starts LoadFigures and LoadProducts side by side. One shared worker fills
 * both lists, so it has to be pointed at the right list and adapter before each fill.
 * FFiguresVersion ties an answer with figures to the choice that asked for it. Without a usable
 * row the offer panel replaces everything else.
 */
#include "ui/store/FrameStoreMonitor.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/config/ConfigManager.h"
#include "biz/product/ProductManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/error/Error.h"
#include "framework/manager/ResourceManager.h"
#include "ui/UiTexts.h"
#include "ui/core/FormatFigure.h"
#include "ui/kit/GoodError.h"
#include "ui/kit/GoodsRow.h"
#include "ui/kit/NoPlatformPanel.h"
#include "ui/kit/ProgressUtils.h"
#include "ui/kit/Skin.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/adapter/Tags.h"
#include "ui/store/StoreRow.h"

namespace ui {

using vostra::IArcObject;
using vostra::IResPath;
using vostra::MakeRef;
using vostra::Ref;

namespace {

// The store rows of this tab: as every store row, and the store's name
// beside the picture of its kind, so that stores of one kind can be told
// apart. The adapter's own text element stays hidden.
class TStoreDelegate : public TPlatformDelegate {
 public:
  explicit TStoreDelegate(TFreBase* aOwner) : TPlatformDelegate(aOwner, true), FOwner(aOwner) {}

  // Lets the base update the row first and then puts the name on top. The base's result is not
  // looked at: the row counts as updated on every path. An object that is no path, or an item that
  // is no TStoreRow, keeps what the base gave it.
  bool UpdateItem(const Ref<IArcObject>& aObject, const Ref<IAdapterItem>& aItem) override {
    TPlatformDelegate::UpdateItem(aObject, aItem);
    const IResPath path = vostra::RefCast<vostra::TResPath>(aObject);
    auto* row = qobject_cast<TStoreRow*>(aItem->GetItem());
    if (!FOwner || !path || !row) return true;
    if (auto* text = row->findChild<QWidget*>(QStringLiteral("text"))) text->hide();
    const Ref<biz::IPlatform> store = biz::BizPlatformManager()->GetPlatform(path);
    // A store the manager does not return gets an empty name instead of being skipped, so the row
    // cannot go on showing the name of another store.
    row->ShowName(store ? QString::fromStdString(store->OPlatform()->RealPlatformName) : QString());
    return true;
  }

 protected:
  ~TStoreDelegate() override = default;

 private:
  // Weak, because the delegate is counted and the frame's destructor does not detach it from
  // FAdapter. Once the frame is gone this reads null and UpdateItem stops after the base part.
  QPointer<TFreBase> FOwner;
};

// Reports open when the user picks one from the open list: the wheel and the
// arrow keys, which step through the items of a closed box, would open one
// page after the other.
class TPickOnlyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returning true swallows the event before the combo box sees it. The filter sits on the box
  // itself, not on its popup view, so scrolling and arrow keys inside the open list still work.
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
    if (aEvent->type() == QEvent::Wheel) return true;
    if (aEvent->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(aEvent);
      const bool step = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                        key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown ||
                        key->key() == Qt::Key_Home || key->key() == Qt::Key_End;
      // Alt with an arrow key opens the list instead of stepping, so it must pass: a plain Down is
      // swallowed here, while Alt+Down reaches the box.
      if (step && !(key->modifiers() & Qt::AltModifier)) return true;
    }
    return QObject::eventFilter(aWatched, aEvent);
  }
};

// One of today's figures: its name above, the value with its unit below.
// The value is a button of the figures panel that shows a number only.
QPushButton* FigureTile(QWidget* aPanel, const char* aObjectName, const char* aCaption,
                        QLabel** aUnit, const char* aUnitName) {
  // The tile is built completely before it joins the panel's layout, so the order of the calls for
  // one panel is the order of its tiles from left to right. The returned button is where
  // ShowFigures later writes the number.
  auto* tile = new QWidget(aPanel);
  TSkin::SetStyleLookup(tile, "StoreFigure");
  tile->setAttribute(Qt::WA_StyledBackground);
  auto* layout = new QVBoxLayout(tile);
  layout->setContentsMargins(18, 14, 18, 14);
  layout->setSpacing(6);
  layout->addWidget(TSkin::StyledLabel(tile, aCaption, "StoreFigureCaption"));
  auto* valueRow = new QHBoxLayout();
  valueRow->setSpacing(4);
  QPushButton* value = TSkin::StyledButton(tile, aObjectName, "", "StoreFigureValue");
  value->setFlat(true);
  // Nothing is connected to the value button, so it is kept out of the tab order. Its text is a
  // bare number or empty, which is why the caption serves as its accessible name.
  value->setFocusPolicy(Qt::NoFocus);
  value->setAccessibleName(QString::fromUtf8(aCaption));
  valueRow->addWidget(value, 0, Qt::AlignBottom);
  // A null aUnit means a figure without a unit, as for BtnEmail; aUnitName is not read then.
  if (aUnit) {
    *aUnit = TSkin::StyledLabel(tile, kTextFigureUnit, "StoreFigureUnit", aUnitName);
    valueRow->addWidget(*aUnit, 0, Qt::AlignBottom);
  }
  valueRow->addStretch(1);
  layout->addLayout(valueRow);
  if (auto* panel = aPanel->layout()) panel->addWidget(tile);
  return value;
}

}  // namespace

// What the background part of a choice found.
struct TFreStoreMonitor::TFigures {
  // Each field may stay null when its request brings nothing; ShowFigures and ShowReports take
  // null as "show nothing".
  Ref<biz::IPlatform> Store;
  Ref<biz::IPlatformOperationalData> Data;
  biz::TPlatformManager::TPeportList Reports;
};

// The order matters: StoreContent and its layout must exist before the Build methods add to them,
// and Layout8, Panel18 and the figure widgets must exist before the refreshers, the overlay and
// the first ShowFigures use them.
TFreStoreMonitor::TFreStoreMonitor(QWidget* aParent)
    : TFreBase(aParent),
      FAdapter(MakeRef<TResVisitorAdapter>()),
      FProductAdapter(MakeRef<TResVisitorAdapter>()),
      FWorker(MakeRef<TAdapterListWorker>()) {
  setObjectName("FreStoreMonitor");
  TStoreRow::Register();
  TGoodsRow::Register();
  BuildStorePanel();

  auto* client = new QVBoxLayout(ClientPanel);
  client->setContentsMargins(16, 0, 0, 0);
  client->setSpacing(0);
  StoreContent = new QWidget(ClientPanel);
  StoreContent->setObjectName("StoreContent");
  auto* content = new QVBoxLayout(StoreContent);
  content->setContentsMargins(0, 0, 0, 0);
  content->setSpacing(12);
  client->addWidget(StoreContent);
  BuildFigures();
  BuildReports();
  BuildGoods();
  BuildNoPlatform();
  client->addWidget(NoPlatform);
  NoPlatform->hide();

  FAdapter->SetItemType(aitCustomStyle);
  FAdapter->SetItemStyleName(QString::fromLatin1(kStyleImageItemNoLine));
  FAdapter->SetItemHeight(kStoreRowHeight);
  FAdapter->SetItemDelegate(MakeRef<TStoreDelegate>(this));

  FRefresh = MakeRef<TListRefresh>(LeftPanel);
  // This part does the listing away from the main thread, so it captures nothing of the frame: the
  // folder comes in through the TRefreshData and the result goes back in the same object. Data of
  // another type is answered with ecParamError.
  FRefresh->SetNormalExecuting([](const Ref<IArcObject>& aData, vostra::PtrError aError) {
    auto data = vostra::RefCast<TRefreshData>(aData);
    if (!data) {
      vostra::TError::SetErrorResult(false, aError, vostra::TError::Make(vostra::ecParamError));
      return;
    }
    data->SetVisitor(
        biz::BizResourceManager()->List(data->Path(), biz::ResType_Platform, nullptr, aError));
  });
  // Captures a plain this, unlike the progress completions below that use a QPointer, so it must
  // not run once the frame is gone. The destructor calls ClearOwner on both refreshers for that
  // reason.
  FRefresh->SetNormalUpdate([this](int, const Ref<IArcObject>& aData) {
    if (auto data = vostra::RefCast<TRefreshData>(aData)) ShowStores(data->Visitor());
  });
  FProductRefresh = MakeRef<TListRefresh>(Layout8);
  FProductRefresh->SetListUpdate([this](const Ref<vostra::IResVisitor>& aVisitor) {
    FProductAdapter->SetVisitor(aVisitor, false);
    FillWith(LSGoods, FProductAdapter);
  });
  FFiguresHud = MakeRef<TControlProgressHud>(Panel18, 0.0);
  FFiguresHud->SetText(kTextLoadingFigures);
  ShowFigures(nullptr);
  ShowReports(nullptr, nullptr);
  FWorker->SetListControl(StoreList);
  FWorker->SetAdapter(FAdapter);
}

// Cuts the counted helpers off from the frame before its widgets go, since a helper may be held
// elsewhere a little longer. The worker loses its list and adapter, the goods delegate and the
// refreshers lose their owner.
TFreStoreMonitor::~TFreStoreMonitor() {
  FWorker->SetListControl(nullptr);
  FWorker->SetAdapter(nullptr);
  if (FProductDelegate) FProductDelegate->ClearOwner();
  FProductAdapter->SetItemDelegate(nullptr);
  FRefresh->ClearOwner();
  FProductRefresh->ClearOwner();
  // A figures request still running will find its QPointer null and return before its own Hide, so
  // the overlay has to be taken down here.
  FFiguresHud->Hide();
}

// --- the form ----------------------------------------------------------------

void TFreStoreMonitor::BuildStorePanel() {
  auto* left = new QVBoxLayout(LeftPanel);
  left->setContentsMargins(8, 8, 8, 8);
  StoreList = new QListWidget(LeftPanel);
  StoreList->setObjectName("StoreList");
  StoreList->setAccessibleName(QString::fromUtf8(kTextStoreListName));
  TSkin::SetStyleLookup(StoreList, "StoreList");
  StoreList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  left->addWidget(StoreList);
  // Fires for the mouse, the keyboard and code alike. Code that fills the list or sets the row
  // therefore blocks the list's signals first, as LoadStores and ShowStores do.
  connect(StoreList, &QListWidget::currentRowChanged, this,
          [this](int aRow) { StoreListChange(aRow); });
}

void TFreStoreMonitor::BuildFigures() {
  Panel18 = new QWidget(StoreContent);
  Panel18->setObjectName("Panel18");
  auto* figures = new QHBoxLayout(Panel18);
  figures->setContentsMargins(0, 0, 0, 0);
  figures->setSpacing(12);
  BtnExposure = FigureTile(Panel18, "BtnExposure", kTextFigureExposure, &Text21, "Text21");
  BtnClick = FigureTile(Panel18, "BtnClick", kTextFigureClick, &Text24, "Text24");
  BtnEmail = FigureTile(Panel18, "BtnEmail", kTextFigureEmail, nullptr, nullptr);
  StoreContent->layout()->addWidget(Panel18);
}

void TFreStoreMonitor::BuildReports() {
  auto* bar = new QWidget(StoreContent);
  bar->setObjectName("ReportBar");
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  btnOpenReport = TSkin::LinkButton(bar, "btnOpenReport", kTextOpenReport, "StoreLink");
  connect(btnOpenReport, &QPushButton::clicked, this, [this] { btnOpenReportClick(); });
  layout->addWidget(btnOpenReport);

  LayReport = new QWidget(bar);
  LayReport->setObjectName("LayReport");
  auto* reports = new QHBoxLayout(LayReport);
  reports->setContentsMargins(0, 0, 0, 0);
  ComReports = new QComboBox(LayReport);
  ComReports->setObjectName("ComReports");
  ComReports->setAccessibleName(QString::fromUtf8(kTextStoreReportsName));
  TSkin::SetStyleLookup(ComReports, "StoreReports");
  ComReports->setMinimumWidth(200);
  ComReports->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // The combo box is the filter's parent and deletes it along with itself.
  ComReports->installEventFilter(new TPickOnlyFilter(ComReports));
  // The activated signal comes from the user's pick only, while currentIndexChanged would also
  // fire when ShowReports clears and refills the box and would open a page unasked. It also comes
  // when the current entry is picked again, so a report can be opened twice in a row.
  connect(ComReports, &QComboBox::activated, this,
          [this](int aIndex) { ComReportsChange(aIndex); });
  reports->addWidget(ComReports);
  layout->addWidget(LayReport);
  layout->addStretch(1);
  StoreContent->layout()->addWidget(bar);
}

void TFreStoreMonitor::BuildGoods() {
  Layout8 = new QWidget(StoreContent);
  Layout8->setObjectName("Layout8");
  TSkin::SetStyleLookup(Layout8, "StoreGoods");
  Layout8->setAttribute(Qt::WA_StyledBackground);
  auto* layout = new QVBoxLayout(Layout8);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // The titles stand over the columns of the store's goods rows.
  GoodsTitles = new QWidget(Layout8);
  GoodsTitles->setObjectName("GoodsTitles");
  TSkin::SetStyleLookup(GoodsTitles, "StoreGoodsTitles");
  GoodsTitles->setAttribute(Qt::WA_StyledBackground);
  auto* titles = new QHBoxLayout(GoodsTitles);
  titles->setContentsMargins(TGoodsRow::kMargin, 8, TGoodsRow::kMargin, 8);
  titles->setSpacing(TGoodsRow::kSpacing);
  // One width per title, in column order. 0 marks the column that takes the remaining space. The
  // loop runs over kStoreGoodsTitles, so a title added there needs a width here, and the widths
  // have to stay those of TGoodsRow for the columns to line up.
  const int widths[] = {0, TGoodsRow::kDateWidth, TGoodsRow::kStateWidth, TGoodsRow::kUrlWidth,
                        TGoodsRow::kDateWidth};
  for (std::size_t i = 0; i < std::size(kStoreGoodsTitles); ++i) {
    QLabel* title = TSkin::StyledLabel(GoodsTitles, kStoreGoodsTitles[i], "StoreGoodsTitle");
    if (widths[i] > 0) {
      title->setFixedWidth(widths[i]);
      title->setAlignment(Qt::AlignCenter);
    }
    titles->addWidget(title, widths[i] > 0 ? 0 : 1);
  }
  layout->addWidget(GoodsTitles);

  LSGoods = new QListWidget(Layout8);
  LSGoods->setObjectName("LSGoods");
  LSGoods->setAccessibleName(QString::fromUtf8(kTextStoreGoodsName));
  TSkin::SetStyleLookup(LSGoods, "StoreGoodsList");
  LSGoods->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  LSGoods->setSelectionMode(QAbstractItemView::NoSelection);
  layout->addWidget(LSGoods, 1);
  // The titles leave room for the scroll bar while it shows.
  connect(LSGoods->verticalScrollBar(), &QScrollBar::rangeChanged, GoodsTitles,
          [titles, bar = LSGoods->verticalScrollBar()](int, int aMaximum) {
            // A range with maximum 0 means all rows fit and no bar shows. With a bar 12 pixels
            // wide and a maximum of 300, the right margin grows from kMargin to kMargin + 12, and
            // it falls back once the rows fit again.
            const int room = aMaximum > 0 ? bar->sizeHint().width() : 0;
            titles->setContentsMargins(TGoodsRow::kMargin, 8, TGoodsRow::kMargin + room, 8);
          });
  StoreContent->layout()->addWidget(Layout8);
  // The cast holds because the constructor gave StoreContent a QVBoxLayout. With the only stretch
  // factor in that layout, the goods take the height the figures and the report bar leave over.
  static_cast<QVBoxLayout*>(StoreContent->layout())->setStretchFactor(Layout8, 1);
}

void TFreStoreMonitor::BuildNoPlatform() {
  auto* panel = new TNoPlatformPanel(ClientPanel, {.ObjectName = "NoPlatform",
                                                   .Title = kTextNoPlatform,
                                                   .Hint = kTextNoPlatformHint,
                                                   .LinkName = "Text6"});
  NoPlatform = panel;
  Text6 = panel->Link();
  connect(Text6, &QPushButton::clicked, this, [this] { Text6Click(); });
  BtnBuyPlatform = panel->AddButton("BtnBuyPlatform", kTextBuyPlatform, "DefaultRedButton");
  CornerButton1 = panel->AddButton("CornerButton1", kTextBuyFenxiaoPlatform, "StoreBuyButton");
  connect(BtnBuyPlatform, &QPushButton::clicked, this, [this] { BtnBuyPlatformClick(); });
  connect(CornerButton1, &QPushButton::clicked, this, [this] { CornerButton1Click(); });
}

// --- stores ------------------------------------------------------------------

void TFreStoreMonitor::Init(const IResPath& aPath) {
  // FResPath keeps the platform folder, not the account path it came from; the buying handlers
  // derive the account again with AccountPath.
  FResPath = biz::BizPlatformManager()->PlatformFolderPath(aPath);
  LoadStores();
}

// Clears everything before asking, so nothing of the previous account or store stands beside the
// new list while it loads. Also called after a successful CornerButton1Click, with FResPath
// unchanged.
void TFreStoreMonitor::LoadStores() {
  ForgetFigures();
  ShowFigures(nullptr);
  ShowReports(nullptr, nullptr);
  FProductAdapter->SetVisitor(nullptr, false);
  FillWith(LSGoods, FProductAdapter);
  FAdapter->SetVisitor(nullptr, true);
  {
    // Emptying the list can change the current row; the blocker keeps that from reaching
    // StoreListChange in the middle of the reset.
    const QSignalBlocker block(StoreList);
    FillWith(StoreList, FAdapter);
  }
  FRefresh->RefreshNormal(-1, MakeRef<TRefreshData>(FResPath));
}

// The worker remembers one list and one adapter, and both lists share it. Setting the pair right
// before FillList keeps rows of one adapter from landing in the other's list, whichever was filled
// last.
void TFreStoreMonitor::FillWith(QListWidget* aList, const IResVisitorAdapter& aAdapter) {
  FWorker->SetListControl(aList);
  FWorker->SetAdapter(aAdapter);
  FWorker->FillList();
}

void TFreStoreMonitor::ShowStores(const Ref<vostra::IResVisitor>& aVisitor) {
  FAdapter->SetVisitor(aVisitor, true);
  int first = -1;
  {
    const QSignalBlocker block(StoreList);
    FillWith(StoreList, FAdapter);
    // Takes the first row that is both visible and backed by a path. If row 0 is hidden and row 1
    // has a path, first becomes 1; if no row qualifies it stays -1, which clears the current row
    // and brings up the offer.
    for (int row = 0; row < StoreList->count() && first < 0; ++row)
      if (!StoreList->item(row)->isHidden() && FAdapter->GetPath(row)) first = row;
    StoreList->setCurrentRow(first);
  }
  // The library and the distribution store are never listed: a user with
  // only those has no store to show.
  SetNoPlatformVisible(first < 0);
  // The row was set with signals blocked, so the choice is passed on by hand. That loads the store
  // exactly once, and only after the panels are visible again.
  if (first >= 0) StoreListChange(first);
}

void TFreStoreMonitor::SetNoPlatformVisible(bool aVisible) {
  // Without a store the offer takes the whole tab.
  LeftPanel->setVisible(!aVisible);
  StoreContent->setVisible(!aVisible);
  NoPlatform->setVisible(aVisible);
}

// A row of -1 or one without a path leaves the shown store as it is. Otherwise two independent
// requests start, and either may finish first.
void TFreStoreMonitor::StoreListChange(int aRow) {
  const IResPath store = aRow >= 0 ? FAdapter->GetPath(aRow) : nullptr;
  if (!store) return;
  LoadFigures(store);
  LoadProducts(store);
}

// --- figures and reports -------------------------------------------------------

void TFreStoreMonitor::LoadFigures(const IResPath& aStore) {
  // Each choice takes the next number. If store A gets 4 and store B is then chosen and gets 5,
  // A's answer arrives with 4, differs from FFiguresVersion and is dropped, even when it comes
  // after B's.
  const int version = ++FFiguresVersion;
  FFiguresHud->Show(nullptr);
  // Shared by both lambdas: the background part fills it, and the completion reads it afterwards,
  // so no lock is needed.
  auto found = std::make_shared<TFigures>();
  TProgressUtils::Progress(
      nullptr,
      [found, aStore](const Ref<IUiQueue>&) {
        // What fails shows as nothing.
        auto* platforms = biz::BizPlatformManager();
        platforms->PreloadPlatform(aStore);
        found->Store = platforms->GetPlatform(aStore);
        found->Data = platforms->GetPlatformOperationalData(aStore);
        found->Reports = platforms->GetPlatformPeports(aStore);
      },
      [self = QPointer<TFreStoreMonitor>(this), found, version] {
        // An outdated answer returns before Hide, because the overlay by then belongs to the newer
        // request, which is still loading.
        if (!self || version != self->FFiguresVersion) return;
        self->FFiguresHud->Hide();
        self->ShowFigures(found->Data);
        self->ShowReports(found->Store, found->Reports);
      });
}

// Raising the version makes a running request drop its answer. Such a request no longer hides the
// overlay either, so that is done here.
void TFreStoreMonitor::ForgetFigures() {
  ++FFiguresVersion;
  FFiguresHud->Hide();
}

void TFreStoreMonitor::ShowFigures(const Ref<biz::IPlatformOperationalData>& aData) {
  if (!aData) {
    for (QPushButton* figure : {BtnExposure, BtnClick, BtnEmail}) figure->setText(QString());
    Text21->hide();
    Text24->hide();
    return;
  }
  const biz::TPlatformOperationalData& data = *aData->OPlatformOperationalData();
  // The braced list needs both tuples to have the same type, so the two values must share one
  // type. The mail count is set apart below since it has neither a unit nor this formatting.
  for (auto [figure, unit, value] : {std::tuple{BtnExposure, Text21, data.ViewsToday},
                                     std::tuple{BtnClick, Text24, data.VisitorsToday}}) {
    const TFigureText text = FormatFigure(value);
    figure->setText(QString::fromStdString(text.Text));
    unit->setVisible(text.UnitShown);
  }
  // -1: the mail engine could not count.
  BtnEmail->setText(data.InquiryMailNumber == -1 ? QString()
                                                 : QString::number(data.InquiryMailNumber));
}

// Rebuilds both report controls from scratch, so nothing is left from the store shown before. The
// links are kept in the controls: the opening report as the button's tag, the others as item data.
void TFreStoreMonitor::ShowReports(const Ref<biz::IPlatform>& aStore,
                                   const biz::TPlatformManager::TPeportList& aReports) {
  // Trimmed before the test, so an address of blanks only counts as none and hides the button.
  const QString opening =
      aStore ? QString::fromStdString(aStore->OPlatform()->OpenReportUrl).trimmed() : QString();
  btnOpenReport->setEnabled(!opening.isEmpty());
  btnOpenReport->setVisible(!opening.isEmpty());
  TTags::SetTagString(btnOpenReport, opening);

  ComReports->clear();
  if (aReports) {
    for (const Ref<biz::IPlatformPeport>& report : aReports->Obj()) {
      if (!report) continue;
      const biz::TPlatformPeport& item = *report->OPlatformPeport();
      ComReports->addItem(QString::fromStdString(item.Name), QString::fromStdString(item.Url));
    }
  }
  // Counts what was really added: a list that is present but holds only null entries hides the box
  // just as a missing list does.
  LayReport->setVisible(ComReports->count() > 0);
}

// ShowReports stores the item addresses untrimmed, so they are trimmed here. An entry with a blank
// address stays in the list, but picking it opens nothing.
void TFreStoreMonitor::ComReportsChange(int aIndex) {
  if (aIndex < 0) return;
  const QString url = ComReports->itemData(aIndex).toString().trimmed();
  if (!url.isEmpty()) TUiUtils::OpenUrl(url.toStdString());
}

void TFreStoreMonitor::btnOpenReportClick() {
  const QString url = TTags::TagString(btnOpenReport);
  if (!url.isEmpty()) TUiUtils::OpenUrl(url.toStdString());
}

// --- goods ---------------------------------------------------------------------

void TFreStoreMonitor::LoadProducts(const IResPath& aStore) {
  // The old delegate is cut off from the frame before it is replaced. A new one is made for each
  // store because the product rule it carries is looked up for that store.
  if (FProductDelegate) FProductDelegate->ClearOwner();
  FProductDelegate = MakeRef<TGoodsDelegate>(
      this, ptPlatform, TUiUtils::GetProductRule(aStore, std::string()), nullptr);
  FProductAdapter->SetItemDelegate(FProductDelegate);
  FWorker->SetListControl(LSGoods);
  FWorker->SetAdapter(FProductAdapter);
  // The answer comes back through the list update set in the constructor, which gives the visitor
  // to FProductAdapter and fills LSGoods.
  FProductRefresh->RefreshList(-1, nullptr, biz::BizProductManager()->ProductFolderPath(aStore),
                               biz::ResType_Product, nullptr);
}

// --- buying ----------------------------------------------------------------------

void TFreStoreMonitor::RunOverTab(std::function<void()> aExecuting,
                                  std::function<void()> aCompletion) {
  // Both functions are moved into the lambdas, since they run after this call's arguments are
  // gone. The completion ignores the overlay's bool, so the caller has to carry success or failure
  // itself, as CornerButton1Click does.
  TProgressUtils::ProgressHud(
      THudTarget(this), std::string(), false, nullptr, nullptr,
      [executing = std::move(aExecuting)](const Ref<IProgressHud>&, const Ref<IUiQueue>&) {
        executing();
      },
      [completion = std::move(aCompletion)](const Ref<IProgressHud>&, bool) { completion(); });
}

void TFreStoreMonitor::BtnBuyPlatformClick() {
  // The address is passed as a function, not as a value, so the config manager is not asked in
  // this handler itself.
  OpenCommonLink([] { return biz::BizConfigManager()->GetCommonBuyPlatformUrl(); },
                 biz::TResPathUtils::AccountPath(FResPath));
}

void TFreStoreMonitor::Text6Click() {
  OpenCommonLink([] { return biz::BizConfigManager()->GetCommonCustomerServiceUrl(); }, nullptr);
}

void TFreStoreMonitor::CornerButton1Click() {
  struct TResult {
    bool Done = false;
    Ref<vostra::IError> Error;
  };
  // Outlives this handler and is owned by both lambdas. Done starts as false, so a run that never
  // sets it is treated as a failure.
  auto result = std::make_shared<TResult>();
  // Derived here on the main thread and copied into the lambda, so the background part does not
  // read FResPath while another Init may change it.
  const IResPath account = biz::TResPathUtils::AccountPath(FResPath);
  RunOverTab(
      [result, account] {
        result->Done = biz::BizAccountManager()->AccountAddFenxiaoRule(account, &result->Error);
      },
      [self = QPointer<TFreStoreMonitor>(this), result] {
        // The failure is reported even when the frame is gone by then; only the reload needs the
        // frame and therefore checks self.
        if (!result->Done) {
          TUiUtils::AlertSysErrorMsgDlg(result->Error, elStreamline);
          return;
        }
        if (self) self->LoadStores();
      });
}

}  // namespace ui
