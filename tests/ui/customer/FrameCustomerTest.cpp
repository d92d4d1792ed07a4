// The customers tab over the business root and the stand-in's demo user:
// groups, the move menu, the card's checks and saves, deleting and moving
// customers, naming and deleting groups, and searching. What the tab shows is
// checked together with what the stand-in received and holds.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/customer/CustomerManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/typ/ResId.h"
#include "tests/support/biz/BizRoot.h"
#include "tests/support/biz/LoginAccount.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/QtAppFixture.h"
#include "tools/standin/Faults.h"
#include "ui/UiTexts.h"
#include "ui/core/Progress.h"
#include "ui/customer/FrameCustomer.h"
#include "ui/kit/GroupRow.h"
#include "ui/kit/PopupIndustry.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/kit/adapter/Tags.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using ui::TFreCustomer;
using ui::TGroupRow;
using ui::TProgressQueue;
using Strings = std::vector<std::string>;

constexpr const char* kSaveContact = "contacts!addContactInfo.action";
constexpr const char* kDeleteContacts = "contacts!deleteContact.action";
constexpr const char* kMoveContacts = "contacts!setContactGroup.action";
constexpr const char* kListContacts = "contacts!getContactList.action";
constexpr const char* kSaveGroup = "contacts!addGroup.action";
constexpr const char* kDeleteGroups = "contacts!deleteGroup.action";

std::string FieldOf(const standin::TRecordedRequest& aRequest, const std::string& aName) {
  for (const auto& [name, value] : aRequest.Fields)
    if (name == aName) return value;
  return "<none>";
}

// The texts as the list shows them. A group's row is its name and count, such as "未分组 (3)"; a
// customer's row is the name alone.
Strings Rows(const QListWidget* aList) {
  Strings rows;
  for (int i = 0; i < aList->count(); ++i) rows.push_back(aList->item(i)->text().toStdString());
  return rows;
}

// The user must be in the model, since the search result is dereferenced unchecked. The reference
// leads into aModel and lives no longer than it does.
const standin::TUser& Demo(const standin::TModel& aModel) {
  return *std::find_if(aModel.Users.begin(), aModel.Users.end(),
                       [](const standin::TUser& aUser) { return aUser.UserId == "10001"; });
}

// Returns null if there is no such contact. The pointer leads into aUser, which is why the tests
// keep the user in a variable before they look at several fields.
const standin::TContact* ContactNamed(const standin::TUser& aUser, const std::string& aName) {
  for (const standin::TContact& contact : aUser.Contacts)
    if (contact.Name == aName) return &contact;
  return nullptr;
}

class FrameCustomerTest : public QtAppTest {
 protected:
  FrameCustomerTest()
      : FRoot(BizRoot::Servers{FStandin.BusinessUrl(), FStandin.FileUrl(), FStandin.RootUrl()}) {}

  void SetUp() override {
    QtAppTest::SetUp();
    // Installed before the frame exists, so that completions have a way back to the main thread
    // from its first request on.
    TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
    FAccount = SaveLoginAccount(StandinServer::DemoUserId,
                                StandinServer::Token(StandinServer::DemoPassword));
    FWindow = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(FWindow.get());
    layout->setContentsMargins(0, 0, 0, 0);
    FFrame = new TFreCustomer(FWindow.get());
    layout->addWidget(FFrame);
    FWindow->resize(940, 570);
    FWindow->show();
    QApplication::setActiveWindow(FWindow.get());
    // The focus checks need an active window, as QApplication::focusWidget() finds nothing without
    // one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
  }
  // The order matters. Held requests are released first, since a worker waiting for its answer
  // would keep the tab from becoming idle. The window goes next, and the poster is taken away
  // last, when no completion can still need it.
  void TearDown() override {
    FStandin.Server().ReleaseAll();
    EXPECT_TRUE(WaitIdle());
    FWindow.reset();
    // Objects given to deleteLater() would otherwise wait for an event loop that may not run again
    // in this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TProgressQueue::SetMainThreadPoster(nullptr);
    QtAppTest::TearDown();
  }

  // Both counts are needed: a worker may have ended while its completion still waits for the main
  // thread. qWaitFor processes events meanwhile, which lets those completions run, and returns
  // false if its time runs out.
  static bool WaitIdle() {
    return QTest::qWaitFor([] {
      return TProgressQueue::LiveWorkers() == 0 && TProgressQueue::PendingCompletions() == 0;
    });
  }
  // The tab is chosen and its lists are in.
  void Open() {
    FFrame->Init(FAccount);
    ASSERT_TRUE(WaitIdle());
    ASSERT_GT(FFrame->GroupList->count(), 0);
  }

