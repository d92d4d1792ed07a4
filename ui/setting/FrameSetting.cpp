/*
 * Shows and edits the platform user behind a login account on three pages: profile, company data
 * and password. Init reads the user, the head picture and the industry list on a worker under a
 * progress overlay, and InitDone then fills the widgets from them. Changing a profile or company
 * field shows that page's save button, and saving copies the widgets into FRealAccount, the one
 * user object shared with the worker, before sending it. Until a read has delivered that object,
 * both saves return without doing anything. The password page works apart from it, with tokens
 * made from the typed passwords, and also updates the token stored in the login account.
 */
#include "ui/setting/FrameSetting.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/config/ConfigManager.h"
#include "biz/image/Bitmap.h"
#include "biz/typ/ResType.h"
#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/manager/ResourceManager.h"
#include "framework/platform/Paths.h"
#include "framework/server/ServerAccess.h"
#include "ui/UiTexts.h"
#include "ui/kit/FileChooser.h"
#include "ui/kit/GoodError.h"
#include "ui/kit/ProgressUtils.h"
#include "ui/kit/RoundImage.h"
#include "ui/kit/Skin.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/adapter/Tags.h"

namespace ui {

using vostra::IResPath;
using vostra::MakeRef;
using vostra::Ref;

namespace {

// Two combos of kComboWidth share one field column in the company address row: 2 * 155 = 310,
// which leaves 10 of the 320 as the gap between them. Raising kComboWidth above 160 would make
// that gap negative.
constexpr int kFieldWidth = 320;
constexpr int kComboWidth = 155;
constexpr int kCaptionWidth = 130;
constexpr int kSaveButtonWidth = 110;
constexpr int kSaveButtonHeight = 34;

// Conversions between the UTF-8 texts of the program and Qt's UTF-16. The overload for plain C
// strings lets the text constants go straight to QString without a std::string in between.
QString Q(const std::string& aText) { return QString::fromStdString(aText); }
QString Q(const char* aText) { return QString::fromUtf8(aText); }
std::string S(const QString& aText) { return aText.toStdString(); }

// Texts from outside show as they stand, never as markup.
QLabel* Caption(const char* aText, const char* aStyle, QWidget* aParent) {
  auto* label = new QLabel(Q(aText), aParent);
  label->setTextFormat(Qt::PlainText);
  TSkin::SetStyleLookup(label, aStyle);
  return label;
}

// The prompt serves both as placeholder and as accessible name. The placeholder matters beyond
// display: the company save builds its "must not be empty" message from it.
QLineEdit* Edit(const char* aName, const char* aPrompt, QWidget* aParent,
                const char* aStyle = "SettingEdit") {
  auto* edit = new QLineEdit(aParent);
  edit->setObjectName(aName);
  edit->setPlaceholderText(Q(aPrompt));
  edit->setAccessibleName(Q(aPrompt));
  TSkin::SetStyleLookup(edit, aStyle);
  return edit;
}

QComboBox* Combo(const char* aName, const char* aCaption, QWidget* aParent) {
  auto* combo = new QComboBox(aParent);
  combo->setObjectName(aName);
  combo->setAccessibleName(Q(aCaption));
  TSkin::SetStyleLookup(combo, "SettingCombo");
  return combo;
}

// Taking the array by reference lets the compiler supply the item count, so the item lists need no
// end marker. The order of the items matters for the lists stored by index, see WriteIndex.
template <std::size_t N>
void FillItems(QComboBox* aCombo, const char* const (&aItems)[N]) {
  for (const char* item : aItems) aCombo->addItem(Q(item));
  // A list starts with nothing chosen; the user's value chooses.
  aCombo->setCurrentIndex(-1);
}

QPushButton* SaveButton(const char* aName, QWidget* aParent) {
  auto* button = new QPushButton(Q(kTextConfirmChange), aParent);
  button->setObjectName(aName);
  TSkin::SetStyleLookup(button, "DefaultRedButton");
  button->setFixedSize(kSaveButtonWidth, kSaveButtonHeight);
  return button;
}

// One row of a form: the caption, after the red mark of a required row, in
// a column of one width on every page, then the field.
void AddRow(QGridLayout* aGrid, const char* aCaption, QWidget* aField, bool aRequired) {
  // The row count is the index just past the last row, so successive calls stack their rows
  // downwards. The caption widget takes the grid's parent, which is the holder made in FormGrid,
  // and the stretch in front of the texts pushes them to the right, next to the field.
  const int row = aGrid->rowCount();
  auto* caption = new QWidget(aGrid->parentWidget());
  caption->setFixedWidth(kCaptionWidth);
  auto* line = new QHBoxLayout(caption);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(3);
  line->addStretch(1);
  if (aRequired) line->addWidget(Caption(kTextRequiredMark, "SettingRequired", caption));
  line->addWidget(Caption(aCaption, "SettingCaption", caption));
  aGrid->addWidget(caption, row, 0, Qt::AlignVCenter);
  aGrid->addWidget(aField, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
}

// Captions go to column 0 and fields to column 1. Column 2 stays empty and takes all the spare
// width, so the fields keep their place beside the captions when the window grows.
QGridLayout* FormGrid(QBoxLayout* aPage, QWidget* aParent) {
  auto* holder = new QWidget(aParent);
  auto* grid = new QGridLayout(holder);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(16);
  grid->setColumnStretch(2, 1);
  aPage->addWidget(holder);
  return grid;
}

QWidget* Line(QWidget* aParent) {
  auto* line = new QWidget(aParent);
  line->setFixedHeight(1);
  TSkin::SetStyleLookup(line, "SettingLine");
  return line;
}

// The item of that text; -1 (nothing chosen) when there is none.
void SelectText(QComboBox* aCombo, const std::string& aText) {
  // findText gives -1 for a text that is not in the list, and setCurrentIndex(-1) clears the
  // choice, so no separate test is needed. WriteChosenText later keeps the stored text in that
  // case.
  aCombo->setCurrentIndex(aCombo->findText(Q(aText), Qt::MatchExactly));
}

// A stored item index: an empty text is the first item, a decimal number
// of the list its item; anything else chooses nothing.
std::optional<int> IndexOf(const std::string& aValue, int aCount) {
  // With five items the valid numbers are 0 to 4: "3" gives 3, while "5" gives nothing because it
  // equals the count. Checking against the count keeps a value stored for a longer list from
  // choosing a wrong item.
  if (aValue.empty()) return 0;
  auto index = vostra::ParseDigits<int>(aValue);
  if (!index || *index >= aCount) return std::nullopt;
  return index;
}

// The combo has to be filled before this call, since its item count decides which values are
// valid. An empty stored value shows the first item, so the next save writes it back as "0".
void SelectIndex(QComboBox* aCombo, const std::string& aValue) {
  aCombo->setCurrentIndex(IndexOf(aValue, aCombo->count()).value_or(-1));
}

// The chosen item's index in decimal. With nothing chosen, "-1" replaces a
// value that names an item; a value that names none (written by another
// program) is kept as it is.
void WriteIndex(const QComboBox* aCombo, std::string& aValue) {
  // For a list of five items: item 2 chosen writes "2"; nothing chosen with "7" stored leaves "7",
  // because 7 names no item here; nothing chosen with "2" stored writes "-1".
  if (aCombo->currentIndex() >= 0)
    aValue = std::to_string(aCombo->currentIndex());
  else if (IndexOf(aValue, aCombo->count()))
    aValue = "-1";
}

// With nothing chosen the stored text stays. A value that SelectText could not find in the list
// therefore survives a save instead of being blanked.
void WriteChosenText(const QComboBox* aCombo, std::string& aValue) {
  if (aCombo->currentIndex() >= 0) aValue = S(aCombo->currentText());
}

// The picture of a file the user chose; null when it cannot be read or
// decoded.
QImage ReadPicture(const QString& aFile) {
  QFile file(aFile);
  // A file above the limit is refused as a whole, not cut off at the limit. The bounded read below
  // holds the limit even if the file grows after its size was checked.
  const qint64 limit = vostra::TServerAccess::MaxDownloadSize;
  if (!file.open(QIODevice::ReadOnly) || file.size() > limit) return {};
  const QByteArray bytes = file.read(limit);
  // The string view only points into the byte array, so the array has to live until the decoding
  // is done. A null bitmap becomes a null QImage, which is what the caller tests for.
  const biz::IBitmap bitmap =
      biz::TBitmap::CreateFromBytes(std::string_view(bytes.constData(), bytes.size()));
  return bitmap ? bitmap->Obj().Image() : QImage();
}

void LogException(std::string_view aWhere, const std::exception& aError) {
  vostra::TLog::OFmt(vostra::lolError, "%s raised: %s", std::string(aWhere), aError.what());
}

}  // namespace

// What the worker of Init gathers for InitDone. Both sides hold it through one shared pointer: the
// worker fills it and the closing step reads it afterwards. The fields start out empty, so a read
// that fails leaves its part empty while the other part still arrives.
struct TFreSetting::TLoaded {
  IResPath RealResPath;
  Ref<biz::IRealAccount> User;
  // The user's picture; null when there is none or it could not be fetched.
  QImage Head;
  // The top industries in list order: name and id.
  std::vector<std::pair<std::string, std::string>> Industries;
};

// The pages are built before the signals are connected, because the builders create the widgets
// that the connections name. It also means that filling the fixed lists while building raises no
// change handler. The handlers of the company fields are left out here; WireCompanyHandlers
// connects them after the first user has been shown.
TFreSetting::TFreSetting(QWidget* aParent) : TFreBase(aParent) {
  setObjectName("FreSetting");
  LeftPanel->setFixedWidth(kLeftWidth);
  BuildLeftPanel();

  auto* client = new QVBoxLayout(ClientPanel);
  client->setContentsMargins(12, 0, 0, 0);
  TabControl1 = new QStackedWidget(ClientPanel);
  TabControl1->setObjectName("TabControl1");
  TSkin::SetStyleLookup(TabControl1, "SettingPages");
  client->addWidget(TabControl1);
  TabControl1->addWidget(BuildPersonalPage());
  TabControl1->addWidget(BuildCompanyPage());
  TabControl1->addWidget(BuildPasswordPage());

  for (QLineEdit* edit : {EdtName, EdtAccount, EdtRealName, EdtEmail, EdtAdd})
    connect(edit, &QLineEdit::textChanged, this, [this] { EdtNameChange(); });
  connect(ComSex, &QComboBox::currentIndexChanged, this, [this] { EdtNameChange(); });
  connect(BtnProfileSave, &QPushButton::clicked, this, [this] { BtnProfileSaveClick(); });
  connect(BtnCompanySave, &QPushButton::clicked, this, [this] { BtnCompanySaveClick(); });
  connect(BtnConfirm, &QPushButton::clicked, this, [this] { BtnConfirmClick(); });
  // Enter in any of the three password fields does the same as a click on the confirm button.
  for (QLineEdit* edit : {EdtRPsd, EdtNPsd, EdtNPsd1})
    connect(edit, &QLineEdit::returnPressed, this, [this] { BtnConfirmClick(); });
  // The picture is no button and has no click handler here, so mouse and key presses on it are
  // picked up in eventFilter and passed to ImgHeadClick.
  ImgHead->installEventFilter(this);
}

TFreSetting::~TFreSetting() = default;

void TFreSetting::BuildLeftPanel() {
  auto* column = new QVBoxLayout(LeftPanel);
  column->setContentsMargins(14, 22, 14, 22);
  column->setSpacing(6);
  LabTitle = Caption(kTextSettingTitle, "SettingTitle", LeftPanel);
  LabTitle->setObjectName("LabTitle");
  column->addWidget(LabTitle);
  column->addSpacing(14);

  auto* group = new QButtonGroup(this);
  group->setObjectName("SettingPageGroup");
  group->setExclusive(true);
  // The table holds the addresses of the button members, so the loop can create each button and
  // store it in its member. The order of the rows must match the order in which the constructor
  // adds the pages.
  const std::pair<QRadioButton**, const char*> buttons[] = {
      {&BtnPersonal, kTextSettingPersonal},
      {&BtnCompany, kTextSettingCompany},
      {&BtnPassword, kTextSettingPassword},
  };
  int tag = 0;
  for (const auto& [button, text] : buttons) {
    *button = new QRadioButton(Q(text), LeftPanel);
    // The tag is the index of the button's page in TabControl1: 0 personal, 1 company, 2 password.
    // BtnPersonalChange uses it directly as the page to show.
    TTags::SetTag(*button, tag++);
    TSkin::SetStyleLookup(*button, "SettingNavButton");
    group->addButton(*button);
    column->addWidget(*button);
  }
  BtnPersonal->setObjectName("BtnPersonal");
  BtnCompany->setObjectName("BtnCompany");
  BtnPassword->setObjectName("BtnPassword");
  BtnPersonal->setChecked(true);
  column->addStretch(1);
  // Connected after the first button was checked on purpose: TabControl1 does not exist yet while
  // this panel is built, and the handler uses it. A switch toggles two buttons, one off and one
  // on, and only the one going on changes the page.
  connect(group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton* aButton, bool aOn) {
    if (aOn) BtnPersonalChange(aButton);
  });
}

QWidget* TFreSetting::BuildPersonalPage() {
  auto* page = new QWidget(TabControl1);
  page->setObjectName("TabItemPersonal");
  TSkin::SetStyleLookup(page, "SettingPage");
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(36, 30, 36, 24);
  column->setSpacing(18);

  auto* head = new QHBoxLayout();
  head->setSpacing(16);
  ImgHead = new TRoundImage(page);
  ImgHead->setObjectName("ImgHead");
  ImgHead->setAccessibleName(Q(kTextChooseHeadPicture));
  ImgHead->setToolTip(Q(kTextChooseHeadPicture));
  ImgHead->setFixedSize(kHeadSize, kHeadSize);
  ImgHead->SetRadius(kHeadRadius, kHeadRadius);
  ImgHead->setCursor(Qt::PointingHandCursor);
  // Without a focus policy the picture could not get the keyboard focus, and the Space and Enter
  // handling in eventFilter would never be reached.
  ImgHead->setFocusPolicy(Qt::StrongFocus);
  head->addWidget(ImgHead, 0, Qt::AlignVCenter);
  auto* names = new QVBoxLayout();
  names->setSpacing(6);
  EdtName = Edit("EdtName", kPromptNickname, page, "SettingLargeEdit");
  EdtName->setFixedWidth(kFieldWidth - 60);
  names->addWidget(EdtName);
  EdtAccount = Edit("EdtAccount", "", page, "SettingAccountEdit");
  // The account name is shown but cannot be typed over, and WriteProfile does not write it back
  // either.
  EdtAccount->setEnabled(false);
  EdtAccount->setFixedWidth(kFieldWidth - 60);
  names->addWidget(EdtAccount);
  head->addLayout(names);
  head->addStretch(1);
  BtnProfileSave = SaveButton("BtnProfileSave", page);
  // Hidden explicitly, or the button would appear together with its page. BtnProfileSaveClick also
  // asks isHidden, so this state decides whether there is something to save.
  BtnProfileSave->hide();
  head->addWidget(BtnProfileSave, 0, Qt::AlignVCenter);
  column->addLayout(head);
  column->addWidget(Line(page));

  QGridLayout* grid = FormGrid(column, page);
  ComSex = Combo("ComSex", kCaptionSex, page);
  ComSex->setFixedWidth(kComboWidth);
  FillItems(ComSex, kSexItems);
  AddRow(grid, kCaptionSex, ComSex, false);
  EdtRealName = Edit("EdtRealName", kPromptRealName, page);
  EdtRealName->setFixedWidth(kFieldWidth);
  AddRow(grid, kCaptionRealName, EdtRealName, false);
  EdtEmail = Edit("EdtEmail", kPromptEmail, page);
  EdtEmail->setFixedWidth(kFieldWidth);
  AddRow(grid, kCaptionEmail, EdtEmail, false);
  EdtAdd = Edit("EdtAdd", kPromptAddress, page);
  EdtAdd->setFixedWidth(kFieldWidth);
  AddRow(grid, kCaptionAddress, EdtAdd, false);
  column->addStretch(1);
  return page;
}

// The page sits in a scroll area, and it is the scroll area that is returned and becomes the page
// of TabControl1. Only vertical scrolling is offered; the content follows the width of the view.
QWidget* TFreSetting::BuildCompanyPage() {
  VertScrollBox1 = new QScrollArea(TabControl1);
  VertScrollBox1->setObjectName("VertScrollBox1");
  TSkin::SetStyleLookup(VertScrollBox1, "SettingPage");
  VertScrollBox1->setWidgetResizable(true);
  VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  VertScrollBox1->setFrameShape(QFrame::NoFrame);
  // Made without a parent because setWidget at the end of this method hands it to the scroll area,
  // which then owns it.
  auto* page = new QWidget();
  page->setObjectName("TabItemCompany");
  TSkin::SetStyleLookup(page, "SettingPage");
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(36, 26, 36, 24);
  column->setSpacing(16);

  auto* head = new QHBoxLayout();
  head->setSpacing(8);
  head->addWidget(Caption(kTextRequiredMark, "SettingRequired", page), 0, Qt::AlignVCenter);
  EdtCompanyShortName = Edit("EdtCompanyShortName", kPromptCompanyName, page, "SettingLargeEdit");
  EdtCompanyShortName->setFixedWidth(kFieldWidth + 60);
  head->addWidget(EdtCompanyShortName);
  head->addStretch(1);
  BtnCompanySave = SaveButton("BtnCompanySave", page);
  BtnCompanySave->hide();
  head->addWidget(BtnCompanySave, 0, Qt::AlignVCenter);
  column->addLayout(head);
  column->addWidget(Line(page));

  QGridLayout* grid = FormGrid(column, page);
  // As in the left panel, each row carries the address of the member that receives the new field.
  // Required only draws the red mark; the check itself is the list in FirstEmptyRequired, so a row
  // that becomes required has to be changed in both places.
  const struct {
    QLineEdit** Edit;
    const char* Name;
    const char* Caption;
    const char* Prompt;
    bool Required;
  } contactRows[] = {
      {&EdtContact, "EdtContact", kCaptionContact, kPromptContact, true},
      {&EdtContactEmail, "EdtContactEmail", kCaptionContactEmail, kPromptContactEmail, true},
      {&EdtDepartment, "EdtDepartment", kCaptionDepartment, kPromptDepartment, false},
      {&EdtTel, "EdtTel", kCaptionTel, kPromptTel, false},
      {&EdtPhone, "EdtPhone", kCaptionPhone, kPromptPhone, true},
  };
  for (const auto& row : contactRows) {
    *row.Edit = Edit(row.Name, row.Prompt, page);
    (*row.Edit)->setFixedWidth(kFieldWidth);
    AddRow(grid, row.Caption, *row.Edit, row.Required);
  }
  // Province and city share one form row, so both combos sit in a holder that AddRow places as a
  // single field. The spacing of 320 - 2 * 155 = 10 makes the pair exactly as wide as the text
  // fields around it.
  auto* place = new QWidget(page);
  auto* places = new QHBoxLayout(place);
  places->setContentsMargins(0, 0, 0, 0);
  places->setSpacing(kFieldWidth - 2 * kComboWidth);
  ComChina = Combo("ComChina", kCaptionCompanyAddress, place);
  ComChina->setFixedWidth(kComboWidth);
  ComChina->setMaxVisibleItems(12);
  places->addWidget(ComChina);
  ComCity = Combo("ComCity", kCaptionCompanyAddress, place);
  ComCity->setFixedWidth(kComboWidth);
  ComCity->setMaxVisibleItems(12);
  places->addWidget(ComCity);
  AddRow(grid, kCaptionCompanyAddress, place, true);
  EdtCompanyAdd = Edit("EdtCompanyAdd", kPromptCompanyAddress, page);
  EdtCompanyAdd->setFixedWidth(kFieldWidth);
  AddRow(grid, kCaptionAddress, EdtCompanyAdd, true);

  auto* advanced = new QHBoxLayout();
  advanced->setSpacing(10);
  advanced->addWidget(Caption(kTextAdvancedInfo, "SettingHeading", page), 0, Qt::AlignBottom);
  advanced->addWidget(Caption(kTextAdvancedInfoHint, "SettingHint", page), 0, Qt::AlignBottom);
  advanced->addStretch(1);
  column->addSpacing(6);
  column->addLayout(advanced);
  column->addWidget(Line(page));

  QGridLayout* more = FormGrid(column, page);
  ComNature = Combo("ComNature", kCaptionNature, page);
  ComNature->setFixedWidth(kComboWidth);
  FillItems(ComNature, kNatureItems);
  AddRow(more, kCaptionNature, ComNature, false);
  // Left empty here, unlike the two lists around it: its items come from the industries read in
  // Init and are added in InitDone, each with its id as item data.
  ComIndustry = Combo("ComIndustry", kCaptionIndustry, page);
  ComIndustry->setFixedWidth(kComboWidth);
  AddRow(more, kCaptionIndustry, ComIndustry, false);
  ComCount = Combo("ComCount", kCaptionCount, page);
  ComCount->setFixedWidth(kComboWidth);
  FillItems(ComCount, kCountItems);
  AddRow(more, kCaptionCount, ComCount, false);
  column->addStretch(1);

  VertScrollBox1->setWidget(page);
  return VertScrollBox1;
}

QWidget* TFreSetting::BuildPasswordPage() {
  auto* page = new QWidget(TabControl1);
  page->setObjectName("TabItemPassword");
  TSkin::SetStyleLookup(page, "SettingPage");
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(36, 30, 36, 24);
  column->setSpacing(18);
  column->addWidget(Caption(kTextChangeYourPassword, "SettingHeading", page));
  column->addWidget(Line(page));

  QGridLayout* grid = FormGrid(column, page);
  const std::pair<QLineEdit**, std::pair<const char*, const char*>> rows[] = {
      {&EdtRPsd, {"EdtRPsd", kCaptionOldPassword}},
      {&EdtNPsd, {"EdtNPsd", kCaptionNewPassword}},
      {&EdtNPsd1, {"EdtNPsd1", kCaptionNewPasswordAgain}},
  };
  // These fields carry no prompt, so the caption replaces it as the accessible name. The confirm
  // button below them is never hidden, as this page does not track changes.
  for (const auto& [edit, names] : rows) {
    *edit = Edit(names.first, "", page);
    (*edit)->setAccessibleName(Q(names.second));
    (*edit)->setEchoMode(QLineEdit::Password);
    (*edit)->setFixedWidth(kFieldWidth);
    AddRow(grid, names.second, *edit, true);
  }
  BtnConfirm = SaveButton("BtnConfirm", page);
  grid->addWidget(BtnConfirm, grid->rowCount(), 1, Qt::AlignLeft);
  column->addStretch(1);
  return page;
}

// Connected late so that showing the first user does not run the company handlers, and only once,
// since InitDone runs again after a later Init and a second connection would call the handlers
// twice for one change. The province has its own handler because a new province also needs a new
// list of cities.
void TFreSetting::WireCompanyHandlers() {
  if (FCompanyWired) return;
  FCompanyWired = true;
  connect(ComChina, &QComboBox::currentIndexChanged, this, [this] { ComChinaChange(); });
  for (QLineEdit* edit : {EdtCompanyShortName, EdtContact, EdtContactEmail, EdtDepartment, EdtTel,
                          EdtPhone, EdtCompanyAdd})
    connect(edit, &QLineEdit::textChanged, this, [this] { EdtCompanyShortNameChange(); });
  for (QComboBox* combo : {ComIndustry, ComNature, ComCount, ComCity})
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { EdtCompanyShortNameChange(); });
}

