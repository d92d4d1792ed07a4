// The resource browser and the developer test form over the real business
// layer and the in-process stand-in, with the demo user logged in.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/platform/PlatformManager.h"
#include "biz/product/ProductManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/manager/DetailPrintable.h"
#include "framework/manager/ResourceManager.h"
#include "framework/manager/support/ArrayResVisitor.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestResTypes.h"
#include "tests/support/biz/BizRoot.h"
#include "tests/support/biz/LoginAccount.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/QtAppFixture.h"
#include "tests/support/ui/UiDriver.h"
#include "ui/UiTexts.h"
#include "ui/develop/FormResourceList.h"
#include "ui/develop/FormTolvek1.h"
#include "ui/develop/FrameResourceDetail.h"
#include "ui/develop/FrameResourceList.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/kit/adapter/RowDelegate.h"

namespace orvane::test {
namespace {

using vostra::IResPath;
using vostra::MakeRef;
using vostra::TResId;

constexpr const char* kProductList = "product!getProductList.action";

class ResourceBrowserTest : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
    FRoot = std::make_unique<BizRoot>(
        BizRoot::Servers{FStandin.BusinessUrl(), FStandin.FileUrl(), FStandin.RootUrl()});
    // The saved account's path is kept because the product library is reached through it.
    FAccount = SaveLoginAccount(StandinServer::DemoUserId,
                                StandinServer::Token(StandinServer::DemoPassword));
  }
  void TearDown() override {
    // Held answers are let go first; a test that failed halfway would otherwise leave a worker
    // waiting and Settled could not succeed.
    FStandin.Server().ReleaseAll();
    if (FForm) FForm->close();
    Settled();
    // Deferred deletions are normally carried out by the event loop, so they are forced here to
    // remove closed forms while the business root still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FRoot.reset();
    ui::TProgressQueue::SetMainThreadPoster(nullptr);
    QtAppTest::TearDown();
  }