  // Compares only the beginning, so a group is found whatever its count: "重要客户" matches "重要客户
  // (5)". Returns -1 if no row matches.
  int GroupRow(const std::string& aPrefix) const {
    const Strings rows = Rows(FFrame->GroupList);
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].rfind(aPrefix, 0) == 0) return static_cast<int>(i);
    return -1;
  }
  // Changing the current row loads that group's customers, so the method returns only after the
  // load has ended.
  void ChooseGroup(const std::string& aPrefix) {
    const int row = GroupRow(aPrefix);
    ASSERT_GE(row, 0) << aPrefix;
    FFrame->GroupList->setCurrentRow(row);
    ASSERT_TRUE(WaitIdle());
  }
  // Null if the row has no widget or one of another type.
  TGroupRow* RowWidget(int aRow) const {
    return qobject_cast<TGroupRow*>(FFrame->GroupList->itemWidget(FFrame->GroupList->item(aRow)));
  }
  // The row whose name is being edited, or null, which the tests take to mean that no naming is
  // under way.
  TGroupRow* OpenEdit() const {
    for (int i = 0; i < FFrame->GroupList->count(); ++i)
      if (TGroupRow* row = RowWidget(i); row && row->IsNameEditOpen()) return row;
    return nullptr;
  }
  // Selects the customers of these names, as a user with Ctrl does.
  void SelectCustomers(const Strings& aNames) {
    // Changes the selection but not the current row, so the card keeps its customer. An empty list
    // of names just clears the selection, and a name that is not listed is passed over silently.
    QListWidget* list = FFrame->CustomerList;
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i)
      if (std::find(aNames.begin(), aNames.end(), list->item(i)->text().toStdString()) !=
          aNames.end())
        list->item(i)->setSelected(true);
  }
  void Click(QWidget* aWidget) { QTest::mouseClick(aWidget, Qt::LeftButton); }
  // Types any text, a character a key, as an input method hands it over.
  static void Type(QWidget* aWidget, const QString& aText) {
    // QTest's keyClicks works with Latin characters, so Chinese text is sent as the text of an
    // unknown key. Each QChar is sent alone, which would split a character outside the basic plane
    // in two.
    for (QChar ch : aText)
      QTest::sendKeyEvent(QTest::Click, aWidget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
  // Double-clicks a row of a list as a user does: press and release, then
  // the second press.
  static void DoubleClick(QListWidget* aList, int aRow) {
    const QPoint at = aList->visualItemRect(aList->item(aRow)).center();
    QTest::mouseClick(aList->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(aList->viewport(), Qt::LeftButton, {}, at);
  }
  // Picks the first child of the first top industry ("手机配件") in the picker.
  void PickIndustry() {
    Click(FFrame->EdtIndustry);
    ui::TAlertIndustryPopup* popup = nullptr;
    // The picker's right list may be filled after the popup appears, so the wait covers both the
    // visible popup and its first row.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      // The popup of an earlier pick may wait for its deletion.
      popup = nullptr;
      for (auto* open : FWindow->findChildren<ui::TAlertIndustryPopup*>("AlertIndustryPopup"))
        if (open->isVisible()) popup = open;
      return popup && popup->findChild<QListWidget*>("RightListBox")->count() > 0;
    }));
    DoubleClick(popup->findChild<QListWidget*>("RightListBox"), 0);
  }
  void ChooseLanguage(const std::string& aName) {
    Click(FFrame->BtnLang);
    ASSERT_TRUE(FFrame->LangPopup->isVisible());
    for (QPushButton* button : FFrame->LangPopup->findChildren<QPushButton*>())
      if (button->text().toStdString() == aName) return Click(button);
    FAIL() << aName;
  }
  // The text of the latest message box, or an empty text if none was shown, so that it can be used
  // in failure output at any time.
  std::string LastBox() const {
    return FPresenter->Requests.empty() ? std::string() : FPresenter->Requests.back().Text;
  }
  // Returns a copy, so the result does not depend on the life of the snapshot it was taken from.
  standin::TUser DemoNow() { return Demo(FStandin.Server().Snapshot()); }
  // Saves a contact into no group through the business layer, as another
  // client would have.
  void SeedContact(const std::string& aName, const std::string& aEmail,
                   const std::string& aIndustryId) {
    // Tests call this before Open, so the tab's first load already lists the contact and counts
    // it.
    auto* customers = biz::BizCustomerManager();
    auto group = customers->CustomerFolderPath(FAccount)->Append(vostra::MakeRef<vostra::TResId>(
        biz::ResType_CustomerGroup, biz::TResPathUtils::Biz_CustomerGroupId_None()));
    auto customer = biz::TCustomerManager::CreateCustomer();
    customer->OCustomer()->Name = aName;
    customer->OCustomer()->Email = aEmail;
    customer->OCustomer()->IndustryId = aIndustryId;
    customer->OCustomer()->Lang = 2;
    ASSERT_TRUE(customers->SaveCustomer(group, customer));
  }

  // Declared before FRoot, which takes its addresses from it. Members are destroyed in reverse, so
  // the server outlives the business layer that uses it.
  StandinServer FStandin;
  BizRoot FRoot;
  vostra::IResPath FAccount;
  std::unique_ptr<QWidget> FWindow;
  // Owned by FWindow as its child. A test that deletes it early sets it to null.
  TFreCustomer* FFrame = nullptr;
};

