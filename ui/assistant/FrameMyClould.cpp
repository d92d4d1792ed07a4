/*
 * Builds the assistant tab, a user card and a menu at the left and a stack of seven pages at the
 * right, and loads what they show. Init reads the user in the background, shows the card and fills
 * the goods page; a menu click goes through InitPage, which fills the chosen page by FillPage and
 * RunInside. Background parts write into a shared result and completions put it into the widgets.
 * Counters for the card, for each page and for the customs searches make late results drop out.
 * Both customs lists share one worker, one refresh and one search counter.
 */
#include "ui/assistant/FrameMyClould.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>
#include <memory>
#include <utility>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/assistant/AssistantManager.h"
#include "biz/config/ConfigManager.h"
#include "biz/customer/CustomerManager.h"
#include "biz/image/Bitmap.h"
#include "biz/platform/PlatformManager.h"
#include "biz/product/ProductManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"
#include "framework/error/Error.h"
#include "framework/log/Log.h"
#include "framework/manager/ResourceManager.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "ui/UiTexts.h"
#include "ui/core/FormatFigure.h"
#include "ui/kit/GoodError.h"
#include "ui/kit/RoundImage.h"
#include "ui/kit/Skin.h"
#include "ui/kit/UiSettings.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/adapter/Tags.h"