  // Opens the browser and waits for its root page.
  void OpenBrowser() {
    FForm = ui::TFormResourceList::MakeAndShow();
    // The assertion ends only this helper, so a test continues after a failed opening and meets
    // its own checks.
    ASSERT_TRUE(Settled());
  }
  ui::TFrameResourceList* ListPage() {
    // Null when a detail page is in front.
    return qobject_cast<ui::TFrameResourceList*>(FForm->tbc1->currentWidget());
  }
  static std::vector<std::string> Texts(QListWidget* aList) {
    std::vector<std::string> texts;
    for (int i = 0; i < aList->count(); ++i) texts.push_back(aList->item(i)->text().toStdString());
    return texts;
  }
  static QListWidgetItem* FindRow(QListWidget* aList, const QString& aText) {
    // An exact match is needed because a paging row's text also occurs inside its loading text.
    const auto found = aList->findItems(aText, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
  }
  // The row of a path: its detail is the path's last id.
  static QListWidgetItem* PathRow(QListWidget* aList, const IResPath& aPath) {
    // The id prints as "<type>:<id>", the same form the row keeps under DetailRole.
    const QString detail = QString::fromStdString(aPath->Last()->ToString());
    for (int row = 0; row < aList->count(); ++row)
      if (aList->item(row)->data(ui::TAdapterRowDelegate::DetailRole).toString() == detail)
        return aList->item(row);
    return nullptr;
  }
  // The demo's product library, as a list page of its own.
  ui::TFrameResourceList* OpenProducts() {
    // The path is built from the account's platform folder plus the library's id, which skips the
    // clicks through the levels between.
    const IResPath library = biz::BizPlatformManager()->PlatformFolderPath(FAccount)->Append(
        MakeRef<TResId>(biz::ResType_Platform, biz::TResPathUtils::Biz_PlatformId_Quellin()));
    FForm->AddAndShowPath(biz::BizProductManager()->ProductFolderPath(library));
    EXPECT_TRUE(Settled());
    return ListPage();
  }
  // Rows whose detail names a product ("<type>:<id>").
  static int ProductRows(QListWidget* aList) {
    // Headings and paging rows are left out of the count because their detail does not begin with
    // the product type and its colon.
    const QString product =
        QString::fromStdString(vostra::TResTypeUtils::Title(biz::ResType_Product)) + ':';
    int rows = 0;
    for (int row = 0; row < aList->count(); ++row)
      if (aList->item(row)
              ->data(ui::TAdapterRowDelegate::DetailRole)
              .toString()
              .startsWith(product))
        ++rows;
    return rows;
  }
  static QString FirstPaging() { return QString::asprintf(ui::kTextPagingFirst, 1, 3); }
  void DoubleClick(QListWidget* aList, QListWidgetItem* aItem) {
    // The row has to be visible before its rectangle is taken, as the click goes to viewport
    // coordinates.
    aList->scrollToItem(aItem);
    const QPoint at = aList->visualItemRect(aItem).center();
    FUi.DoubleClick(aList->viewport(), at);
  }

  StandinServer FStandin;
  std::unique_ptr<BizRoot> FRoot;
  IResPath FAccount;
  // Nothing runs: no overlay (one waits modal before its work starts, which
  // the driver's WaitIdle does not see), no worker, no completion.
  bool Settled() {
    return FUi.WaitUntil([] { return !QApplication::activeModalWidget(); }) && FUi.WaitIdle();
  }

  UiDriver FUi;
  // The pointer clears itself when the form is destroyed, so TearDown can tell a form that is
  // already gone from one still to be closed.
  QPointer<ui::TFormResourceList> FForm;
};

TEST_F(ResourceBrowserTest, TheRootPageShowsItsHeadingsAndATitlePerTypeThatListsSomething) {
  OpenBrowser();
  ASSERT_EQ(FForm->tbc1->count(), 1);
  EXPECT_EQ(FForm->windowTitle(), QString::fromUtf8(ui::kCaptionResourceBrowser));
  EXPECT_EQ(FForm->tbc1->currentWidget()->objectName().left(6), QStringLiteral("Frame_"));
  QListWidget* list = ListPage()->lst1;
  const std::vector<std::string> texts = Texts(list);
  const IResPath root = vostra::TResPath::Root();
  // Guards the three heading rows read by index below: last title, full title and path text.
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], vostra::kTextRootTitle);
  EXPECT_EQ(texts[1], "\\");
  EXPECT_EQ(texts[2], root->ToString());
  // The main heading is 40 high, while the type titles further down are 20.
  EXPECT_EQ(list->item(0)->sizeHint().height(), 40);

  // The login-account folder lists under the root, products do not.
  const std::string accounts = vostra::TResTypeUtils::Title(biz::ResType_AccountFolder);
  const auto title = std::find(texts.begin(), texts.end(), accounts);
  ASSERT_NE(title, texts.end());
  QListWidgetItem* titleRow = list->item(static_cast<int>(title - texts.begin()));
  EXPECT_EQ(titleRow->sizeHint().height(), 20);
  EXPECT_TRUE(list->itemWidget(titleRow));
  // The title must be followed by a row, since title[1] is read next and would otherwise run past
  // the end.
  ASSERT_NE(title + 1, texts.end());
  EXPECT_EQ(title[1], vostra::TResourceManager::Instance()->LastTitle(
                          biz::BizAccountManager()->AccountFolderPath()));
  // A type with nothing to list under the root gets no title row at all.
  EXPECT_EQ(
      std::count(texts.begin(), texts.end(), vostra::TResTypeUtils::Title(biz::ResType_Product)),
      0);
  EXPECT_TRUE(FPresenter->Requests.empty());
}

TEST_F(ResourceBrowserTest, BackClosesOnlyAPageOpenedAfterTheRoot) {
  OpenBrowser();
  // With only the root page open, the back button must leave the count at 1.
  FUi.Click(FForm->btn1);
  EXPECT_EQ(FForm->tbc1->count(), 1);

  QListWidget* list = ListPage()->lst1;
  QListWidgetItem* folder = PathRow(list, biz::BizAccountManager()->AccountFolderPath());
  ASSERT_TRUE(folder);
  DoubleClick(list, folder);
  ASSERT_TRUE(Settled());
  ASSERT_EQ(FForm->tbc1->count(), 2);
  EXPECT_EQ(FForm->tbc1->currentIndex(), 1);
  // Path objects are compared by content through Equal, because the page may hold a different
  // object for the same path.
  EXPECT_TRUE(
      vostra::TResPath::Equal(ListPage()->Path(), biz::BizAccountManager()->AccountFolderPath()));

  FUi.Click(FForm->btn1);
  EXPECT_EQ(FForm->tbc1->count(), 1);
  EXPECT_EQ(FForm->tbc1->currentIndex(), 0);
}