// --- The move menu's layout -----------------------------------------------------

TEST(MoveGroupMenuText, LaysANameOutInFifteenFullWidthCells) {
  // The full-width space used for padding. A name gets two in front while it fits: "A" makes 2 + 1
  // + 12 = 15 cells. With 14 characters one is left in front. The 20 letters are cut to 13 plus
  // three dots. In the last case the 13th unit would be half of a surrogate pair, so 12 characters
  // are kept.
  const QString space(QChar(0x3000));
  struct Case {
    QString Name;
    QString Shown;
  } const cases[] = {
      {"A", space.repeated(2) + "A" + space.repeated(12)},
      {"一二三四五六七八九十一二", space.repeated(2) + "一二三四五六七八九十一二" + space},
      {"一二三四五六七八九十一二三", space.repeated(2) + "一二三四五六七八九十一二三"},
      {"一二三四五六七八九十一二三四", space + "一二三四五六七八九十一二三四"},
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLM..."},
      // A character outside the basic plane is never cut in two.
      {"一二三四五六七八九十一二😀😀", "一二三四五六七八九十一二..."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TFreCustomer::MoveGroupMenuText(c.Name), c.Shown) << c.Name.toStdString();
}

// --- Loading ---------------------------------------------------------------------

TEST_F(FrameCustomerTest, ListsTheGroupsTheirCustomersAndTheFirstCard) {
  Open();
  // The first row counts all customers: 3 + 5 + 4 = 12, the same number the customer list must
  // hold below.
  EXPECT_EQ(Rows(FFrame->GroupList),
            (Strings{"全部联系人 (12)", "未分组 (3)", "重要客户 (5)", "潜在客户 (4)"}));
  EXPECT_EQ(FFrame->GroupList->currentRow(), 0);
  EXPECT_EQ(FFrame->GroupList->visualItemRect(FFrame->GroupList->item(0)).height(), 35);
  ASSERT_EQ(FFrame->CustomerList->count(), 12);
  EXPECT_EQ(FFrame->CustomerList->visualItemRect(FFrame->CustomerList->item(0)).height(), 30);
  EXPECT_EQ(FFrame->CustomerList->currentRow(), 0);

  // The card of the first customer, read-only, with its language and industry.
  EXPECT_EQ(FFrame->EdtName->text(), "Anna Schmidt");
  EXPECT_EQ(FFrame->EdtCompany->text(), "Schmidt Handel GmbH");
  EXPECT_EQ(FFrame->EdtEmail->text(), "anna.schmidt@example.de");
  EXPECT_EQ(FFrame->BtnLang->text(), "法语");
  // isVisibleTo asks whether the widget would show if the frame did, so the answer does not depend
  // on the state of the window.
  EXPECT_TRUE(FFrame->ImageIcon->isVisibleTo(FFrame));
  EXPECT_EQ(FFrame->ImageIcon->property("styleLookup").toString(), "French");
  EXPECT_EQ(FFrame->EdtIndustry->text(), "手机配件");
  // The field shows the industry's name and carries its id as a tag.
  EXPECT_EQ(ui::TTags::TagString(FFrame->EdtIndustry), "101");
  EXPECT_TRUE(FFrame->EdtName->isReadOnly());
  EXPECT_FALSE(FFrame->BtnLang->isEnabled());
  EXPECT_FALSE(FFrame->ConfirmBar->isVisibleTo(FFrame));

  // The move menu: every group a customer can move into, none for all.
  Strings items;
  // Three entries for four rows: the row for all customers is no group that a customer could be
  // in.
  for (QAction* item : FFrame->MoveGroup->actions()) items.push_back(item->text().toStdString());
  EXPECT_EQ(items, (Strings{TFreCustomer::MoveGroupMenuText("未分组").toStdString(),
                            TFreCustomer::MoveGroupMenuText("重要客户").toStdString(),
                            TFreCustomer::MoveGroupMenuText("潜在客户").toStdString()}));

  // A user group shows its delete button; the built-in ones do not.
  ChooseGroup("重要客户");
  EXPECT_EQ(Rows(FFrame->CustomerList).size(), 5u);
  EXPECT_TRUE(RowWidget(GroupRow("重要客户"))->DeleteGroupLayout()->isVisibleTo(FFrame));
  ChooseGroup("未分组");
  // The delete button belongs to the chosen row, so it goes away again once another group is
  // chosen.
  EXPECT_FALSE(RowWidget(GroupRow("重要客户"))->DeleteGroupLayout()->isVisibleTo(FFrame));
  EXPECT_FALSE(RowWidget(GroupRow("未分组"))->DeleteGroupLayout()->isVisibleTo(FFrame));

  // Leaving the tab empties the card.
  FFrame->OnExit();
  EXPECT_TRUE(FFrame->EdtName->text().isEmpty());
  // "未知" is the button's text when no language is set.
  EXPECT_EQ(FFrame->BtnLang->text(), "未知");
  EXPECT_FALSE(FFrame->ImageIcon->isVisibleTo(FFrame));
  EXPECT_TRUE(FFrame->EdtIndustry->text().isEmpty());
}

// --- Saving ----------------------------------------------------------------------

TEST_F(FrameCustomerTest, SaveChecksNameEmailAndIndustryInOrder) {
  Open();
  struct Case {
    QString Name;
    QString Email;
    bool Industry;
    std::string Text;
    // Null where the case makes no claim about the focus.
    QLineEdit* Focused;
  } const cases[] = {
      {"  ", "a@example.com", true, "昵称不能为空，请重新输入", FFrame->EdtName},
      {"Ann", " ", true, "邮箱不能为空，请重新输入", FFrame->EdtEmail},
      {"Ann", "not-an-address", true, "邮箱格式不正确，请重新输入", FFrame->EdtEmail},
      // An address among other words passes; the industry is still missing.
      {"Ann", "write to ann@example.com please", false, "行业不能为空，请重新输入", nullptr},
  };
  // Each case passes the checks that come before its own, which fixes their order: name, blank
  // address, form of the address, industry. Every round starts a new customer and ends with
  // Cancel, so no input carries over to the next.
  for (const Case& c : cases) {
    Click(FFrame->CustomerAdd);
    FFrame->EdtName->setText(c.Name);
    FFrame->EdtEmail->setText(c.Email);
    if (c.Industry) PickIndustry();
    Click(FFrame->BtnConfirm);
    EXPECT_EQ(LastBox(), c.Text);
    EXPECT_EQ(FPresenter->Requests.back().Type, ui::mtError);
    if (c.Focused) {
      EXPECT_EQ(QApplication::focusWidget(), c.Focused) << c.Text;
    }
    // A wrong address is selected whole, so that typing replaces it. The blank one is left out,
    // having nothing worth selecting.
    if (c.Focused == FFrame->EdtEmail && !c.Email.trimmed().isEmpty()) {
      EXPECT_EQ(FFrame->EdtEmail->selectedText(), c.Email);
    }
    // After a refused check the card is still being edited.
    EXPECT_TRUE(FFrame->ConfirmBar->isVisibleTo(FFrame));
    Click(FFrame->BtnCancel);
  }
  // A save wrongly started would run on a worker, so the tab must be idle before the absence of
  // requests means anything.
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(FStandin.Server().RequestsOf(kSaveContact).empty());
}

TEST_F(FrameCustomerTest, ANewCustomerIsSavedIntoTheChosenBuiltInGroupAndTheCountsReload) {
  Open();
  ChooseGroup("未分组");
  Click(FFrame->CustomerAdd);
  EXPECT_FALSE(FFrame->EdtName->isReadOnly());
  // The add, edit and delete controls give way while the card is edited, and the confirm bar takes
  // their place.
  EXPECT_FALSE(FFrame->LeftBar->isVisibleTo(FFrame));
  EXPECT_FALSE(FFrame->RightBar->isVisibleTo(FFrame));
  EXPECT_EQ(FFrame->BtnLang->text(), "未知");
  EXPECT_EQ(QApplication::focusWidget(), FFrame->EdtName);
  QTest::keyClicks(FFrame->EdtName, "Klaus Weber");
  FFrame->EdtCompany->setText("Weber & Söhne");
  FFrame->EdtEmail->setText("klaus@example.de");
  FFrame->EdtPhone->setText("+49 30 1234");
  FFrame->EdtRemarks->setText("Messe 2024");
  ChooseLanguage("英语");
  EXPECT_EQ(FFrame->BtnLang->text(), "英语");
  EXPECT_FALSE(FFrame->LangPopup->isVisible());
  EXPECT_EQ(FFrame->ImageIcon->property("styleLookup").toString(), "English");
  PickIndustry();
  EXPECT_EQ(FFrame->EdtIndustry->text(), "手机配件");
  Click(FFrame->BtnConfirm);
  ASSERT_TRUE(WaitIdle());

  EXPECT_TRUE(FPresenter->Requests.empty()) << LastBox();
  // Kept in a variable because saved points into it.
  const standin::TUser demo = DemoNow();
  const standin::TContact* saved = ContactNamed(demo, "Klaus Weber");
  ASSERT_TRUE(saved);
  // Customers without a group have an empty group id on the server, both in the stored contact and
  // in the request.
  EXPECT_EQ(saved->GroupId, "");
  EXPECT_EQ(saved->TargetLangId, 2);
  EXPECT_EQ(saved->IndustryId, "101");
  EXPECT_EQ(saved->Company, "Weber & Söhne");
  EXPECT_EQ(saved->Remark, "Messe 2024");
  const auto sent = FStandin.Server().RequestsOf(kSaveContact);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(FieldOf(sent[0], "groupId"), "");
  // An empty contact id marks a new customer; editing an existing one sends its id instead.
  EXPECT_EQ(FieldOf(sent[0], "contactId"), "");

  // One more without a group: 4 + 5 + 4 = 13.
  EXPECT_EQ(Rows(FFrame->GroupList),
            (Strings{"全部联系人 (13)", "未分组 (4)", "重要客户 (5)", "潜在客户 (4)"}));
  EXPECT_TRUE(FFrame->EdtName->isReadOnly());
  EXPECT_FALSE(FFrame->ConfirmBar->isVisibleTo(FFrame));
  const Strings customers = Rows(FFrame->CustomerList);
  EXPECT_NE(std::find(customers.begin(), customers.end(), "Klaus Weber"), customers.end());
}

TEST_F(FrameCustomerTest, ARefusedSaveKeepsTheCardEditable) {
  Open();
  ChooseGroup("重要客户");
  ASSERT_EQ(FFrame->EdtName->text(), "Anna Schmidt");
  Click(FFrame->CustomerEdit);
  EXPECT_TRUE(FFrame->ConfirmBar->isVisibleTo(FFrame));
  // Another contact's address: the server refuses it.
  FFrame->EdtEmail->setText("john.miller@example.com");
  // The focus is put on another field first, so that finding it on the name afterwards shows that
  // the refusal moved it.
  FFrame->EdtPhone->setFocus();
  Click(FFrame->BtnConfirm);
  ASSERT_TRUE(WaitIdle());

  ASSERT_EQ(FPresenter->Requests.size(), 1u);
  EXPECT_EQ(FPresenter->Requests[0].Type, ui::mtError);
  // The box carries the server's error code, here the one for an address that another contact
  // already has.
  EXPECT_NE(LastBox().find("E0000006"), std::string::npos) << LastBox();
  EXPECT_FALSE(FFrame->EdtName->isReadOnly());
  EXPECT_TRUE(FFrame->ConfirmBar->isVisibleTo(FFrame));
  EXPECT_EQ(QApplication::focusWidget(), FFrame->EdtName);
  // The refused address must not have reached the stored contact.
  EXPECT_EQ(ContactNamed(DemoNow(), "Anna Schmidt")->Email, "anna.schmidt@example.de");

  // An edit sends the customer's id and the group it was listed under.
  const auto sent = FStandin.Server().RequestsOf(kSaveContact);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(FieldOf(sent[0], "contactId"), "C3001");
  EXPECT_EQ(FieldOf(sent[0], "groupId"), "CG-KEY");

  // Cancel shows the customer as it was.
  Click(FFrame->BtnCancel);
  EXPECT_EQ(FFrame->EdtEmail->text(), "anna.schmidt@example.de");
  EXPECT_TRUE(FFrame->EdtName->isReadOnly());
}

TEST_F(FrameCustomerTest, AnUnknownIndustryShowsUnknownAndIsSavedUnchanged) {
  // No industry in the list has the id 999, so the card has no name to show for it.
  SeedContact("Old Client", "old@example.com", "999");
  Open();
  ChooseGroup("未分组");
  // Opening the tab and choosing a group list contacts too. Clearing them here leaves the search
  // as the one request counted below.
  FStandin.Server().ClearRequests();
  // Search: Enter lists what holds the text; Escape empties the field.
  FFrame->EditSearch->setFocus();
  QTest::keyClicks(FFrame->EditSearch, "Old");
  QTest::keyClick(FFrame->EditSearch, Qt::Key_Return);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Rows(FFrame->CustomerList), Strings{"Old Client"});
  const auto listed = FStandin.Server().RequestsOf(kListContacts);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(FieldOf(listed[0], "searchText"), "Old");
  QTest::keyClick(FFrame->EditSearch, Qt::Key_Escape);
  EXPECT_TRUE(FFrame->EditSearch->text().isEmpty());

  // The text says unknown while the tag keeps the real id. Saving has to use the tag, or an edit
  // of the remarks alone would lose the industry.
  EXPECT_EQ(FFrame->EdtIndustry->text(), "未知");
  EXPECT_EQ(ui::TTags::TagString(FFrame->EdtIndustry), "999");
  Click(FFrame->CustomerEdit);
  FFrame->EdtRemarks->setText("still here");
  Click(FFrame->BtnConfirm);
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(FPresenter->Requests.empty()) << LastBox();
  const standin::TUser demo = DemoNow();
  const standin::TContact* saved = ContactNamed(demo, "Old Client");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->IndustryId, "999");
  EXPECT_EQ(saved->Remark, "still here");
}