// --- Init and showing the user ----------------------------------------------

void TFreSetting::Init(const IResPath& aResPath) {
  FAccountPath = aResPath;
  // Marks this read as the newest. If two calls take the versions 4 and 5, the answer to the first
  // finds 4 against 5 in the closing step and is dropped, so a slow read for an earlier account
  // cannot replace the current one.
  const int version = ++FInitVersion;
  FLoading = true;

  TabControl1->setCurrentIndex(pgPersonal);
  BtnPersonal->setChecked(true);

  FChina.clear();
  FChina.reserve(30);
  {
    // Refilling the list is no choice of the user's.
    const QSignalBlocker blocker(ComChina);
    ComChina->clear();
    for (const TProvinceCities& entry : kProvinceCities) {
      // The cities of a province are kept as one text, separated by '|', and are split when the
      // province is chosen.
      FChina.insert(Q(entry.Province), Q(entry.Cities));
      ComChina->addItem(Q(entry.Province));
    }
    ComChina->setCurrentIndex(-1);
  }

  auto loaded = std::make_shared<TLoaded>();
  TProgressUtils::ProgressHud(
      THudTarget(this), std::string(), false, nullptr, nullptr,
      [loaded, aResPath](const Ref<IProgressHud>&, const Ref<IUiQueue>&) {
        try {
          auto* accounts = biz::BizAccountManager();
          if (auto account = accounts->GetAccount(aResPath)) {
            // This plain pointer belongs to the account held in the enclosing condition and must
            // not be used beyond that block.
            const biz::TAccount* login = account->OAccount();
            loaded->RealResPath = accounts->RealAccountFolderPath()->Append(
                MakeRef<vostra::TResId>(biz::ResType_RealAccount, login->RealId));
            // Read with the login's token: the server refuses a user to anybody else.
            loaded->User = accounts->GetRealAccount(loaded->RealResPath, login->Password);
          }
          // The picture is fetched after the user is already stored in the result. If fetching it
          // raises an exception, the user is still shown, only without a new picture.
          if (loaded->User && !vostra::Trim(loaded->User->ORealAccount()->Profile_ImageURL).empty())
            if (biz::IBitmap head =
                    accounts->GetRealAccountImage(loaded->RealResPath, loaded->User, true))
              loaded->Head = head->Obj().Image();
        } catch (const std::exception& e) {
          LogException("reading the platform user", e);
        }
        // A try block of its own, so that trouble with the user does not stop the industries from
        // loading, and the other way round. The early returns below leave only this worker step;
        // what was read before stays in the result.
        try {
          auto* config = biz::BizConfigManager();
          Ref<vostra::IError> error;
          // A fresh data folder has no industries yet.
          if (!config->CheckIndustryValid() && !config->DownloadIndustry(&error)) {
            vostra::TLog::OFmt(vostra::lolWorn, kLogSettingIndustriesNotLoaded,
                               vostra::TError::MessageOf(error));
            return;
          }
          auto visitor = biz::BizResourceManager()->List(config->ConfigItemPathOfIndustry(),
                                                         biz::ResType_Industry, nullptr, &error);
          if (!visitor) {
            vostra::TLog::OFmt(vostra::lolWorn, kLogSettingIndustriesNotLoaded,
                               vostra::TError::MessageOf(error));
            return;
          }
          for (int i = 0; i < visitor->Count(); ++i) {
            visitor->Move(i);
            const IResPath path = visitor->Current();
            if (auto industry = path ? config->GetIndustry(path) : nullptr)
              loaded->Industries.emplace_back(industry->OIndustry()->Name, path->Last()->Id());
          }
        } catch (const std::exception& e) {
          LogException("listing the industries", e);
        }
      },
      [this, loaded, version](const Ref<IProgressHud>& aHud, bool) {
        aHud->Hide();
        // A later Init reads again; only its answer is shown.
        if (version == FInitVersion) InitDone(*loaded);
      });
}