TEST_F(ResourceBrowserTest, AMoreRowWhoseLoadRunsIsDisabledAndLoadsOnce) {
  OpenBrowser();
  ui::TFrameResourceList* page = OpenProducts();
  ASSERT_TRUE(page);
  QListWidgetItem* more = FindRow(page->lst1, FirstPaging());
  ASSERT_TRUE(more);
  // Forgets the request that loaded page 1, so the count checked at the end covers the paging row
  // alone.
  FStandin.Server().ClearRequests();
  // The next answer is withheld, which keeps the load running long enough to inspect the row and
  // double-click it again.
  FStandin.Server().HoldNext(kProductList);

  DoubleClick(page->lst1, more);
  // The overlay starts the work from the event loop: wait in it.
  ASSERT_TRUE(FUi.WaitUntil(
      [&] { return FStandin.Server().WaitHeld(kProductList, 1, std::chrono::milliseconds(0)); }));
  // The loading text wraps the row's former paging text, so the position in the listing stays
  // readable.
  EXPECT_EQ(more->text(),
            QString::asprintf(ui::kTextLoadingMore, FirstPaging().toUtf8().constData()));
  EXPECT_FALSE(more->flags().testFlag(Qt::ItemIsEnabled));
  // Past the overlay too: the row itself refuses.
  emit page->lst1->itemDoubleClicked(more);
  // Up to here the worker was blocked on the held answer; only now can the second page arrive.
  FStandin.Server().Release(kProductList);
  ASSERT_TRUE(Settled());

  // Two double clicks, one request: the second came while the row was disabled.
  EXPECT_EQ(FStandin.Server().RequestsOf(kProductList).size(), 1u);
  const std::vector<std::string> texts = Texts(page->lst1);
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      QString::asprintf(ui::kTextPagingLater, 2, 3).toStdString()),
            texts.end());
  // Ten products were there and ten were added, so a page appended twice would show as 30.
  EXPECT_EQ(ProductRows(page->lst1), 20);
}

TEST_F(ResourceBrowserTest, AFailedMoreLoadGivesTheRowBack) {
  OpenBrowser();
  ui::TFrameResourceList* page = OpenProducts();
  ASSERT_TRUE(page);
  QListWidgetItem* more = FindRow(page->lst1, FirstPaging());
  ASSERT_TRUE(more);
  // The count before the failed load, paging row included, is what the list must return to.
  const int rows = page->lst1->count();
  // Every attempt of the transport fails.
  FStandin.Server().FailNext(kProductList, 4, standin::TFault::HttpStatus(500));

  DoubleClick(page->lst1, more);
  ASSERT_TRUE(Settled());

  ASSERT_EQ(page->lst1->count(), rows);
  // The row is fetched again by position, the last one, because the load may have replaced the
  // item behind the old pointer.
  more = page->lst1->item(rows - 1);
  EXPECT_EQ(more->text(), FirstPaging());
  EXPECT_TRUE(more->flags().testFlag(Qt::ItemIsEnabled));
  // However many attempts failed underneath, the user gets a single error box.
  ASSERT_EQ(FPresenter->Requests.size(), 1u);
  EXPECT_EQ(FPresenter->Requests[0].Text, ui::kTextErrorOccurred);
}

// A heading of the path's last title opens the path's detail page; the
// other two show their text in a box.
TEST_F(ResourceBrowserTest, AHeadingOpensThePathsDetailOrShowsItsText) {
  OpenBrowser();
  const IResPath folder = biz::BizAccountManager()->AccountFolderPath();
  FForm->AddAndShowPath(folder);
  ASSERT_TRUE(Settled());
  ui::TFrameResourceList* page = ListPage();
  auto* manager = vostra::TResourceManager::Instance();

  // Row 1 holds the full title and row 2 the path text; neither opens a page, so the stack still
  // has its two pages afterwards.
  DoubleClick(page->lst1, page->lst1->item(1));
  DoubleClick(page->lst1, page->lst1->item(2));
  // No wait is needed before this check, as the boxes are requested during the double click
  // itself.
  ASSERT_EQ(FPresenter->Requests.size(), 2u);
  EXPECT_EQ(FPresenter->Requests[0].Text, manager->Title(folder));
  EXPECT_EQ(FPresenter->Requests[1].Text, folder->ToString());
  EXPECT_EQ(FPresenter->Requests[0].Type, ui::mtInformation);
  EXPECT_EQ(FForm->tbc1->count(), 2);

  // Row 0 is the last title, the one heading that adds a page: the stack grows from 2 to 3.
  DoubleClick(page->lst1, page->lst1->item(0));
  ASSERT_TRUE(Settled());
  ASSERT_EQ(FForm->tbc1->count(), 3);
  auto* detail = qobject_cast<ui::TFrameResourceDetail*>(FForm->tbc1->currentWidget());
  ASSERT_TRUE(detail);
  EXPECT_TRUE(vostra::TResPath::Equal(detail->Path(), folder));
  EXPECT_EQ(detail->lbl1->text().toStdString(), manager->Title(folder));
}

