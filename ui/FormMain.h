#pragma once

#include <array>
#include <functional>

#include "framework/typ/ResPath.h"
#include "ui/FormBase.h"
#include "ui/MessageDispatcher.h"

class QAbstractButton;
class QButtonGroup;
class QStackedWidget;

namespace ui {

class TFreBase;

// Makes the frame of a tab inside aParent (its page).
using TFrameMaker = std::function<TFreBase*(QWidget* aParent)>;

// The program's main window: seven tabs behind seven buttons, of which only
// the home tab opens before a login. Each tab's frame is made when the tab
// is first shown and told every time it is chosen.
class TfrmMain : public TFrmBase {
  Q_OBJECT

 public:
  static constexpr int kWidth = 940;
  static constexpr int kHeight = 641;
  static constexpr int kTabCount = 7;
  // The tabs, by the tags of their buttons.
  enum TTab {
    tabHome = 0,
    tabGoods = 1,
    tabStore = 2,
    tabInquiry = 3,
    tabCustomer = 4,
    tabSetting = 5,
    tabAssistant = 6,
  };

  explicit TfrmMain(QWidget* aParent = nullptr);
  ~TfrmMain() override;

  // The maker of a tab's frame, registered by the program before the window
  // is made; an empty maker takes it back. A tab without one shows a bare
  // frame.
  static void RegisterFrameMaker(int aTab, TFrameMaker aMaker);

  // The window's message dispatcher, on which the tabs register their messages.
  TMessageDispatcher* MsgSys() const { return FMsgSys; }
  // The path of the saved login account ("1"); nil without a running
  // business layer.
  const vostra::IResPath& AccountPath() const { return FAccountPath; }

  QStackedWidget* TabControl = nullptr;
  QWidget* TabClould = nullptr;
  QWidget* TabGoods = nullptr;
  QWidget* TabStore = nullptr;
  QWidget* TabInquiry = nullptr;
  QWidget* TabCustomer = nullptr;
  QWidget* TabSetting = nullptr;
  QWidget* TabAssistant = nullptr;
  QAbstractButton* BtnCloud = nullptr;
  QAbstractButton* BtnGoods = nullptr;
  QAbstractButton* BtnStoreMonitor = nullptr;
  QAbstractButton* BtnInquiry = nullptr;
  QAbstractButton* BtnCustomer = nullptr;
  QAbstractButton* BtnMyAssistant = nullptr;
  // "TopBtn": exactly one of the seven is pressed.
  QButtonGroup* TopBtn = nullptr;

  // The frame of a tab; nil until the tab was first shown.
  TFreBase* Frame(int aTab);

  // Chooses tab aTab; before a login the home tab with its login panel.
  void SwitchToTab(int aTab);
  // A tab button was clicked.
  void BtnCloudClick(QAbstractButton* aButton);
  // A tile of the home tab was clicked; its tag names the tab.
  void OnHomeImageClick(QObject* aSender);
  // Called by the shut-down before the singletons stop.
  void UnInit();

 private:
  void MakeTabs();
  // The frame of aTab, made (and handed its events) when missing.
  TFreBase* EnsureFrame(int aTab);
  void InitFrame(int aTab);
  // Presses the tab's button and switches to it, as a click would.
  void PressTab(int aTab);
  // WM_InitInquiryAccount: the home tab logged in.
  void WM_InitInquiryAccount();
  void FreeInquiryFrame();
  // The field that holds the frame of aTab.
  TFreBase*& FrameField(int aTab);

  TMessageDispatcher* FMsgSys;
  vostra::IResPath FAccountPath;
  TFreBase* FHome = nullptr;
  TFreBase* FSetting = nullptr;
  TFreBase* FCustomer = nullptr;
  TFreBase* FStore = nullptr;
  TFreBase* FGoods = nullptr;
  TFreBase* FClould = nullptr;
  TFreBase* FFrameInquiry = nullptr;
  std::array<QWidget*, kTabCount> FPages{};
  std::array<QAbstractButton*, kTabCount> FButtons{};
};

}  // namespace ui
