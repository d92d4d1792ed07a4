// The real program on a real X server: the goods tab of the demo user over
// the goods seed. The library's pages and the page typed in, two goods
// deleted, the platforms of a product, a store's groups with the store's
// titles, and a library group typed in place.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/typ/ResPath.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/DemoLogin.h"
#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/RunOrvane.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/core/Progress.h"
#include "ui/goods/FrameGoods.h"
#include "ui/goods/MyExpander.h"
#include "ui/kit/GroupRow.h"

namespace orvane::test {
namespace {

constexpr const char* kNewGroup = "Outdoor";

QString Q(const char* aText) { return QString::fromUtf8(aText); }

// Writes the checked page in brackets, as PageLabels does, so both lists compare directly:
// Labels(2, 11, 9) gives 2 to 8, then [9], 10 and 11. An aChecked outside the range leaves no page
// in brackets.
QStringList Labels(int aFirst, int aLast, int aChecked) {
  QStringList labels;
  for (int page = aFirst; page <= aLast; ++page)
    labels << (page == aChecked ? QString("[%1]").arg(page) : QString::number(page));
  return labels;
}

// The result points into aModel, so the snapshot has to stay in a named variable for as long as
// the user is read; a temporary would leave it dangling.
const standin::TUser* Demo(const standin::TModel& aModel) {
  for (const standin::TUser& user : aModel.Users)
    if (user.UserId == StandinServer::DemoUserId) return &user;
  return nullptr;
}

// The tab as the script sees it; every call runs on the main thread.
class GoodsTab {
 public:
  GoodsTab(UiDriver& aUi, ui::TFreGoods* aFrame) : FUi(aUi), FFrame(aFrame) {}

  QStringList PageLabels() const {
    return FUi.OnMain([this] {
      QStringList labels;
      for (QPushButton* button : FFrame->PageButtons())
        labels << (button->isChecked() ? "[" + button->text() + "]" : button->text());
      return labels;
    });
  }
  // Waits until the page bar shows these numbers over a full list.
  bool WaitPage(const QStringList& aLabels, int aRows) {
    // All three conditions are needed. Two full pages have the same row count, so only the labels
    // tell them apart, and labels alone could match while a worker is still loading the rows.
    return FUi.WaitUntil([&] {
      return ui::TProgressQueue::LiveWorkers() == 0 && PageLabels() == aLabels &&
             FFrame->LSGoods->count() == aRows;
    });
  }
  // A row without a path gives an empty string.
  std::string ProductId(int aRow) const {
    return FUi.OnMain([&] {
      const vostra::IResPath path = FFrame->ProductPath(aRow);
      return path ? path->Last()->Id() : std::string();
    });
  }
  // Items whose widget is not a group row are skipped, so the result can be shorter than the
  // list's count.
  QStringList GroupNames() const {
    return FUi.OnMain([this] {
      QStringList names;
      for (int i = 0; i < FFrame->LsGroup->count(); ++i)
        if (auto* row =
                qobject_cast<ui::TGroupRow*>(FFrame->LsGroup->itemWidget(FFrame->LsGroup->item(i))))
          names << row->Text()->text();
      return names;
    });
  }