namespace ui {

using vostra::IResPath;
using vostra::MakeRef;
using vostra::Ref;

namespace {

// Side of the head picture. Half of it, 28, is the corner radius, which turns the square into a
// circle; the blank white picture drawn by ShowCard has the same side.
constexpr int kHeadSize = 56;
// Ids of the message groups below the assistant folder, passed to ListAssistantMessages. They are
// resource ids and have nothing to do with page indexes: the goods page has index 0 but reads
// group "6".
constexpr const char* kGroupGoods = "6";
constexpr const char* kGroupStores = "4";
constexpr const char* kGroupInquiries = "5";

QString Q(const std::string& aText) { return QString::fromStdString(aText); }

// The server's texts break lines with "\n\r": one line break.
QString Lines(const QString& aText) { return QString(aText).replace("\n\r", "\n"); }

// A platform kind as the mail side and the stores name it; what is no
// decimal number counts as no kind.
int KindOf(const std::string& aText) {
  return vostra::ParseInteger<int>(vostra::Trim(aText)).value_or(0);
}

QLabel* Label(const QString& aText, const char* aStyle, QWidget* aParent) {
  QLabel* label = TSkin::StyledLabel(aParent, aText, aStyle);
  label->setWordWrap(true);
  return label;
}

QPushButton* Button(const char* aName, const QString& aText, const char* aStyle, QWidget* aParent) {
  QPushButton* button = TSkin::StyledButton(aParent, aName, aText, aStyle);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// A white card of a page: its text at the left, its buttons at the right.
QWidget* Card(const char* aName, QWidget* aParent, QHBoxLayout*& aRow) {
  auto* card = new QWidget(aParent);
  card->setObjectName(aName);
  TSkin::SetStyleLookup(card, "ButlerItem");
  card->setAttribute(Qt::WA_StyledBackground);
  // The row is handed back through the reference, so builders reuse one variable for several
  // cards. Each Card call overwrites it, so the widgets of one card must be added before the next
  // card is made.
  aRow = new QHBoxLayout(card);
  aRow->setContentsMargins(20, 16, 20, 16);
  aRow->setSpacing(16);
  return card;
}

// A page that scrolls: the panels the tab adds stand above the page's own.
QScrollArea* ScrollPage(const char* aName, QWidget* aParent, QVBoxLayout*& aColumn) {
  auto* box = new QScrollArea(aParent);
  box->setObjectName(aName);
  TSkin::SetStyleLookup(box, "AssistantPage");
  // The content follows the width of the box, so wrapping labels break their lines to fit. Without
  // this, and with the horizontal bar switched off, text wider than the box could not be reached.
  box->setWidgetResizable(true);
  box->setFrameShape(QFrame::NoFrame);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget();
  TSkin::SetStyleLookup(content, "AssistantPage");
  aColumn = new QVBoxLayout(content);
  aColumn->setContentsMargins(24, 20, 24, 20);
  aColumn->setSpacing(14);
  box->setWidget(content);
  return box;
}

// Expects a box made by ScrollPage, whose content widget has a QVBoxLayout. With a different
// layout the cast would give null.
QVBoxLayout* ColumnOf(QScrollArea* aBox) {
  return qobject_cast<QVBoxLayout*>(aBox->widget()->layout());
}

// The marker separates panels added while filling a page from the cards built with it. Clearing a
// page deletes only marked panels, and new ones are inserted after the marked ones already there.
bool IsMarked(const QWidget* aPanel) {
  return TTags::TagString(aPanel) == QLatin1String(kAssistantPanelMarker);
}

// Used by the background parts, which write a failure to the log and leave dialogs to the
// completions.
void LogException(const char* aWhat, const std::exception& aError) {
  vostra::TLog::OFmt(vostra::lolWorn, "assistant: %s: %s", aWhat, aError.what());
}

}  // namespace

// --- building ------------------------------------------------------------------

TFreMyClould::TFreMyClould(QWidget* aParent) : TFreBase(aParent) {
  setObjectName("FreMyClould");
  // The row style has to be known before a list adapter asks for it. Each new frame registers it
  // again, which does no harm.
  RegisterCustomsRow();
  BuildLeftPanel();
  auto* client = new QVBoxLayout(ClientPanel);
  client->setContentsMargins(12, 12, 12, 12);
  TabControl1 = new QStackedWidget(ClientPanel);
  TabControl1->setObjectName("TabControl1");
  TSkin::SetStyleLookup(TabControl1, "AssistantPages");
  client->addWidget(TabControl1);
  // The order of these addWidget calls fixes the page indexes, 0 for goods up to 6 for help. It
  // must agree with the pg constants and with the order of the menu buttons, since BtnGoodsClick
  // uses a button's tag directly as the stack index.
  TabControl1->addWidget(BuildGoodsPage());
  TabControl1->addWidget(BuildStorePage());
  TabControl1->addWidget(BuildInquiryPage());
  // An empty page that holds index 3. Without it the customer, customs and help pages would move
  // down from 4, 5 and 6, and their menu buttons would open the wrong page.
  auto* translation = new QWidget(TabControl1);
  translation->setObjectName("TabItem4");
  TabControl1->addWidget(translation);
  TabControl1->addWidget(BuildCustomerPage());
  TabControl1->addWidget(BuildCustomsPage());
  TabControl1->addWidget(BuildHelpPage());
  TabControl1->setCurrentIndex(pgGoods);

  // Each list has its own adapter and delegate, since their objects differ in type. The worker and
  // the refresh exist once and are pointed at whichever list a search fills, just before the fill.
  FCustomsAdapter = MakeRef<TListAdapter<Ref<biz::ICustomsCodeInfo>>>();
  FHSProductAdapter = MakeRef<TListAdapter<Ref<biz::ICustomsProductClassInfo>>>();
  FCustomsDelegate = MakeRef<TCustomsDelegate>(this, tstCustoms);
  FHSProductDelegate = MakeRef<TCustomsDelegate>(this, tstProduct);
  FCustomsAdapter->SetItemDelegate(FCustomsDelegate);
  FHSProductAdapter->SetItemDelegate(FHSProductDelegate);
  FWorker = MakeRef<TAdapterListWorker>();
  FRefresh = MakeRef<TCustomsRefresh>(FWorker);
}

TFreMyClould::~TFreMyClould() { Uninit(); }

// Takes the customs parts apart: the worker lets go of list and adapter, the delegates forget the
// frame, the adapters drop their delegates, and then the references go. Each step tests for null,
// so an earlier call followed by the one in the destructor does no harm. A search completion that
// arrives afterwards finds its adapter null and returns.
void TFreMyClould::Uninit() {
  if (FWorker) {
    FWorker->SetListControl(nullptr);
    FWorker->SetAdapter(nullptr);
  }
  // The delegates are told explicitly because another holder of a reference may outlive this
  // frame. Once the owner is cleared, their UpdateItem writes nothing.
  for (const Ref<TCustomsDelegate>& delegate : {FCustomsDelegate, FHSProductDelegate})
    if (delegate) delegate->ClearOwner();
  if (FCustomsAdapter) FCustomsAdapter->SetItemDelegate(nullptr);
  if (FHSProductAdapter) FHSProductAdapter->SetItemDelegate(nullptr);
  if (FRefresh) FRefresh->ClearOwner();
  FCustomsDelegate = nullptr;
  FHSProductDelegate = nullptr;
  FCustomsAdapter = nullptr;
  FHSProductAdapter = nullptr;
  FRefresh = nullptr;
  FWorker = nullptr;
}

void TFreMyClould::BuildLeftPanel() {
  auto* column = new QVBoxLayout(LeftPanel);
  column->setContentsMargins(14, 16, 14, 16);
  column->setSpacing(6);

  UserLayout = new QWidget(LeftPanel);
  UserLayout->setObjectName("UserLayout");
  TSkin::SetStyleLookup(UserLayout, "ButlerItem");
  UserLayout->setAttribute(Qt::WA_StyledBackground);
  auto* card = new QVBoxLayout(UserLayout);
  card->setContentsMargins(10, 12, 10, 12);
  card->setSpacing(4);
  ImgHead = new TRoundImage(UserLayout);
  ImgHead->setObjectName("ImgHead");
  ImgHead->setFixedSize(kHeadSize, kHeadSize);
  ImgHead->SetRadius(kHeadSize / 2.0, kHeadSize / 2.0);
  card->addWidget(ImgHead, 0, Qt::AlignHCenter);
  UserName = Label(QString(), "AssistantUserName", UserLayout);
  UserName->setObjectName("UserName");
  UserEmail = Label(QString(), "AssistantUserText", UserLayout);
  UserEmail->setObjectName("UserEmail");
  UserCompany = Label(QString(), "AssistantUserText", UserLayout);
  UserCompany->setObjectName("UserCompany");
  for (QLabel* text : {UserName, UserEmail, UserCompany}) {
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    card->addWidget(text);
  }
  column->addWidget(UserLayout);
  column->addSpacing(8);

  Text1 = Label(Q(kTextAssistantTitle), "SettingTitle", LeftPanel);
  Text1->setObjectName("Text1");
  column->addWidget(Text1);

  FMenu = new QButtonGroup(this);
  FMenu->setExclusive(true);
  // The names, the field addresses below and kTextAssistantPages are three parallel lists in page
  // order. The loop joins them by index: page 4 gives the button "BtnCustomer", stored in the
  // field BtnCustomer, with the fifth caption.
  static constexpr const char* kNames[kPageCount] = {
      "BtnGoods",    "BtnStore",        "BtnInquiry", "BtnTransion",
      "BtnCustomer", "BtnIntelligence", "BtnHelp"};
  QRadioButton** fields[kPageCount] = {&BtnGoods,    &BtnStore,        &BtnInquiry, &BtnTransion,
                                       &BtnCustomer, &BtnIntelligence, &BtnHelp};
  for (int page = 0; page < kPageCount; ++page) {
    auto* button = new QRadioButton(Q(kTextAssistantPages[page]), LeftPanel);
    button->setObjectName(kNames[page]);
    TSkin::SetStyleLookup(button, "BtnStewardStyle");
    button->setCursor(Qt::PointingHandCursor);
    // BtnGoodsClick reads this tag as the index of the page to open.
    TTags::SetTag(button, page);
    FMenu->addButton(button, page);
    column->addWidget(button);
    *fields[page] = button;
  }
  // Checking a button in code does not emit buttonClicked, so nothing is loaded here. The goods
  // page is filled later, when Init has shown the user card.
  BtnGoods->setChecked(true);
  column->addStretch(1);
  connect(FMenu, &QButtonGroup::buttonClicked, this,
          [this](QAbstractButton* aButton) { BtnGoodsClick(aButton); });
}

QWidget* TFreMyClould::BuildGoodsPage() {
  // ScrollPage and Card hand their layouts back through these pointers, which are null until the
  // calls return.
  QVBoxLayout* column = nullptr;
  VertScrollBox1 = ScrollPage("VertScrollBox1", TabControl1, column);
  QWidget* content = VertScrollBox1->widget();
  QHBoxLayout* row = nullptr;

  UnUploadGoods = Card("UnUploadGoods", content, row);
  row->addWidget(Label(Q(kTextUnUploadGoods), "AssistantText", UnUploadGoods), 1);
  BtnUnUploadCount =
      Button("BtnUnUploadCount", QStringLiteral("0"), "PlatformAssistantEmail", UnUploadGoods);
  row->addWidget(BtnUnUploadCount);
  BtnUploadGoods = Button("BtnUploadGoods", Q(kTextUploadNow), "ButlerButton", UnUploadGoods);
  row->addWidget(BtnUploadGoods);
  column->addWidget(UnUploadGoods);

  Panel3 = Card("Panel3", content, row);
  row->addWidget(Label(Q(kTextLibraryHint), "AssistantText", Panel3), 1);
  SpeedButton3 = Button("SpeedButton3", QString(), "PlatformAssistantEmail", Panel3);
  row->addWidget(SpeedButton3);
  CornerButton3 = Button("CornerButton3", Q(kTextUploadGoods), "ButlerButton", Panel3);
  row->addWidget(CornerButton3);
  column->addWidget(Panel3);

  UnAudited = Card("UnAudited", content, row);
  Text7 = Label(QString(), "AssistantText", UnAudited);
  Text7->setObjectName("Text7");
  row->addWidget(Text7, 1);
  BtnUnAuditedCount = Button("BtnUnAuditedCount", QString(), "PlatformAssistantEmail", UnAudited);
  row->addWidget(BtnUnAuditedCount);
  BtnViewUnAudited = Button("BtnViewUnAudited", Q(kTextViewNow), "ButlerButton", UnAudited);
  row->addWidget(BtnViewUnAudited);
  column->addWidget(UnAudited);
  column->addStretch(1);

  // The cards have no figures yet. The completion of InitProduct decides which of them appear, and
  // hides them all again when the figures cannot be read.
  for (QWidget* panel : {UnUploadGoods, Panel3, UnAudited}) panel->hide();
  // All three buttons end in one handler that raises the same event; a receiver can tell them
  // apart only by the sender passed along.
  for (QPushButton* button : {BtnUploadGoods, CornerButton3, BtnViewUnAudited})
    connect(button, &QPushButton::clicked, this, [this] { BtnUploadGoodsClick(); });
  return VertScrollBox1;
}

QWidget* TFreMyClould::BuildStorePage() {
  QVBoxLayout* column = nullptr;
  VertScrollBox3 = ScrollPage("VertScrollBox3", TabControl1, column);
  // The stretch is the page's only item of its own. It carries no widget, so AddMarkedPanel stops
  // counting there and inserts the panels above it, which keeps them at the top.
  column->addStretch(1);
  return VertScrollBox3;
}

QWidget* TFreMyClould::BuildInquiryPage() {
  QVBoxLayout* column = nullptr;
  VertScrollBox2 = ScrollPage("VertScrollBox2", TabControl1, column);
  QHBoxLayout* row = nullptr;
  Panel5 = Card("Panel5", VertScrollBox2->widget(), row);
  Text8 = Label(QString(), "AssistantText", Panel5);
  Text8->setObjectName("Text8");
  row->addWidget(Text8, 1);
  CornerButton18 = Button("CornerButton18", QString(), "PlatformAssistantEmail", Panel5);
  row->addWidget(CornerButton18);
  CornerButton5 = Button("CornerButton5", Q(kTextViewNow), "ButlerButton", Panel5);
  row->addWidget(CornerButton5);
  // Stays hidden until InitInquiry counts at least one new inquiry.
  Panel5->hide();
  column->addWidget(Panel5);
  column->addStretch(1);
  connect(CornerButton5, &QPushButton::clicked, this, [this] { CornerButton5Click(); });
  return VertScrollBox2;
}

// A plain page without a scroll box, because no marked panels are added to it. Panel12 waits
// hidden for a count of ungrouped customers, while Panel14 shows from the start and goes only when
// a fill fails.
QWidget* TFreMyClould::BuildCustomerPage() {
  auto* page = new QWidget(TabControl1);
  page->setObjectName("TabItem5");
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(24, 20, 24, 20);
  column->setSpacing(14);
  QHBoxLayout* row = nullptr;
  Panel12 = Card("Panel12", page, row);
  Text15 = Label(QString(), "AssistantText", Panel12);
  Text15->setObjectName("Text15");
  row->addWidget(Text15, 1);
  CornerButton6 = Button("CornerButton6", Q(kTextGroupNow), "ButlerButton", Panel12);
  row->addWidget(CornerButton6);
  Panel12->hide();
  column->addWidget(Panel12);
  Panel14 = Card("Panel14", page, row);
  row->addWidget(Label(Q(kTextMailPromotion), "AssistantText", Panel14), 1);
  CornerButton11 = Button("CornerButton11", Q(kTextLearnMore), "ButlerButton", Panel14);
  row->addWidget(CornerButton11);
  column->addWidget(Panel14);
  column->addStretch(1);
  connect(CornerButton6, &QPushButton::clicked, this, [this] { CornerButton6Click(); });
  connect(CornerButton11, &QPushButton::clicked, this, [this] { CornerButton11Click(); });
  return page;
}

QWidget* TFreMyClould::BuildCustomsPage() {
  auto* page = new QWidget(TabControl1);
  page->setObjectName("TabItem6");
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(24, 16, 24, 16);
  column->setSpacing(10);

  auto* switcher = new QHBoxLayout();
  switcher->setSpacing(0);
  // A button group is exclusive by default, so one of the two buttons stays pressed. The tags 0
  // and 1 are the indexes of the pages in TabAssistant, which therefore has to receive
  // TabProductGroup first and TabCustoms second.
  FCustomsTabs = new QButtonGroup(this);
  SpeedButton5 = Button("SpeedButton5", Q(kTextProductGroup), "AssistantSwitch", page);
  SpeedButton6 = Button("SpeedButton6", Q(kTextCustomsData), "AssistantSwitch", page);
  for (QPushButton* button : {SpeedButton5, SpeedButton6}) {
    button->setCheckable(true);
    switcher->addWidget(button);
  }
  TTags::SetTag(SpeedButton5, 0);
  TTags::SetTag(SpeedButton6, 1);
  FCustomsTabs->addButton(SpeedButton5, 0);
  FCustomsTabs->addButton(SpeedButton6, 1);
  SpeedButton5->setChecked(true);
  switcher->addStretch(1);
  column->addLayout(switcher);

  TabAssistant = new QStackedWidget(page);
  TabAssistant->setObjectName("TabAssistant");
  column->addWidget(TabAssistant, 1);

  // Finding the HS code of a product.
  TabProductGroup = new QWidget(TabAssistant);
  TabProductGroup->setObjectName("TabProductGroup");
  auto* product = new QVBoxLayout(TabProductGroup);
  product->setContentsMargins(0, 8, 0, 0);
  product->addWidget(Label(Q(kTextProductGroupSearch), "SettingHeading", TabProductGroup));
  auto* search = new QHBoxLayout();
  EdtHsName = new QLineEdit(TabProductGroup);
  EdtHsName->setObjectName("EdtHsName");
  EdtHsName->setPlaceholderText(Q(kPromptHsName));
  TSkin::SetStyleLookup(EdtHsName, "SettingEdit");
  search->addWidget(EdtHsName, 1);
  CornerButton20 = Button("CornerButton20", Q(kTextSearch), "DefaultRedButton", TabProductGroup);
  CornerButton20->setMinimumHeight(32);
  search->addWidget(CornerButton20);
  product->addLayout(search);
  auto* heads = new QHBoxLayout();
  // The side margins of 10 and the code width of 110 repeat those of MakeCustomsRow, so that the
  // headings stand above their columns. A change there has to be made here as well.
  heads->setContentsMargins(10, 0, 10, 0);
  QLabel* codeHead = Label(Q(kTextHsCodeHead), "SettingCaption", TabProductGroup);
  codeHead->setFixedWidth(110);
  heads->addWidget(codeHead);
  heads->addWidget(Label(Q(kTextDescriptionHead), "SettingCaption", TabProductGroup), 1);
  product->addLayout(heads);
  // Encloses the list alone, and the waiting overlay is laid over this widget. The search field
  // stays outside it, so a new key can be entered during a search; the older result is then
  // dropped by its version.
  Layout17 = new QWidget(TabProductGroup);
  Layout17->setObjectName("Layout17");
  auto* productList = new QVBoxLayout(Layout17);
  productList->setContentsMargins(0, 0, 0, 0);
  LSHSProduct = new QListWidget(Layout17);
  LSHSProduct->setObjectName("LSHSProduct");
  TSkin::SetStyleLookup(LSHSProduct, "CustomsList");
  productList->addWidget(LSHSProduct);
  product->addWidget(Layout17, 1);
  TabAssistant->addWidget(TabProductGroup);

  // The trade figures of a code.
  TabCustoms = new QWidget(TabAssistant);
  TabCustoms->setObjectName("TabCustoms");
  auto* customs = new QVBoxLayout(TabCustoms);
  customs->setContentsMargins(0, 8, 0, 0);
  auto* query = new QHBoxLayout();
  query->setSpacing(8);
  query->addWidget(Label(Q(kCaptionQueryYear), "SettingCaption", TabCustoms));
  ComYear = new QComboBox(TabCustoms);
  ComYear->setObjectName("ComYear");
  TSkin::SetStyleLookup(ComYear, "SettingCombo");
  ComYear->setMinimumWidth(90);
  query->addWidget(ComYear);
  TxtCustomUrl = Button("TxtCustomUrl", Q(kTextLatestCustoms), "StoreLink", TabCustoms);
  // Shown by InitCustoms only if the server's configuration allows the paid query.
  TxtCustomUrl->hide();
  query->addWidget(TxtCustomUrl);
  query->addSpacing(8);
  query->addWidget(Label(Q(kCaptionInOut), "SettingCaption", TabCustoms));
  ComInOut = new QComboBox(TabCustoms);
  ComInOut->setObjectName("ComInOut");
  TSkin::SetStyleLookup(ComInOut, "SettingCombo");
  // The order carries meaning: index 0 is import. BtnStatisticsClick turns the index into the
  // import flag, and LSHSProductDblClick selects 0 for the import figures it asks for.
  ComInOut->addItems({Q(kTextImport), Q(kTextExport)});
  ComInOut->setCurrentIndex(0);
  query->addWidget(ComInOut);
  query->addStretch(1);
  customs->addLayout(query);
  auto* code = new QHBoxLayout();
  code->setSpacing(8);
  code->addWidget(Label(Q(kCaptionHsCode), "SettingCaption", TabCustoms));
  EdtHsCode = new QLineEdit(TabCustoms);
  EdtHsCode->setObjectName("EdtHsCode");
  EdtHsCode->setPlaceholderText(Q(kPromptHsCode));
  TSkin::SetStyleLookup(EdtHsCode, "SettingEdit");
  code->addWidget(EdtHsCode, 1);
  BtnStatistics = Button("BtnStatistics", Q(kTextStartStatistics), "DefaultRedButton", TabCustoms);
  BtnStatistics->setMinimumHeight(32);
  code->addWidget(BtnStatistics);
  customs->addLayout(code);
  auto* found = new QHBoxLayout();
  TxtHsCode = Label(QString(), "SettingHeading", TabCustoms);
  TxtHsCode->setObjectName("TxtHsCode");
  // Label switches wrapping on; the code has to stay on one line next to the description, which
  // takes the remaining width.
  TxtHsCode->setWordWrap(false);
  found->addWidget(TxtHsCode);
  TxtName = Label(QString(), "AssistantText", TabCustoms);
  TxtName->setObjectName("TxtName");
  found->addWidget(TxtName, 1);
  customs->addLayout(found);
  auto* customsHeads = new QHBoxLayout();
  // Margins of 10 and widths of 110 and 150 again match the row, here with the value column that
  // only this list shows.
  customsHeads->setContentsMargins(10, 0, 10, 0);
  QLabel* countryHead = Label(Q(kCustomsHeads[0]), "SettingCaption", TabCustoms);
  countryHead->setFixedWidth(110);
  customsHeads->addWidget(countryHead);
  customsHeads->addWidget(Label(Q(kCustomsHeads[1]), "SettingCaption", TabCustoms), 1);
  QLabel* valueHead = Label(Q(kCustomsHeads[2]), "SettingCaption", TabCustoms);
  valueHead->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  valueHead->setFixedWidth(150);
  customsHeads->addWidget(valueHead);
  customs->addLayout(customsHeads);
  // The container of the second list, covered by the overlay while the trade figures are being
  // read.
  Layout11 = new QWidget(TabCustoms);
  Layout11->setObjectName("Layout11");
  auto* customsList = new QVBoxLayout(Layout11);
  customsList->setContentsMargins(0, 0, 0, 0);
  LSCustoms = new QListWidget(Layout11);
  LSCustoms->setObjectName("LSCustoms");
  TSkin::SetStyleLookup(LSCustoms, "CustomsList");
  customsList->addWidget(LSCustoms);
  customs->addWidget(Layout11, 1);
  TabAssistant->addWidget(TabCustoms);

  connect(FCustomsTabs, &QButtonGroup::buttonClicked, this,
          [this](QAbstractButton* aButton) { SpeedButton5Click(aButton); });
  connect(CornerButton20, &QPushButton::clicked, this, [this] { CornerButton20Click(); });
  // Enter in the search field searches.
  connect(EdtHsName, &QLineEdit::returnPressed, this, [this] { CornerButton20Click(); });
  connect(BtnStatistics, &QPushButton::clicked, this, [this] { BtnStatisticsClick(); });
  connect(TxtCustomUrl, &QPushButton::clicked, this, [this] { TxtCustomUrlClick(); });
  connect(LSHSProduct, &QListWidget::itemDoubleClicked, this, [this] { LSHSProductDblClick(); });
  return page;
}

QWidget* TFreMyClould::BuildHelpPage() {
  auto* page = new QWidget(TabControl1);
  page->setObjectName("TabItem7");
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(24, 20, 24, 20);
  column->setSpacing(14);
  // Read once while the page is built, to decide what is visible: without a hotline the whole card
  // disappears, without a messaging host only the button does. BtnQQClick loads the settings
  // afresh when it needs them.
  const TUiSettings settings = TUiSettings::Load();
  QHBoxLayout* row = nullptr;

  HotlinePanel = Card("HotlinePanel", page, row);
  row->addWidget(Label(Q(kTextHotlineTitle), "SettingHeading", HotlinePanel));
  TxtHotline = Label(Q(settings.Hotline()), "AssistantText", HotlinePanel);
  TxtHotline->setObjectName("TxtHotline");
  row->addWidget(TxtHotline, 1);
  HotlinePanel->setVisible(!settings.Hotline().empty());
  column->addWidget(HotlinePanel);

  QWidget* im = Card("ImPanel", page, row);
  row->addWidget(Label(Q(kTextInstantMessaging), "SettingHeading", im), 1);
  BtnQQ = Button("BtnQQ", Q(kTextConsultNow), "ButlerButton", im);
  row->addWidget(BtnQQ);
  BtnQQ->setVisible(!settings.ImHost().empty());
  column->addWidget(im);

  QWidget* questions = Card("QuestionsPanel", page, row);
  row->addWidget(Label(Q(kTextCommonQuestions), "SettingHeading", questions), 1);
  BtnViewHelp = Button("BtnViewHelp", Q(kTextViewAll), "ButlerButton", questions);
  row->addWidget(BtnViewHelp);
  column->addWidget(questions);
  column->addStretch(1);

  connect(BtnQQ, &QPushButton::clicked, this, [this] { BtnQQClick(); });
  connect(BtnViewHelp, &QPushButton::clicked, this, [this] { BtnViewHelpClick(); });
  return page;
}

// --- Init and the card ---------------------------------------------------------

void TFreMyClould::Init(const IResPath& aPath) { Init(aPath, nullptr); }

void TFreMyClould::Init(const IResPath& aPath, const Ref<biz::IRealAccount>& aRealAccount) {
  // Remembered separately because the background part also writes card->User, so a filled user no
  // longer tells who supplied it. The flag decides whether the user must be read and how ShowCard
  // picks the name.
  const bool given = aRealAccount != nullptr;
  FPath = aPath;
  FAssistant = biz::BizAssistantManager()->AssistantFolderPath(aPath);
  struct TCard {
    Ref<biz::IRealAccount> User;
    QImage Head;
  };
  auto card = std::make_shared<TCard>();
  card->User = aRealAccount;
  // A second Init raises the counter, so the completion of the first finds a different number and
  // leaves the card to the newer one.
  const int version = ++FCardVersion;
  RunInside(
      UserLayout, std::string(),
      [card, aPath, given] {
        try {
          auto* accounts = biz::BizAccountManager();
          const Ref<biz::IAccount> account = accounts->GetAccount(aPath);
          // Without an account even a user supplied by the caller is discarded. The completion
          // then returns early: the card stays as it is and the goods page is not filled.
          if (!account) {
            card->User = nullptr;
            return;
          }
          const biz::TAccount* login = account->OAccount();
          const IResPath realPath = accounts->RealAccountFolderPath()->Append(
              MakeRef<vostra::TResId>(biz::ResType_RealAccount, login->RealId));
          // Read with the login's token: the server refuses a user to anybody else.
          if (!given) card->User = accounts->GetRealAccount(realPath, login->Password);
          if (card->User && !vostra::Trim(card->User->ORealAccount()->Profile_ImageURL).empty())
            if (biz::IBitmap head = accounts->GetRealAccountImage(realPath, card->User, true))
              card->Head = head->Obj().Image();
        } catch (const std::exception& e) {
          LogException("reading the platform user", e);
          // A failure while reading the picture ends here too, so a user already read is given up
          // with it and the card is not shown.
          card->User = nullptr;
        }
      },
      [self = QPointer<TFreMyClould>(this), card, version, given] {
        // The pointer test comes first, because the frame may have been deleted while the
        // background part ran and its counter could not be read then.
        if (!self || version != self->FCardVersion || !card->User) return;
        self->ShowCard(card->User, card->Head, given);
        // The goods page is the one on display from the start, and a click on the current page is
        // ignored. This call therefore gives it its contents without the user having to leave it
        // and come back.
        self->InitProduct();
      });
}

void TFreMyClould::ShowCard(const Ref<biz::IRealAccount>& aUser, const QImage& aHead,
                            bool aGivenUser) {
  const biz::TRealAccount& user = *aUser->ORealAccount();
  // No picture means none was set for the user or none could be had. A white one is drawn, so that
  // the picture of a user shown earlier does not remain.
  if (aHead.isNull()) {
    QImage white(kHeadSize, kHeadSize, QImage::Format_RGB32);
    white.fill(Qt::white);
    ImgHead->SetImage(white);
  } else {
    ImgHead->SetImage(aHead);
  }
  // A user read from the server shows the nickname as it stands, even an empty one. For a supplied
  // user the first candidate that is not blank wins, trimmed: with nickname "  ", an empty Chinese
  // name and account " li01 " the card shows "li01". If all three are blank, the untouched
  // nickname remains.
  std::string name = user.Profile_Nickname;
  if (aGivenUser)
    for (const std::string* candidate :
         {&user.Profile_Nickname, &user.Profile_ChineseName, &user.Account})
      if (!vostra::Trim(*candidate).empty()) {
        name = vostra::Trim(*candidate);
        break;
      }
  UserName->setText(Q(name));
  UserEmail->setText(Q(user.Profile_Email));
  UserCompany->setText(Q(user.Company_Name));
}

// --- the menu ------------------------------------------------------------------

void TFreMyClould::BtnGoodsClick(QAbstractButton* aButton) {
  const int page = TTags::Tag(aButton);
  // A click on the page already shown does not reload it. Leaving a page and returning does,
  // because InitPage runs on each change.
  if (page == TabControl1->currentIndex()) return;
  InitPage(page);
  TabControl1->setCurrentIndex(page);
}

// Starts the load that belongs to a page. The translation and help pages fall to the default: the
// first is empty and the second is complete once built.
void TFreMyClould::InitPage(int aPage) {
  switch (aPage) {
    case pgGoods: InitProduct(); break;
    case pgStore: InitStoreMonitor(); break;
    case pgInquiry: InitInquiry(); break;
    case pgCustomer: InitCustomer(); break;
    case pgIntelligence: InitCustoms(); break;
    default: break;
  }
}

void TFreMyClould::FillPage(int aPage, std::function<void()> aExecuting,
                            std::function<void()> aCompletion) {
  // Each page has its own counter, so fills of different pages do not disturb each other. Leaving
  // goods during fill 1 and returning starts fill 2; when 1 completes it finds 2 in the counter
  // and is dropped, so its panels do not appear twice. aPage must be a valid index of the stack
  // and of this array.
  const int version = ++FFillVersion[static_cast<std::size_t>(aPage)];
  RunInside(
      TabControl1->widget(aPage), kTextAssistantLoading, std::move(aExecuting),
      [self = QPointer<TFreMyClould>(this), aPage, version, completion = std::move(aCompletion)] {
        // This test lets the page completions capture a plain this: they run only after the frame
        // is known to be alive and the fill to be the latest.
        if (!self || version != self->FFillVersion[static_cast<std::size_t>(aPage)]) return;
        completion();
      });
}

void TFreMyClould::RunInside(QWidget* aControl, const std::string& aText,
                             std::function<void()> aExecuting, std::function<void()> aCompletion) {
  // A standard exception from the background part is logged and goes no further, so for
  // ProgressHud the work ended normally. Completions must therefore cope with a result that is
  // empty or half filled, with no error set to explain it.
  TUiUtils::ProgressHud(
      aControl, aText,
      [executing = std::move(aExecuting)] {
        try {
          executing();
        } catch (const std::exception& e) {
          LogException("background part", e);
        }
      },
      std::move(aCompletion));
}

// An event nobody has set is skipped, so the click handlers need no test of their own.
void TFreMyClould::Fire(const TNotifyEvent& aEvent, QObject* aSender) const {
  if (aEvent) aEvent(aSender);
}

// --- assistant messages --------------------------------------------------------

std::vector<IResPath> TFreMyClould::ListAssistantMessages(const IResPath& aFolder,
                                                          const std::string& aGroupId,
                                                          Ref<vostra::IError>& aError) {
  // Meant for background parts, since it asks the resource manager for a listing. A missing folder
  // gives an empty list and sets no error.
  std::vector<IResPath> messages;
  if (!aFolder) return messages;
  const IResPath group =
      aFolder->Append(MakeRef<vostra::TResId>(biz::ResType_AssistantGroup, aGroupId));
  Ref<vostra::IError> error;
  const Ref<vostra::IResVisitor> visitor =
      biz::BizResourceManager()->List(group, biz::ResType_AssistantMessage, nullptr, &error);
  if (!visitor) {
    // An error that is already there is kept: the caller shows a single error, and the first one
    // counts.
    if (!aError) aError = error;
    return messages;
  }
  // Entries that the visitor cannot move to or that have no path are left out, so the result may
  // be shorter than Count().
  for (int i = 0; i < visitor->Count(); ++i)
    if (visitor->Move(i))
      if (IResPath path = visitor->Current()) messages.push_back(std::move(path));
  return messages;
}

void TFreMyClould::ClearMarkedPanels(QScrollArea* aBox) {
  QVBoxLayout* column = ColumnOf(aBox);
  // Goes from the end to the start because removal shifts the later items. With marked panels at 0
  // and 1, a forward loop would remove the first, move the second to 0 and go on to 1, missing it.
  // Stretches have no widget and are passed over.
  for (int i = column->count() - 1; i >= 0; --i) {
    QWidget* panel = column->itemAt(i)->widget();
    if (panel && IsMarked(panel)) {
      column->removeWidget(panel);
      delete panel;
    }
  }
}

void TFreMyClould::AddMarkedPanel(QScrollArea* aBox, QWidget* aPanel) {
  QVBoxLayout* column = ColumnOf(aBox);
  // Counts the marked panels at the top and inserts after them, so new panels keep the order of
  // arrival and stay above the page's own cards. With two marked panels before UnUploadGoods, the
  // new one goes to position 2.
  int at = 0;
  while (at < column->count() && column->itemAt(at)->widget() &&
         IsMarked(column->itemAt(at)->widget()))
    ++at;
  TTags::SetTagString(aPanel, QLatin1String(kAssistantPanelMarker));
  column->insertWidget(at, aPanel);
  // A widget added to a parent that is already visible stays hidden until it is shown explicitly.
  aPanel->show();
}

void TFreMyClould::ShowAssistantMessages(QScrollArea* aBox,
                                         const std::vector<IResPath>& aMessages) {
  auto* assistant = biz::BizAssistantManager();
  // Called from the completions, with the paths that the background part listed. A message that
  // cannot be found is skipped and the others still appear.
  for (const IResPath& path : aMessages) {
    const Ref<biz::IAssistantMessage> found = assistant->GetAssistantMessage(path);
    if (!found) continue;
    const biz::TAssistantMessage& message = *found->OAssistantMessage();
    const char* name = nullptr;
    const char* button = nullptr;
    // The tag chooses the panel's name, the caption of its button and the style of the coloured
    // strip. Messages with tags other than 1 and 2 have no panel form and are passed over.
    if (message.Tag == 1) {
      name = "Panel15";
      button = kTextJoinNow;
    } else if (message.Tag == 2) {
      name = "Panel16";
      button = kTextLearnMore;
    } else {
      continue;
    }
    QHBoxLayout* row = nullptr;
    QWidget* panel = Card(name, aBox->widget(), row);
    auto* picture = new QWidget(panel);
    picture->setObjectName("ButlerImage");
    TSkin::SetStyleLookup(picture, message.Tag == 1 ? "ButlerImageJoin" : "ButlerImageMore");
    picture->setAttribute(Qt::WA_StyledBackground);
    picture->setFixedSize(6, 40);
    row->addWidget(picture);
    QLabel* text = Label(Q(message.Message), "AssistantText", panel);
    text->setObjectName("MessageText");
    row->addWidget(text, 1);
    const QString url = Q(vostra::Trim(message.Url));
    // A message without a link gets no button, only its text.
    if (!url.isEmpty()) {
      QPushButton* open = Button("MessageButton", Q(button), "ButlerButton", panel);
      // The link travels in the button's own tag. The button is also the context of the
      // connection, so the handler disappears together with the panel when the page is cleared.
      TTags::SetTagString(open, url);
      connect(open, &QPushButton::clicked, open,
              [open] { TUiUtils::OpenUrl(TTags::TagString(open).toStdString()); });
      row->addWidget(open);
    }
    AddMarkedPanel(aBox, panel);
  }
}

// --- goods ---------------------------------------------------------------------

void TFreMyClould::InitProduct() {
  // Old messages go before the load begins. The completion adds the new ones, and since only the
  // latest fill completes, they are added once.
  ClearMarkedPanels(VertScrollBox1);
  // The product total covers one store only. Its path is put together here, before the background
  // part starts, which receives it as a copy.
  const IResPath store = biz::BizPlatformManager()->PlatformFolderPath(FPath)->Append(
      MakeRef<vostra::TResId>(biz::ResType_Platform, biz::TResPathUtils::Biz_PlatformId_Quellin()));
  struct TFound {
    std::optional<int> Count;
    Ref<biz::IAccountProductStateInfo> State;
    std::vector<IResPath> Messages;
    Ref<vostra::IError> Error;
  };
  // Owned jointly by both lambdas: the background part fills it and the completion reads it
  // afterwards. An empty Count or State stands for a reading that failed.
  auto found = std::make_shared<TFound>();
  FillPage(
      pgGoods,
      [found, store, path = FPath, folder = FAssistant] {
        Ref<vostra::IError> error;
        const auto count = biz::BizProductManager()->GetProductTotalNumber(store, &error);
        // The readings build a chain: a failed count ends it, and so does a failed state below.
        // The messages are listed only when both figures are there.
        if (!count) {
          found->Error = error;
          return;
        }
        found->Count = count->Value();
        found->State = biz::BizAssistantManager()->GetAccountProductStateInfo(path, &error);
        if (!found->State) {
          found->Error = error;
          return;
        }
        found->Messages = ListAssistantMessages(folder, kGroupGoods, found->Error);
      },
      [this, found] {
        if (found->Error) TUiUtils::AlertSysErrorMsgDlg(found->Error, elStreamline);
        // An error in the message list leaves both figures set, so it is reported and the cards
        // still appear. If a figure is missing, the three cards are hidden; after an exception
        // this happens without a dialog, since no error was stored.
        if (!found->Count || !found->State) {
          for (QWidget* panel : {UnUploadGoods, Panel3, UnAudited}) panel->hide();
          return;
        }
        const int count = *found->Count;
        const biz::TAccountProductStateInfo& state = *found->State->OAccountProductStateInfo();
        // This card appears only while the store has no goods, so the number it shows is 0
        // whenever it is visible.
        UnUploadGoods->setVisible(count == 0);
        BtnUnUploadCount->setText(QString::number(count));
        UnAudited->setVisible(state.AllNumber > 0);
        BtnUnAuditedCount->setText(QString::number(state.AllNumber));
        // asprintf takes the arguments by position and without type checks. Their number, type and
        // order must match the placeholders in kFormatGoodsStates.
        Text7->setText(Lines(QString::asprintf(kFormatGoodsStates, state.AllNumber,
                                               state.NoShangjiaNumber, state.ShangjiaNumber,
                                               state.SoldOut, state.ShangjiaShenheNumber)));
        Panel3->show();
        SpeedButton3->setText(QString::number(count));
        ShowAssistantMessages(VertScrollBox1, found->Messages);
      });
}

// --- stores --------------------------------------------------------------------

void TFreMyClould::InitStoreMonitor() {
  ClearMarkedPanels(VertScrollBox3);
  struct TStore {
    int Kind = 0;
    Ref<biz::IPlatformOperationalData> Data;
  };
  struct TFound {
    std::vector<IResPath> Messages;
    std::vector<TStore> Stores;
    Ref<vostra::IError> Error;
  };
  // Carries the messages, the stores with their kinds, and the first error from the background
  // part to the completion. No widget is touched before the completion.
  auto found = std::make_shared<TFound>();
  FillPage(
      pgStore,
      [found, path = FPath, folder = FAssistant] {
        // Listing the messages does not stop the stores from being read. If both fail, the error
        // of the messages is the one reported.
        found->Messages = ListAssistantMessages(folder, kGroupStores, found->Error);
        auto* platforms = biz::BizPlatformManager();
        Ref<vostra::IError> error;
        const Ref<vostra::IResVisitor> visitor = biz::BizResourceManager()->List(
            platforms->PlatformFolderPath(path), biz::ResType_Platform, nullptr, &error);
        if (!visitor) {
          if (!found->Error) found->Error = error;
          return;
        }
        for (int i = 0; i < visitor->Count(); ++i) {
          if (!visitor->Move(i)) continue;
          const IResPath store = visitor->Current();
          if (!store || biz::TResPathUtils::IsQuellinPlatformPath(store)) continue;
          // A platform that is not available at once is preloaded and asked for a second time. If
          // it is still missing, only this store is left out.
          Ref<biz::IPlatform> platform = platforms->GetPlatform(store);
          if (!platform && platforms->PreloadPlatform(store))
            platform = platforms->GetPlatform(store);
          if (!platform) continue;
          // The reference points into the platform object, which the local variable keeps alive
          // until the end of this pass.
          const std::string& kind = platform->OPlatform()->RealPlatformId;
          if (kind == biz::TResPathUtils::Biz_PlatformId_Fenxiao()) continue;
          // Errors of the figures are not reported: a store without them shows nothing.
          if (auto data = platforms->GetPlatformOperationalData(store))
            found->Stores.push_back({KindOf(kind), std::move(data)});
        }
      },
      [this, found] {
        if (found->Error) TUiUtils::AlertSysErrorMsgDlg(found->Error, elStreamline);
        // Messages come first because AddMarkedPanel appends to the marked panels already there;
        // the store panels therefore stand below them, in the order of the listing.
        ShowAssistantMessages(VertScrollBox3, found->Messages);
        for (const TStore& store : found->Stores) AddStoreMonitorPanel(store.Kind, store.Data);
      });
}

void TFreMyClould::AddStoreMonitorPanel(int aKind,
                                        const Ref<biz::IPlatformOperationalData>& aData) {
  // Without figures no panel is made, not even one with just the name.
  if (!aData) return;
  const biz::TPlatformOperationalData& data = *aData->OPlatformOperationalData();
  QWidget* content = VertScrollBox3->widget();
  auto* panel = new QWidget(content);
  panel->setObjectName("AssistantStoreMonitor");
  TSkin::SetStyleLookup(panel, "AssistantStoreMonitor");
  panel->setAttribute(Qt::WA_StyledBackground);
  panel->setFixedHeight(kStorePanelHeight);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(20, 12, 20, 12);
  row->setSpacing(24);
  auto* icon = new QLabel(panel);
  icon->setObjectName("IconStyle");
  icon->setFixedSize(90, 90);
  icon->setAlignment(Qt::AlignCenter);
  icon->setWordWrap(true);
  // A null pixmap leads to the platform's name as text. A picture larger than the 90 by 90 cell is
  // scaled in proportion: 180 by 60 becomes 90 by 30, while 40 by 40 is left as it is.
  const QPixmap picture = TUiUtils::GetPlatformImage(aKind, false);
  if (!picture.isNull())
    // A small picture stays sharp at its own size; a large one fits the cell.
    icon->setPixmap(
        picture.width() > icon->width() || picture.height() > icon->height()
            ? picture.scaled(icon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : picture);
  else
    icon->setText(Q(TUiUtils::GetPlatformName(aKind)));
  row->addWidget(icon);

  // Adds one cell with a caption, a value and possibly a unit to the row, in the order of the
  // calls. A null unit name leaves the unit label out, and the second half of the returned pair is
  // then null.
  auto figure = [&](const char* aCaption, const char* aValueName, const char* aUnitName) {
    auto* cell = new QVBoxLayout();
    cell->setSpacing(4);
    cell->addWidget(Label(Q(aCaption), "StoreFigureCaption", panel));
    auto* line = new QHBoxLayout();
    line->setSpacing(4);
    QLabel* value = Label(QString(), "AssistantFigure", panel);
    value->setObjectName(aValueName);
    value->setWordWrap(false);
    line->addWidget(value, 0, Qt::AlignBottom);
    QLabel* unit = nullptr;
    if (aUnitName) {
      unit = Label(Q(kTextFigureUnit), "StoreFigureUnit", panel);
      unit->setObjectName(aUnitName);
      line->addWidget(unit, 0, Qt::AlignBottom);
    }
    line->addStretch(1);
    cell->addLayout(line);
    row->addLayout(cell, 1);
    return std::pair{value, unit};
  };
  auto [visitors, visitorsUnit] = figure(kTextFigureClick, "TestCount1", "TestWan1");
  FormatFigure(data.VisitorsToday, visitors, visitorsUnit);
  auto [views, viewsUnit] = figure(kTextFigureExposure, "TestCount2", "TestWan2");
  FormatFigure(data.ViewsToday, views, viewsUnit);
  // Inquiry mails are shown as a plain whole number, so this cell has no unit label.
  auto [mails, none] = figure(kTextFigureEmail, "textEmailCount", nullptr);
  // -1: the mail engine could not count.
  mails->setText(data.InquiryMailNumber == -1 ? QString()
                                              : QString::number(data.InquiryMailNumber));
  AddMarkedPanel(VertScrollBox3, panel);
}

// The member has the same name as the free function, so the call inside needs the ui:: prefix;
// without it the name would be looked up in the class first. The unit appears only if the
// formatted text asks for it, and aUnit may be null.
void TFreMyClould::FormatFigure(double aValue, QLabel* aText, QLabel* aUnit) {
  const TFigureText text = ui::FormatFigure(aValue);
  aText->setText(Q(text.Text));
  if (aUnit) aUnit->setVisible(text.UnitShown);
}

// --- inquiries -----------------------------------------------------------------

void TFreMyClould::InitInquiry() {
  ClearMarkedPanels(VertScrollBox2);
  struct TFound {
    std::vector<IResPath> Messages;
    Ref<vostra::IError> Error;
    // Buyers with unread inquiries per platform kind.
    std::vector<std::pair<std::string, int>> NewBuyers;
  };
  auto found = std::make_shared<TFound>();
  // The folder and the account path are copied into the lambda, so the background part does not
  // read the frame's fields, and the copied account keeps the object behind account.get() alive.
  FillPage(
      pgInquiry,
      [found, folder = FAssistant, account = inquiry::ConfigManager()->AccountResPath()] {
        // The count has its own catch, so a failure on the mail side is only logged and the
        // assistant messages are still listed. The catch in RunInside would end the whole
        // background part.
        try {
          const auto buyers = inquiry::InquiryManager()->GetPlatformNewInquiryBuyers(account.get());
          // A null list means no passes at all, and a null entry is skipped.
          for (int i = 0; buyers && i < buyers->GetCount(); ++i)
            if (const inquiry::TRcPlatformInquiry* platform = buyers->GetItem(i))
              found->NewBuyers.emplace_back(platform->PlatformId(), platform->Inquiry());
        } catch (const std::exception& e) {
          LogException("counting the new inquiries", e);
        }
        found->Messages = ListAssistantMessages(folder, kGroupInquiries, found->Error);
      },
      [this, found] {
        int total = 0;
        QString detail = Q(kTextInquiriesOf);
        // Sums the buyers of all platforms and adds one phrase for each. Counts of 3 and 2 from
        // two platforms give a total of 5 and two phrases in the detail line.
        for (const auto& [kind, count] : found->NewBuyers) {
          total += count;
          detail += QString::number(count) + Q(kTextInquiriesFrom) +
                    Q(TUiUtils::GetPlatformName(KindOf(kind))) + Q(kTextInquiriesPlatform);
        }
        // The texts are set in any case, but the card is seen only with a total above zero.
        Panel5->setVisible(total > 0);
        CornerButton18->setText(QString::number(total));
        Text8->setText(QString::asprintf(kFormatNewInquiries, total) + "\n" + detail);
        if (found->Error) TUiUtils::AlertSysErrorMsgDlg(found->Error, elStreamline);
        ShowAssistantMessages(VertScrollBox2, found->Messages);
      });
}

// --- customers -----------------------------------------------------------------

void TFreMyClould::InitCustomer() {
  // The path of the group for customers without a group; its number of entries is the count shown
  // on Panel12.
  const IResPath group =
      biz::BizCustomerManager()->CustomerFolderPath(FPath)->Append(MakeRef<vostra::TResId>(
          biz::ResType_CustomerGroup, biz::TResPathUtils::Biz_CustomerGroupId_None()));
  struct TFound {
    std::optional<int> Count;
    Ref<vostra::IError> Error;
  };
  auto found = std::make_shared<TFound>();
  FillPage(
      pgCustomer,
      [found, group] {
        const Ref<vostra::IResVisitor> visitor =
            biz::BizResourceManager()->List(group, biz::ResType_Customer, nullptr, &found->Error);
        if (visitor) found->Count = visitor->Count();
      },
      [this, found] {
        // An empty Count means the listing failed, which hides both cards. A count of 0 is a valid
        // answer: Panel14 shows and only Panel12 stays hidden.
        if (!found->Count) {
          TUiUtils::AlertSysErrorMsgDlg(found->Error, elStreamline);
          Panel12->hide();
          Panel14->hide();
          return;
        }
        Panel14->show();
        Panel12->setVisible(*found->Count > 0);
        Text15->setText(Lines(QString::asprintf(kFormatUngroupedContacts, *found->Count)));
      });
}

// --- customs -------------------------------------------------------------------

void TFreMyClould::InitCustoms() {
  // Each visit starts on the product search. The page and its button are set separately, because
  // checking a button in code does not emit the click that SpeedButton5Click waits for.
  TabAssistant->setCurrentWidget(TabProductGroup);
  SpeedButton5->setChecked(true);
  auto config = std::make_shared<Ref<biz::ICustomsCodeConfig>>();
  FillPage(
      pgIntelligence,
      [config, path = FPath] { *config = biz::BizAssistantManager()->GetCustomsCodeConfig(path); },
      [this, config] {
        // Without a configuration the years, the link and the earlier figures remain as they were.
        if (!*config) {
          TUiUtils::AlertErrorMsgDlg(kTextCustomsServerError);
          return;
        }
        const biz::TCustomsCodeConfig& found = *(*config)->OCustomsCodeConfig();
        ComYear->clear();
        // The years arrive as one text with a line each. Trimming also removes a carriage return,
        // and blank lines are dropped: "2021\r\n2020\n" gives the two entries 2021 and 2020.
        for (const QString& line : Q(found.FreeYear).split('\n')) {
          const QString year = line.trimmed();
          if (!year.isEmpty()) ComYear->addItem(year);
        }
        // With no years the index is -1, which BtnStatisticsClick answers with a message instead
        // of a search.
        ComYear->setCurrentIndex(ComYear->count() > 0 ? 0 : -1);
        TxtCustomUrl->setVisible(found.CanPayQuery);
        // The address is kept in the link's tag, where TxtCustomUrlClick finds it.
        TTags::SetTagString(TxtCustomUrl, Q(found.PayQueryUrl));
        LSCustoms->clear();
        // FillPage checks that the frame exists but not whether Uninit has run, after which the
        // adapter is null.
        if (FCustomsAdapter) FCustomsAdapter->Clear();
        TxtHsCode->clear();
        TxtName->clear();
        EdtHsCode->clear();
        ComInOut->setCurrentIndex(0);
      });
}

// Serves both switch buttons: the tag, 0 or 1, is the index of the page.
void TFreMyClould::SpeedButton5Click(QAbstractButton* aButton) {
  TabAssistant->setCurrentIndex(TTags::Tag(aButton));
}

void TFreMyClould::BtnStatisticsClick() {
  const QString code = EdtHsCode->text().trimmed();
  if (code.isEmpty()) {
    TUiUtils::AlertErrorMsgDlg(kTextEnterHsCode);
    EdtHsCode->setFocus();
    return;
  }
  // Tells an empty year list, which the user cannot mend by choosing, from the case below, where
  // years exist but none is selected.
  if (ComYear->currentText().trimmed().isEmpty() && ComYear->count() == 0) {
    TUiUtils::AlertErrorMsgDlg(kTextNoCustomsYears);
    return;
  }
  if (ComYear->currentIndex() < 0) {
    TUiUtils::AlertErrorMsgDlg(kTextChooseCustomsYear);
    return;
  }
  if (ComInOut->currentIndex() < 0) {
    TUiUtils::AlertErrorMsgDlg(kTextChooseInOut);
    return;
  }
  // Index 0 of the box is import, so the comparison gives the import flag.
  Ui_getCustomsData(code.toStdString(), ComYear->currentText().trimmed().toStdString(),
                    ComInOut->currentIndex() == 0);
}

void TFreMyClould::Ui_getCustomsData(const std::string& aCode, const std::string& aYear,
                                     bool aImport) {
  if (!FCustomsAdapter) return;
  // The old figures go at once, so that during the search, or after a failed one, the page does
  // not show numbers of a different code.
  LSCustoms->clear();
  TxtHsCode->clear();
  TxtName->clear();
  FCustomsAdapter->Clear();
  // The counter is shared with the product search, since both fill their lists through the same
  // worker and refresh. Whichever search starts last wins, and a result of the other that is still
  // on its way is dropped.
  const int version = ++FSearchVersion;
  auto found = std::make_shared<
      std::pair<biz::TAssistantManager::TCustomsCodeInfoList, Ref<vostra::IError>>>();
  RunInside(
      Layout11, kTextQuerying,
      [found, aCode, aYear, aImport] {
        found->first = biz::BizAssistantManager()->GetCustomsCodeInfos(aCode, aYear, aImport, 1,
                                                                       1000, &found->second);
      },
      [self = QPointer<TFreMyClould>(this), found, version] {
        if (!self || version != self->FSearchVersion || !self->FCustomsAdapter) return;
        // A null list means the request failed and brings a message. An empty list is a valid
        // answer and goes on to the text for no data.
        if (!found->first) {
          TUiUtils::AlertSysErrorMsgDlg(found->second, elStreamline);
          return;
        }
        // Refresh and worker may still point at the product list from an earlier search. They must
        // be turned to this container, list and adapter before the refresh below, or the wrong
        // list would be filled.
        self->FRefresh->SetControl(self->Layout11);
        self->FWorker->SetListControl(self->LSCustoms);
        self->FWorker->SetAdapter(self->FCustomsAdapter);
        const auto& results = found->first->Obj();
        for (const Ref<biz::ICustomsCodeInfo>& info : results)
          if (info) self->FCustomsAdapter->AddT(info);
        if (self->FCustomsAdapter->GetRowCount() > 0) {
          // The code and description above the list come from the first row. Item 0 may be read
          // only because the row count was just tested.
          const biz::TCustomsCodeInfo& first =
              *self->FCustomsAdapter->GetItemT(0)->OCustomsCodeInfo();
          self->TxtHsCode->setText(Q(vostra::Trim(first.HS)));
          self->TxtName->setText(Q(vostra::Trim(first.CnDesp)));
        }
        // Only now are the rows built: the refresh leads to NormalUpdate, which has the worker
        // fill the list from the adapter. The adapter must have all its objects by then.
        self->FRefresh->RefreshNormal(-1, nullptr);
        if (self->FCustomsAdapter->GetRowCount() == 0)
          self->TxtName->setText(Q(kTextNoCustomsData));
      });
}

void TFreMyClould::CornerButton20Click() { Ui_GetHSProduct(); }

void TFreMyClould::Ui_GetHSProduct() {
  // A key made up of blanks only counts as empty: the user gets a message, the field gets the
  // focus, and the list of the last search stays.
  const QString key = EdtHsName->text().trimmed();
  if (key.isEmpty()) {
    TUiUtils::AlertErrorMsgDlg(kTextEnterSearchKey);
    EdtHsName->setFocus();
    return;
  }
  if (!FHSProductAdapter) return;
  LSHSProduct->clear();
  FHSProductAdapter->Clear();
  // Raises the counter shared with the trade figures, so a query for figures that is still running
  // will not turn the worker away from this list.
  const int version = ++FSearchVersion;
  auto found = std::make_shared<
      std::pair<biz::TAssistantManager::TCustomsProductClassInfoList, Ref<vostra::IError>>>();
  RunInside(
      Layout17, kTextQueryingMore,
      [found, path = FPath, key = key.toStdString()] {
        found->first = biz::BizAssistantManager()->GetCustomsProductClassInfos(path, key, 1, 1000,
                                                                               &found->second);
      },
      [self = QPointer<TFreMyClould>(this), found, version] {
        if (!self || version != self->FSearchVersion || !self->FHSProductAdapter) return;
        if (!found->first) {
          TUiUtils::AlertSysErrorMsgDlg(found->second, elStreamline);
          return;
        }
        // Null entries are left out, so the row count tested below covers real objects only.
        for (const Ref<biz::ICustomsProductClassInfo>& info : found->first->Obj())
          if (info) self->FHSProductAdapter->AddT(info);
        if (self->FHSProductAdapter->GetRowCount() == 0) {
          self->TxtName->setText(Q(kTextNoProductClasses));
          return;
        }
        // The same turn of refresh and worker as in Ui_getCustomsData, here to the product list,
        // and again before the refresh that builds the rows.
        self->FRefresh->SetControl(self->Layout17);
        self->FWorker->SetListControl(self->LSHSProduct);
        self->FWorker->SetAdapter(self->FHSProductAdapter);
        self->FRefresh->RefreshNormal(-1, nullptr);
      });
}

void TFreMyClould::LSHSProductDblClick() {
  // Takes the HS code from the label in the row that was double-clicked, found by the name
  // MakeCustomsRow gave it, and starts the trade figures for it. A missing item, row widget or
  // label ends the call before the page is switched.
  QListWidgetItem* item = LSHSProduct->currentItem();
  if (!item) return;
  QWidget* row = LSHSProduct->itemWidget(item);
  auto* code = row ? row->findChild<QLabel*>(QStringLiteral("CountryCode")) : nullptr;
  if (!code) return;
  // Page and button are both set by hand, since checking the button does not trigger
  // SpeedButton5Click.
  TabAssistant->setCurrentWidget(TabCustoms);
  SpeedButton6->setChecked(true);
  const QString hs = code->text().trimmed();
  EdtHsCode->setText(hs);
  // The figures shown are of imports: the box says so.
  ComInOut->setCurrentIndex(0);
  Ui_getCustomsData(hs.toStdString(), ComYear->currentText().trimmed().toStdString(), true);
}

// --- events and links ----------------------------------------------------------

void TFreMyClould::BtnUploadGoodsClick() { Fire(FOnInitProcedure, sender()); }

// sender() gives the clicked button because the lambda is connected with this frame as its context
// and runs directly from the click. Called outside a signal, the handler would pass null.
void TFreMyClould::CornerButton5Click() { Fire(FloadInquiry, sender()); }

void TFreMyClould::CornerButton6Click() { Fire(FOnInitCustomerNoneGroup, sender()); }

void TFreMyClould::CornerButton11Click() {
  // The format takes a C string, hence c_str(); the server's address is put in at the moment of
  // the click.
  TUiUtils::OpenUrl(
      QString::asprintf(kFormatMailPromotionUrl, biz::BizConfigManager()->ParvexServerUrl().c_str())
          .toStdString());
}

void TFreMyClould::BtnQQClick() {
  const TUiSettings settings = TUiSettings::Load();
  std::string host = settings.ImHost();
  // Must stand before the next line, because back() may not be called on an empty string.
  if (host.empty()) return;
  // Adds the slash only if the host does not end in one, so that host and path are joined by a
  // single slash from it.
  if (host.back() != '/') host += '/';
  TUiUtils::OpenUrl(host + kImConsultPath + settings.ImKey());
}

void TFreMyClould::BtnViewHelpClick() {
  // Shared by the two lambdas, neither of which uses the frame. If asking for the link throws, the
  // text stays empty and no page is opened.
  auto url = std::make_shared<std::string>();
  // The links may have to be asked of the server first.
  RunInside(
      TabControl1->widget(pgHelp), std::string(),
      [url] { *url = biz::BizConfigManager()->GetCommonHelpCenter(); },
      [url] {
        if (!url->empty()) TUiUtils::OpenUrl(*url);
      });
}

void TFreMyClould::TxtCustomUrlClick() {
  // The tag is set by InitCustoms together with the link's visibility. A blank address opens
  // nothing.
  const QString url = TTags::TagString(TxtCustomUrl).trimmed();
  if (!url.isEmpty()) TUiUtils::OpenUrl(url.toStdString());
}

}  // namespace ui