TEST_F(FrameCustomerTest, ASaveWhoseFrameWentMeanwhileIsDropped) {
  Open();
  Click(FFrame->CustomerEdit);
  FStandin.Server().HoldNext(kSaveContact);
  Click(FFrame->BtnConfirm);
  ASSERT_TRUE(FStandin.Server().WaitHeld(kSaveContact, 1, 10s));
  // The button that started it does nothing while it runs.
  FFrame->BtnConfirmClick();
  delete FFrame;
  // The window no longer has this child, so the pointer is cleared to keep later code from using
  // it.
  FFrame = nullptr;
  FStandin.Server().ReleaseAll();
  // The completion of the save comes in here, after its frame is gone, and must not touch it.
  ASSERT_TRUE(WaitIdle());
  // One request shows that the second press sent nothing. With no box shown either, the result was
  // dropped quietly.
  EXPECT_EQ(FStandin.Server().RequestsOf(kSaveContact).size(), 1u);
  EXPECT_TRUE(FPresenter->Requests.empty());
}

// --- Deleting and moving customers -------------------------------------------------

TEST_F(FrameCustomerTest, DeleteAsksForOneOrSeveralAndNoSendsNothing) {
  // The name holds format marks, which would be replaced if the question were built by using it as
  // a format.
  SeedContact("50%d off %s", "promo@example.com", "101");
  Open();
  // With nothing selected the button shows a notice and asks no question.
  SelectCustomers({});
  Click(FFrame->CustomerDelete);
  EXPECT_EQ(LastBox(), "未选择任何客户！");

  struct Case {
    Strings Selected;
    std::string Question;
  } const cases[] = {
      {{"Anna Schmidt"}, "确实要将Anna Schmidt客户资料删除吗？"},
      {{"Anna Schmidt", "John Miller"}, "确实要将这2个客户资料删除吗？"},
      // A name is shown as it is, never taken as a format.
      {{"50%d off %s"}, "确实要将50%d off %s客户资料删除吗？"},
  };
  // One selected customer is asked about by name, several by their number. Each question is
  // answered with no, so the same customers are still there for the next case.
  for (const Case& c : cases) {
    SelectCustomers(c.Selected);
    FPresenter->Answers = {ui::mrNo};
    Click(FFrame->CustomerDelete);
    EXPECT_EQ(LastBox(), c.Question);
    EXPECT_EQ(FPresenter->Requests.back().Buttons, ui::mbsYesNo);
  }
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(FStandin.Server().RequestsOf(kDeleteContacts).empty());
}

