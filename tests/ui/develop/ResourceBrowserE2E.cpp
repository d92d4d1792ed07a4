// The real program on a real X server: the resource browser walked by double
// clicks from the root to a product of the demo's library, a next page
// loaded, and the product's detail.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "tests/support/biz/LoginAccount.h"
#include "tests/support/ui/DemoLogin.h"
#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/RunOrvane.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/core/Progress.h"
#include "ui/develop/FormResourceList.h"
#include "ui/develop/FrameResourceDetail.h"
#include "ui/develop/FrameResourceList.h"
#include "ui/kit/adapter/RowDelegate.h"

namespace orvane::test {
namespace {

constexpr const char* kProductList = "product!getProductList.action";

// The browser as the script sees it; every call runs on the main thread.
class Browser {
 public:
  // The form is created inside OnMain because Qt widgets may only be made and touched on the main
  // thread.
  explicit Browser(UiDriver& aUi) : FUi(aUi) {
    FForm = FUi.OnMain([] { return ui::TFormResourceList::MakeAndShow(); });
  }

  ui::TFormResourceList* Form() const { return FForm; }
  // Yields null when the current page is not a list, as on the detail page, so callers need a list
  // page in front.
  QListWidget* List() const {
    return FUi.OnMain([&] {
      auto* page = qobject_cast<ui::TFrameResourceList*>(FForm->tbc1->currentWidget());
      return page ? page->lst1 : nullptr;
    });
  }
  // Waits until page aPages is shown and done loading.
  bool WaitPage(int aPages) {
    // The page count alone is not enough: a page is added before its rows arrive. Hence the wait
    // also demands no modal overlay, no worker, no pending completion and, for a list page, at
    // least one row.
    return FUi.WaitUntil([&] {
      QWidget* page = FForm->tbc1->currentWidget();
      auto* list = qobject_cast<ui::TFrameResourceList*>(page);
      return FForm->tbc1->count() == aPages && !QApplication::activeModalWidget() &&
             ui::TProgressQueue::LiveWorkers() == 0 &&
             ui::TProgressQueue::PendingCompletions() == 0 && (!list || list->lst1->count() > 0);
    });
  }
  // The row whose detail is aDetail ("<type>:<id>"), or whose text is aText.
  int Row(const QString& aDetail, const QString& aText = {}) const {
    // List() calls OnMain again from inside this call, so OnMain must also work when it is entered
    // on the main thread.
    return FUi.OnMain([&] {
      QListWidget* list = List();
      for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        // An empty aText selects the comparison by detail; otherwise aDetail is ignored, which is
        // why paging rows are looked up with Row({}, text).
        if (aText.isEmpty() ? item->data(ui::TAdapterRowDelegate::DetailRole).toString() == aDetail
                            : item->text() == aText)
          return row;
      }
      return -1;
    });
  }
  int RowOf(const vostra::Ref<vostra::IResType>& aType, const std::string& aId) const {
    return Row(QString::fromStdString(vostra::TResTypeUtils::Title(aType) + ":" + aId));
  }
  // The rows of items of that type.
  std::vector<int> RowsOf(const vostra::Ref<vostra::IResType>& aType) const {
    // The colon belongs to the prefix, so a type whose title merely begins with this title is not
    // counted.
    const QString prefix = QString::fromStdString(vostra::TResTypeUtils::Title(aType)) + ':';
    return FUi.OnMain([&] {
      QListWidget* list = List();
      std::vector<int> rows;
      for (int row = 0; row < list->count(); ++row)
        if (list->item(row)
                ->data(ui::TAdapterRowDelegate::DetailRole)
                .toString()
                .startsWith(prefix))
          rows.push_back(row);
      return rows;
    });
  }
  int FirstRowOf(const vostra::Ref<vostra::IResType>& aType) const {
    const std::vector<int> rows = RowsOf(aType);
    return rows.empty() ? -1 : rows.front();
  }
  // Double-clicks the row as a user does, after scrolling it into view.
  void Open(int aRow) {
    // A missing row arrives here as -1. The assertion leaves only Open, so the script itself goes
    // on to its next wait.
    ASSERT_GE(aRow, 0);
    QListWidget* list = List();
    // Scrolling comes first because visualItemRect is relative to the viewport and would give a
    // point outside it for a hidden row.
    const QPoint at = FUi.OnMain([&] {
      list->scrollToItem(list->item(aRow));
      return list->visualItemRect(list->item(aRow)).center();
    });
    FUi.DoubleClick(list->viewport(), at);
  }
  void Screenshot(const QString& aName) { FUi.Screenshot(FForm, aName); }

