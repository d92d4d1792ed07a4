// The real program on a real X server: the customers tab of the demo user,
// a customer added to a group, moved to another through the context menu
// and deleted, with the stand-in's data checked after each step.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/ui/DemoLogin.h"
#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/RunOrvane.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/customer/FrameCustomer.h"
#include "ui/kit/PopupIndustry.h"

namespace orvane::test {
namespace {

using Strings = std::vector<std::string>;

constexpr const char* kNewName = "Nora Lindqvist";

// Goes through the contacts of all users and returns the first of that name, or null. The pointer
// leads into aModel, so it may be used only as long as that model lives.
const standin::TContact* ContactNamed(const standin::TModel& aModel, const std::string& aName) {
  for (const standin::TUser& user : aModel.Users)
    for (const standin::TContact& contact : user.Contacts)
      if (contact.Name == aName) return &contact;
  return nullptr;
}

// The tab as the script sees it; every call runs on the main thread.
class CustomerTab {
 public:
  CustomerTab(UiDriver& aUi, ui::TFreCustomer* aFrame) : FUi(aUi), FFrame(aFrame) {}

  // Widgets may be touched only on the main thread, so the texts are copied there into plain
  // strings that the script can then compare on its own thread.
  Strings Rows(QListWidget* aList) const {
    return FUi.OnMain([&] {
      Strings rows;
      for (int i = 0; i < aList->count(); ++i) rows.push_back(aList->item(i)->text().toStdString());
      return rows;
    });
  }
  // Waits for both conditions at once: no worker is running and the rows match exactly. Each row
  // carries its group's count, so this also checks that the counts were reloaded after a change.
  bool WaitGroups(const Strings& aRows) {
    return FUi.WaitUntil(
        [&] { return ui::TProgressQueue::LiveWorkers() == 0 && Rows(FFrame->GroupList) == aRows; });
  }
  // Clicks the row of that text as a user does, after scrolling it into view.
  void ClickRow(QListWidget* aList, const std::string& aText,
                Qt::MouseButton aButton = Qt::LeftButton) {
    // The position is measured after scrolling, since visualItemRect gives coordinates in the
    // viewport as it currently stands. If several rows have the text, the first is taken.
    const QPoint at = FUi.OnMain([&] {
      for (int i = 0; i < aList->count(); ++i)
        if (aList->item(i)->text().toStdString() == aText) {
          aList->scrollToItem(aList->item(i));
          return aList->visualItemRect(aList->item(i)).center();
        }
      return QPoint(-1, -1);
    });
    // A failed assertion leaves only this method. The calling script goes on and stops at its next
    // failing check.
    ASSERT_NE(at, QPoint(-1, -1)) << aText;
    if (aButton == Qt::LeftButton) {
      FUi.Click(aList->viewport(), at);
    } else {
      // QTest sends the mouse press and release but no context menu event, so the list's signal is
      // emitted by hand at the same point. The press comes first, so the row is already chosen
      // when the menu opens.
      FUi.OnMain([&] {
        QTest::mouseClick(aList->viewport(), aButton, {}, at);
        emit aList->customContextMenuRequested(at);
      });
    }
  }
  bool WaitIdle() { return FUi.WaitIdle(); }