TEST_F(FrameCustomerTest, DeletingTwoCustomersRemovesBothAndReloadsTheCounts) {
  Open();
  SelectCustomers({"Anna Schmidt", "Sarah Johnson"});
  // Holding the request keeps the deletion running long enough to look at the list's cover and to
  // press the button again.
  FStandin.Server().HoldNext(kDeleteContacts);
  FPresenter->Answers = {ui::mrYes};
  Click(FFrame->CustomerDelete);
  ASSERT_TRUE(FStandin.Server().WaitHeld(kDeleteContacts, 1, 10s));
  EXPECT_TRUE(FFrame->CustomerList->findChild<QWidget*>("hudRoot")) << "删除中... covers the list";
  // A second press while it runs asks nothing.
  Click(FFrame->CustomerDelete);
  // The one box is the question answered with yes; the second press added none.
  EXPECT_EQ(FPresenter->Requests.size(), 1u);
  FStandin.Server().Release(kDeleteContacts);
  ASSERT_TRUE(WaitIdle());

  const auto sent = FStandin.Server().RequestsOf(kDeleteContacts);
  ASSERT_EQ(sent.size(), 1u);
  // Both ids go in a single request, joined by a comma.
  EXPECT_EQ(FieldOf(sent[0], "contactsIds"), "C3001,C3011");
  const standin::TUser demo = DemoNow();
  EXPECT_FALSE(ContactNamed(demo, "Anna Schmidt"));
  EXPECT_FALSE(ContactNamed(demo, "Sarah Johnson"));
  // One customer came from each of two groups: 3 becomes 2, 5 becomes 4, and the total falls from
  // 12 to 10.
  EXPECT_EQ(Rows(FFrame->GroupList),
            (Strings{"全部联系人 (10)", "未分组 (2)", "重要客户 (4)", "潜在客户 (4)"}));
}

