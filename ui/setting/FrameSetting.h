#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <string>
#include <utility>
#include <vector>

#include "biz/account/RealAccount.h"
#include "framework/core/Ref.h"
#include "framework/typ/ResPath.h"
#include "ui/kit/FrameBase.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;

namespace ui {

class TRoundImage;

// The settings tab "账户管理": the logged-in trader edits the platform user
// behind the login: the profile with its picture, the company data, and the
// password. Three radio buttons on the left choose the page.
//
// Every read and write of the platform server runs on a progress queue under
// a waiting overlay over the frame; the controls are read on the main thread
// before the work is queued, and a save button does nothing while its save
// runs.
class TFreSetting : public TFreBase {
  Q_OBJECT

 public:
  static constexpr int kLeftWidth = 170;
  static constexpr int kHeadSize = 74;
  static constexpr int kHeadRadius = 37;
  // The pages of TabControl1, which are the radio buttons' tags.
  enum TPage { pgPersonal = 0, pgCompany = 1, pgPassword = 2 };

  explicit TFreSetting(QWidget* aParent = nullptr);
  ~TFreSetting() override;

  // aResPath: the login account's path. Reads the platform user again and
  // fills all three pages; edits not saved are overwritten.
  void Init(const vostra::IResPath& aResPath) override;
  // Empties the three password edits.
  void OnExit() override;

  // The user being edited (nil when it could not be read) and its path.
  const vostra::Ref<biz::IRealAccount>& RealAccount() const { return FRealAccount; }
  const vostra::IResPath& RealResPath() const { return FRealResPath; }
  // Init's background part has not come back yet.
  bool Loading() const { return FLoading; }

  // The form, by the controls' names.
  QLabel* LabTitle = nullptr;
  QRadioButton* BtnPersonal = nullptr;
  QRadioButton* BtnCompany = nullptr;
  QRadioButton* BtnPassword = nullptr;
  QStackedWidget* TabControl1 = nullptr;
  // Page 0.
  TRoundImage* ImgHead = nullptr;
  QLineEdit* EdtName = nullptr;
  QLineEdit* EdtAccount = nullptr;
  QPushButton* BtnProfileSave = nullptr;
  QComboBox* ComSex = nullptr;
  QLineEdit* EdtRealName = nullptr;
  QLineEdit* EdtEmail = nullptr;
  QLineEdit* EdtAdd = nullptr;
  // Page 1.
  QScrollArea* VertScrollBox1 = nullptr;
  QLineEdit* EdtCompanyShortName = nullptr;
  QPushButton* BtnCompanySave = nullptr;
  QLineEdit* EdtContact = nullptr;
  QLineEdit* EdtContactEmail = nullptr;
  QLineEdit* EdtDepartment = nullptr;
  QLineEdit* EdtTel = nullptr;
  QLineEdit* EdtPhone = nullptr;
  QComboBox* ComChina = nullptr;
  QComboBox* ComCity = nullptr;
  QLineEdit* EdtCompanyAdd = nullptr;
  QComboBox* ComNature = nullptr;
  QComboBox* ComIndustry = nullptr;
  QComboBox* ComCount = nullptr;
  // Page 2.
  QLineEdit* EdtRPsd = nullptr;
  QLineEdit* EdtNPsd = nullptr;
  QLineEdit* EdtNPsd1 = nullptr;
  QPushButton* BtnConfirm = nullptr;

  // The form's handlers.
  void BtnPersonalChange(QAbstractButton* aSender);
  void EdtNameChange();
  void ImgHeadClick();
  void BtnProfileSaveClick();
  void BtnCompanySaveClick();
  void BtnConfirmClick();
  void ComChinaChange();
  void EdtCompanyShortNameChange();

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  // What Init's background part brings back.
  struct TLoaded;
  // What the profile save's background part brings back.
  struct TProfileSaved;

  void BuildLeftPanel();
  QWidget* BuildPersonalPage();
  QWidget* BuildCompanyPage();
  QWidget* BuildPasswordPage();
  void WireCompanyHandlers();

  void InitDone(const TLoaded& aLoaded);
  // Shows FRealAccount; aHead is its fetched picture (null when the fetch
  // failed, which keeps the picture shown).
  void Ui_UpdateAccount(const QImage& aHead);
  void Ui_UpdateCities(const QString& aProvince);
  void ShowDefaultHead();

  void Ctrl_SaveProfile();
  void Ctrl_SaveCompany();
  void WriteProfile(biz::TRealAccount& aUser) const;
  void WriteCompany(biz::TRealAccount& aUser) const;
  // The first required company field that is empty: its edit and the text
  // to show; nil when all are filled.
  QLineEdit* FirstEmptyRequired() const;

  vostra::Ref<biz::IRealAccount> FRealAccount;
  vostra::IResPath FRealResPath;
  // Province -> its cities joined by "|".
  QHash<QString, QString> FChina;
  // The login account's path Init was given.
  vostra::IResPath FAccountPath;
  // Counts Init's requests, so only the latest one is shown.
  int FInitVersion = 0;
  bool FLoading = false;
  bool FCompanyWired = false;
  bool FProfileSaving = false;
  bool FCompanySaving = false;
  bool FPasswordChanging = false;
};

}  // namespace ui
