#pragma once

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

#include "biz/account/Account.h"
#include "biz/account/RealAccount.h"
#include "biz/realplatform/RealPlatformNumberInfo.h"
#include "framework/core/Ref.h"
#include "framework/error/Error.h"
#include "framework/typ/ResPath.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/FrameBase.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVariantAnimation;

namespace ui {

class TMessageDispatcher;
class TRoundImage;
class TZoomText;

// The home tab, the program's first page and its only way in: the counters
// of the trade platforms, the login tile that becomes the user's card, four
// tiles that open tabs and one that opens the news, and the login panel
// that slides out of the tile over the page. A login saves the user as the
// local account "1" and tells the main window (WM_InitInquiryAccount).
//
// Everything that asks a server or the database runs on a progress queue
// under a waiting overlay; the window never waits for it.
class TFreHome : public TFreBase, public IHomeFrame {
  Q_OBJECT

 public:
  static constexpr int kPageWidth = 900;
  static constexpr int kPageHeight = 531;
  // Where the login panel starts, over the tile: its margins to the page.
  static constexpr int kPanelStartBottom = 361;
  static constexpr int kPanelStartLeft = 551;
  static constexpr int kHeadRadius = 45;
  // The tag of SetLogin: the settings tab.
  static constexpr int kSetLoginTag = 5;

  // aMsgSys: the main window's dispatcher, to which a login sends
  // WM_InitInquiryAccount (nil: nobody is told).
  TFreHome(QWidget* aParent, TMessageDispatcher* aMsgSys);
  ~TFreHome() override;

  // Loads the counters once and the login preferences; with "自动登录" it
  // logs the stored account in. Nothing while somebody is logged in.
  void Init(const vostra::IResPath& aPath) override;
  bool Ctrl_GetLogin() override { return FLogin; }
  void Ctrl_OpenLogin() override;
  vostra::Ref<biz::IRealAccount> RealAccount() override { return FRealAccount; }
  void SetOnImageClick(TNotifyEvent aEvent) override { FOnImageClick = std::move(aEvent); }
  const TNotifyEvent& OnImageClick() const { return FOnImageClick; }
  // The logged-in local account; nil while nobody is.
  const vostra::Ref<biz::IAccount>& Account() const { return FAccount; }
  // A login runs (its requests are under way).
  bool LoginRunning() const { return FLoginRunning; }

  // The page and its parts, by their names.
  QWidget* Page = nullptr;
  QWidget* layout13 = nullptr;
  TZoomText* txtPlatFormAll = nullptr;
  TZoomText* txtPlatformBmz = nullptr;
  TZoomText* txtPlatformOz = nullptr;
  TZoomText* txtPlatformNmz = nullptr;
  TZoomText* txtPlatformFz = nullptr;
  TZoomText* txtPlatformYz = nullptr;
  QAbstractButton* Image3 = nullptr;
  QAbstractButton* Image4 = nullptr;
  QAbstractButton* Image6 = nullptr;
  QAbstractButton* Image7 = nullptr;
  QAbstractButton* Image8 = nullptr;
  QPushButton* BtnLogin = nullptr;
  QLabel* LoginTitle = nullptr;
  QLabel* LoginHint = nullptr;
  QWidget* LyLogin = nullptr;
  TRoundImage* ImgHead = nullptr;
  TElidedLabel* UserName = nullptr;
  TElidedLabel* UserEmail = nullptr;
  TElidedLabel* UserCompany = nullptr;
  QPushButton* BtnUnlogin = nullptr;
  // Stands for the tile once somebody is logged in: tag 5, the settings.
  QWidget* SetLogin = nullptr;
  QWidget* PanLogin = nullptr;
  QLineEdit* EdtAccount = nullptr;
  QLineEdit* EdtPsd = nullptr;
  QCheckBox* ChkPsd = nullptr;
  QCheckBox* ChkAutoLogin = nullptr;
  QAbstractButton* Text7 = nullptr;
  QPushButton* BtnLog = nullptr;
  QPushButton* BtnReg = nullptr;
  QAbstractButton* BtnBackLogin = nullptr;
  // The panel's bottom margin (361 to 0) and left margin (551 to 0).
  QVariantAnimation* FloatAnimation1 = nullptr;
  QVariantAnimation* FloatAnimation2 = nullptr;
  QTimer* Timer1 = nullptr;

  // The handlers of the page's controls.
  void BtnLoginClick();
  void BtnLogClick();
  void BtnBackLoginClick();
  void BtnRegClick();
  void BtnUnloginClick();
  void EdtAccountKeyDown(QLineEdit* aSender);
  void FloatAnimation1Finish();
  void Image4Click(QObject* aSender);
  void Image7Click();
  void Text7Click();
  void Timer1Timer();
  void txtPlatFormAllClick(QObject* aSender);

 private:
  struct TLoginOutcome;
  // The login's requests, on a worker.
  static void RunLogin(TLoginOutcome& aOutcome, const std::string& aAccount,
                       const std::string& aToken);

  void MakeCounters();
  void MakeLoginTile();
  void MakeTiles();
  void MakeLoginPanel();
  void PlacePanel();
  // Runs both slides forward (in) or backward (out).
  void Slide(bool aIn);
  void OpenLoginIfHidden();

  void RefreshNumber();
  void Ui_UpdateNumbers();
  // Reads the stored account and fills the edits; then, with aAutoLogon,
  // logs in.
  void LoadStoredAccount(bool aAutoLogon);
  // Sends the typed account and the token of the typed password.
  void Ctrl_Login(const std::string& aAccount, const std::string& aToken);
  void LoginDone(const TLoginOutcome& aOutcome);
  void Ui_UpdateUserCard(const vostra::Ref<biz::IRealAccount>& aUser, const QImage& aHead);
  void Ctrl_Logout();
  void ShowDefaultHead();
  // The flags changed: the configuration and the stored account follow.
  void ChkAutoLoginChange(bool aChecked);
  void ChkPsdChange(bool aChecked);
  void SaveFlags();
  // Reads a common link on a queue (the configuration may fetch them) under
  // an overlay over the page, then hands it to aUse.
  void WithCommonLink(std::function<std::string()> aGetter,
                      std::function<void(const std::string&)> aUse);

  TMessageDispatcher* FMsgSys;
  vostra::IResPath FPath;
  vostra::Ref<biz::IRealAccount> FRealAccount;
  vostra::Ref<biz::IAccount> FAccount;
  bool FLogin = false;
  TNotifyEvent FOnImageClick;
  vostra::Ref<biz::IRealPlatformNumberInfo> FRealPlatformNumberInfo;
  bool FNumbersLoading = false;
  bool FLoginRunning = false;
  // The flag changes' saves, one after another in the order they were made.
  vostra::Ref<IProgressQueue> FFlagQueue;
  int FFlagSaves = 0;
};

}  // namespace ui