TEST_F(FrameCustomerTest, MovesTheSelectedCustomersIntoTheChosenGroup) {
  Open();
  // Triggers the menu's action directly, without opening the menu. The entries are padded with
  // full-width spaces, so the texts are trimmed before they are compared. The failure is reached
  // only if no entry matches.
  auto moveTo = [this](const std::string& aGroup) {
    for (QAction* item : FFrame->MoveGroup->actions())
      if (item->text().trimmed() == QString::fromStdString(aGroup)) return item->trigger();
    ADD_FAILURE() << aGroup;
  };
  // Moving with nothing selected shows a notice. The single request counted further down also
  // proves that this attempt sent none.
  SelectCustomers({});
  moveTo("潜在客户");
  EXPECT_EQ(LastBox(), "未选中联系人");

  SelectCustomers({"Anna Schmidt", "Tom Wilson"});
  moveTo("潜在客户");
  ASSERT_TRUE(WaitIdle());
  const auto sent = FStandin.Server().RequestsOf(kMoveContacts);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(FieldOf(sent[0], "groupId"), "CG-NEW");
  EXPECT_EQ(FieldOf(sent[0], "contactsIds"), "C3001,C3012");
  const standin::TUser demo = DemoNow();
  EXPECT_EQ(ContactNamed(demo, "Anna Schmidt")->GroupId, "CG-NEW");
  EXPECT_EQ(ContactNamed(demo, "Tom Wilson")->GroupId, "CG-NEW");
  // The total stays 12. One customer leaves each of two groups, and both arrive in the third: 4 +
  // 2 = 6.
  EXPECT_EQ(Rows(FFrame->GroupList),
            (Strings{"全部联系人 (12)", "未分组 (2)", "重要客户 (4)", "潜在客户 (6)"}));
}

