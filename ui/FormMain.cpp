#include "ui/FormMain.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <string>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/typ/ResType.h"
#include "framework/log/Log.h"
#include "inquiry/config/ConfigManager.h"
#include "ui/OrvaneApplication.h"
#include "ui/Program.h"
#include "ui/Ui.h"
#include "ui/UiManager.h"
#include "ui/UiTexts.h"
#include "ui/kit/FrameBase.h"
#include "ui/kit/ProgressUtils.h"
#include "ui/kit/Skin.h"
#include "ui/kit/TitleBarButton.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/adapter/Tags.h"

namespace ui {

using vostra::TLog;

namespace {

// Between the frame and its page on every side; the window's client area
// below the title bar then gives a frame about its design size.
constexpr int kPageMargin = 10;
constexpr int kTabIconSize = 26;

std::map<int, TFrameMaker>& FrameMakers() {
  static std::map<int, TFrameMaker> makers;
  return makers;
}

// The tabs that are told when the user leaves them.
bool IsLeftWithNotice(int aTab) {
  return aTab == TfrmMain::tabGoods || aTab == TfrmMain::tabCustomer ||
         aTab == TfrmMain::tabSetting;
}

struct TTabLook {
  const char* PageName;
  const char* ButtonName;
  const char* Icon;
};

// clang-format off
constexpr TTabLook kTabLooks[TfrmMain::kTabCount] = {
    {"TabClould",    "BtnCloud",        "TabHome"},
    {"TabGoods",     "BtnGoods",        "TabGoods"},
    {"TabStore",     "BtnStoreMonitor", "TabStore"},
    {"TabInquiry",   "BtnInquiry",      "TabInquiry"},
    {"TabCustomer",  "BtnCustomer",     "TabCustomer"},
    {"TabSetting",   "BtnSet",          "TabSetting"},
    {"TabAssistant", "BtnMyAssistant",  "TabAssistant"},
};
// clang-format on

// The tab's picture, grey while the button is up and in the accent while
// it is pressed.
QIcon TabIcon(const char* aName) {
  const QString name = QString::fromLatin1(aName);
  return TSkin::ToggleIcon(name + ".png", name + "On.png");
}

}  // namespace

TfrmMain::TfrmMain(QWidget* aParent) : TFrmBase(aParent), FMsgSys(new TMessageDispatcher(this)) {
  setObjectName("frmMain");
  setWindowTitle(QString::fromUtf8(kAppTitle));
  MakeTabs();

  // Exceptions that escape a handler are shown in the error box.
  if (auto* app = TOrvaneApplication::Instance())
    app->SetExceptionHandler([](const std::exception& e) { TUiUtils::AlertErrorMsgDlg(e.what()); });
  TUiManager::AppUpdateCheckAndDownloadInBackground();
  // The window keeps its position; only the size is set.
  resize(kWidth, kHeight);
  // Without the business layer (a window made on its own) there is no
  // account to speak of.
  if (biz::TAccountManager::SingletonFactory().IsBuilt())
    FAccountPath = biz::BizAccountManager()->AccountFolderPath()->Append(
        vostra::MakeRef<vostra::TResId>(biz::ResType_Account, "1"));
  TabControl->setCurrentIndex(tabHome);
  BtnCloud->setChecked(true);
  InitFrame(tabHome);

  FMsgSys->Register<TWindowMessageId::WM_InitInquiryAccount>(
      [this](const TNoPayload&) { WM_InitInquiryAccount(); });
}

TfrmMain::~TfrmMain() {
  if (auto* app = TOrvaneApplication::Instance()) app->SetExceptionHandler(nullptr);
}

void TfrmMain::RegisterFrameMaker(int aTab, TFrameMaker aMaker) {
  if (aMaker)
    FrameMakers()[aTab] = std::move(aMaker);
  else
    FrameMakers().erase(aTab);
}

void TfrmMain::MakeTabs() {
  TabControl = new QStackedWidget(this);
  TabControl->setObjectName("TabControl");
  TSkin::SetStyleLookup(TabControl, "MainPages");
  ClientLayout()->addWidget(TabControl, 1);
  TopBtn = new QButtonGroup(this);
  TopBtn->setObjectName("TopBtn");
  TopBtn->setExclusive(true);

  for (int tab = 0; tab < kTabCount; ++tab) {
    const TTabLook& look = kTabLooks[tab];
    auto* page = new QWidget(TabControl);
    page->setObjectName(look.PageName);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    TabControl->addWidget(page);
    FPages[tab] = page;

    const QString name = QString::fromUtf8(kTabNames[tab]);
    QAbstractButton* button = BtnSet;
    if (tab != tabSetting) {
      auto* tabButton = new TTitleBarButton(TitleBar);
      tabButton->setObjectName(look.ButtonName);
      TSkin::SetStyleLookup(tabButton, "MainTabButton");
      tabButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      tabButton->setText(name);
      tabButton->setIconSize(QSize(kTabIconSize, kTabIconSize));
      TitleLayout()->addWidget(tabButton);
      button = tabButton;
    }
    button->setIcon(TabIcon(look.Icon));
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setCheckable(true);
    TTags::SetTag(button, tab);
    TopBtn->addButton(button, tab);
    FButtons[tab] = button;
  }
  TabClould = FPages[tabHome];
  TabGoods = FPages[tabGoods];
  TabStore = FPages[tabStore];
  TabInquiry = FPages[tabInquiry];
  TabCustomer = FPages[tabCustomer];
  TabSetting = FPages[tabSetting];
  TabAssistant = FPages[tabAssistant];
  BtnCloud = FButtons[tabHome];
  BtnGoods = FButtons[tabGoods];
  BtnStoreMonitor = FButtons[tabStore];
  BtnInquiry = FButtons[tabInquiry];
  BtnCustomer = FButtons[tabCustomer];
  BtnMyAssistant = FButtons[tabAssistant];
  // The keyboard starts on the bar's first tab; from the last it goes on
  // into the page, and round to the title bar's own buttons.
  BtnCloud->setFocus();
  connect(TopBtn, &QButtonGroup::buttonClicked, this,
          [this](QAbstractButton* aButton) { BtnCloudClick(aButton); });
}

TFreBase*& TfrmMain::FrameField(int aTab) {
  switch (aTab) {
    case tabGoods: return FGoods;
    case tabStore: return FStore;
    case tabInquiry: return FFrameInquiry;
    case tabCustomer: return FCustomer;
    case tabSetting: return FSetting;
    case tabAssistant: return FClould;
    default: return FHome;
  }
}

TFreBase* TfrmMain::Frame(int aTab) { return FrameField(aTab); }

TFreBase* TfrmMain::EnsureFrame(int aTab) {
  TFreBase*& frame = FrameField(aTab);
  if (frame) return frame;
  QWidget* page = FPages[aTab];
  auto maker = FrameMakers().find(aTab);
  frame = maker != FrameMakers().end() ? maker->second(page) : nullptr;
  if (!frame) frame = new TFreBase(page);
  frame->setParent(page);
  page->layout()->addWidget(frame);
  frame->show();
  if (aTab == tabHome) {
    if (auto* home = dynamic_cast<IHomeFrame*>(frame))
      home->SetOnImageClick([this](QObject* aSender) { OnHomeImageClick(aSender); });
  } else if (aTab == tabAssistant) {
    if (auto* assistant = dynamic_cast<IAssistantFrame*>(frame)) {
      assistant->SetInitCustomerNoneGroup([this](QObject*) { PressTab(tabCustomer); });
      assistant->SetInitProcedure([this](QObject*) { PressTab(tabGoods); });
      assistant->SetloadInquiry([this](QObject*) { PressTab(tabInquiry); });
    }
  }
  return frame;
}

void TfrmMain::InitFrame(int aTab) {
  TFreBase* frame = EnsureFrame(aTab);
  if (aTab == tabAssistant) {
    auto* home = dynamic_cast<IHomeFrame*>(FHome);
    auto* assistant = dynamic_cast<IAssistantFrame*>(frame);
    if (home && assistant) {
      if (vostra::Ref<biz::IRealAccount> user = home->RealAccount()) {
        assistant->Init(FAccountPath, user);
        return;
      }
    }
  }
  frame->Init(FAccountPath);
}

void TfrmMain::SwitchToTab(int aTab) {
  if (aTab < 0 || aTab >= kTabCount) return;
  auto* home = dynamic_cast<IHomeFrame*>(FHome);
  if (!home || !home->Ctrl_GetLogin()) {
    TabControl->setCurrentIndex(tabHome);
    BtnCloud->setChecked(true);
    if (home) home->Ctrl_OpenLogin();
    return;
  }
  const int current = TabControl->currentIndex();
  if (IsLeftWithNotice(current))
    if (TFreBase* frame = Frame(current)) frame->OnExit();
  if (aTab == current) return;
  TabControl->setCurrentIndex(aTab);
  InitFrame(aTab);
}

void TfrmMain::BtnCloudClick(QAbstractButton* aButton) { SwitchToTab(TTags::Tag(aButton)); }

void TfrmMain::PressTab(int aTab) {
  QAbstractButton* button = FButtons[aTab];
  button->setChecked(true);
  BtnCloudClick(button);
}

void TfrmMain::OnHomeImageClick(QObject* aSender) {
  const int tab = aSender ? TTags::Tag(aSender) : 0;
  // Tiles 1 to 4 name their tabs; 5 is the user's card, which opens the
  // settings. Its button is pressed too, so the bar shows where the user is.
  if (tab >= tabGoods && tab <= tabSetting) PressTab(tab);
}

void TfrmMain::WM_InitInquiryAccount() {
  TLog::O(vostra::lolDebug, kTextInitInquiryAccountStart);
  // Held until the handling ends in the completion below.
  auto guard = std::make_shared<vostra::Ref<vostra::ILogMethodEnterExit>>(
      TLog::MEnterExit(vostra::lolWorn, vostra::lolError, kTextInitInquiryAccount));
  inquiry::ConfigManager()->SetAccountPath(FAccountPath);

  // The refresh asks the business server and the upgrade opens every
  // account database: neither runs on the main thread.
  struct TOutcome {
    bool Refreshed = false;
    std::string RefreshError;
    bool Upgraded = false;
  };
  auto outcome = std::make_shared<TOutcome>();
  TProgressUtils::ProgressHud(
      THudTarget(this), std::string(), false, nullptr, nullptr,
      [outcome](const vostra::Ref<IProgressHud>&, const vostra::Ref<IUiQueue>&) {
        try {
          inquiry::ConfigManager()->RefreshInquiryAccount();
        } catch (const std::exception& e) {
          outcome->RefreshError = e.what();
          return;
        }
        outcome->Refreshed = true;
        outcome->Upgraded = TUi::DataBaseUpdata();
      },
      [outcome, guard](const vostra::Ref<IProgressHud>&, bool) {
        if (!outcome->Refreshed) {
          TUiUtils::AlertErrorMsgDlg(outcome->RefreshError);
        } else if (!outcome->Upgraded) {
          TUiUtils::AlertErrorMsgDlg(kTextDataBaseUpdataFailed);
          // The loop ends and the normal shut-down runs. exit, not quit:
          // quit would close the window first, and so ask the close question.
          QCoreApplication::exit(kExitOk);
        }
        *guard = nullptr;
      });
}

void TfrmMain::FreeInquiryFrame() {
  // Its observers must be gone before the mail engine stops.
  delete FFrameInquiry;
  FFrameInquiry = nullptr;
}

void TfrmMain::UnInit() { FreeInquiryFrame(); }

}  // namespace ui
