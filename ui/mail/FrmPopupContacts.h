#pragma once

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>

#include "biz/customer/Customer.h"
#include "biz/customer/ListCustomerOption.h"
#include "framework/typ/ResPath.h"
#include "inquiry/inquiry/MailContact.h"
#include "inquiry/mime/MyIdMessage.h"
#include "ui/kit/Refresh.h"
#include "ui/kit/adapter/AdapterListWorker.h"
#include "ui/kit/adapter/ResVisitorAdapter.h"

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ui {

// What a window that opens the contact picker offers: each chosen contact
// becomes one recipient there. It keeps no reference to the item.
class IMailItemReceiver {
 public:
  virtual void Ui_AppendMailItem(const inquiry::TMailAddress& aMailItem) = 0;

 protected:
  ~IMailItemReceiver() = default;
};

// The picker's search: a customer list option, so the customer list reads
// its search text like any other.
class TListContactsOption : public biz::TListCustomerOption {
 public:
  explicit TListContactsOption(std::string aSearchText);
  vostra::Ref<vostra::IListOption> Clone() override;

 protected:
  ~TListContactsOption() override = default;
};

// The contact picker: a small borderless window below the editor's
// add-contact button that lists the logged-in user's customers with a
// search box. A double click, or Return, hands the chosen one to the
// editor as a recipient; the picker stays open until the user clicks
// elsewhere, and then hides for good (the next click opens a new one). It
// goes with the editor. Main thread only.
class TfrmPopupContacts : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 177;
  static constexpr int kClientHeight = 294;
  static constexpr int kCustomerRowHeight = 36;
  static constexpr int kContactRowHeight = 30;

  // A new picker of the customers for aOwner (an IMailItemReceiver), shown
  // at the screen point aPoint. Always empty: the choice reaches the owner.
  static std::string ShowCustomer(QWidget* aOwner, const QPointF& aPoint);
  // The same for the addresses of aMailContacts whose name or address holds
  // the search text, ignoring case.
  static std::string ShowTarget(QWidget* aOwner, const QPointF& aPoint,
                                vostra::Ref<inquiry::TRcMailContactList> aMailContacts);

  explicit TfrmPopupContacts(QWidget* aOwner);
  ~TfrmPopupContacts() override;

  QWidget* PopupContacts;
  QFrame* rectClient;
  QLabel* Text1;
  QWidget* Layout2;
  QLineEdit* EditSearch;
  QPushButton* BtnSearch;
  QListWidget* lbContacts;

  // The last chosen customer and its path.
  const vostra::IResPath& CustomerPath() const { return FCustomerPath; }
  const vostra::Ref<biz::ICustomer>& CurrCustomer() const { return FCurrCustomer; }
  bool DataMode() const { return FDataMode; }

 protected:
  bool event(QEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  class TRefresh;

  static TfrmPopupContacts* ShowAt(QWidget* aOwner, const QPointF& aPoint, bool aDataMode,
                                   vostra::Ref<inquiry::TRcMailContactList> aMailContacts);

  void EditSearchChange();
  void EditSearchKeyUp(const QKeyEvent& aKey);
  void BtnSearchClick();
  void lbContactsDblClick();
  void lbContactsKeyUp(const QKeyEvent& aKey);
  void FormActivate();
  void FormDeactivate();
  void FormShow();

  // Lists the customers holding aSearchText (all for an empty one), or the
  // mail contacts in mail-contact mode.
  void Load(const QString& aSearchText);
  void ShowCustomers(const vostra::Ref<vostra::IResVisitor>& aVisitor);
  void ShowMailContacts(const QString& aSearchText);
  void UpdateSearchButton(const QString& aSearchText);
  void Pick();
  void Append(const inquiry::TMailAddress& aMailItem);

  vostra::Ref<inquiry::TRcMailContactList> FMailContacts;
  QString FEditText;
  QPointer<QWidget> Fowner;
  vostra::IResPath FCustomerPath;
  vostra::Ref<biz::ICustomer> FCurrCustomer;
  IResVisitorAdapter FCustomerAdapter;
  vostra::Ref<IRefreshBase> FCustomerRefresh;
  IAdapterListWorker FAdapterListWorker;
  bool FDataMode = false;
  // Up pressed on the first row: released, the focus goes to the search.
  bool FUpFromFirstRow = false;
};

}  // namespace ui
