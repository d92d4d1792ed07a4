// The store monitor tab against the stand-in: the store list and the offer
// to buy a store, today's figures, the reports, the links, and answers that
// come after the user chose another store.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "biz/Texts.h"
#include "biz/inner/Hooks.h"
#include "framework/core/ManualClock.h"
#include "tests/ui/store/StoreMonitorFixture.h"
#include "tools/standin/StandinTexts.h"
#include "ui/kit/adapter/Tags.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// The routes under which the server records requests; the same names select which requests to fail
// or hold.
constexpr const char* kFigures = "quellinSeverAction!getPlatformRumTimeData.action";
constexpr const char* kRole = "quellinSeverAction!updateUserRole.action";
constexpr const char* kStores = "platform!getPlatformList.action";

// Read from the seed on first use, inside a running test, so that a missing store is reported as
// that test's failure.
const QString& Flagship() {
  static const QString name = DemoStoreName("S-2001");
  return name;
}
const QString& Overseas() {
  static const QString name = DemoStoreName("S-2002");
  return name;
}

// A field of a recorded request; empty when it has none.
std::string Field(const standin::TRecordedRequest& aRequest, const std::string& aName) {
  // The first field of that name wins, and a field with an empty value looks the same as a missing
  // one.
  for (const auto& [name, value] : aRequest.Fields)
    if (name == aName) return value;
  return {};
}

// The names of a store's goods that are listed (not waiting to be changed).
QStringList ListedGoods(const std::string& aStoreId) {
  // Looks only at the first user of the seed, so the id must be one of that user's stores; any
  // other gives an empty list. Goods without a "toBeChanged" flag count as listed. The seed's
  // order is kept, because cases compare whole lists.
  QStringList names;
  const nlohmann::json seed = DemoSeed();
  for (const auto& store : seed["users"][0]["stores"])
    if (store["platformId"] == aStoreId)
      for (const auto& goods : store["goods"])
        if (!goods.value("toBeChanged", false))
          names << QString::fromStdString(goods["properties"]["productName"].get<std::string>());
  return names;
}

// Adds readers for the goods and reports of the chosen store, and a count of the requests the
// server has seen.
class StoreMonitor : public StoreMonitorTest {
 protected:
  // The names the goods list shows.
  QStringList Goods() const {
    QStringList names;
    for (int row = 0; row < FFrame->LSGoods->count(); ++row) {
      QWidget* widget = FFrame->LSGoods->itemWidget(FFrame->LSGoods->item(row));
      auto* name = widget ? widget->findChild<QLabel*>("text") : nullptr;
      names << (name ? name->text() : QStringLiteral("<no name>"));
    }
    return names;
  }
  // Picks report aIndex from the open list, as a user does.
  void PickReport(int aIndex) {
    // Setting the index only moves the highlight; the Return key makes the combo box take it. The
    // waits matter because the popup opens and closes through the event loop. A failed assertion
    // here leaves only this helper, not the calling test.
    QComboBox* box = FFrame->ComReports;
    box->showPopup();
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
    view->setCurrentIndex(view->model()->index(aIndex, 0));
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); }));
  }
  QStringList Reports() const {
    QStringList names;
    for (int i = 0; i < FFrame->ComReports->count(); ++i) names << FFrame->ComReports->itemText(i);
    return names;
  }
  // Counts from the start of the server, so the requests made by Open are included.
  std::size_t Requests(const char* aRoute) { return Server().RequestsOf(aRoute).size(); }
};

TEST_F(StoreMonitor, ListsTheStoresButTheLibraryAndTheDistributionStoreAndShowsTheFirst) {
  Start(StandinServer::DemoUserId);
  Open();
  EXPECT_TRUE(FFrame->NoPlatform->isHidden());
  EXPECT_EQ(StoreNames(), (QStringList{Flagship(), Overseas()}));
  // The product library has a row of its own that is merely hidden, so row numbers must be looked
  // up with RowOf and not counted from the visible names.
  EXPECT_TRUE(FFrame->StoreList->item(RowOf(biz::kTextProductLibraryName))->isHidden());
  EXPECT_EQ(FFrame->StoreList->currentRow(), RowOf(Flagship()));
  EXPECT_EQ(Goods(), ListedGoods("S-2001"));
  // The third part is empty because Start clears the inquiry count hook.
  EXPECT_EQ(Figures(), "0.2万|418|") << "no mail engine count";

  // The distribution role adds a store that is not listed either.
  QTest::mouseClick(FFrame->CornerButton1, Qt::LeftButton);
  ASSERT_TRUE(WaitIdle());
  const auto roles = Server().RequestsOf(kRole);
  ASSERT_EQ(roles.size(), 1u);
  EXPECT_EQ(Field(roles[0], "userId"), StandinServer::DemoUserId);
  EXPECT_EQ(Field(roles[0], "role"), "2");
  // One listing came from Open and one followed the role change.
  EXPECT_EQ(Requests(kStores), 2u) << "listed again";
  // Built from pointer and length, so the text needs no terminating zero.
  const QString distribution = QString::fromUtf8(standin::kDistributionStoreName.data(),
                                                 standin::kDistributionStoreName.size());
  EXPECT_TRUE(FFrame->StoreList->item(RowOf(distribution))->isHidden());
  EXPECT_EQ(StoreNames(), (QStringList{Flagship(), Overseas()}));
  // Listing again must leave the first store chosen, although the list has gained a hidden row.
  EXPECT_EQ(FFrame->StoreList->currentRow(), RowOf(Flagship()));
  EXPECT_TRUE(FFrame->NoPlatform->isHidden());
  EXPECT_EQ(Goods(), ListedGoods("S-2001"));
}