// The right button selects the row under the mouse and offers "详情", which
// opens the row's detail page; elsewhere it only clears the selection.
TEST_F(ResourceBrowserTest, TheRightButtonSelectsARowForItsDetail) {
  OpenBrowser();
  QListWidget* list = ListPage()->lst1;
  const IResPath folder = biz::BizAccountManager()->AccountFolderPath();
  QListWidgetItem* row = PathRow(list, folder);
  ASSERT_TRUE(row);
  QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualItemRect(row).center());
  EXPECT_TRUE(row->isSelected());
  // The menu appears through the event loop, so its visibility is awaited, not checked at once.
  ASSERT_TRUE(FUi.WaitUntil([&] { return ListPage()->pm1->isVisible(); }));
  // The menu is closed first and its action triggered directly, which avoids leaving a popup open
  // that would take the later mouse input.
  ListPage()->pm1->close();
  ListPage()->pm1->actions().first()->trigger();
  ASSERT_TRUE(Settled());
  ASSERT_EQ(FForm->tbc1->count(), 2);
  auto* detail = qobject_cast<ui::TFrameResourceDetail*>(FForm->tbc1->currentWidget());
  ASSERT_TRUE(detail);
  EXPECT_TRUE(vostra::TResPath::Equal(detail->Path(), folder));

  FUi.Click(FForm->btn1);
  // Two pixels above the viewport's lower edge, where a short root list has no row; the assertion
  // below makes sure of that.
  const QPoint below(5, list->viewport()->height() - 2);
  ASSERT_FALSE(list->itemAt(below));
  QTest::mouseClick(list->viewport(), Qt::RightButton, {}, below);
  // The earlier right click left a row selected, so an empty selection shows that this click
  // cleared it.
  EXPECT_TRUE(list->selectedItems().isEmpty());
  EXPECT_FALSE(ListPage()->pm1->isVisible());
}

// A page whose window closes while its listing runs is left alone.
TEST_F(ResourceBrowserTest, ClosingTheBrowserWhileAPageLoadsChangesNothing) {
  OpenBrowser();
  const IResPath library = biz::BizPlatformManager()->PlatformFolderPath(FAccount)->Append(
      MakeRef<TResId>(biz::ResType_Platform, biz::TResPathUtils::Biz_PlatformId_Quellin()));
  FStandin.Server().HoldNext(kProductList);
  FForm->AddAndShowPath(biz::BizProductManager()->ProductFolderPath(library));
  // Waits until the request has really reached the server, so that the close below falls in the
  // middle of the listing.
  ASSERT_TRUE(FUi.WaitUntil(
      [&] { return FStandin.Server().WaitHeld(kProductList, 1, std::chrono::milliseconds(0)); }));
  FForm->close();
  // Destroys the form now, while its worker is still held, so the completion finds no page to
  // fill.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(FForm);
  FStandin.Server().Release(kProductList);
  ASSERT_TRUE(Settled());
  // Neither an error nor any other box may appear for a page that no longer exists.
  EXPECT_TRUE(FPresenter->Requests.empty());
}

