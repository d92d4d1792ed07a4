/*
 * Builds a frameless main window with its own title bar, an empty client area for derived forms to
 * fill, and a hidden debug menu. Four invisible tap areas on the logo's corners send their presses
 * through the event filter to a handler that gathers them into a digit string and opens the menu
 * when it equals the configured code. The menu's actions live in one table shared by all forms, so
 * other code can register them without knowing a form. Closing by any way asks the user first and
 * then emits Closed.
 */
#include "ui/FormBase.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <chrono>
#include <map>

#include "biz/BusinessManager.h"
#include "biz/config/ConfigManager.h"
#include "framework/core/Clock.h"
#include "ui/UiTexts.h"
#include "ui/core/Timings.h"
#include "ui/kit/Skin.h"
#include "ui/kit/TitleBarButton.h"
#include "ui/kit/UiSettings.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/WindowDrag.h"
#include "ui/kit/adapter/Tags.h"

namespace ui {

namespace {

constexpr int kTitleButtonSize = 32;
constexpr int kTitleIconSize = 16;

// The table is created on first use, so an action can be registered before any form exists and
// whatever the order of static initialisation.
std::map<TDebugMenuAction, std::function<void()>>& DebugMenuActions() {
  static std::map<TDebugMenuAction, std::function<void()>> actions;
  return actions;
}

// A steady clock keeps the gap between taps right even when the system time is changed.
std::int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             vostra::TClock::Current().SteadyNow().time_since_epoch())
      .count();
}

TTitleBarButton* TitleButton(QWidget* aParent, const char* aName, const char* aText,
                             const char* aStyle, const char* aIcon) {
  auto* button = new TTitleBarButton(aParent);
  button->setObjectName(aName);
  button->setAccessibleName(QString::fromUtf8(aText));
  button->setToolTip(QString::fromUtf8(aText));
  TSkin::SetStyleLookup(button, aStyle);
  button->setFixedSize(kTitleButtonSize, kTitleButtonSize);
  button->setIcon(TSkin::Icon(aIcon));
  button->setIconSize(QSize(kTitleIconSize, kTitleIconSize));
  return button;
}

}  // namespace

TFrmBase::TFrmBase(QWidget* aParent)
    : QWidget(aParent, Qt::Window | Qt::FramelessWindowHint),
      FDrag(new TWindowDrag(this)),
      FDebugMenuCode(TUiSettings::Load().DebugMenuCode()) {
  TSkin::SetStyleLookup(this, "MainForm");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  // This creates TitleBar, so it has to run before the widget is added to the layout. The client
  // layout gets the stretch and takes all remaining height.
  BuildTitleBar();
  layout->addWidget(TitleBar);
  FClientLayout = new QVBoxLayout();
  FClientLayout->setContentsMargins(0, 0, 0, 0);
  FClientLayout->setSpacing(0);
  layout->addLayout(FClientLayout, 1);
  BuildDebugMenu();
}

TFrmBase::~TFrmBase() = default;

// An empty function removes the action, which greys its menu item the next time the menu opens.
void TFrmBase::RegisterDebugMenuAction(TDebugMenuAction aAction, std::function<void()> aProc) {
  if (aProc)
    DebugMenuActions()[aAction] = std::move(aProc);
  else
    DebugMenuActions().erase(aAction);
}

void TFrmBase::BuildTitleBar() {
  TitleBar = new QWidget(this);
  TitleBar->setObjectName("TitleBar");
  TSkin::SetStyleLookup(TitleBar, "MainTitleBar");
  TitleBar->setFixedHeight(kTitleHeight);
  auto* row = new QHBoxLayout(TitleBar);
  row->setContentsMargins(12, 0, 12, 0);
  row->setSpacing(4);

  Logo = new QLabel(TitleBar);
  Logo->setObjectName("Logo");
  Logo->setAccessibleName(QString::fromUtf8(kAppTitle));
  Logo->setFixedSize(kLogoWidth, kLogoHeight);
  Logo->setPixmap(
      TSkin::Pixmap("Logo.png", QSize(kLogoWidth, kLogoHeight), Logo->devicePixelRatioF()));
  row->addWidget(Logo);
  // Each row refers to the member pointer itself, so the loop below fills in LyDebug1 to LyDebug4.
  // The tags run clockwise from the top left corner and become the digits of the tap code.
  struct {
    QWidget*& Area;
    const char* Name;
    int Tag;
    QPoint At;
  } const corners[] = {
      {LyDebug1, "LyDebug1", 1, {0, 0}},
      {LyDebug2, "LyDebug2", 2, {kLogoWidth - kTapSize, 0}},
      {LyDebug3, "LyDebug3", 3, {kLogoWidth - kTapSize, kLogoHeight - kTapSize}},
      {LyDebug4, "LyDebug4", 4, {0, kLogoHeight - kTapSize}},
  };
  for (const auto& corner : corners) {
    corner.Area = new QWidget(Logo);
    corner.Area->setObjectName(corner.Name);
    corner.Area->setGeometry(QRect(corner.At, QSize(kTapSize, kTapSize)));
    TTags::SetTag(corner.Area, corner.Tag);
    corner.Area->installEventFilter(this);
  }

  auto* name = new QLabel(QString::fromUtf8(kAppTitle), TitleBar);
  name->setObjectName("AppName");
  name->setTextFormat(Qt::PlainText);
  row->addWidget(name);
  row->addSpacing(16);

  FTitleLayout = new QHBoxLayout();
  FTitleLayout->setContentsMargins(0, 0, 0, 0);
  FTitleLayout->setSpacing(2);
  row->addLayout(FTitleLayout);
  row->addStretch(1);

  BtnSet = TitleButton(TitleBar, "BtnSet", kTabNames[5], "MainTitleButton", "TabSetting.png");
  btnMin = TitleButton(TitleBar, "btnMin", kTextMinimize, "frmMin", "Min.png");
  BtnClose = TitleButton(TitleBar, "BtnClose", kTextClose, "frmClose", "Close.png");
  row->addWidget(BtnSet);
  row->addSpacing(8);
  row->addWidget(btnMin);
  row->addWidget(BtnClose);
  connect(btnMin, &QToolButton::clicked, this, [this] { btnMinClick(); });
  connect(BtnClose, &QToolButton::clicked, this, [this] { BtnCloseClick(); });

  FDrag->AddHandle(TitleBar);
}