 private:
  UiDriver& FUi;
  ui::TFormResourceList* FForm;
};

TEST(ResourceBrowserE2E, WalksFromTheRootToAProductOfTheLibrary) {
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X server";
  ProgramSandbox sandbox;
  standin::TStandin& standin = sandbox.Standin().Server();

  const int code = RunOrvane([&](UiDriver& aUi) {
    // The account is stored before the browser opens, so that account "1" is there to be listed on
    // the way down.
    SaveLoginAccount(StandinServer::DemoUserId, StandinServer::Token(StandinServer::DemoPassword));
    Browser browser(aUi);
    ASSERT_TRUE(browser.WaitPage(1));
    browser.Screenshot("resource_browser_root");

    // Root, login-account folder, account "1", its store folder, the
    // library and its product folder.
    browser.Open(browser.RowOf(biz::ResType_AccountFolder, "0"));
    ASSERT_TRUE(browser.WaitPage(2));
    browser.Open(browser.RowOf(biz::ResType_Account, "1"));
    ASSERT_TRUE(browser.WaitPage(3));
    browser.Open(browser.RowOf(biz::ResType_PlatformFolder, "0"));
    ASSERT_TRUE(browser.WaitPage(4));
    browser.Open(
        browser.RowOf(biz::ResType_Platform, biz::TResPathUtils::Biz_PlatformId_Quellin()));
    ASSERT_TRUE(browser.WaitPage(5));
    browser.Open(browser.RowOf(biz::ResType_ProductFolder, "0"));
    ASSERT_TRUE(browser.WaitPage(6));
    // The first page's paging row reads with the numbers 1 and 3: page 1 of 3 is loaded.
    const QString firstPage = QString::asprintf(ui::kTextPagingFirst, 1, 3);
    const int more = browser.Row({}, firstPage);
    ASSERT_GE(more, 0);
    EXPECT_EQ(browser.RowsOf(biz::ResType_Product).size(), 10u);
    aUi.OnMain([&] { browser.List()->scrollToItem(browser.List()->item(more)); });
    browser.Screenshot("resource_browser_products");

    browser.Open(more);
    const QString secondPage = QString::asprintf(ui::kTextPagingLater, 2, 3);
    // Loading more extends the list in place and the stack stays at six pages, so the new paging
    // text, 2 of 3, is the sign to wait for instead of WaitPage.
    ASSERT_TRUE(aUi.WaitUntil([&] { return browser.Row({}, secondPage) >= 0; }));
    // Ten rows from the first page plus ten from the second; the earlier rows are kept.
    EXPECT_EQ(browser.RowsOf(biz::ResType_Product).size(), 20u);
    std::vector<std::string> pages;
    for (const auto& request : standin.RequestsOf(kProductList))
      for (const auto& [name, value] : request.Fields)
        if (name == "currentPage") pages.push_back(value);
    // Exactly one request per page, in order: opening the folder asked for page 1 and the paging
    // row for page 2, with no refetch.
    EXPECT_EQ(pages, (std::vector<std::string>{"1", "2"}));

    // A product's detail page shows its title.
    const int product = browser.FirstRowOf(biz::ResType_Product);
    ASSERT_GE(product, 0);
    // The name is read now because List() refers to the product's own page once the row is opened.
    const QString name = aUi.OnMain([&] { return browser.List()->item(product)->text(); });
    // Its page, then its heading of the last title: the detail page.
    browser.Open(product);
    ASSERT_TRUE(browser.WaitPage(7));
    EXPECT_EQ(aUi.OnMain([&] { return browser.List()->item(0)->text(); }), name);
    browser.Open(0);
    ASSERT_TRUE(browser.WaitPage(8));
    const QString title = aUi.OnMain([&] {
      // The cast gives null if some other page is in front, and the empty title then fails the
      // check below.
      auto* detail = qobject_cast<ui::TFrameResourceDetail*>(browser.Form()->tbc1->currentWidget());
      return detail ? detail->lbl1->text() : QString();
    });
    // The label holds the full title of the path, of which the product's name is only the last
    // part.
    EXPECT_TRUE(title.endsWith(name)) << title.toStdString();
    browser.Screenshot("resource_browser_detail");

    aUi.OnMain([&] { browser.Form()->close(); });
    // The browser must be gone before the main window is asked to quit.
    ASSERT_TRUE(aUi.WaitUntil([&] { return !aUi.Find("FormResourceList"); }));
    auto* window = aUi.Find<ui::TfrmMain>("frmMain");
    Quit(aUi, window);
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace orvane::test
