// The inquiry tab over the real managers against an in-process stand-in:
// platforms with their counts, buyers, a buyer's inquiries, the search.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <memory>
#include <string>

#include "framework/core/Clock.h"
#include "framework/core/ManualClock.h"
#include "tests/support/ui/HeldPoster.h"
#include "tests/ui/inquiry/InquiryTabHarness.h"
#include "ui/core/Progress.h"
#include "ui/core/Timings.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/kit/adapter/ShownRows.h"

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

  // Another buyer, an afternoon inquiry, read on a worker.
  FFrame->lbContacts->setCurrentRow(1);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Texts(FFrame->lbMailDetail, "messagetitle"), (QStringList{"Samples of cables"}));
  EXPECT_EQ(Texts(FFrame->lbMailDetail, "time"), (QStringList{"AM 10:00"}));

  // The other platform: its one message.
  FFrame->lbPlatform->setCurrentRow(PlatformRow("2"));
  ASSERT_TRUE(WaitIdle());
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

// The answers of two searches come back in the reverse order of their
// requests: the older one falls away, as does the older of two choices of a
// platform.
TEST_F(InquiryTab, ANewerSearchOrChoiceDropsTheOlderOnesResult) {
  Start(StandinServer::DemoUserId);
  SaveSample();
  ui::TTimingsScope timings(&ui::TTimings::InquirySearchDelay, 1h);
  Open();

  auto poster = std::make_shared<THeldPoster>();
  ui::TProgressQueue::SetMainThreadPoster(poster);
  FFrame->EditSearch->setText("quote");
  FFrame->BtnSearchClick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return poster->Held() == 1; }));
  FFrame->EditSearch->setText("cables");
  FFrame->BtnSearchClick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return poster->Held() == 2; }));
  poster->ReleaseNewestFirst();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Texts(FFrame->lbContacts, "contactemail"), (QStringList{"lily@x.example"}));
  EXPECT_EQ(Texts(FFrame->lbMailDetail, "messagetitle"), (QStringList{"Samples of cables"}));

  // Platform 2, then platform 1: the buyers of 1 show.
  FFrame->EditSearch->clear();
  FFrame->BtnSearchClick();
  ASSERT_TRUE(WaitIdle());
  poster = std::make_shared<THeldPoster>();
  ui::TProgressQueue::SetMainThreadPoster(poster);
  FFrame->lbPlatform->setCurrentRow(PlatformRow("2"));
  FFrame->lbPlatform->setCurrentRow(PlatformRow("1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return poster->Held() == 2; }));
  poster->ReleaseNewestFirst();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Texts(FFrame->lbContacts, "contactemail"),
            (QStringList{"li@x.example", "lily@x.example"}));
  ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
}

// A platform of a thousand buyers: every buyer is listed, widgets are made
// only for the rows near the view, and the chosen buyer keeps its row and
// its highlight wherever the list scrolls.
TEST_F(InquiryTab, AThousandBuyersMakeOnlyTheRowsInViewAndTheChosenOneStays) {
  Start(StandinServer::DemoUserId);
  SaveMany("1", 1000, 2);
  Open();
  QListWidget* buyers = FFrame->lbContacts;
  ui::TShownRows* shown = ui::TShownRows::Of(buyers);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown->IsFilling(); }));
  ASSERT_EQ(buyers->count(), 1000);
  EXPECT_LE(shown->MadeCount(), 15);
  EXPECT_EQ(buyers->currentRow(), 0);
  EXPECT_EQ(FFrame->lbMailDetail->count(), 2) << "the first buyer's inquiries";
  const QColor selected = QColor::fromRgba(ui::TFreInquiryInfo::kColorSelected);
  const auto colourOf = [&](int aRow) {
    QLabel* email = Element(buyers, aRow, "contactemail");
    return email ? email->palette().color(QPalette::WindowText) : QColor();
  };
  EXPECT_EQ(colourOf(0), selected);

  // The buyers stand in the order of their addresses.
  buyers->scrollToBottom();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(Element(buyers, 999, "contactemail"));
  EXPECT_EQ(Element(buyers, 999, "contactemail")->text(), "buyer0999@many.example");
  EXPECT_FALSE(Element(buyers, 1, "contactemail")) << "far rows let go of their widgets";
  EXPECT_EQ(colourOf(0), selected) << "the chosen row keeps its own";
  EXPECT_LE(shown->MadeCount(), 16);

  buyers->scrollToTop();
  ASSERT_TRUE(Element(buyers, 1, "contactemail"));
  EXPECT_EQ(Element(buyers, 1, "contactemail")->text(), "buyer0001@many.example");
  EXPECT_NE(colourOf(1), selected);
  EXPECT_EQ(colourOf(0), selected);
  EXPECT_EQ(buyers->currentRow(), 0);
}

}  // namespace
}  // namespace orvane::test