TEST_F(StoreMonitor, AUserWithoutAStoreOfHisOwnIsOfferedOne) {
  Start(StandinServer::NewbieUserId);
  Open();
  EXPECT_TRUE(FFrame->NoPlatform->isVisible());
  EXPECT_TRUE(FFrame->StoreContent->isHidden());

  // A distribution store alone is no store to monitor.
  QTest::mouseClick(FFrame->CornerButton1, Qt::LeftButton);
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(Server().RequestsOf(kRole).size(), 1u);
  EXPECT_EQ(Field(Server().RequestsOf(kRole)[0], "userId"), StandinServer::NewbieUserId);
  EXPECT_EQ(Requests(kStores), 2u);
  // Two rows exist but neither is visible, so the offer to buy a store cannot depend on the list
  // being empty.
  EXPECT_EQ(StoreNames(false).size(), 2) << "the library and the distribution store";
  EXPECT_TRUE(StoreNames().isEmpty());
  EXPECT_TRUE(FFrame->NoPlatform->isVisible());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StoreMonitor, ARefusedDistributionRoleIsShownAndNothingIsListedAgain) {
  Start(StandinServer::NewbieUserId);
  Open();
  // Armed after Open, so that the click's request is the one that meets the fault.
  Server().FailNext(kRole, 1, standin::TFault::ErrorCode("E0000003"));
  QTest::mouseClick(FFrame->CornerButton1, Qt::LeftButton);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Boxes(), std::vector<std::string>{"账户不存在 (81000000:E0000003) ！"});
  // The single listing is the one from Open; a refused role must not cause another.
  EXPECT_EQ(Requests(kStores), 1u);
  EXPECT_TRUE(FFrame->NoPlatform->isVisible());
}