TEST(FrameResourceList, AMoreRowTellsHowFarItsListingCame) {
  orvane::test::TestResTypes types;
  const IResPath store =
      MakeRef<vostra::TResPath>(std::vector<vostra::IResId>{MakeRef<TResId>(types.Store, "S1")});
  const std::vector<vostra::IResId> ids{MakeRef<TResId>(types.Product, "P1")};
  // The current page counts from 0 here while the row's text counts from 1: (true, 0, 3) reads as
  // 1 of 3 and (true, 1, 3) as 2 of 3.
  auto visitor = [&](bool aHasMore, int aCurrPage, int aTotalPage) {
    return MakeRef<vostra::TArrayResVisitor>(store, types.Product, nullptr, aHasMore, aCurrPage,
                                             aTotalPage, ids);
  };
  EXPECT_EQ(ui::TFrameResourceList::PagingText(visitor(true, 0, 3)),
            QString::asprintf(ui::kTextPagingFirst, 1, 3));
  EXPECT_EQ(ui::TFrameResourceList::PagingText(visitor(true, 1, 3)),
            QString::asprintf(ui::kTextPagingLater, 2, 3));
  // With a total of 0 the number of pages is unknown, so the text names no position.
  EXPECT_EQ(ui::TFrameResourceList::PagingText(visitor(true, 0, 0)),
            QString::fromUtf8(ui::kTextPagingMore));
  // Without any visitor a general text is used, so the function must accept null.
  EXPECT_EQ(ui::TFrameResourceList::PagingText(nullptr), QString::fromUtf8(ui::kTextMoreRow));
}

TEST_F(ResourceBrowserTest, ThePlatformUsersDetailHidesItsPassword) {
  const IResPath user = biz::BizAccountManager()->RealAccountFolderPath()->Append(
      MakeRef<TResId>(biz::ResType_RealAccount, StandinServer::DemoUserId));
  QWidget window;
  // The page is a child of the window on the stack, which destroys it when the test ends.
  ui::TFrameResourceDetail* page = ui::TFrameResourceDetail::CreateWithPath(&window, user);
  window.show();
  page->RefreshDetail();
  ASSERT_TRUE(Settled());

  EXPECT_EQ(page->lbl1->text().toStdString(), vostra::TResourceManager::Instance()->Title(user));
  const std::string detail = page->mmo1->toPlainText().toStdString();
  // The placeholder must stand in the password's own line, which proves that the field is printed
  // but masked.
  EXPECT_NE(detail.find(std::string("Password : ") + vostra::kTextHiddenSecret), std::string::npos)
      << detail;
  // Searches the whole text, so the stored token may not turn up under another field either.
  EXPECT_EQ(detail.find(StandinServer::Token(StandinServer::DemoPassword)), std::string::npos);
  EXPECT_TRUE(page->mmo1->isReadOnly());
}

TEST_F(ResourceBrowserTest, TheTestFormListsTheLoginAccountInRowsOfItsOwnHeight) {
  ui::TFormTolvek1* form = ui::TFormTolvek1::ShowForm();
  // Tracks the form's lifetime, so the last check can see that closing it also destroyed it.
  QPointer<ui::TFormTolvek1> guard(form);
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8(ui::kCaptionTolvek1));
  FUi.Click(form->btn1);
  ASSERT_TRUE(Settled());
  QWidget* content = form->VertScrollBox1->widget();
  ASSERT_TRUE(content);
  // Only direct children are rows; buttons nested inside a row would otherwise raise the count.
  auto rows = content->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(rows.size(), 1);
  // The row keeps a height of 300 instead of being stretched or squeezed by the scroll area.
  EXPECT_EQ(rows[0]->height(), 300);
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Cleared once the deferred deletion above has run.
  EXPECT_FALSE(guard);
}

TEST(FormTolvek1, TheFileTypeCheckAnswersForAMissingFileOrAListedExtension) {
  TempDir folder;
  // The upper-case extension is deliberate: matching it against ".txt" succeeds only if case is
  // ignored.
  const auto file = folder.Path() / "Report.TXT";
  WriteFile(file, "x");
  struct TCase {
    std::filesystem::path File;
    std::vector<std::string_view> Extensions;
    bool Expected;
  };
  // A missing file counts as a match whatever its extension, so "missing.doc" passes against
  // ".txt". An existing file needs one listed extension to fit, in any position, and an empty list
  // therefore gives false.
  const std::vector<TCase> cases = {
      {folder.Path() / "missing.doc", {".txt"}, true},
      {file, {".exe", ".txt"}, true},
      {file, {".doc"}, false},
      {file, {}, false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ui::TFormTolvek1::IsMissingOrOfType(c.File, c.Extensions), c.Expected)
        << c.File << " " << c.Extensions.size();
}

}  // namespace
}  // namespace orvane::test