// The order matters: the industries have to be in their combo before Ui_UpdateAccount looks up the
// user's industry by id, and the company handlers are wired after the fields are filled. Without a
// user the fields stay as they were and FRealAccount is null, which makes both saves do nothing.
void TFreSetting::InitDone(const TLoaded& aLoaded) {
  FLoading = false;
  FRealResPath = aLoaded.RealResPath;
  FRealAccount = aLoaded.User;
  {
    // On a second Init the change handler of this combo is already wired and would show the
    // company save button. Ui_UpdateAccount hides it again only when there is a user, so the
    // signals are held back here.
    const QSignalBlocker blocker(ComIndustry);
    ComIndustry->clear();
    for (const auto& [name, id] : aLoaded.Industries) ComIndustry->addItem(Q(name), Q(id));
    ComIndustry->setCurrentIndex(-1);
  }
  Ui_UpdateAccount(aLoaded.Head);
  WireCompanyHandlers();
  // Now that the overlay went, the nickname takes the keys.
  EdtName->setFocus();
}

void TFreSetting::Ui_UpdateAccount(const QImage& aHead) {
  if (!FRealAccount) return;
  const biz::TRealAccount& user = *FRealAccount->ORealAccount();
  // Three cases: no address shows the default picture, an address with a fetched picture shows
  // that one, and an address whose picture could not be fetched leaves the present picture in
  // place.
  if (vostra::Trim(user.Profile_ImageURL).empty())
    ShowDefaultHead();
  else if (!aHead.isNull())
    ImgHead->SetImage(aHead);

  EdtAccount->setText(Q(user.Account));
  EdtName->setText(Q(user.Profile_Nickname));
  SelectText(ComSex, user.Profile_Sex);
  EdtRealName->setText(Q(user.Profile_ChineseName));
  EdtEmail->setText(Q(user.Profile_Email));
  EdtAdd->setText(Q(user.Profile_Address));

  EdtCompanyShortName->setText(Q(user.Company_Name));
  EdtContact->setText(Q(user.Company_Iinkman));
  EdtDepartment->setText(Q(user.Company_Department));
  EdtTel->setText(Q(user.Company_FixedTelephone));
  EdtPhone->setText(Q(user.Company_Mobile));
  EdtContactEmail->setText(Q(user.Company_ContactEmail));
  // The cities of the province are there before one is chosen; a province
  // not in the list leaves the cities as they are.
  const int province = ComChina->findText(Q(user.Company_Province), Qt::MatchExactly);
  ComChina->setCurrentIndex(province);
  // The direct call is needed although ComChinaChange also fills the cities: at the first showing
  // that handler is not wired yet, and choosing the province that is already current raises no
  // signal at all.
  if (province >= 0) Ui_UpdateCities(ComChina->itemText(province));
  SelectText(ComCity, user.Company_City);
  EdtCompanyAdd->setText(Q(user.Company_Addreess));
  SelectIndex(ComNature, user.Company_Nature);
  SelectIndex(ComCount, user.Company_Number);
  // The user stores the industry's id, not its name, so the search goes over the item data. An id
  // that is not in the list chooses nothing, and WriteCompany then keeps it unchanged.
  ComIndustry->setCurrentIndex(ComIndustry->findData(Q(user.Company_Industry)));

  // Setting the texts raised the change handlers.
  BtnProfileSave->hide();
  BtnCompanySave->hide();
}