TEST_F(StoreMonitor, TheBuyLinkSignsTheUserOnAndTheServiceLinkOpensBare) {
  Start(StandinServer::NewbieUserId);
  Open();
  QTest::mouseClick(FFrame->Text6, Qt::LeftButton);
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(FOpener->Opened, std::vector<std::string>{FStandin->RootUrl() + "service"});

  // The token of "<user id>_<password>_<milliseconds>" on the wall clock.
  vostra::TManualClock clock(vostra::TDateTime::FromUnixSeconds(1'700'000'000));
  // Stops the clock that the session key is made from, which makes the key predictable:
  // 1'700'000'000 seconds become the 1700000000000 milliseconds in the expected token. The scope
  // must be in force before the click.
  vostra::TCurrentClockScope scope(clock);
  QTest::mouseClick(FFrame->BtnBuyPlatform, Qt::LeftButton);
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(FOpener->Opened.size(), 2u);
  // The whole address is compared, so the user id, the password and the time in the key are all
  // checked at once.
  EXPECT_EQ(FOpener->Opened[1], FStandin->RootUrl() +
                                    "buy-platform?from=desktop&userID=10002&sessionKey=" +
                                    StandinServer::Token("10002_newbie1234_1700000000000"));
}

TEST_F(StoreMonitor, FiguresShowInTenThousandsAboveAThousandAndTheInquiryCountWhenThereIsOne) {
  Start(StandinServer::DemoUserId);
  Open();
  // Crosses the two sources of figures, the server and the inquiry hook, to show that either may
  // be absent without affecting the other.
  struct Case {
    const char* Name;
    std::optional<int> Count;  // the mail engine's count; none: no engine
    bool Refused;              // the server refuses the figures
    const char* Expected;
  };
  // 418 stays as it is, while the larger exposure figure is shortened to 0.2 with its unit. If the
  // server refuses, a count on its own brings zeros beside it, "0|0|3", but without a count all
  // three parts stay blank, "||".
  const Case cases[] = {
      {"figures alone", std::nullopt, false, "0.2万|418|"},
      {"figures and count", 3, false, "0.2万|418|3"},
      {"count alone", 3, true, "0|0|3"},
      {"neither", std::nullopt, true, "||"},
  };
  for (const Case& c : cases) {
    if (c.Count)
      biz::NewInquiryBuyersHook.Set([count = *c.Count](const std::string&) { return count; });
    else
      biz::NewInquiryBuyersHook.Clear();
    if (c.Refused) Server().FailNext(kFigures, 4, standin::TFault::HttpStatus(500));
    // The same frame is initialised again for each case, so figures left from the case before
    // would show up as a mismatch.
    FFrame->Init(AccountPath());
    ASSERT_TRUE(WaitIdle()) << c.Name;
    EXPECT_EQ(Figures(), c.Expected) << c.Name;
    EXPECT_TRUE(Boxes().empty()) << c.Name << ": figures report no error";
    // Drops faults that were armed but not used up, which would otherwise spoil the next case.
    Server().ClearFaults();
  }
}

TEST_F(StoreMonitor, ReportsOpenFromTheirLinksAndOnlyWhenTheyAreWebLinks) {
  nlohmann::json seed = DemoSeed();
  // A reference into the local seed. The changes must come before Start, which hands the server a
  // serialised copy; the names expected below are read through the same reference.
  auto& stores = seed["users"][0]["stores"];
  // The second report of the first store gets a link to a local file. It must still be listed, but
  // picking it must open nothing.
  stores[0]["reports"][1]["reportUrl"] = "file:///x";
  // The second store loses both its report list and its own report link, so that both controls
  // have to disappear.
  stores[1]["reports"] = nlohmann::json::array();
  stores[1]["open_report"] = "";
  Start(StandinServer::DemoUserId, seed);
  Open();

  ASSERT_TRUE(FFrame->btnOpenReport->isVisible());
  EXPECT_TRUE(FFrame->btnOpenReport->isEnabled());
  const std::string root = FStandin->RootUrl();
  // The button carries its link as a tag, already completed with the server's root address.
  EXPECT_EQ(ui::TTags::TagString(FFrame->btnOpenReport).toStdString(),
            root + "stores/S-2001/report");
  EXPECT_TRUE(FFrame->LayReport->isVisible());
  QStringList names;
  for (const auto& report : stores[0]["reports"])
    names << QString::fromStdString(report["reportName"].get<std::string>());
  EXPECT_EQ(Reports(), names);

  // Three actions but only two addresses opened: the store's report and the first listed one.
  QTest::mouseClick(FFrame->btnOpenReport, Qt::LeftButton);
  PickReport(0);
  PickReport(1);
  EXPECT_EQ(FOpener->Opened, (std::vector<std::string>{root + "stores/S-2001/report",
                                                       root + "stores/S-2001/reports/traffic"}))
      << "a local file never opens";

  // A store without reports.
  Choose(Overseas());
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(FFrame->LayReport->isHidden());
  EXPECT_TRUE(Reports().isEmpty());
  EXPECT_TRUE(FFrame->btnOpenReport->isHidden());
  EXPECT_FALSE(FFrame->btnOpenReport->isEnabled());
  // The tag must be emptied as well, or the button would keep the link of the store chosen before.
  EXPECT_TRUE(ui::TTags::TagString(FFrame->btnOpenReport).isEmpty());
  EXPECT_EQ(Goods(), ListedGoods("S-2002"));
}

TEST_F(StoreMonitor, TheAnswerForAStoreNoLongerChosenIsDropped) {
  Start(StandinServer::DemoUserId);
  // The first store's figures are held while the user goes on to the next.
  Server().HoldNext(kFigures);
  // Opened without waiting, since the tab cannot become idle while its first answer is held.
  Open(false);
  // The zero timeout makes WaitHeld a mere check. The waiting is left to qWaitFor, which keeps the
  // event loop running so that the request can go out.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Server().WaitHeld(kFigures, 1, 0ms); }));
  Choose(Overseas());
  // Waits for the second store's own figures, because WaitIdle would not succeed with the first
  // answer still held.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Figures() == "1.3万|0.2万|"; }));
  EXPECT_EQ(Reports().size(), 1);

  // Now the first store's answer arrives late. Its "0.2万|418|" must not replace the figures on
  // show, nor may its reports or goods appear under the second store.
  Server().Release(kFigures);
  ASSERT_TRUE(WaitIdle());
  // One request for each store: the late answer is dropped, and the figures are not asked for
  // again.
  EXPECT_EQ(Server().RequestsOf(kFigures).size(), 2u) << "the held answer came";
  EXPECT_EQ(Figures(), "1.3万|0.2万|");
  EXPECT_EQ(Reports().size(), 1);
  EXPECT_EQ(Goods(), ListedGoods("S-2002"));
}

}  // namespace
}  // namespace orvane::test
