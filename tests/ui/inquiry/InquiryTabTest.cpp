// The inquiry tab over the real managers against an in-process stand-in:
// platforms with their counts, buyers, a buyer's inquiries, the search.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <string>

#include "framework/core/Clock.h"
#include "framework/core/ManualClock.h"
#include "tests/ui/inquiry/InquiryTabHarness.h"
#include "ui/core/Timings.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

TEST_F(InquiryTab, ListsPlatformsWithCountsBuyersAndTheFirstBuyersInquiries) {
  Start(StandinServer::DemoUserId);
  SaveSample();
  Open();
  EXPECT_TRUE(FFrame->NoPlatform->isHidden());
  EXPECT_TRUE(FFrame->lbPlatform->item(0)->isHidden()) << "the library";
  EXPECT_EQ(Counts(), (QStringList{"1", "1"}));
  ASSERT_GE(PlatformRow("1"), 1);
  EXPECT_EQ(FFrame->lbPlatform->currentRow(), PlatformRow("1"));

  // Buyers named by their address; only Li has unread mail. The first is
  // chosen and its inquiries show, oldest first, the translated title where
  // there is one, unread ones bold; none chosen.
  EXPECT_EQ(Texts(FFrame->lbContacts, "contactemail"),
            (QStringList{"li@x.example", "lily@x.example"}));
  EXPECT_EQ(Texts(FFrame->lbContacts, "contactname"), (QStringList{"li", "lily"}));
  QLabel* liFlag = Element(FFrame->lbContacts, 0, "newflag");
  QLabel* lilyFlag = Element(FFrame->lbContacts, 1, "newflag");
  ASSERT_TRUE(lilyFlag && liFlag);
  EXPECT_FALSE(liFlag->isHidden());
  EXPECT_TRUE(lilyFlag->isHidden());
  EXPECT_EQ(FFrame->lbContacts->currentRow(), 0);
  EXPECT_EQ(FFrame->lbContacts->item(1)->data(Qt::AccessibleTextRole).toString(),
            "From:[Lily Chen <lily@x.example>] Subject:[Samples of cables] ");
  EXPECT_EQ(Texts(FFrame->lbMailDetail, "messagetitle"),
            (QStringList{"Quote for headphones", "第二个问题"}));
  EXPECT_EQ(Texts(FFrame->lbMailDetail, "time"), (QStringList{"AM 09:00", "AM 09:30"}));
  EXPECT_EQ(Texts(FFrame->lbMailDetail, "date"), (QStringList{"26-03-07", "26-03-07"}));
  EXPECT_TRUE(Element(FFrame->lbMailDetail, 0, "messagetitle")->font().bold());
  EXPECT_FALSE(Element(FFrame->lbMailDetail, 1, "messagetitle")->font().bold());
  EXPECT_EQ(FFrame->lbMailDetail->currentRow(), -1);
  // The header names the buyer's newest inquiry.
  EXPECT_FALSE(FFrame->layoutrighttop->isHidden());
  EXPECT_EQ(FFrame->Name->text(), "li");
  EXPECT_EQ(FFrame->Email->text(), "li@x.example");
  EXPECT_EQ(FFrame->lbData->text(), "2026-03-07");
  EXPECT_EQ(FFrame->lbTime->text(), "09:30 AM");

  // Another buyer, an afternoon inquiry.
  FFrame->lbContacts->setCurrentRow(1);
  EXPECT_EQ(Texts(FFrame->lbMailDetail, "messagetitle"), (QStringList{"Samples of cables"}));
  EXPECT_EQ(Texts(FFrame->lbMailDetail, "time"), (QStringList{"AM 10:00"}));

  // The other platform: its one message.
  FFrame->lbPlatform->setCurrentRow(PlatformRow("2"));
  EXPECT_EQ(Texts(FFrame->lbContacts, "contactemail"), (QStringList{"notice@platform.example"}));
  EXPECT_EQ(Texts(FFrame->lbMailDetail, "messagetitle"), (QStringList{"Platform notice"}));
}

TEST_F(InquiryTab, AUserWithoutAPlatformIsOfferedOne) {
  Start(StandinServer::NewbieUserId);
  const std::string rootUrl = FStandin->RootUrl();
  Open();
  EXPECT_FALSE(FFrame->NoPlatform->isHidden());
  EXPECT_TRUE(FFrame->lyClient->isHidden());
  EXPECT_TRUE(FFrame->LeftPanel->isHidden());
  EXPECT_EQ(FFrame->lbContacts->count(), 0);

  // The platform shop signs the user on, with the time in whole seconds.
  {
    vostra::TManualClock clock(vostra::TDateTime::FromUnixSeconds(1'700'000'000));
    vostra::TCurrentClockScope scope(clock);
    QTest::mouseClick(FFrame->btnBuyPlatForm, Qt::LeftButton);
    EXPECT_TRUE(WaitIdle());
    // Nothing of the engine may sleep on this clock once it is gone.
    Finish();
  }
  ASSERT_EQ(FOpener->Opened.size(), 1u);
  EXPECT_EQ(FOpener->Opened[0], rootUrl + "buy-platform?from=desktop&userID=10002&sessionKey=" +
                                    StandinServer::Token("10002_newbie1234_1700000000000"));
}

TEST_F(InquiryTab, ASearchFiltersBuyersAndInquiriesAndWaitsForTheLastKeystroke) {
  Start(StandinServer::DemoUserId);
  SaveSample();
  ui::TTimingsScope timings(&ui::TTimings::InquirySearchDelay, 1h);
  Open();
  const int before = FFrame->RefreshCount();
  const std::size_t requests = StoreRequests();

  // Typing reloads nothing while the delay runs; Enter reloads at once, once.
  QTest::keyClicks(FFrame->EditSearch, "quote");
  EXPECT_EQ(FFrame->RefreshCount(), before);
  QTest::keyClick(FFrame->EditSearch, Qt::Key_Return);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(FFrame->RefreshCount(), before + 1);
  EXPECT_EQ(StoreRequests(), requests + 1);
  EXPECT_EQ(Texts(FFrame->lbContacts, "contactemail"), (QStringList{"li@x.example"}));
  EXPECT_EQ(Texts(FFrame->lbMailDetail, "messagetitle"), (QStringList{"Quote for headphones"}));

  // The button searches too; an empty search lists all again.
  FFrame->EditSearch->clear();
  QTest::mouseClick(FFrame->BtnSearch, Qt::LeftButton);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(FFrame->RefreshCount(), before + 2);
  EXPECT_EQ(Texts(FFrame->lbContacts, "contactemail"),
            (QStringList{"li@x.example", "lily@x.example"}));
}

TEST_F(InquiryTab, TheSearchRunsOnItsOwnAfterTheDelay) {
  Start(StandinServer::DemoUserId);
  SaveSample();
  ui::TTimingsScope timings(&ui::TTimings::InquirySearchDelay, 0ms);
  Open();
  const int before = FFrame->RefreshCount();
  QTest::keyClicks(FFrame->EditSearch, "cables");
  ASSERT_TRUE(QTest::qWaitFor([&] { return FFrame->RefreshCount() > before; }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Texts(FFrame->lbContacts, "contactemail"), (QStringList{"lily@x.example"}));
}

}  // namespace
}  // namespace orvane::test