void TFreSetting::Ui_UpdateCities(const QString& aProvince) {
  ComCity->setCurrentIndex(-1);
  auto found = FChina.constFind(aProvince);
  if (found == FChina.constEnd()) return;
  ComCity->clear();
  const QString cities = found->trimmed();
  // A text of "A|B|C" gives three items. The test for an empty text is needed because splitting
  // one gives a single empty part, which would show up as a blank city.
  if (!cities.isEmpty()) ComCity->addItems(cities.split(QLatin1Char('|')));
  // Adding items to an empty combo makes Qt choose the first one. This takes that choice back, so
  // a city counts as chosen only when the user or the stored value picked it.
  ComCity->setCurrentIndex(-1);
}

void TFreSetting::ShowDefaultHead() {
  const std::filesystem::path folder = TSkin::Folder();
  QString file = Q(vostra::platform::PathToUtf8(folder / kSkinDefaultHead));
  if (devicePixelRatioF() > 1) {
    const QString twin = QString(file).replace(QLatin1String(".png"), QLatin1String("@2x.png"));
    if (QFile::exists(twin)) file = twin;
  }
  ImgHead->SetImage(QImage(file));
}

// --- the form's handlers ----------------------------------------------------

void TFreSetting::OnExit() {
  // Typed passwords do not outlast their page: this runs when the user switches to another page
  // and after a successful password change.
  EdtRPsd->clear();
  EdtNPsd->clear();
  EdtNPsd1->clear();
}