 private:
  UiDriver& FUi;
  ui::TFreCustomer* FFrame;
};

TEST(CustomerE2E, AddsMovesAndDeletesACustomer) {
  // Skipped unless Qt runs on its xcb platform and a display is set, as the test needs real
  // windows.
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X server";
  ProgramSandbox sandbox;
  standin::TStandin& standin = sandbox.Standin().Server();

  const int code = RunOrvane([&](UiDriver& aUi) {
    ui::TfrmMain* window = StartAsDemo(aUi);
    ASSERT_TRUE(window);
    auto* frame =
        OpenTab<ui::TFreCustomer>(aUi, window, window->BtnCustomer, ui::TfrmMain::tabCustomer);
    ASSERT_TRUE(frame);
    CustomerTab tab(aUi, frame);
    // The first row is the sum of the others: 3 + 5 + 4 = 12. Each later step is checked against
    // the same sum.
    ASSERT_TRUE(tab.WaitGroups({"全部联系人 (12)", "未分组 (3)", "重要客户 (5)", "潜在客户 (4)"}));
    ASSERT_TRUE(aUi.WaitUntil([&] { return frame->EdtName->text() == "Anna Schmidt"; }));
    aUi.Screenshot(window, "customers");

    // A new group's row while it is named; Escape drops it.
    aUi.Click(frame->GroupAdd);
    QLineEdit* groupName = nullptr;
    // The click creates the field, so it is looked up again on each pass until it is visible and
    // has the focus.
    ASSERT_TRUE(aUi.WaitUntil([&] {
      groupName = aUi.Find<QLineEdit>("EditName");
      return groupName && groupName->isVisible() && groupName->hasFocus();
    }));
    aUi.Type(groupName, "Expo");
    aUi.Screenshot(window, "group_naming");
    aUi.Key(groupName, Qt::Key_Escape);
    ASSERT_TRUE(tab.WaitGroups({"全部联系人 (12)", "未分组 (3)", "重要客户 (5)", "潜在客户 (4)"}));

    // A customer added to "重要客户".
    tab.ClickRow(frame->GroupList, "重要客户 (5)");
    ASSERT_TRUE(aUi.WaitUntil([&] { return tab.Rows(frame->CustomerList).size() == 5; }));
    aUi.Click(frame->CustomerAdd);
    ASSERT_TRUE(aUi.WaitUntil([&] { return frame->ConfirmBar->isVisible(); }));
    aUi.Type(frame->EdtName, kNewName);
    aUi.Type(frame->EdtCompany, "Lindqvist Import AB");
    aUi.Type(frame->EdtEmail, "nora@lindqvist.example");
    aUi.Click(frame->BtnLang);
    ASSERT_TRUE(aUi.WaitUntil([&] { return frame->LangPopup->isVisible(); }));
    aUi.Screenshot(frame->LangPopup, "language_popup");
    aUi.Click(aUi.Find<QPushButton>("LangBtn2"));
    ASSERT_TRUE(aUi.WaitUntil([&] { return frame->BtnLang->text() == "英语"; }));
    aUi.Click(frame->EdtIndustry);
    QListWidget* industries = nullptr;
    ASSERT_TRUE(aUi.WaitUntil([&] {
      industries = aUi.Find<QListWidget>("RightListBox");
      return industries && industries->isVisible() && industries->count() == 3;
    }));
    aUi.Screenshot(window, "industry_picker");
    const QPoint first =
        aUi.OnMain([&] { return industries->visualItemRect(industries->item(0)).center(); });
    // A single click leaves the picker open; the double click on the same row takes the industry,
    // whose id is 101.
    aUi.Click(industries->viewport(), first);
    aUi.DoubleClick(industries->viewport(), first);
    ASSERT_TRUE(aUi.WaitUntil([&] { return frame->EdtIndustry->text() == "手机配件"; }));
    aUi.Screenshot(window, "customer_editing");
    aUi.Click(frame->BtnConfirm);
    // The new customer raises its group from 5 to 6 and the total from 12 to 13.
    ASSERT_TRUE(tab.WaitGroups({"全部联系人 (13)", "未分组 (3)", "重要客户 (6)", "潜在客户 (4)"}));
    // WaitGroups compares the group list alone. The customer list is read next, so the program has
    // to be idle as well.
    ASSERT_TRUE(tab.WaitIdle());
    const Strings listed = tab.Rows(frame->CustomerList);
    EXPECT_NE(std::find(listed.begin(), listed.end(), kNewName), listed.end());
    {
      // Kept in a variable because saved points into it.
      const standin::TModel model = standin.Snapshot();
      const standin::TContact* saved = ContactNamed(model, kNewName);
      ASSERT_TRUE(saved);
      EXPECT_EQ(saved->GroupId, "CG-KEY");
      EXPECT_EQ(saved->TargetLangId, 2);
      EXPECT_EQ(saved->IndustryId, "101");
    }
    tab.ClickRow(frame->CustomerList, kNewName);
    ASSERT_TRUE(aUi.WaitUntil([&] { return frame->EdtName->text() == kNewName; }));
    aUi.Screenshot(window, "customer_card");

    // Moved to "潜在客户" through the context menu.
    tab.ClickRow(frame->CustomerList, kNewName, Qt::RightButton);
    ASSERT_TRUE(aUi.WaitUntil([&] { return frame->CustomerMenu->isVisible(); }));
    // The submenu's own entry in the context menu gives the place to click, and clicking it opens
    // the submenu.
    aUi.Click(frame->CustomerMenu, aUi.OnMain([&] {
      return frame->CustomerMenu->actionGeometry(frame->MoveGroup->menuAction()).center();
    }));
    ASSERT_TRUE(aUi.WaitUntil([&] { return frame->MoveGroup->isVisible(); }));
    aUi.Screenshot(window, "move_menu");
    // A submenu is a window of the menu's own: its names in their cells.
    aUi.Screenshot(frame->MoveGroup, "move_submenu");
    const QPoint target = aUi.OnMain([&] {
      for (QAction* item : frame->MoveGroup->actions())
        if (item->text().trimmed() == "潜在客户")
          return frame->MoveGroup->actionGeometry(item).center();
      return QPoint(-1, -1);
    });
    ASSERT_NE(target, QPoint(-1, -1));
    aUi.Click(frame->MoveGroup, target);
    // Moving keeps the total at 13: one group goes from 6 to 5, the other from 4 to 5.
    ASSERT_TRUE(tab.WaitGroups({"全部联系人 (13)", "未分组 (3)", "重要客户 (5)", "潜在客户 (5)"}));
    // The temporary snapshot lives until the end of this statement, which is long enough for the
    // pointer into it.
    EXPECT_EQ(ContactNamed(standin.Snapshot(), kNewName)->GroupId, "CG-NEW");

    // Deleted with "是".
    ASSERT_TRUE(tab.WaitIdle());
    tab.ClickRow(frame->CustomerList, kNewName);
    ASSERT_TRUE(aUi.WaitUntil([&] { return frame->EdtName->text() == kNewName; }));
    // The click brings up a question, and the deletion goes on only once AnswerBox has answered
    // it.
    ASSERT_TRUE(aUi.OpenModal([frame] { frame->CustomerDelete->click(); }));
    EXPECT_EQ(aUi.AnswerBox(QString::fromUtf8(ui::kTextButtonYes)).Text,
              QString("确实要将%1客户资料删除吗？").arg(kNewName));
    ASSERT_TRUE(tab.WaitGroups({"全部联系人 (12)", "未分组 (3)", "重要客户 (5)", "潜在客户 (4)"}));
    // Null here means that no user has a contact of that name any more.
    EXPECT_FALSE(ContactNamed(standin.Snapshot(), kNewName));
    aUi.Screenshot(window, "after_delete");

    Quit(aUi, window);
  });

  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace orvane::test