 private:
  UiDriver& FUi;
  ui::TFreGoods* FFrame;
};

// One continuous session: later steps build on what earlier ones left, such as the two deleted
// goods and the library group list, so reordering them changes the expected numbers.
TEST(GoodsTabE2E, PagesDeleteStoreGroupsAndANewGroup) {
  // Both are checked because the xcb platform cannot open a window without a display, and the
  // steps below depend on real window activation and keyboard focus.
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X server";
  ProgramSandbox sandbox(std::filesystem::path(ORVANE_SOURCE_DIR) / "tests" / "data" / "standin" /
                         "goods.json");
  standin::TStandin& standin = sandbox.Standin().Server();

  // An ASSERT inside the script returns from this lambda only, not from the test; the exit code is
  // still compared at the end.
  const int code = RunOrvane([&](UiDriver& aUi) {
    ui::TfrmMain* window = StartAsDemo(aUi);
    ASSERT_TRUE(window);
    auto* frame = OpenTab<ui::TFreGoods>(aUi, window, window->BtnGoods, ui::TfrmMain::tabGoods);
    ASSERT_TRUE(frame);
    GoodsTab tab(aUi, frame);
    // The library: 53 goods on 11 pages of 5.
    ASSERT_TRUE(tab.WaitPage(Labels(1, 10, 1), ui::TFreGoods::kPageSize));
    EXPECT_EQ(tab.GroupNames(), (QStringList{"数码精选", "照明灯具"}));
    aUi.Screenshot(window, "library");

    aUi.Type(frame->EdtPage, "9");
    aUi.Click(frame->BtnGo);
    // The bar shows ten numbers, so for page 9 of 11 it has moved on by one, from 1-10 to 2-11.
    ASSERT_TRUE(tab.WaitPage(Labels(2, 11, 9), ui::TFreGoods::kPageSize));
    aUi.Screenshot(window, "page_9");

    // Two goods of the page checked and deleted.
    const std::vector<std::string> gone{tab.ProductId(0), tab.ProductId(1)};
    const QList<QCheckBox*> checks = aUi.OnMain([&] { return frame->RowChecks(); });
    // Guards the two index accesses below.
    ASSERT_GE(checks.size(), 2);
    aUi.Click(checks[0]);
    aUi.Click(checks[1]);
    // The delete acts on the checked rows, so both checks must have taken effect before the button
    // is pressed.
    ASSERT_TRUE(aUi.WaitUntil([&] { return checks[0]->isChecked() && checks[1]->isChecked(); }));
    aUi.Screenshot(window, "checked");
    // The click does not return while the question box is open, so it goes through OpenModal,
    // which lets the script carry on and answer the boxes in the order they appear.
    ASSERT_TRUE(aUi.OpenModal([frame] { frame->BtnDelete->click(); }));
    EXPECT_EQ(aUi.AnswerBox(Q(ui::kTextButtonYes)).Text, Q(ui::kTextAskDeleteGoods));
    EXPECT_EQ(aUi.AnswerBox(Q(ui::kTextButtonOk)).Text, Q(ui::kTextDeleteDone));
    // 51 goods: the last page holds one.
    ASSERT_TRUE(tab.WaitPage(Labels(1, 10, 1), ui::TFreGoods::kPageSize));
    {
      const standin::TModel model = standin.Snapshot();
      const standin::TUser* demo = Demo(model);
      ASSERT_TRUE(demo);
      // 53 seeded goods less the two deleted. The page bar cannot prove this, as 53 and 51 goods
      // both fill 11 pages of 5.
      EXPECT_EQ(demo->Library.size(), 51u);
      // Uses the ids noted before the delete, because the rows have been refilled since then.
      for (const std::string& id : gone)
        EXPECT_TRUE(std::none_of(demo->Library.begin(), demo->Library.end(),
                                 [&](const standin::TProduct& p) { return p.Id() == id; }))
            << id;
    }

    // The store of the third kind: its two groups, the listed goods chosen,
    // with the store's titles.
    ui::TMyExpander* store = aUi.OnMain([&] { return frame->Expander(1); });
    ASSERT_TRUE(store);
    aUi.Click(store->Layout1);
    // The group list is a single widget that moves into the open expander, so its parent shows
    // that the switch has happened. The count would not: the library has two groups as well.
    ASSERT_TRUE(aUi.WaitUntil([&] {
      return ui::TProgressQueue::LiveWorkers() == 0 && frame->LsGroup->parentWidget() == store &&
             frame->LsGroup->count() == 2 && frame->LsGroup->currentRow() == 0 &&
             frame->LSGoods->count() == ui::TFreGoods::kPageSize;
    }));
    ASSERT_TRUE(aUi.WaitIdle());
    EXPECT_EQ(tab.GroupNames(), (QStringList{"已铺货商品", "待修改商品"}));
    EXPECT_EQ(aUi.OnMain([&] { return frame->Text3->text(); }), Q(ui::kTextUpShelfTime));
    EXPECT_EQ(aUi.OnMain([&] { return frame->Text4->text(); }), Q(ui::kTextGoodsState));
    EXPECT_EQ(aUi.OnMain([&] { return frame->Text5->text(); }), Q(ui::kTextGoodsOrigin));
    EXPECT_TRUE(aUi.OnMain([&] { return frame->Text1->isVisible(); }));
    EXPECT_TRUE(aUi.OnMain([&] { return frame->BtnGoodsUpShelf->isVisible(); }));
    aUi.Screenshot(window, "store");

    // A library group typed in place. No window manager gives the window
    // its activation back after the boxes closed, as a user's click would.
    aUi.OnMain([&] { window->activateWindow(); });
    // A widget has keyboard focus only in the active window, and the search for the name editor
    // below requires hasFocus().
    ASSERT_TRUE(aUi.WaitUntil([&] { return window->isActiveWindow(); }));
    ui::TMyExpander* library = aUi.OnMain([&] { return frame->Expander(0); });
    aUi.Click(library->Layout1);
    // The count is two before and after the switch, so the expanded state and the visible add
    // button are what show that the library is open again.
    ASSERT_TRUE(aUi.WaitUntil([&] {
      return ui::TProgressQueue::LiveWorkers() == 0 && library->IsExpanded() &&
             library->BtnGroupAdd->isVisible() && frame->LsGroup->count() == 2;
    }));
    ASSERT_TRUE(aUi.WaitIdle());
    aUi.Click(library->BtnGroupAdd);
    QLineEdit* name = nullptr;
    // Several rows may own an editor of this name; the visible one with the focus is the one being
    // named. The pointer is kept for the typing below.
    ASSERT_TRUE(aUi.WaitUntil([&] {
      for (QLineEdit* edit : frame->LsGroup->findChildren<QLineEdit*>("EditName"))
        if (edit->isVisible() && edit->hasFocus()) name = edit;
      return name != nullptr;
    }));
    aUi.Type(name, Q(kNewGroup));
    aUi.Screenshot(window, "group_naming");
    aUi.Key(name, Qt::Key_Return);
    // The new group is expected last, after the two seeded ones, and the order is part of the
    // comparison.
    ASSERT_TRUE(aUi.WaitUntil([&] {
      return ui::TProgressQueue::LiveWorkers() == 0 &&
             tab.GroupNames() == QStringList({"数码精选", "照明灯具", Q(kNewGroup)});
    }));
    ASSERT_TRUE(aUi.WaitIdle());
    {
      // The row's text could change in the window alone, so the server's model is checked for the
      // group too.
      const standin::TModel model = standin.Snapshot();
      const standin::TUser* demo = Demo(model);
      ASSERT_TRUE(demo);
      EXPECT_TRUE(
          std::any_of(demo->ProductGroups.begin(), demo->ProductGroups.end(),
                      [](const standin::TProductGroup& g) { return g.GroupName == kNewGroup; }));
    }
    aUi.Screenshot(window, "new_group");

    // The platforms a product is published to.
    auto* picture = aUi.OnMain([&] {
      // An item without a widget gives a null picture, which the assertion after this reports
      // instead of a crash on the main thread.
      QWidget* row = frame->LSGoods->itemWidget(frame->LSGoods->item(0));
      return row ? row->findChild<QLabel*>("PlatformImage") : nullptr;
    });
    ASSERT_TRUE(picture);
    aUi.Click(picture);
    ASSERT_TRUE(aUi.WaitUntil([&] { return frame->PopupPlatform->isVisible(); }));
    EXPECT_EQ(aUi.OnMain([&] { return frame->Platforms->count(); }), 2);
    aUi.Screenshot(window, "platforms");

    // Comes last, as the window and its widgets must not be used once the program is ending.
    Quit(aUi, window);
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace orvane::test