void TFreSetting::BtnPersonalChange(QAbstractButton* aSender) {
  const int page = TTags::Tag(aSender);
  // Nothing is to be done when the page is already showing. Init relies on this: it sets the page
  // first, and checking the button afterwards ends here.
  if (page == TabControl1->currentIndex()) return;
  TabControl1->setCurrentIndex(page);
  OnExit();
}

void TFreSetting::EdtNameChange() { BtnProfileSave->show(); }

void TFreSetting::EdtCompanyShortNameChange() { BtnCompanySave->show(); }

// With no province chosen there is nothing to look up, so the cities stay. The save button is
// shown in both cases, since clearing the province is a change too.
void TFreSetting::ComChinaChange() {
  if (ComChina->currentIndex() >= 0) Ui_UpdateCities(ComChina->currentText());
  BtnCompanySave->show();
}

bool TFreSetting::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == ImgHead) {
    if (aEvent->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(aEvent);
      // The press counts as a click only when the left button is released over the picture;
      // dragging away before releasing cancels it.
      if (mouse->button() == Qt::LeftButton &&
          ImgHead->rect().contains(mouse->position().toPoint()))
        ImgHeadClick();
      // Releases of the other buttons are swallowed as well. Keys other than Space and Enter go on
      // to the base class, so Tab still moves the focus.
      return true;
    }
    if (aEvent->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(aEvent)->key();
      if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        ImgHeadClick();
        return true;
      }
    }
  }
  return TFreBase::eventFilter(aWatched, aEvent);
}