// --- User groups -------------------------------------------------------------------

TEST_F(FrameCustomerTest, BuiltInGroupsAreNotRenamedAndTheListStaysUsable) {
  Open();
  // Row 0 is the group of all customers. A double click, which opens the name of a user's group,
  // does nothing to it.
  DoubleClick(FFrame->GroupList, 0);
  EXPECT_FALSE(OpenEdit());
  EXPECT_TRUE(FFrame->GroupAdd->isVisibleTo(FFrame));
  ChooseGroup("潜在客户");
  EXPECT_EQ(Rows(FFrame->CustomerList).size(), 4u);
  // Called directly for a user's group, where it asks its question, in contrast to the first row
  // below.
  FFrame->GroupDeleteClick();
  EXPECT_EQ(LastBox(), "确实要将潜在客户分组删除吗？");
  FFrame->GroupList->setCurrentRow(0);
  ASSERT_TRUE(WaitIdle());
  // Emptied so that the next check sees only boxes raised from here on.
  FPresenter->Requests.clear();
  Click(FFrame->GroupDelete);
  EXPECT_TRUE(FPresenter->Requests.empty()) << "the group of all customers cannot be deleted";
}

TEST_F(FrameCustomerTest, ANewGroupRowIsNamedAddedOrDropped) {
  Open();
  // Rows count from 0, so this number is also the index of the row that will be added at the end.
  const int groups = FFrame->GroupList->count();

  // Escape drops the new row and brings the buttons back.
  Click(FFrame->GroupAdd);
  TGroupRow* row = OpenEdit();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->EditName()->placeholderText(), "请输入分组名称");
  EXPECT_EQ(QApplication::focusWidget(), row->EditName());
  EXPECT_FALSE(FFrame->GroupAdd->isVisibleTo(FFrame));
  EXPECT_FALSE(FFrame->GroupDelete->isVisibleTo(FFrame));
  EXPECT_EQ(FFrame->GroupList->currentRow(), groups);
  // Another row cannot be chosen while one is named.
  FFrame->GroupList->setCurrentRow(1);
  EXPECT_EQ(FFrame->GroupList->currentRow(), groups);
  QTest::keyClicks(row->EditName(), "Messe");
  QTest::keyClick(row->EditName(), Qt::Key_Escape);
  EXPECT_EQ(FFrame->GroupList->count(), groups);
  // With the new row gone, the last of the old ones becomes current.
  EXPECT_EQ(FFrame->GroupList->currentRow(), groups - 1);
  EXPECT_TRUE(FFrame->GroupAdd->isVisibleTo(FFrame));

  // A blank name saves nothing.
  Click(FFrame->GroupAdd);
  // Looked up again because each press of the add button makes a new row, and the earlier one is
  // gone.
  QTest::keyClicks(OpenEdit()->EditName(), "   ");
  QTest::keyClick(OpenEdit()->EditName(), Qt::Key_Return);
  EXPECT_EQ(FFrame->GroupList->count(), groups);

  // A seventh character cannot be typed; Enter saves the six.
  Click(FFrame->GroupAdd);
  // Seven characters are sent one by one, and the field keeps the first six.
  Type(OpenEdit()->EditName(), "展会客户二三四");
  EXPECT_EQ(OpenEdit()->EditName()->text(), "展会客户二三");
  QTest::keyClick(OpenEdit()->EditName(), Qt::Key_Return);
  ASSERT_TRUE(WaitIdle());
  const auto sent = FStandin.Server().RequestsOf(kSaveGroup);
  // Just one request in the whole test, so neither the dropped row nor the blank name was sent.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(FieldOf(sent[0], "name"), "展会客户二三");
  EXPECT_EQ(FieldOf(sent[0], "groupId"), "");
  // The new group is listed last and has no customers yet.
  EXPECT_EQ(Rows(FFrame->GroupList).back(), "展会客户二三 (0)");
  EXPECT_FALSE(OpenEdit());
  EXPECT_TRUE(FFrame->GroupAdd->isVisibleTo(FFrame));
}

