// The contact picker over the business root and the stand-in's demo
// contacts: what it lists, one request per search, the search button, a
// pick, and a picker whose editor closed while its list loaded.

#include "ui/mail/FrmPopupContacts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/biz/BizRoot.h"
#include "tests/support/biz/LoginAccount.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/QtAppFixture.h"
#include "tools/standin/Faults.h"
#include "ui/core/Progress.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/kit/Skin.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using ui::TfrmPopupContacts;
using ui::TProgressQueue;

// The action the picker's customer searches call. The tests count, hold and fail requests by this
// name.
constexpr const char* kContactList = "contacts!getContactList.action";

// An editor as the picker sees it: it takes the chosen recipients.
class Owner : public QWidget, public ui::IMailItemReceiver {
 public:
  // Keeps each pick in order, duplicates too, so a test can tell one pick from two.
  void Ui_AppendMailItem(const inquiry::TMailAddress& aMailItem) override {
    Items.push_back(aMailItem);
  }
  std::vector<inquiry::TMailAddress> Items;
};

std::vector<std::string> Rows(const QListWidget* aList) {
  std::vector<std::string> rows;
  for (int i = 0; i < aList->count(); ++i) rows.push_back(aList->item(i)->text().toStdString());
  return rows;
}

// The style name is kept in a dynamic property; a widget without one gives an empty string.
QString StyleOf(const QWidget* aWidget) {
  return aWidget->property(ui::kStyleLookupProperty).toString();
}

class FrmPopupContactsTest : public QtAppTest {
 protected:
  FrmPopupContactsTest()
      : FRoot(BizRoot::Servers{FStandin.BusinessUrl(), FStandin.FileUrl(), FStandin.RootUrl()}) {}

  void SetUp() override {
    QtAppTest::SetUp();
    TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
    SaveLoginAccount(StandinServer::DemoUserId, StandinServer::Token(StandinServer::DemoPassword));
    FOwner = std::make_unique<Owner>();
    FOwner->resize(400, 300);
    FOwner->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FOwner.get()));
  }
  // The order matters. Held answers are released first, or their workers would never end. Then
  // workers and completions run out, the owner goes, and only when nothing can post any more is
  // the poster taken away.
  void TearDown() override {
    FStandin.Server().ReleaseAll();
    EXPECT_TRUE(QTest::qWaitFor([] {
      return TProgressQueue::LiveWorkers() == 0 && TProgressQueue::PendingCompletions() == 0;
    }));
    FOwner.reset();
    // The event loop does not run here by itself, so objects marked with deleteLater would
    // otherwise outlive the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TProgressQueue::SetMainThreadPoster(nullptr);
    QtAppTest::TearDown();
  }

  // Looks the picker up among the owner's descendants on every call. Null means the owner is gone
  // or no picker was made yet; a hidden picker is still found.
  TfrmPopupContacts* Picker() const {
    return FOwner ? FOwner->findChild<TfrmPopupContacts*>("frmPopupContacts") : nullptr;
  }
  // The search texts the stand-in was asked for, sorted: each search runs
  // on a worker of its own, so they may arrive in any order.
  std::vector<std::string> Searches() {
    // Repeated texts are kept, so the size is also the number of searches. Sorting puts the empty
    // text first and capitals before small letters.
    std::vector<std::string> searches;
    for (const auto& request : FStandin.Server().RequestsOf(kContactList))
      for (const auto& [name, value] : request.Fields)
        if (name == "searchText") searches.push_back(value);
    std::sort(searches.begin(), searches.end());
    return searches;
  }
  // Runs events while it waits, so completions get delivered. Both counts must be zero: a worker
  // may have ended while its result still waits for the main thread. False means the time ran out.
  bool Idle() {
    return QTest::qWaitFor([] {
      return TProgressQueue::LiveWorkers() == 0 && TProgressQueue::PendingCompletions() == 0;
    });
  }

  // Must stay above FRoot, whose constructor asks it for its addresses: members are built in this
  // order and destroyed in reverse.
  StandinServer FStandin;
  BizRoot FRoot;
  std::unique_ptr<Owner> FOwner;
};