void TFreSetting::ImgHeadClick() {
  const QString file = ChooseUserFile(this, Q(kTextChooseHeadPicture), Q(kFilterHeadPicture));
  if (file.isEmpty()) return;
  // The file is decoded now, before anything changes, so an unreadable file leaves the shown
  // picture, the save button and the remembered path as they were. Nothing is uploaded until the
  // profile is saved.
  const QImage picture = ReadPicture(file);
  if (picture.isNull()) {
    TUiUtils::AlertErrorMsgDlg(kTextImageUnreadable);
    return;
  }
  ImgHead->SetImage(picture);
  BtnProfileSave->show();
  // Kept for every later save, which uploads it again.
  TTags::SetTagString(ImgHead, file);
}

// Writes straight into the given user, with no check of the values. The picture address is missing
// here because it is known only after the upload, which Ctrl_SaveProfile does on the worker.
void TFreSetting::WriteProfile(biz::TRealAccount& aUser) const {
  aUser.Profile_Nickname = S(EdtName->text());
  aUser.Profile_Email = S(EdtEmail->text());
  aUser.Profile_ChineseName = S(EdtRealName->text());
  aUser.Profile_Address = S(EdtAdd->text());
  WriteChosenText(ComSex, aUser.Profile_Sex);
}

void TFreSetting::WriteCompany(biz::TRealAccount& aUser) const {
  aUser.Company_Name = S(EdtCompanyShortName->text());
  aUser.Company_Iinkman = S(EdtContact->text());
  aUser.Company_Department = S(EdtDepartment->text());
  aUser.Company_FixedTelephone = S(EdtTel->text());
  aUser.Company_Mobile = S(EdtPhone->text());
  aUser.Company_ContactEmail = S(EdtContactEmail->text());
  WriteChosenText(ComChina, aUser.Company_Province);
  WriteChosenText(ComCity, aUser.Company_City);
  aUser.Company_Addreess = S(EdtCompanyAdd->text());
  WriteIndex(ComNature, aUser.Company_Nature);
  WriteIndex(ComCount, aUser.Company_Number);
  // The item data holds the id that was put there in InitDone; the visible name is not stored.
  if (ComIndustry->currentIndex() >= 0)
    aUser.Company_Industry = S(ComIndustry->currentData().toString());
}

