#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <string>

#include "biz/customer/Customer.h"
#include "framework/error/Error.h"
#include "framework/manager/ResVisitor.h"
#include "framework/typ/ResPath.h"
#include "ui/kit/FrameBase.h"
#include "ui/kit/adapter/AdapterListWorker.h"
#include "ui/kit/adapter/ResVisitorAdapter.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QToolButton;

namespace ui {

class TGroupRow;

// The customers tab: the user's customer groups on the left, the customers
// of the chosen group with a search field in the middle, and the chosen
// customer's card on the right, which becomes editable for adding or
// editing. Customers move to another group through the list's context menu;
// user groups are added, renamed (double click) and deleted in place. Every
// request runs on a worker; lists under the refresh overlay, changes under
// an overlay over what they change.
class TFreCustomer : public TFreBase {
  Q_OBJECT

 public:
  static constexpr int kGroupRowHeight = 35;
  static constexpr int kCustomerRowHeight = 30;
  // A group name takes at most this many characters.
  static constexpr int kGroupNameMaxLength = 6;

  explicit TFreCustomer(QWidget* aParent = nullptr);
  ~TFreCustomer() override;

  // The tab was chosen: the groups of the account's customer folder load.
  void Init(const vostra::IResPath& aPath) override;
  // The user leaves the tab: the card is emptied and read-only.
  void OnExit() override;

  // A group name as the move menu shows it: laid out in 15 full-width cells
  // (a name over 14 characters is cut to 13 and "...").
  static QString MoveGroupMenuText(const QString& aName);

  // Left column.
  QPushButton* BtnMyContacts = nullptr;
  QListWidget* GroupList = nullptr;
  QPushButton* GroupAdd = nullptr;
  QPushButton* GroupDelete = nullptr;
  // Middle column (ListView1), whose list the customer refresh serves.
  QWidget* ListView1 = nullptr;
  QLineEdit* EditSearch = nullptr;
  QPushButton* BtnSearch = nullptr;
  QListWidget* CustomerList = nullptr;
  QMenu* CustomerMenu = nullptr;
  // The "移动分组至" submenu: one item per group a customer can move to.
  QMenu* MoveGroup = nullptr;
  QWidget* LeftBar = nullptr;
  QPushButton* CustomerAdd = nullptr;
  // The card.
  QWidget* CardPanel = nullptr;
  QLabel* ImgCustomer = nullptr;
  QLineEdit* EdtName = nullptr;
  QLineEdit* EdtCompany = nullptr;
  QLineEdit* EdtEmail = nullptr;
  QLineEdit* EdtPhone = nullptr;
  QPushButton* BtnLang = nullptr;
  // The language's mark inside BtnLang ("ImageIcon").
  QLabel* ImageIcon = nullptr;
  QToolButton* SpeedButton7 = nullptr;
  QPushButton* EdtIndustry = nullptr;
  QLineEdit* EdtRemarks = nullptr;
  QWidget* RightBar = nullptr;
  QPushButton* CustomerDelete = nullptr;
  QPushButton* CustomerEdit = nullptr;
  QWidget* ConfirmBar = nullptr;
  QPushButton* BtnConfirm = nullptr;
  QPushButton* BtnCancel = nullptr;
  // The language popup, placed at BtnLang; its buttons are LangBtn1 to LangBtn7.
  QFrame* LangPopup = nullptr;

  // The form's handlers.
  void GroupListChange(int aRow);
  void GroupListDblClick(QListWidgetItem* aItem);
  void GroupAddClick();
  void GroupDeleteClick();
  void BtnSearchClick();
  void EditSearchKeyDown(int aKey);
  void CustomerListChange(int aRow);
  void CustomerAddClick();
  void CustomerEditClick();
  void CustomerDeleteClick();
  void BtnConfirmClick();
  void BtnCancelClick();
  void BtnLangClick();
  void SpeedButton7Click();
  void LangBtn1Click(QPushButton* aSender);
  void EdtIndustryClick();

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  class TGroupRefresh;
  // The changes that run on a worker; while one runs, what started it does
  // nothing.
  enum TWork : int {
    wkSaveCustomer,
    wkDeleteCustomers,
    wkMoveCustomers,
    wkSaveGroup,
    wkDeleteGroup,
    wkCount
  };
  using TWorkProc = std::function<bool(vostra::PtrError aError)>;
  using TWorkDone = std::function<void(bool aOk, const vostra::Ref<vostra::IError>& aError)>;

  void BuildLeftPanel();
  void BuildListColumn(QWidget* aParent);
  void BuildCard(QWidget* aParent);
  void BuildLangPopup();

  // Empties the group list and lists the groups of FFloderPath anew.
  void LoadGroups();
  void GroupsArrived(const vostra::Ref<vostra::IResVisitor>& aVisitor);
  void RebuildMoveMenu();
  void CustomersArrived(const vostra::Ref<vostra::IResVisitor>& aVisitor);
  void ListCustomers(const vostra::Ref<vostra::IListOption>& aOption);
  void MoveCustomersTo(int aGroupRow);

  // The card.
  void ShowCustomer(const vostra::Ref<biz::ICustomer>& aCustomer);
  void EmptyCard();
  void SetLanguage(int aLang);
  void SetIndustry(const std::string& aIndustryId);
  void SetCardEditable(bool aEditable);
  void ShowConfirmBar(bool aShow);
  // The customer path of a row of the list; nil for a row without one.
  vostra::IResPath CustomerPathAt(int aRow) const;
  // The paths of the selected rows, in list order.
  vostra::IListResPath SelectedCustomerPaths() const;

  // Groups.
  vostra::IResPath GroupPathAt(int aRow) const;
  TGroupRow* GroupRowOf(QListWidgetItem* aItem) const;
  void ConnectGroupRow(TGroupRow* aRow);
  void ShowGroupButtons(bool aShow);
  void OpenGroupEdit(QListWidgetItem* aItem);
  void GroupEditKey(TGroupRow* aRow);
  void CommitGroupEdit(TGroupRow* aRow, int aEnd);
  void CloseGroupEdit(TGroupRow* aRow);
  void DeleteGroup(const vostra::IResPath& aPath, const QString& aRowText);

  // Runs aWork on a worker of its own under an overlay with aText over
  // aCover, then aDone on the main thread unless the frame went meanwhile.
  void Run(TWork aKind, QWidget* aCover, const char* aText, TWorkProc aWork, TWorkDone aDone);
  bool IsRunning(TWork aKind) const { return FRunning[aKind]; }

  vostra::IResPath FFloderPath;
  vostra::IResPath FGroupPath;
  vostra::IResPath FCustomerPath;
  vostra::Ref<biz::ICustomer> FCurrCustomer;
  IResVisitorAdapter FGroupAdapter;
  vostra::Ref<TListRefresh> FGroupRefresh;
  IResVisitorAdapter FCustomerAdapter;
  vostra::Ref<TListRefresh> FCustomerRefresh;
  IAdapterListWorker FAdapterListWorker;
  int FPreviousIndex = -1;
  // The group row being named (a new one, or one being renamed); nil when none.
  QListWidgetItem* FAddGroupListBoxItem = nullptr;
  // The list's rows are being rebuilt: their changes are no choice of the user.
  bool FFillingGroups = false;
  bool FFillingCustomers = false;
  bool FRunning[wkCount] = {};
  // Counts the commits of name edits, so a key that could not move the
  // focus commits by itself.
  int FCommits = 0;
};

}  // namespace ui