void TFrmBase::BuildDebugMenu() {
  pmDebug = new QMenu(this);
  pmDebug->setObjectName("pmDebug");
  auto add = [this](const char* aText, std::function<void()> aProc) {
    QAction* action = pmDebug->addAction(QString::fromUtf8(aText));
    connect(action, &QAction::triggered, this, std::move(aProc));
    return action;
  };
  // The action is looked up when the item is clicked, not when the menu is built, so later
  // registrations take effect and a removed action does nothing.
  auto registered = [](TDebugMenuAction aAction) {
    return [aAction] {
      auto found = DebugMenuActions().find(aAction);
      if (found != DebugMenuActions().end()) found->second();
    };
  };
  QAction* browser = add(kCaptionResourceBrowser, registered(dmaResourceBrowser));
  // For the rest of this run only; the setting on disk stays as it is.
  add(kTextMenuDebugMode, [] { biz::BizConfigManager()->SetDebugMode(true); });
  QAction* testForm = add(kTextMenuTestForm, registered(dmaDebugWindowSY));
  QAction* testInquiry = add(kTextMenuTestInquiry, registered(dmaTestInquiry));
  // Items are enabled afresh at each opening because the shared table can change while the form
  // lives.
  connect(pmDebug, &QMenu::aboutToShow, this, [=] {
    const auto& actions = DebugMenuActions();
    browser->setEnabled(actions.contains(dmaResourceBrowser));
    testForm->setEnabled(actions.contains(dmaDebugWindowSY));
    testInquiry->setEnabled(actions.contains(dmaTestInquiry));
  });
}

void TFrmBase::BtnCloseClick() { close(); }

void TFrmBase::btnMinClick() { showMinimized(); }

void TFrmBase::LyDebug4MouseDown(QObject* aSender, const QPoint& aGlobalPos) {
  // In debug mode a press on any corner opens the menu without a code.
  if (biz::BizConfigManager()->DebugMode()) {
    PopupDebugMenu(aGlobalPos);
    return;
  }
  const std::int64_t now = SteadyMilliseconds();
  // After too long a pause the digits so far are dropped, and this tap becomes the first of a new
  // try.
  if (now - FDebugTestLastTickCount > TTimings::Current().DebugMenuTapGap.count())
    FDebugTestString.clear();
  FDebugTestString += static_cast<char>('0' + TTags::Tag(aSender));
  FDebugTestLastTickCount = now;
  if (FDebugTestString == FDebugMenuCode) {
    FDebugTestString.clear();
    // With a code of 12, tap 1 is kept as a valid beginning and tap 2 then opens the menu. The
    // taps 1, 1 give 11, which no longer fits and is cleared, so the user starts again from the
    // first digit. An empty code never matches, since the string holds at least one digit here.
    PopupDebugMenu(aGlobalPos);
  } else if (!FDebugMenuCode.starts_with(FDebugTestString)) {
    FDebugTestString.clear();
  }
}

void TFrmBase::PopupDebugMenu(const QPoint& aGlobalPos) { pmDebug->popup(aGlobalPos); }

void TFrmBase::closeEvent(QCloseEvent* aEvent) {
  // Alt+F4 and the window system's close come here too.
  if (TUiUtils::AlertConfirmationMsgDlg(kTextAskQuit, mbtYesNO) != mrYes) {
    aEvent->ignore();
    return;
  }
  aEvent->accept();
  emit Closed();
}

bool TFrmBase::eventFilter(QObject* aWatched, QEvent* aEvent) {
  // Presses of every button on a corner are consumed, but only the left one counts as a tap.
  if (aEvent->type() == QEvent::MouseButtonPress &&
      (aWatched == LyDebug1 || aWatched == LyDebug2 || aWatched == LyDebug3 ||
       aWatched == LyDebug4)) {
    auto* press = static_cast<QMouseEvent*>(aEvent);
    if (press->button() == Qt::LeftButton)
      LyDebug4MouseDown(aWatched, press->globalPosition().toPoint());
    // A tap never drags the window.
    return true;
  }
  return QWidget::eventFilter(aWatched, aEvent);
}

}  // namespace ui
