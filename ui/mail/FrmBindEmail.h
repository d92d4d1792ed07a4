#pragma once

#include <QString>

#include <optional>
#include <string>

#include "framework/core/Ref.h"
#include "inquiry/account/Account.h"
#include "inquiry/res/ResPath.h"
#include "ui/kit/FormPopupBase.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace ui {

// The wizard that binds the mail account the engine works with: the address
// and password, the POP3 and SMTP servers (filled from the domain templates
// when the domain has one), and a summary page that runs the connectivity
// test and saves. It edits a copy of the account: nothing changes until
// "完成" has saved with the mail service, the platform user and the local
// account database. Modal; main thread only.
class TfrmBindEmail : public TFrmPopupBase {
  Q_OBJECT

 public:
  enum TPage { pgAccount = 0, pgServers = 1, pgSummary = 2 };

  // Edits the mail account of aResPath; false, showing nothing, for a path
  // whose first id is not a mail account. True after a successful save.
  static bool DoEdit(inquiry::TRcResPath* aResPath);
  // The wizard on a new account with a fresh id and an empty name.
  static void DoNew();

  // The wizard over aAccount, which it edits and saves; shown by the caller.
  explicit TfrmBindEmail(vostra::Ref<inquiry::TRcAccount> aAccount, QWidget* aParent = nullptr);
  ~TfrmBindEmail() override;

  inquiry::TRcAccount* Account() const { return FAccount.get(); }
  int NextPageIndex() const { return FNextPageIndex; }
  int PageIndex() const;

  QStackedWidget* TabControl1 = nullptr;
  // Page 0.
  QLineEdit* EdtEmail = nullptr;
  QLineEdit* edtPwd = nullptr;
  QWidget* lyEmailName = nullptr;
  QLineEdit* edtEmailName = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnCancel = nullptr;
  QFrame* PopupEmail = nullptr;
  QListWidget* lbList = nullptr;
  // Page 1.
  QComboBox* cbbHost = nullptr;
  QLineEdit* edtPop3Host = nullptr;
  QSpinBox* edtPop3Port = nullptr;
  QCheckBox* ckbPop3UseSsl = nullptr;
  QLineEdit* edtSmtpHost = nullptr;
  QSpinBox* edtSmtpPort = nullptr;
  QCheckBox* ckbSmtpUseSsl = nullptr;
  QPushButton* CornerButton6 = nullptr;
  QPushButton* CornerButton4 = nullptr;
  QPushButton* CornerButton5 = nullptr;
  // Page 2.
  QLabel* TextEmail = nullptr;
  QPushButton* btnCheckEmail = nullptr;
  QLabel* TextHost = nullptr;
  QPushButton* CornerButton2 = nullptr;
  QPushButton* CornerButton9 = nullptr;
  QPushButton* CornerButton7 = nullptr;
  QPushButton* CornerButton8 = nullptr;

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  void FormCreate();
  QWidget* MakeAccountPage();
  QWidget* MakeServersPage();
  QWidget* MakeSummaryPage();
  void ShowPage(int aIndex);

  void BtnOkClick();
  void EdtEmailChange();
  // Runs EdtEmailChange when the address differs from the one it last saw.
  void Ui_EmailEdited();
  // Returns true when the key was the popup's (taken, not passed on).
  bool EdtEmailKeyUp(int aKey);
  void lbListClick();
  void ckbPop3UseSslChange();
  void ckbSmtpUseSslChange();
  void CornerButton6Click();
  void CornerButton4Click();
  void btnCheckEmailClick();
  void CornerButton2Click();
  void CornerButton9Click();
  void CornerButton7Click();

  void Ui_ControlsToAccount();
  void Ui_AccountToControls();
  void Ui_FillDomainList(const QString& aText);
  void Ui_PlacePopup();
  // The save's steps, on a worker: they touch no control.
  static void Ctrl_Save(inquiry::TRcAccount* aAccount);
  static void Ctrl_UpdatePlatformEmail(inquiry::TRcAccount* aAccount);

  vostra::Ref<inquiry::TRcAccount> FAccount;
  QString FEditText;
  std::optional<QString> FChangedText;
  int FNextPageIndex = 0;
};

}  // namespace ui