TEST_F(FrmPopupContactsTest, ListsTheCustomersAndSearchesOncePerChangedText) {
  const QPoint at = FOwner->mapToGlobal(QPoint(20, 30));
  EXPECT_EQ(TfrmPopupContacts::ShowCustomer(FOwner.get(), at), "");
  TfrmPopupContacts* picker = Picker();
  ASSERT_TRUE(picker);
  EXPECT_TRUE(picker->isVisible());
  EXPECT_TRUE(picker->DataMode());
  EXPECT_EQ(picker->size(), QSize(177, 294));
  EXPECT_EQ(picker->pos(), at);
  // The list is filled by a worker, so the picker is visible before it has rows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->lbContacts->count() == 12; }));
  EXPECT_EQ(Rows(picker->lbContacts).front(), "Anna Schmidt");
  EXPECT_EQ(picker->lbContacts->currentRow(), 0);
  EXPECT_EQ(picker->lbContacts->visualItemRect(picker->lbContacts->item(0)).height(), 36);
  // Opening the picker made exactly one request, with an empty search text.
  EXPECT_EQ(Searches(), std::vector<std::string>{""});
  EXPECT_EQ(StyleOf(picker->BtnSearch), "SearchIco");

  // Each typed letter that changes the text asks once.
  QTest::keyClicks(picker->EditSearch, "mi");
  // Waiting for both searches to finish makes the count below final, and the rows are those of the
  // last text.
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Searches(), (std::vector<std::string>{"", "m", "mi"}));
  EXPECT_EQ(Rows(picker->lbContacts),
            (std::vector<std::string>{"Anna Schmidt", "John Miller", "Emily Brown", "李明"}));
  // The button shows the state of the search: this style and pressed down while there is text,
  // SearchIco and up when there is none.
  EXPECT_EQ(StyleOf(picker->BtnSearch), "DeleteImage");
  EXPECT_TRUE(picker->BtnSearch->isDown());
  // The same text in other case asks nothing.
  picker->EditSearch->setText("MI");
  // setText is no key event, so a key that changes no text makes the picker look at its edit
  // again. "MI" equals the last search "mi" but for case, and the count stays at 3.
  QTest::keyClick(picker->EditSearch, Qt::Key_Shift);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Searches().size(), 3u);

  // Deleting the text by keys lists everyone again.
  QTest::keyClick(picker->EditSearch, Qt::Key_Backspace);
  QTest::keyClick(picker->EditSearch, Qt::Key_Backspace);
  ASSERT_TRUE(Idle());
  // The edit held "MI": the first Backspace leaves "M", the second nothing. These two join the
  // earlier "", "m" and "mi".
  EXPECT_EQ(Searches(), (std::vector<std::string>{"", "", "M", "m", "mi"}));
  EXPECT_EQ(StyleOf(picker->BtnSearch), "SearchIco");
  EXPECT_FALSE(picker->BtnSearch->isDown());
  EXPECT_EQ(picker->lbContacts->count(), 12);

  // The button empties the search and lists again.
  QTest::keyClicks(picker->EditSearch, "x");
  QTest::mouseClick(picker->BtnSearch, Qt::LeftButton);
  ASSERT_TRUE(Idle());
  EXPECT_TRUE(picker->EditSearch->text().isEmpty());
  const std::vector<std::string> searches = Searches();
  // Three searches without text: on opening, after the last Backspace, and from this click. The
  // typed "x" is a search of its own.
  EXPECT_EQ(std::count(searches.begin(), searches.end(), ""), 3) << "one more without text";
  EXPECT_EQ(StyleOf(picker->BtnSearch), "SearchIco");
  // Nothing was reported to the user on the way, so no search failed.
  EXPECT_TRUE(FPresenter->Requests.empty());
}

TEST_F(FrmPopupContactsTest, ReturnHandsTheCustomerToTheEditorAndThePickerStays) {
  TfrmPopupContacts::ShowCustomer(FOwner.get(), FOwner->mapToGlobal(QPoint(0, 0)));
  TfrmPopupContacts* picker = Picker();
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->lbContacts->count() == 12; }));
  // Row 1 is the second customer. The rows had to be loaded first, or there would be nothing to
  // select.
  picker->lbContacts->setCurrentRow(1);
  QTest::keyClick(picker->lbContacts, Qt::Key_Return);
  ASSERT_EQ(FOwner->Items.size(), 1u);
  EXPECT_EQ(FOwner->Items[0].Name, "John Miller");
  EXPECT_EQ(FOwner->Items[0].Address, "john.miller@example.com");
  // The picker also remembers the picked customer, not only hands over the address.
  ASSERT_TRUE(picker->CurrCustomer());
  EXPECT_EQ(picker->CurrCustomer()->OCustomer()->Name, "John Miller");
  EXPECT_TRUE(picker->isVisible());

  // Return in the search edit picks the selected row; Down wraps.
  picker->EditSearch->setFocus();
  QTest::keyClick(picker->EditSearch, Qt::Key_Up);
  EXPECT_EQ(picker->lbContacts->currentRow(), 0);
  QTest::keyClick(picker->EditSearch, Qt::Key_Up);
  // From row 0 Up goes to the last of the 12 rows, number 11, and Down from there returns to 0.
  EXPECT_EQ(picker->lbContacts->currentRow(), 11);
  QTest::keyClick(picker->EditSearch, Qt::Key_Down);
  EXPECT_EQ(picker->lbContacts->currentRow(), 0);
  QTest::keyClick(picker->EditSearch, Qt::Key_Return);
  ASSERT_EQ(FOwner->Items.size(), 2u);
  EXPECT_EQ(FOwner->Items[1].Address, "anna.schmidt@example.de");

  // Up on the first row goes back to the search.
  picker->lbContacts->setFocus();
  QTest::keyClick(picker->lbContacts, Qt::Key_Up);
  // Here Up does not wrap as it does in the edit: with the focus in the list, it leaves the list.
  EXPECT_EQ(QApplication::focusWidget(), picker->EditSearch);

  // No row, no pick.
  picker->lbContacts->setCurrentRow(-1);
  QTest::keyClick(picker->lbContacts, Qt::Key_Return);
  EXPECT_EQ(FOwner->Items.size(), 2u);
}

