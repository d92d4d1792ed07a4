/*
 * Builds and runs the start page: platform counters, a login tile that doubles as the user's card,
 * tiles that lead elsewhere, and a login panel that slides over them. Slow work goes through
 * ProgressHud in two steps: the first fills a shared result off the main thread, the second puts
 * it into the widgets. A login passes from BtnLogClick through Ctrl_Login and RunLogin to
 * LoginDone, which fills the card and starts the timer that closes the panel. FLoginRunning holds
 * BtnLogClick back while an account is being loaded or checked, FLogin tells whether a login
 * stands, and FPath names the account that both login and flags save.
 */
#include "ui/home/FrameHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <exception>
#include <utility>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/config/ConfigManager.h"
#include "biz/realplatform/RealPlatformManager.h"
#include "biz/typ/ResType.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "ui/MessageDispatcher.h"
#include "ui/UiTexts.h"
#include "ui/core/Timings.h"
#include "ui/home/Register.h"
#include "ui/home/ZoomText.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/GoodError.h"
#include "ui/kit/ProgressUtils.h"
#include "ui/kit/RoundImage.h"
#include "ui/kit/Skin.h"
#include "ui/kit/TitleBarButton.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/adapter/Tags.h"

namespace ui {

using vostra::MakeRef;
using vostra::Ref;

namespace {

// The page's parts, in page coordinates.
constexpr int kGap = 10;
// These rectangles depend on each other. The counters end at x 540 and the right column starts a
// gap of 10 later, at 550. The login tile is 170 high, so the news tile starts at 180 and ends at
// 180 + 171 = 351, level with the counters; 351 + 10 gives kTilesTop. Moving one means moving the
// others.
constexpr QRect kCountersRect(0, 0, 540, 351);
constexpr QRect kLoginTileRect(550, 0, 350, 170);
constexpr QRect kNewsTileRect(550, 180, 350, 171);
constexpr int kTilesTop = 361;
constexpr int kTileHeight = 170;
constexpr int kTileIconSize = 64;
constexpr int kHeadSize = 96;
constexpr QSize kCounterSize(68, 59);
constexpr QSize kTotalSize(120, 120);
constexpr int kCounterFont = 38;
constexpr int kCounterHoverFont = 55;

QLabel* Caption(const char* aText, const char* aStyle, QWidget* aParent) {
  auto* label = new QLabel(QString::fromUtf8(aText), aParent);
  label->setTextFormat(Qt::PlainText);
  TSkin::SetStyleLookup(label, aStyle);
  return label;
}

// Texts from outside show as they stand, never as markup.
QLabel* PlainLabel(const char* aName, QWidget* aParent) {
  auto* label = new QLabel(aParent);
  label->setObjectName(aName);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// "\r\n" of the system's texts is one line break on the screen.
QString Lines(const char* aText) {
  return QString::fromUtf8(aText).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// Blank means empty after trimming, but the text comes back untrimmed. A nickname of two spaces,
// an empty second name and the account "ab" give "ab"; if all are blank the result is empty. The
// pointers must not be null.
QString FirstNotBlank(std::initializer_list<const std::string*> aTexts) {
  for (const std::string* text : aTexts)
    if (!vostra::Trim(*text).empty()) return QString::fromStdString(*text);
  return {};
}

// The plain password of a token; empty for a token that cannot be read.
QString PasswordOf(const std::string& aToken) {
  if (aToken.empty()) return {};
  try {
    return QString::fromStdString(TUiUtils::DecryDes(aToken));
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

// What a login came back with, made on the worker and read on the main
// thread once it is done.
struct TFreHome::TLoginOutcome {
  // 0 logged in, 1 refused credentials, 2 any other failure.
  int Result = 2;
  // Shown by LoginDone only for result 2; refused credentials have a text of their own.
  Ref<vostra::IError> Error;
  // Where the account is saved. Ctrl_Login sets it before the worker starts.
  vostra::IResPath Path;
  // The credentials as they were sent, which LoginDone keeps after a failed login too.
  Ref<biz::IRealAccount> Login;
  // Made only after the check has passed. It stays set when saving fails, so it counts only
  // together with result 0.
  Ref<biz::IAccount> Account;
  // The platform user for the card and its picture; nil and null when
  // they could not be fetched.
  Ref<biz::IRealAccount> User;
  QImage Head;
};

// The check, the local account "1", and what the card shows. Everything it
// raises ends as result 2.
void TFreHome::RunLogin(TLoginOutcome& aOutcome, const std::string& aAccount,
                        const std::string& aToken) {
  // Runs on the worker without a page object and touches nothing but aOutcome, so widgets must
  // stay out of here.
  try {
    auto* accounts = biz::BizAccountManager();
    aOutcome.Login = biz::TAccountManager::CreateRealAccount();
    aOutcome.Login->ORealAccount()->Account = aAccount;
    // The password fields hold the encrypted token, not the text the user typed.
    aOutcome.Login->ORealAccount()->Password = aToken;
    std::string accountId;
    aOutcome.Result = accounts->VerifyRealAccount(aOutcome.Login, accountId, &aOutcome.Error);
    // Nothing is saved for a login that did not pass, so the account stored earlier stays as it
    // was.
    if (aOutcome.Result != 0) return;

    aOutcome.Account = biz::TAccountManager::CreateAccount();
    biz::TAccount* account = aOutcome.Account->OAccount();
    account->Name = aAccount;
    account->Password = aToken;
    account->RealId = accountId;
    // Without the saved account the mail side would find nobody logged in.
    if (!accounts->SaveAccount(aOutcome.Path, aOutcome.Account, &aOutcome.Error)) {
      aOutcome.Result = 2;
      return;
    }

    // accountId was filled in by VerifyRealAccount, so this path cannot be built any earlier.
    vostra::IResPath userPath = accounts->RealAccountFolderPath()->Append(
        MakeRef<vostra::TResId>(biz::ResType_RealAccount, accountId));
    // A nil user leaves Result at 0: the login stands and the card just has no texts.
    aOutcome.User = accounts->GetRealAccount(userPath, aToken);
    // The picture is fetched only for a user with a picture address. Otherwise Head stays null,
    // and the card shows the default head.
    if (aOutcome.User && !vostra::Trim(aOutcome.User->ORealAccount()->Profile_ImageURL).empty())
      if (biz::IBitmap head = accounts->GetRealAccountImage(userPath, aOutcome.User, true))
        aOutcome.Head = head->Obj().Image();
  } catch (const std::exception& e) {
    aOutcome.Result = 2;
    aOutcome.Error = vostra::TError::Make(vostra::ecOtherError, e.what());
  }
}

TFreHome::TFreHome(QWidget* aParent, TMessageDispatcher* aMsgSys)
    : TFreBase(aParent), FMsgSys(aMsgSys) {
  setObjectName("FreHome");
  LeftPanel->hide();
  auto* centre = new QGridLayout(ClientPanel);
  centre->setContentsMargins(0, 0, 0, 0);
  Page = new QWidget(ClientPanel);
  Page->setObjectName("HomePage");
  Page->setFixedSize(kPageWidth, kPageHeight);
  centre->addWidget(Page, 0, 0, Qt::AlignCenter);

  // The order matters for the stacking: among siblings, Qt puts the later child on top, so the
  // login panel comes last.
  MakeCounters();
  MakeLoginTile();
  MakeTiles();
  MakeLoginPanel();

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // One shot per login: Ui_UpdateUserCard starts the timer, and its timeout closes the panel.
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TFreHome::~TFreHome() = default;

// --- the page ----------------------------------------------------------

void TFreHome::MakeCounters() {
  layout13 = new QWidget(Page);
  layout13->setObjectName("layout13");
  TSkin::SetStyleLookup(layout13, "HomeCounters");
  layout13->setGeometry(kCountersRect);

  auto* outer = new QVBoxLayout(layout13);
  outer->setContentsMargins(28, 22, 28, 22);
  outer->addWidget(Caption(kTextPlatformsTitle, "HomeTitle", layout13));
  auto* row = new QHBoxLayout;
  outer->addLayout(row, 1);

  auto* total = new QVBoxLayout;
  total->addStretch(1);
  txtPlatFormAll = new TZoomText(layout13);
  txtPlatFormAll->setObjectName("txtPlatFormAll");
  TSkin::SetStyleLookup(txtPlatFormAll, "HomeTotal");
  txtPlatFormAll->setFixedSize(kTotalSize);
  txtPlatFormAll->setAccessibleName(QString::fromUtf8(kTextPlatformsAll));
  total->addWidget(txtPlatFormAll, 0, Qt::AlignHCenter);
  total->addWidget(Caption(kTextPlatformsAll, "HomeCaption", layout13), 0, Qt::AlignHCenter);
  total->addStretch(1);
  row->addLayout(total);
  row->addSpacing(24);

  auto* regions = new QGridLayout;
  regions->setHorizontalSpacing(12);
  regions->setVerticalSpacing(26);
  // The order of this table decides caption, tag and place. Entry i takes kTextPlatformRegions[i],
  // so both must keep the same order. The fields are reached by pointer because the loop below
  // creates the counters.
  struct {
    TZoomText** Field;
    const char* Name;
  } const counters[] = {{&txtPlatformBmz, "txtPlatformBmz"},
                        {&txtPlatformOz, "txtPlatformOz"},
                        {&txtPlatformNmz, "txtPlatformNmz"},
                        {&txtPlatformFz, "txtPlatformFz"},
                        {&txtPlatformYz, "txtPlatformYz"}};
  for (int i = 0; i < 5; ++i) {
    auto* counter = new TZoomText(layout13);
    counter->setObjectName(counters[i].Name);
    TSkin::SetStyleLookup(counter, "HomeCounter");
    counter->setFixedSize(kCounterSize);
    counter->SetFontSizes(kCounterFont, kCounterHoverFont);
    counter->setAccessibleName(QString::fromUtf8(kTextPlatformRegions[i]));
    TTags::SetTag(counter, i + 1);
    *counters[i].Field = counter;
    auto* cell = new QVBoxLayout;
    cell->setSpacing(0);
    cell->addWidget(counter, 0, Qt::AlignHCenter);
    cell->addWidget(Caption(kTextPlatformRegions[i], "HomeCaption", layout13), 0, Qt::AlignHCenter);
    // Three counters to a row: entry 2 lands in row 0, column 2, and entry 4 in row 1, column 1.
    regions->addLayout(cell, i / 3, i % 3);
  }
  auto* regionsColumn = new QVBoxLayout;
  regionsColumn->addStretch(1);
  regionsColumn->addLayout(regions);
  regionsColumn->addStretch(1);
  row->addLayout(regionsColumn, 1);

  // One handler serves all six, as each counter carries its own link. This loop has to follow the
  // one above, which sets the region pointers.
  for (TZoomText* counter : {txtPlatFormAll, txtPlatformBmz, txtPlatformOz, txtPlatformNmz,
                             txtPlatformFz, txtPlatformYz})
    connect(counter, &QAbstractButton::clicked, this,
            [this, counter] { txtPlatFormAllClick(counter); });
}

void TFreHome::MakeLoginTile() {
  BtnLogin = new QPushButton(Page);
  BtnLogin->setObjectName("BtnLogin");
  BtnLogin->setGeometry(kLoginTileRect);
  BtnLogin->setCursor(Qt::PointingHandCursor);
  BtnLogin->setAccessibleName(QString::fromUtf8(kTextLoginOrRegister));
  connect(BtnLogin, &QPushButton::clicked, this, [this] { BtnLoginClick(); });

  // The tile is a real button with a layout inside. It holds both the invitation (title and hint)
  // and the user's card LyLogin, of which one shows at a time.
  auto* tile = new QVBoxLayout(BtnLogin);
  tile->setContentsMargins(28, 22, 22, 22);
  LoginTitle = PlainLabel("LoginTitle", BtnLogin);
  LoginTitle->setText(QString::fromUtf8(kTextLoginOrRegister));
  LoginHint = PlainLabel("LoginHint", BtnLogin);
  LoginHint->setText(Lines(kTextLoginTileHint));
  tile->addWidget(LoginTitle);
  tile->addWidget(LoginHint);
  tile->addStretch(1);

  LyLogin = new QWidget(BtnLogin);
  LyLogin->setObjectName("LyLogin");
  auto* card = new QHBoxLayout(LyLogin);
  card->setContentsMargins(0, 0, 0, 0);
  card->setSpacing(18);
  ImgHead = new TRoundImage(LyLogin);
  ImgHead->setObjectName("ImgHead");
  ImgHead->setFixedSize(kHeadSize, kHeadSize);
  card->addWidget(ImgHead, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  UserName = new TElidedLabel(LyLogin);
  UserName->setObjectName("UserName");
  UserEmail = new TElidedLabel(LyLogin);
  UserEmail->setObjectName("UserEmail");
  UserCompany = new TElidedLabel(LyLogin);
  UserCompany->setObjectName("UserCompany");
  texts->addStretch(1);
  for (QLabel* label : {UserName, UserEmail, UserCompany}) texts->addWidget(label);
  texts->addSpacing(8);
  BtnUnlogin = new QPushButton(QString::fromUtf8(kTextLogout), LyLogin);
  BtnUnlogin->setObjectName("BtnUnlogin");
  BtnUnlogin->setCursor(Qt::PointingHandCursor);
  // This button is left out of the list of mouse-transparent parts below. It takes its own clicks,
  // so logging out does not count as a click on the tile as well.
  connect(BtnUnlogin, &QPushButton::clicked, this, [this] { BtnUnloginClick(); });
  texts->addWidget(BtnUnlogin, 0, Qt::AlignLeft);
  texts->addStretch(1);
  card->addLayout(texts, 1);
  // Placed above title and hint with a stretch of its own, so the card fills the tile once those
  // two are hidden.
  tile->insertWidget(0, LyLogin, 1);
  LyLogin->hide();
  // A click on the card's texts is a click on the tile.
  for (QWidget* part : std::initializer_list<QWidget*>{LoginTitle, LoginHint, ImgHead, UserName,
                                                       UserEmail, UserCompany})
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
  ShowDefaultHead();

  // This widget stays hidden. It only serves as the sender that BtnLoginClick hands to
  // FOnImageClick while a login stands, and its tag tells the receiver what was meant.
  SetLogin = new QWidget(Page);
  SetLogin->setObjectName("SetLogin");
  SetLogin->hide();
  TTags::SetTag(SetLogin, kSetLoginTag);
}

void TFreHome::MakeTiles() {
  struct {
    QAbstractButton** Field;
    const char* Name;
    int Tag;
    const char* Picture;
    const char* Text;
  } const tiles[] = {
      {&Image8, "Image8", 1, "HomeGoods", kTabNames[1]},
      {&Image6, "Image6", 2, "HomeStore", kTabNames[2]},
      {&Image4, "Image4", 3, "HomeInquiry", kTabNames[3]},
      {&Image3, "Image3", 4, "HomeCustomer", kTabNames[4]},
  };
  // Three gaps separate four tiles, and the division drops a remainder, which the last tile takes
  // up by ending at the page's edge. On a page 900 wide, (900 - 30) / 4 gives 217; the tiles start
  // at 0, 227, 454 and 681, and the last one is 219 wide.
  const int width = (kPageWidth - 3 * kGap) / 4;
  int left = 0;
  for (std::size_t i = 0; i < std::size(tiles); ++i) {
    auto* tile = new TTitleBarButton(Page);
    tile->setObjectName(tiles[i].Name);
    TSkin::SetStyleLookup(tile, "HomeTile");
    tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tile->setIcon(TSkin::Icon(QString::fromLatin1(tiles[i].Picture) + ".png"));
    tile->setIconSize(QSize(kTileIconSize, kTileIconSize));
    tile->setText(QString::fromUtf8(tiles[i].Text));
    tile->setCursor(Qt::PointingHandCursor);
    TTags::SetTag(tile, tiles[i].Tag);
    const int right = i + 1 == std::size(tiles) ? kPageWidth : left + width;
    tile->setGeometry(left, kTilesTop, right - left, kTileHeight);
    left = right + kGap;
    *tiles[i].Field = tile;
    // The four tiles share one handler, which passes the tile itself on; its tag, the same number
    // as its index in kTabNames, tells them apart.
    connect(tile, &QAbstractButton::clicked, this, [this, tile] { Image4Click(tile); });
  }

  auto* news = new QPushButton(Page);
  news->setObjectName("Image7");
  news->setAccessibleName(QString::fromUtf8(kTextNewsTile));
  news->setCursor(Qt::PointingHandCursor);
  news->setGeometry(kNewsTileRect);
  auto* row = new QHBoxLayout(news);
  row->setContentsMargins(32, 0, 24, 0);
  row->setSpacing(20);
  auto* picture = new QLabel(news);
  picture->setPixmap(
      TSkin::Pixmap("HomeNews.png", QSize(kTileIconSize, kTileIconSize), devicePixelRatioF()));
  row->addWidget(picture);
  auto* column = new QVBoxLayout;
  column->setSpacing(6);
  column->addStretch(1);
  column->addWidget(Caption(kTextNewsTile, "HomeNewsTitle", news));
  column->addWidget(Caption(kTextNewsTileHint, "HomeCaption", news));
  column->addStretch(1);
  row->addLayout(column, 1);
  // Has to run after the picture and the captions are in place, since it covers only children that
  // exist by now. With them transparent, the whole tile reacts as one button.
  for (QWidget* part : news->findChildren<QWidget*>())
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
  Image7 = news;
  connect(news, &QAbstractButton::clicked, this, [this] { Image7Click(); });
}

void TFreHome::MakeLoginPanel() {
  PanLogin = new QWidget(Page);
  PanLogin->setObjectName("PanLogin");
  PanLogin->setAccessibleName(QString::fromUtf8(kTextLoginPanelName));
  TSkin::SetStyleLookup(PanLogin, "LoginPanel");
  PanLogin->hide();

  // The content keeps its place on the page while the panel grows over it
  // from the tile, so the panel uncovers it rather than squeezing it.
  auto* content = new QWidget(PanLogin);
  content->setObjectName("LoginContent");
  content->setFixedSize(kPageWidth, kPageHeight);

  auto* form = new QWidget(content);
  form->setObjectName("LoginForm");
  form->setGeometry(110, 70, 340, 390);
  auto* column = new QVBoxLayout(form);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  auto* welcome = Caption(kTextWelcomeLogin, "LoginWelcome", form);
  column->addWidget(welcome);
  column->addSpacing(10);
  EdtAccount = new QLineEdit(form);
  EdtAccount->setObjectName("EdtAccount");
  EdtAccount->setPlaceholderText(QString::fromUtf8(kTextAccountPlaceholder));
  EdtAccount->setAccessibleName(QString::fromUtf8(kTextAccountPlaceholder));
  EdtPsd = new QLineEdit(form);
  EdtPsd->setObjectName("EdtPsd");
  EdtPsd->setEchoMode(QLineEdit::Password);
  EdtPsd->setPlaceholderText(QString::fromUtf8(kTextPasswordPlaceholder));
  EdtPsd->setAccessibleName(QString::fromUtf8(kTextPasswordPlaceholder));
  for (QLineEdit* edit : {EdtAccount, EdtPsd}) {
    TSkin::SetStyleLookup(edit, "LoginEdit");
    column->addWidget(edit);
    connect(edit, &QLineEdit::returnPressed, this, [this, edit] { EdtAccountKeyDown(edit); });
  }
  auto* flags = new QHBoxLayout;
  flags->setSpacing(16);
  ChkPsd = new QCheckBox(QString::fromUtf8(kTextRememberPassword), form);
  ChkPsd->setObjectName("ChkPsd");
  ChkAutoLogin = new QCheckBox(QString::fromUtf8(kTextAutoLogin), form);
  ChkAutoLogin->setObjectName("ChkAutoLogin");
  auto* forgot = new QPushButton(QString::fromUtf8(kTextForgotPassword), form);
  forgot->setObjectName("Text7");
  forgot->setCursor(Qt::PointingHandCursor);
  TSkin::SetStyleLookup(forgot, "LoginLink");
  Text7 = forgot;
  for (QCheckBox* box : {ChkPsd, ChkAutoLogin}) {
    TSkin::SetStyleLookup(box, "LoginCheck");
    flags->addWidget(box);
  }
  flags->addStretch(1);
  flags->addWidget(forgot);
  column->addLayout(flags);
  column->addSpacing(6);
  BtnLog = new QPushButton(QString::fromUtf8(kTextButtonLogin), form);
  BtnLog->setObjectName("BtnLog");
  BtnLog->setCursor(Qt::PointingHandCursor);
  TSkin::SetStyleLookup(BtnLog, "LoginButton");
  column->addWidget(BtnLog);
  column->addStretch(1);

  auto* divider = new QWidget(content);
  divider->setObjectName("LoginDivider");
  TSkin::SetStyleLookup(divider, "LoginDivider");
  divider->setGeometry(kPanelStartLeft - 1, 40, 1, kPageHeight - 80);

  // Where the tile was: the panel opens from here, its title over the
  // tile's own; the rest below the tile.
  auto* side = new QWidget(content);
  side->setObjectName("LoginSide");
  side->setGeometry(kPanelStartLeft, 0, kPageWidth - kPanelStartLeft, 300);
  auto* sideTitle = Caption(kTextLoginOrRegister, "LoginSideTitle", side);
  sideTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // 28 and 22 are the left and top margins of the tile's own layout in MakeLoginTile, so this
  // title lies over the tile's. On the page its left edge is 550 + 28 = 578; taking off
  // kPanelStartLeft turns that into a place inside side.
  sideTitle->setGeometry(kLoginTileRect.left() + 28 - kPanelStartLeft, 22, 290, 60);
  auto* offer = new QWidget(side);
  offer->setGeometry(28, kLoginTileRect.height() + 16, 290, 40);
  auto* offerRow = new QHBoxLayout(offer);
  offerRow->setContentsMargins(0, 0, 0, 0);
  offerRow->setSpacing(12);
  offerRow->addWidget(Caption(kTextNoAccountYet, "LoginSideText", offer));
  BtnReg = new QPushButton(QString::fromUtf8(kTextRegisterNow), offer);
  BtnReg->setObjectName("BtnReg");
  BtnReg->setCursor(Qt::PointingHandCursor);
  TSkin::SetStyleLookup(BtnReg, "LoginOutlineButton");
  offerRow->addWidget(BtnReg);
  offerRow->addStretch(1);

  auto* back = new QPushButton(QString::fromUtf8(kTextButtonBack), content);
  back->setObjectName("BtnBackLogin");
  back->setCursor(Qt::PointingHandCursor);
  TSkin::SetStyleLookup(back, "LoginBackButton");
  // In the corner, clear of the page's captions that show through.
  back->setGeometry(20, kPageHeight - 20 - 36, 64, 36);
  BtnBackLogin = back;

  connect(BtnLog, &QPushButton::clicked, this, [this] { BtnLogClick(); });
  connect(BtnReg, &QPushButton::clicked, this, [this] { BtnRegClick(); });
  connect(forgot, &QPushButton::clicked, this, [this] { Text7Click(); });
  connect(back, &QPushButton::clicked, this, [this] { BtnBackLoginClick(); });
  // Flags change the configuration only once Init has loaded them.
  connect(ChkAutoLogin, &QCheckBox::toggled, this, [this](bool aOn) { ChkAutoLoginChange(aOn); });
  connect(ChkPsd, &QCheckBox::toggled, this, [this](bool aOn) { ChkPsdChange(aOn); });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), PanLogin);
  // Escape closes the panel only while the focus is inside it; elsewhere the key keeps its usual
  // meaning.
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, this, [this] {
    // Escape is ignored while an account is being loaded or checked, so the panel stays under its
    // progress display.
    if (!FLoginRunning) BtnBackLoginClick();
  });
  // Each call continues from the widget the one before ended with. A new field has to be linked
  // into this chain at its place, or the order breaks there.
  setTabOrder(EdtAccount, EdtPsd);
  setTabOrder(EdtPsd, ChkPsd);
  setTabOrder(ChkPsd, ChkAutoLogin);
  setTabOrder(ChkAutoLogin, BtnLog);
  setTabOrder(BtnLog, Text7);
  setTabOrder(Text7, BtnReg);
  setTabOrder(BtnReg, BtnBackLogin);

  // The first animation is the panel's bottom margin, the second its left margin. Both run from
  // the start value to 0, where the panel covers the page; closing plays the same two backward.
  FloatAnimation1 = new QVariantAnimation(this);
  FloatAnimation1->setObjectName("FloatAnimation1");
  FloatAnimation1->setStartValue(kPanelStartBottom);
  FloatAnimation1->setEndValue(0);
  FloatAnimation2 = new QVariantAnimation(this);
  FloatAnimation2->setObjectName("FloatAnimation2");
  FloatAnimation2->setStartValue(kPanelStartLeft);
  FloatAnimation2->setEndValue(0);
  for (QVariantAnimation* slide : {FloatAnimation1, FloatAnimation2}) {
    slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide, &QVariantAnimation::valueChanged, this, [this] { PlacePanel(); });
  }
  // One finished signal is enough, because Slide gives both animations the same duration and
  // direction.
  connect(FloatAnimation1, &QVariantAnimation::finished, this, [this] { FloatAnimation1Finish(); });
  PlacePanel();
}

// Works out the whole geometry from both margins, so it does not matter which of them has just
// changed. With left 100 and bottom 50 the panel starts at x 100 and is 100 narrower and 50 lower
// than the page, and its content moves to -100. A field at x 110 of the content therefore stays at
// x 110 of the page.
void TFreHome::PlacePanel() {
  auto margin = [](QVariantAnimation* aSlide, int aStart) {
    const QVariant value = aSlide->currentValue();
    // An animation without a current value yet counts as standing at its start, which is the
    // closed panel.
    return value.isValid() ? value.toInt() : aStart;
  };
  const int bottom = margin(FloatAnimation1, kPanelStartBottom);
  const int left = margin(FloatAnimation2, kPanelStartLeft);
  PanLogin->setGeometry(left, 0, kPageWidth - left, kPageHeight - bottom);
  if (auto* content = PanLogin->findChild<QWidget*>("LoginContent", Qt::FindDirectChildrenOnly))
    content->move(-left, 0);
}

// Opens the panel (true) or closes it (false). A duration of zero or less skips the movement and
// goes straight to the end state.
void TFreHome::Slide(bool aIn) {
  const auto duration = TTimings::Current().LoginSlide;
  for (QVariantAnimation* slide : {FloatAnimation1, FloatAnimation2}) {
    // Turning the direction of a running slide makes it go back from where it is, without a jump.
    // That is why only an animation that is not running is started below.
    slide->setDirection(aIn ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    if (duration.count() <= 0) {
      // Straight to the end, as a slide of no time would end.
      slide->stop();
      // A duration of 1 gives the animation just two times to stand at: 1 is the open end and 0
      // the closed one.
      slide->setDuration(1);
      slide->setCurrentTime(aIn ? 1 : 0);
      continue;
    }
    slide->setDuration(static_cast<int>(duration.count()));
    if (slide->state() != QAbstractAnimation::Running) slide->start();
  }
  // Setting the time of a stopped animation sends no finished signal, so the final placing and the
  // hiding are done by hand. Both animations must have been set before this.
  if (duration.count() <= 0) {
    PlacePanel();
    FloatAnimation1Finish();
  }
}

void TFreHome::OpenLoginIfHidden() {
  // isHidden is true only for a panel that was itself hidden, so an open panel on a page that is
  // out of sight is not opened again. While a login stands, BtnLoginClick reports SetLogin instead
  // of opening anything.
  if (PanLogin->isHidden()) BtnLoginClick();
}

void TFreHome::Ctrl_OpenLogin() { OpenLoginIfHidden(); }

// --- handlers ----------------------------------------------------------

void TFreHome::BtnLoginClick() {
  // The tile has two uses: with a login it leads on through FOnImageClick, without one it opens
  // the panel.
  if (FLogin) {
    if (FOnImageClick) FOnImageClick(SetLogin);
    return;
  }
  // Shown and raised before the slide begins, so the growing panel can be seen and lies above the
  // other tiles.
  PanLogin->show();
  PanLogin->raise();
  Slide(true);
  EdtAccount->setFocus();
}

void TFreHome::BtnBackLoginClick() { Slide(false); }

void TFreHome::FloatAnimation1Finish() {
  // An opening slide finishes here as well, but only a closing one may hide the panel.
  if (FloatAnimation1->direction() != QAbstractAnimation::Backward) return;
  // The keyboard goes back to the tile the panel came from.
  const bool hadFocus = PanLogin->isAncestorOf(QApplication::focusWidget());
  // Hiding moves the focus out of the panel, so where it was has to be asked before this line.
  PanLogin->hide();
  if (hadFocus) BtnLogin->setFocus();
}

void TFreHome::Timer1Timer() {
  Timer1->stop();
  BtnBackLoginClick();
}

// Enter in the account field goes on to the password, and Enter there starts the login.
void TFreHome::EdtAccountKeyDown(QLineEdit* aSender) {
  if (aSender == EdtAccount)
    EdtPsd->setFocus();
  else if (aSender == EdtPsd)
    BtnLogClick();
}

void TFreHome::Image4Click(QObject* aSender) {
  if (FOnImageClick) FOnImageClick(aSender);
}

void TFreHome::BtnUnloginClick() { Ctrl_Logout(); }

// --- Init and the stored account ----------------------------------------

void TFreHome::Init(const vostra::IResPath&) {
  // While a login stands, a repeated call leaves the card and the fields alone. After a logout it
  // loads flags and account again and, with automatic login on, logs in again.
  if (FLogin) return;
  RefreshNumber();
  ImgHead->SetRadius(kHeadRadius, kHeadRadius);
  auto* config = biz::BizConfigManager();
  const bool autoLogon = config->AutoLogon();
  const bool keep = config->KeepUserAndPassword();
  {
    // Loading the boxes writes nothing.
    QSignalBlocker blockAuto(ChkAutoLogin);
    QSignalBlocker blockKeep(ChkPsd);
    ChkAutoLogin->setChecked(autoLogon);
    // Automatic login needs the kept password, so this box is ticked for either flag: autoLogon
    // true and keep false still show both boxes ticked.
    ChkPsd->setChecked(autoLogon || keep);
  }
  // The id is the same "1" that Ctrl_Login uses, so there is one stored account and a new login
  // replaces it.
  FPath = biz::BizAccountManager()->AccountFolderPath()->Append(
      MakeRef<vostra::TResId>(biz::ResType_Account, "1"));
  if (autoLogon || keep) LoadStoredAccount(autoLogon);
}

void TFreHome::LoadStoredAccount(bool aAutoLogon) {
  // Set while the account is loading as well, so nobody can log in with fields that are about to
  // be overwritten.
  FLoginRunning = true;
  auto stored = std::make_shared<Ref<biz::IAccount>>();
  TProgressUtils::ProgressHud(
      THudTarget(PanLogin), std::string(), false, nullptr, nullptr,
      [stored, path = FPath](const Ref<IProgressHud>&, const Ref<IUiQueue>&) {
        *stored = biz::BizAccountManager()->GetAccount(path);
      },
      [this, stored, aAutoLogon](const Ref<IProgressHud>& aHud, bool) {
        aHud->Hide();
        // Has to be cleared before the call of BtnLogClick below, which returns at once while it
        // is set.
        FLoginRunning = false;
        // Without a stored account the fields keep their contents. Automatic login still goes on
        // to BtnLogClick, which opens the panel and asks for whatever is missing.
        if (*stored) {
          biz::TAccount* account = (*stored)->OAccount();
          EdtAccount->setText(QString::fromStdString(account->Name));
          // A token that cannot be read leaves the password empty, so automatic login ends with
          // the request for a password.
          EdtPsd->setText(PasswordOf(account->Password));
        }
        if (aAutoLogon) BtnLogClick();
      });
}

// --- login and logout ----------------------------------------------------

void TFreHome::BtnLogClick() {
  // This method also runs for automatic login with the panel still closed. Hence each refusal
  // below opens the panel first, then shows its message and puts the cursor into the field
  // concerned.
  if (FLoginRunning) return;
  const QString account = EdtAccount->text();
  const QString password = EdtPsd->text();
  // Trimming serves only the test for blanks. The text goes out as typed, so " ab" is sent with
  // its space.
  if (account.trimmed().isEmpty()) {
    OpenLoginIfHidden();
    TUiUtils::AlertErrorMsgDlg(kTextInputAccount);
    EdtAccount->setFocus();
    return;
  }
  if (password.trimmed().isEmpty()) {
    OpenLoginIfHidden();
    TUiUtils::AlertErrorMsgDlg(kTextInputPassword);
    EdtPsd->setFocus();
    return;
  }
  // A password the cipher cannot take would go out as another password's
  // token: nothing is sent.
  std::string token;
  try {
    token = TUiUtils::EncryDes(password.toStdString());
  } catch (const std::exception& e) {
    OpenLoginIfHidden();
    TUiUtils::AlertErrorMsgDlg(e.what());
    EdtPsd->selectAll();
    EdtPsd->setFocus();
    return;
  }
  Ctrl_Login(account.toStdString(), token);
}

// Expects a token that is encrypted already and checks neither argument; the checks are in
// BtnLogClick.
void TFreHome::Ctrl_Login(const std::string& aAccount, const std::string& aToken) {
  FLoginRunning = true;
  // Init normally sets the path. A login that comes before it builds the same one here.
  if (!FPath)
    FPath = biz::BizAccountManager()->AccountFolderPath()->Append(
        MakeRef<vostra::TResId>(biz::ResType_Account, "1"));
  // Both steps share the outcome, so it lives until the last of them is gone. The worker writes it
  // first and the main thread reads it afterwards.
  auto outcome = std::make_shared<TLoginOutcome>();
  outcome->Path = FPath;
  TProgressUtils::ProgressHud(
      THudTarget(PanLogin), std::string(), false, nullptr, nullptr,
      [outcome, aAccount, aToken](const Ref<IProgressHud>&, const Ref<IUiQueue>&) {
        RunLogin(*outcome, aAccount, aToken);
      },
      [this, outcome](const Ref<IProgressHud>& aHud, bool) {
        aHud->Hide();
        // Cleared before LoginDone, so every way out of that method leaves a new attempt possible.
        FLoginRunning = false;
        LoginDone(*outcome);
      });
}

void TFreHome::LoginDone(const TLoginOutcome& aOutcome) {
  // Keeps the credentials as sent. After a successful login Ui_UpdateUserCard replaces them with
  // the platform user, which may be nil.
  FRealAccount = aOutcome.Login;
  if (aOutcome.Result == 0) {
    // Account and path are in place before the message goes out; FLogin turns true only after it.
    FAccount = aOutcome.Account;
    FPath = aOutcome.Path;
    if (FMsgSys) FMsgSys->Send<TWindowMessageId::WM_InitInquiryAccount>();
    FLogin = true;
    Ui_UpdateUserCard(aOutcome.User, aOutcome.Head);
    return;
  }
  // Only refused credentials open the panel. After any other failure it stays as it was, open or
  // closed.
  if (aOutcome.Result == 1) {
    OpenLoginIfHidden();
    TUiUtils::AlertErrorMsgDlg(kTextWrongAccountOrPassword);
    FLogin = false;
  } else {
    TUiUtils::AlertSysErrorMsgDlg(aOutcome.Error, elStreamline);
  }
  // The account is selected so that typing replaces it at once.
  EdtAccount->selectAll();
  EdtAccount->setFocus();
}

void TFreHome::Ui_UpdateUserCard(const Ref<biz::IRealAccount>& aUser, const QImage& aHead) {
  FRealAccount = aUser;
  // Without the user the card stays empty, but it shows: its "注销" is the
  // way out of the login.
  if (aHead.isNull())
    ShowDefaultHead();
  else
    ImgHead->SetImage(aHead);
  if (aUser) {
    biz::TRealAccount* user = aUser->ORealAccount();
    // The first name that is not blank wins: the nickname, then the Chinese name, then the
    // account.
    UserName->setText(
        FirstNotBlank({&user->Profile_Nickname, &user->Profile_ChineseName, &user->Account}));
    UserEmail->setText(QString::fromStdString(user->Profile_Email));
    UserCompany->setText(QString::fromStdString(user->Company_Name));
  } else {
    UserName->clear();
    UserEmail->clear();
    UserCompany->clear();
  }
  // Card and invitation share the tile, so they are switched together; Ctrl_Logout does the
  // reverse.
  LyLogin->show();
  LoginTitle->hide();
  LoginHint->hide();
  // Starts the wait before the panel closes. After an automatic login the panel may never have
  // been opened, and the closing slide then just ends with it hidden as before.
  Timer1->start(static_cast<int>(TTimings::Current().LoginPanelClose.count()));
}

void TFreHome::Ctrl_Logout() {
  // Done before the card is hidden: a hidden button loses the focus, and it would land on some
  // other widget.
  if (BtnUnlogin->hasFocus()) BtnLogin->setFocus();
  FLogin = false;
  ShowDefaultHead();
  UserName->clear();
  UserEmail->clear();
  UserCompany->clear();
  LyLogin->hide();
  LoginTitle->show();
  LoginHint->show();
  // Only the account in memory goes. FPath stays, so SaveFlags can still read the stored account
  // and write it again.
  FAccount = nullptr;
  // Without "记住密码" the fields are emptied, so the next user does not find the last one's entries.
  if (!biz::BizConfigManager()->KeepUserAndPassword()) {
    EdtAccount->clear();
    EdtPsd->clear();
  }
}

void TFreHome::ShowDefaultHead() {
  ImgHead->SetImage(
      TSkin::Pixmap(kDefaultHeadPicture, QSize(kHeadSize, kHeadSize), devicePixelRatioF())
          .toImage());
}

// --- the flags ---------------------------------------------------------

void TFreHome::ChkAutoLoginChange(bool aChecked) {
  // Ticking this box with "记住密码" off saves twice: setChecked runs ChkPsdChange, which saves, and
  // then this method saves as well. Unticking it leaves the other box alone.
  biz::BizConfigManager()->SetAutoLogon(aChecked);
  // Its own handler stores "记住密码".
  if (aChecked) ChkPsd->setChecked(true);
  SaveFlags();
}

void TFreHome::ChkPsdChange(bool aChecked) {
  biz::BizConfigManager()->SetKeepUserAndPassword(aChecked);
  SaveFlags();
}

void TFreHome::SaveFlags() {
  // The stored account is saved again, so the token on disk follows the
  // flags now: stored while one of them is on, removed once both are off.
  Ref<biz::IAccount> account = FLogin ? FAccount : nullptr;
  // Account and path are taken over on the main thread, so the worker step reads no member of the
  // page.
  vostra::IResPath path = FPath;
  // Saves that overlap share one queue, and FFlagSaves counts those still open. Two quick changes
  // take it to 1 and 2, their ends to 1 and 0, and at 0 the queue is dropped; the next change
  // makes a new one.
  if (!FFlagQueue) FFlagQueue = TProgressQueue::CreateQueue();
  ++FFlagSaves;
  // The page can be gone before a save ends, so the finishing step looks at self first.
  QPointer<TFreHome> self(this);
  FFlagQueue->ExecProgress(
      [account, path](const Ref<IUiQueue>&) {
        Ref<vostra::IError> error;
        if (!biz::BizConfigManager()->Save(&error))
          vostra::TLog::OFmt(vostra::lolWorn, kLogLoginFlagsNotSaved,
                             vostra::TError::MessageOf(error));
        // Before Init or a login there is no path, and only the configuration is saved.
        if (!path) return;
        auto* accounts = biz::BizAccountManager();
        // With a login the account in memory is saved; without one the stored account is read and
        // written back. If there is none, nothing is written.
        Ref<biz::IAccount> stored = account ? account : accounts->GetAccount(path);
        if (stored && !accounts->SaveAccount(path, stored, &error))
          vostra::TLog::OFmt(vostra::lolWorn, kLogLoginFlagsNotSaved,
                             vostra::TError::MessageOf(error));
      },
      [self] {
        // The last save lets the queue and its worker go.
        if (self && --self->FFlagSaves == 0) self->FFlagQueue = nullptr;
      });
}

// --- the counters --------------------------------------------------------

void TFreHome::RefreshNumber() {
  // The numbers are fetched once and then kept. After a failure the field stays nil, so the next
  // Init tries again.
  if (FRealPlatformNumberInfo) {
    Ui_UpdateNumbers();
    return;
  }
  // A second call during the fetch returns here; the running one fills the counters when it is
  // done.
  if (FNumbersLoading) return;
  FNumbersLoading = true;
  struct TNumbers {
    Ref<biz::IRealPlatformNumberInfo> Info;
    Ref<vostra::IError> Error;
  };
  auto numbers = std::make_shared<TNumbers>();
  TProgressUtils::ProgressHud(
      THudTarget(layout13), kTextRefreshing, false, nullptr, nullptr,
      [numbers](const Ref<IProgressHud>&, const Ref<IUiQueue>&) {
        numbers->Info = biz::BizRealPlatformManager()->GetRealPlatformNumberInfo(&numbers->Error);
      },
      [this, numbers](const Ref<IProgressHud>& aHud, bool) {
        aHud->Hide();
        FNumbersLoading = false;
        if (numbers->Info)
          FRealPlatformNumberInfo = numbers->Info;
        else
          TUiUtils::AlertSysErrorMsgDlg(numbers->Error, elStreamline);
        // Runs after a failure too, which leaves the counters empty.
        Ui_UpdateNumbers();
      });
}

void TFreHome::Ui_UpdateNumbers() {
  // Counters, values and links are three lists in one order: All, Bmz, Nmz, Oz, Yz, Fz. It differs
  // from the order in MakeCounters, so a change here has to be made in all three lists, or numbers
  // and links end up at the wrong region.
  TZoomText* const counters[] = {txtPlatFormAll, txtPlatformBmz, txtPlatformNmz,
                                 txtPlatformOz,  txtPlatformYz,  txtPlatformFz};
  if (!FRealPlatformNumberInfo) {
    for (TZoomText* counter : counters) {
      counter->setText(QString());
      // The link is emptied with the text, so a click on a counter without a number does nothing.
      TTags::SetTagString(counter, QString());
    }
    return;
  }
  const biz::TRealPlatformNumberInfo& info = *FRealPlatformNumberInfo->ORealPlatformNumberInfo();
  // The total's field has a fixed size, so the digits shrink as they grow in number: 99 is drawn
  // with sizes 90 and 110, 100 with 60 and 75.
  if (info.All < 100)
    txtPlatFormAll->SetFontSizes(90, 110);
  else
    txtPlatFormAll->SetFontSizes(60, 75);
  const int values[] = {info.All, info.Bmz, info.Nmz, info.Oz, info.Yz, info.Fz};
  // These pointers reach into the object held by FRealPlatformNumberInfo and are used only within
  // this call.
  const std::string* links[] = {&info.AllUrl, &info.BmzUrl, &info.NmzUrl,
                                &info.OzUrl,  &info.YzUrl,  &info.FzUrl};
  for (std::size_t i = 0; i < std::size(counters); ++i) {
    counters[i]->setText(QString::number(values[i]));
    TTags::SetTagString(counters[i], QString::fromStdString(*links[i]));
  }
}

// --- links -----------------------------------------------------------------

void TFreHome::txtPlatFormAllClick(QObject* aSender) {
  // The sender brings its own link, stored by Ui_UpdateNumbers; it is empty until the numbers have
  // arrived.
  const std::string link = TTags::TagString(aSender).toStdString();
  if (link.empty()) return;
  // The account goes into the link only while a login stands; otherwise nil is passed.
  TUiUtils::OpenUrl(TUiUtils::SignOnUrl(link, FLogin ? FAccount : nullptr));
}

// Runs aGetter in the background and then hands its result to aUse on the main thread. aGetter
// must therefore not touch widgets, while aUse may. The link is passed on unchecked, so aUse also
// receives an empty one.
void TFreHome::WithCommonLink(std::function<std::string()> aGetter,
                              std::function<void(const std::string&)> aUse) {
  auto link = std::make_shared<std::string>();
  TProgressUtils::ProgressHud(
      THudTarget(Page), std::string(), false, nullptr, nullptr,
      [link, getter = std::move(aGetter)](const Ref<IProgressHud>&, const Ref<IUiQueue>&) {
        *link = getter();
      },
      [link, use = std::move(aUse)](const Ref<IProgressHud>& aHud, bool) {
        aHud->Hide();
        use(*link);
      });
}

void TFreHome::Image7Click() {
  WithCommonLink([] { return biz::BizConfigManager()->GetCommonNewsUrl(); },
                 [](const std::string& aLink) { TUiUtils::OpenUrl(aLink); });
}

void TFreHome::Text7Click() {
  WithCommonLink([] { return biz::BizConfigManager()->GetCommonFindPasswordUrl(); },
                 [](const std::string& aLink) { TUiUtils::OpenUrl(aLink); });
}

// Unlike the news and password links, this one goes to the registration form instead of OpenUrl.
void TFreHome::BtnRegClick() {
  WithCommonLink([] { return biz::BizConfigManager()->GetCommonRegisterUrl(); },
                 [](const std::string& aLink) { TFrmRegister::DoneRegister(aLink); });
}

}  // namespace ui