void TFreSetting::BtnProfileSaveClick() {
  // Guards against a second save while the first one's worker is still using the shared user, and
  // against a click that arrives when no change is pending.
  if (BtnProfileSave->isHidden() || FProfileSaving) return;
  Ctrl_SaveProfile();
}

// What the profile save brought back, made on the worker.
struct TFreSetting::TProfileSaved {
  // Saved and UploadFailed are independent: the texts can be saved although the picture did not go
  // up, and the closing step then reports the upload error instead of success.
  bool Saved = false;
  Ref<vostra::IError> Error;
  // The chosen picture did not go up; the previous address was saved.
  bool UploadFailed = false;
  Ref<vostra::IError> UploadError;
};

void TFreSetting::Ctrl_SaveProfile() {
  if (!FRealAccount) return;
  // Widgets may be read only on the main thread, so the fields and the path of the chosen picture
  // are collected here, before the worker starts. The worker gets the path as a copy.
  WriteProfile(*FRealAccount->ORealAccount());
  const std::string chosen = S(TTags::TagString(ImgHead).trimmed());
  BtnProfileSave->hide();
  FProfileSaving = true;
  // The worker has the user to itself: the frame is covered until it is done.
  auto outcome = std::make_shared<TProfileSaved>();
  TProgressUtils::ProgressHud(
      THudTarget(this), kTextSavingAccount, false, nullptr, nullptr,
      [outcome, chosen, user = FRealAccount, path = FRealResPath](const Ref<IProgressHud>&,
                                                                  const Ref<IUiQueue>&) {
        try {
          auto* accounts = biz::BizAccountManager();
          // A reference into the user, so assigning to it changes what SaveRealAccount sends
          // below. With address A stored and file F chosen, the field goes from A to F for the
          // upload, then to the new address on success or back to A when the upload reports
          // failure. That is why the previous value is copied first.
          std::string& picture = user->ORealAccount()->Profile_ImageURL;
          if (!chosen.empty()) {
            // The upload takes the file from the picture field.
            const std::string previous = picture;
            picture = chosen;
            std::string url;
            if (accounts->UpdateRealAccountImage(path, user, true, url, &outcome->UploadError)) {
              picture = url;
            } else {
              // A local file name is no address for anybody else.
              picture = previous;
              outcome->UploadFailed = true;
            }
          }
          // The profile is saved even when the picture was not uploaded, so the typed texts are
          // not lost with it. A null result counts as failure. The company save makes the same
          // call with false as its second argument.
          outcome->Saved = accounts->SaveRealAccount(path, true, user, &outcome->Error) != nullptr;
        } catch (const std::exception& e) {
          LogException("saving the profile", e);
          outcome->Error = vostra::TError::Make(vostra::ecOtherError, e.what());
        }
      },
      [this, outcome](const Ref<IProgressHud>& aHud, bool) {
        aHud->Hide();
        FProfileSaving = false;
        // The more serious result comes first: a failed save hides a failed upload, and success is
        // reported only when neither happened.
        if (!outcome->Saved)
          TUiUtils::AlertSysErrorMsgDlg(outcome->Error, elStreamline);
        else if (outcome->UploadFailed)
          TUiUtils::AlertSysErrorMsgDlg(outcome->UploadError, elStreamline);
        else
          TUiUtils::AlertInformationMsgDlg(kTextSaveSucceeded);
      });
}

// Returns the first blank field in the order of the page, so the message and the focus go to the
// topmost gap. Text of spaces alone counts as empty. Province and city are combos and are checked
// separately in Ctrl_SaveCompany.
QLineEdit* TFreSetting::FirstEmptyRequired() const {
  for (QLineEdit* edit :
       {EdtCompanyShortName, EdtContact, EdtContactEmail, EdtPhone, EdtCompanyAdd})
    if (edit->text().trimmed().isEmpty()) return edit;
  return nullptr;
}

void TFreSetting::BtnCompanySaveClick() {
  if (FCompanySaving) return;
  Ctrl_SaveCompany();
}