TEST_F(FrmPopupContactsTest, ClickingElsewhereHidesIt) {
  TfrmPopupContacts::ShowCustomer(FOwner.get(), FOwner->mapToGlobal(QPoint(0, 0)));
  TfrmPopupContacts* picker = Picker();
  // The picker hides on losing activation, so it must first have been active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(picker));
  FOwner->activateWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !picker->isVisible(); }));
  EXPECT_TRUE(Picker()) << "hidden for good, it goes with its owner";
}

TEST_F(FrmPopupContactsTest, AFailedSearchIsShownAndTheListKeepsItsRows) {
  TfrmPopupContacts::ShowCustomer(FOwner.get(), FOwner->mapToGlobal(QPoint(0, 0)));
  TfrmPopupContacts* picker = Picker();
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->lbContacts->count() == 12; }));
  // Set only after the first list has arrived, so that the one failure meets the search for "a"
  // and not the opening.
  FStandin.Server().FailNext(kContactList, 1, standin::TFault::ErrorCode("E0000024"));
  QTest::keyClicks(picker->EditSearch, "a");
  ASSERT_TRUE(Idle());
  // One failure gives one message, and the 12 rows from before remain.
  ASSERT_EQ(FPresenter->Requests.size(), 1u);
  EXPECT_EQ(picker->lbContacts->count(), 12);
}

TEST_F(FrmPopupContactsTest, ALateListAfterTheEditorClosedChangesNothing) {
  // Must come before the picker opens, because opening sends the request to be held.
  FStandin.Server().HoldNext(kContactList);
  TfrmPopupContacts::ShowCustomer(FOwner.get(), FOwner->mapToGlobal(QPoint(0, 0)));
  ASSERT_TRUE(FStandin.Server().WaitHeld(kContactList, 1, 10s));
  EXPECT_TRUE(Picker()->lbContacts->findChild<QWidget*>("hudRoot"))
      << "the overlay covers the list being filled";
  // Destroys the picker together with its owner while the worker still waits for its answer. The
  // release below then lets the result arrive with no list left to fill.
  FOwner.reset();
  FStandin.Server().Release(kContactList);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(FStandin.Server().RequestsOf(kContactList).size(), 1u);
  EXPECT_TRUE(FPresenter->Requests.empty());
}

TEST_F(FrmPopupContactsTest, MailContactModeFiltersLocally) {
  auto contacts = vostra::MakeRef<inquiry::TRcMailContactList>();
  for (auto [name, mail] : {std::pair{"Maria Lopez", "maria@iluminacion.example"},
                            {"Lopez Trading", "sales@lopez.example"},
                            {"", "info@other.example"}})
    contacts->Add(inquiry::TRcMailContact::Create(name, mail).get());
  TfrmPopupContacts::ShowTarget(FOwner.get(), FOwner->mapToGlobal(QPoint(0, 0)), contacts);
  TfrmPopupContacts* picker = Picker();
  ASSERT_TRUE(picker);
  EXPECT_FALSE(picker->DataMode());
  // No wait is needed: the contacts are passed in, so the rows are there at once.
  EXPECT_EQ(picker->lbContacts->count(), 3);
  QTest::keyClicks(picker->EditSearch, "LOPEZ");
  EXPECT_EQ(Rows(picker->lbContacts),
            (std::vector<std::string>{"maria@iluminacion.example", "sales@lopez.example"}));
  EXPECT_EQ(picker->lbContacts->visualItemRect(picker->lbContacts->item(0)).height(), 30);
  QTest::keyClick(picker->EditSearch, Qt::Key_Return);
  ASSERT_EQ(FOwner->Items.size(), 1u);
  EXPECT_EQ(FOwner->Items[0].Address, "maria@iluminacion.example");
  // The whole test ran without asking the server for contacts.
  EXPECT_TRUE(FStandin.Server().RequestsOf(kContactList).empty());
}

}  // namespace
}  // namespace orvane::test