TEST_F(FrameCustomerTest, RenamingSavesOnlyAChangedNameAndARefusalKeepsTheEdit) {
  Open();
  const int key = GroupRow("重要客户");
  DoubleClick(FFrame->GroupList, key);
  TGroupRow* row = OpenEdit();
  ASSERT_TRUE(row);
  // The field holds the name alone, without the count that the row shows.
  EXPECT_EQ(row->EditName()->text(), "重要客户");
  // Unchanged: nothing is saved and the edit closes.
  QTest::keyClick(row->EditName(), Qt::Key_Return);
  EXPECT_FALSE(OpenEdit());
  EXPECT_TRUE(FFrame->GroupAdd->isVisibleTo(FFrame));

  // Fails one save only, so the same Enter succeeds when it is pressed again.
  FStandin.Server().FailNext(kSaveGroup, 1, standin::TFault::ErrorCode("E0000014"));
  DoubleClick(FFrame->GroupList, key);
  row = OpenEdit();
  ASSERT_TRUE(row);
  // Typing then replaces the old name instead of adding to it.
  row->EditName()->selectAll();
  Type(row->EditName(), "大客户");
  QTest::keyClick(row->EditName(), Qt::Key_Return);
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(FPresenter->Requests.size(), 1u);
  EXPECT_EQ(FPresenter->Requests[0].Type, ui::mtError);
  EXPECT_NE(LastBox().find("E0000014"), std::string::npos) << LastBox();
  // The same row widget is still there: a refusal does not rebuild the list, so the typed name is
  // kept, selected and ready to be corrected.
  ASSERT_EQ(OpenEdit(), row);
  EXPECT_EQ(row->EditName()->selectedText(), "大客户");
  EXPECT_EQ(QApplication::focusWidget(), row->EditName());

  // Enter again saves it under the group's id.
  QTest::keyClick(row->EditName(), Qt::Key_Return);
  ASSERT_TRUE(WaitIdle());
  const auto sent = FStandin.Server().RequestsOf(kSaveGroup);
  // The refused save and the repeated one. Enter on the unchanged name sent nothing.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(FieldOf(sent[1], "groupId"), "CG-KEY");
  EXPECT_EQ(FieldOf(sent[1], "name"), "大客户");
  // The renamed group keeps its place and its five customers.
  EXPECT_EQ(Rows(FFrame->GroupList)[2], "大客户 (5)");
}

TEST_F(FrameCustomerTest, DeletingAGroupAsksAndARefusalIsShown) {
  Open();
  ChooseGroup("潜在客户");
  TGroupRow* row = RowWidget(GroupRow("潜在客户"));
  ASSERT_TRUE(row->DeleteGroupLayout()->isVisibleTo(FFrame));

  // The answer has to be in place before the click, because the question comes up during it.
  FPresenter->Answers = {ui::mrNo};
  Click(row->BtnDeleteGroup());
  EXPECT_EQ(LastBox(), "确实要将潜在客户分组删除吗？");
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(FStandin.Server().RequestsOf(kDeleteGroups).empty());

  FStandin.Server().FailNext(kDeleteGroups, 1, standin::TFault::ErrorCode("E0000015"));
  FPresenter->Answers = {ui::mrYes};
  Click(row->BtnDeleteGroup());
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(FPresenter->Requests.back().Type, ui::mtError);
  EXPECT_NE(LastBox().find("E0000015"), std::string::npos) << LastBox();

  FPresenter->Answers = {ui::mrYes};
  // The general delete button works on the current group, which is still the same one after the
  // refusal.
  Click(FFrame->GroupDelete);
  ASSERT_TRUE(WaitIdle());
  const standin::TUser demo = DemoNow();
  // The demo user had two groups of its own, and one is left.
  EXPECT_EQ(demo.ContactGroups.size(), 1u);
  // Deleting a group keeps its customers and leaves them without one: 3 + 4 = 7, and the total
  // stays 12.
  EXPECT_EQ(ContactNamed(demo, "Ivan Petrov")->GroupId, "");
  EXPECT_EQ(Rows(FFrame->GroupList), (Strings{"全部联系人 (12)", "未分组 (7)", "重要客户 (5)"}));
}

}  // namespace
}  // namespace orvane::test