void TFreSetting::Ctrl_SaveCompany() {
  if (!FRealAccount) return;
  // The user holds what was typed even when the check fails.
  WriteCompany(*FRealAccount->ORealAccount());
  // A failed check below leaves the button hidden. Filling the missing field or choosing a
  // province or city raises a change handler, which shows it again.
  BtnCompanySave->hide();
  if (QLineEdit* empty = FirstEmptyRequired()) {
    // The field's name for the message is its prompt without the first kPromptLeadLength
    // characters. The prompt of a required field therefore has to begin with a lead of exactly
    // that length.
    TUiUtils::AlertErrorMsgDlg(
        S(empty->placeholderText().mid(kPromptLeadLength) + Q(kTextMustNotBeEmpty)));
    empty->setFocus();
    return;
  }
  if (ComChina->currentIndex() < 0) {
    TUiUtils::AlertErrorMsgDlg(kTextChooseProvince);
    ComChina->setFocus();
    return;
  }
  if (ComCity->currentIndex() < 0) {
    TUiUtils::AlertErrorMsgDlg(kTextChooseCity);
    ComCity->setFocus();
    return;
  }
  // Set only after all checks have passed, because the early returns above do not reset it and
  // would otherwise block every later save.
  FCompanySaving = true;
  // The worker writes its result through these shared pointers and the closing step reads it.
  // Locals of this method would not do, as both steps hold on to them independently of this call.
  auto saved = std::make_shared<bool>(false);
  auto error = std::make_shared<Ref<vostra::IError>>();
  TProgressUtils::ProgressHud(
      THudTarget(this), std::string(), false, nullptr, nullptr,
      [saved, error, user = FRealAccount, path = FRealResPath](const Ref<IProgressHud>&,
                                                               const Ref<IUiQueue>&) {
        try {
          *saved =
              biz::BizAccountManager()->SaveRealAccount(path, false, user, error.get()) != nullptr;
        } catch (const std::exception& e) {
          LogException("saving the company data", e);
          *error = vostra::TError::Make(vostra::ecOtherError, e.what());
        }
      },
      [this, saved, error](const Ref<IProgressHud>& aHud, bool) {
        aHud->Hide();
        FCompanySaving = false;
        if (*saved) {
          TUiUtils::AlertInformationMsgDlg(kTextSaveSucceeded);
          return;
        }
        // Nothing was saved: the changes are still to be saved.
        BtnCompanySave->show();
        TUiUtils::AlertSysErrorMsgDlg(*error, elStreamline);
      });
}

void TFreSetting::BtnConfirmClick() {
  if (FPasswordChanging) return;
  const QString password = EdtNPsd->text();
  // The checks run from the new password's form to its repetition, and each failure puts the focus
  // back on the first new password field. The old password is not checked here; the request below
  // decides about it.
  if (!TUiUtils::CheckPsd(S(password))) {
    TUiUtils::AlertErrorMsgDlg(kTextPasswordRule);
    EdtNPsd->selectAll();
    EdtNPsd->setFocus();
    return;
  }
  if (password != EdtNPsd1->text()) {
    TUiUtils::AlertErrorMsgDlg(kTextNewPasswordsDiffer);
    EdtNPsd->selectAll();
    EdtNPsd->setFocus();
    return;
  }
  std::string oldToken;
  std::string newToken;
  // Both tokens are made before the flag is set and the worker starts, so a password that cannot
  // be turned into a token ends here with nothing sent and the form ready for another try.
  try {
    oldToken = TUiUtils::EncryDes(S(EdtRPsd->text()));
    newToken = TUiUtils::EncryDes(S(password));
  } catch (const std::exception& e) {
    // Such a password would go out as the token of another one.
    TUiUtils::AlertErrorMsgDlg(e.what());
    EdtRPsd->selectAll();
    EdtRPsd->setFocus();
    return;
  }
  FPasswordChanging = true;
  auto changed = std::make_shared<bool>(false);
  TProgressUtils::ProgressHud(
      THudTarget(this), std::string(), false, nullptr, nullptr,
      [changed, oldToken, newToken, path = FRealResPath, accountPath = FAccountPath](
          const Ref<IProgressHud>&, const Ref<IUiQueue>&) {
        try {
          // Without a loaded user the path is null, and the change counts as failed without a
          // request being made.
          auto* accounts = biz::BizAccountManager();
          *changed = path && accounts->ChangeRealAccountPassword(path, oldToken, newToken);
          if (!*changed) return;
          // The login keeps working with the new password: the next automatic
          // login and the mail side's requests send the stored token.
          Ref<vostra::IError> error;
          // From here on the password is already changed on the platform, so a failure to store
          // the new token is only logged and the user still gets the success message. The token
          // matters to this form as well: Init reads the user with the one stored in the login
          // account.
          auto account = accounts->GetAccount(accountPath);
          if (account) account->OAccount()->Password = newToken;
          if (!account || !accounts->SaveAccount(accountPath, account, &error))
            vostra::TLog::OFmt(vostra::lolError, kLogSettingTokenNotSaved,
                               account ? vostra::TError::MessageOf(error) : "no login account");
        } catch (const std::exception& e) {
          LogException("changing the password", e);
        }
      },
      [this, changed](const Ref<IProgressHud>& aHud, bool) {
        aHud->Hide();
        FPasswordChanging = false;
        if (*changed) {
          TUiUtils::AlertInformationMsgDlg(kTextPasswordChanged);
          OnExit();
          return;
        }
        // After a failure the typed passwords stay in their fields, with the old one selected, so
        // that it can be typed again without repeating the new one.
        TUiUtils::AlertErrorMsgDlg(kTextPasswordChangeFailed);
        EdtRPsd->selectAll();
        EdtRPsd->setFocus();
      });
}

}  // namespace ui
