// The inquiry tab's "查看" against the stand-in with the real mail engine
// and viewer: a platform message opens at once, a mail not stored yet is
// received first, and only the receive of that very inquiry opens it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/server/ServerDriver.h"
#include "tests/support/ui/WebEngineApp.h"
#include "tests/ui/inquiry/InquiryTabHarness.h"
#include "ui/core/Progress.h"
#include "ui/core/Timings.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/mail/MailWriter.h"
#include "ui/mail/ViewInquiry.h"
#include "ui/mail/WriteInquiry.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using inquiry::InquiryManager;
using inquiry::TRcResPath;
using ui::TFrmViewInquiry;
using vostra::Ref;

constexpr const char* kMailFiles = "mail/";

class InquiryFlow : public WebEngineAppTest, protected InquiryTabHarness {
 protected:
  void SetUp() override {
    WebEngineAppTest::SetUp();
    ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
    Start(StandinServer::DemoUserId, {.SeedText = InquiryTabSeed()});
    Open();
    // The inquiries of both stores, as "收取" lists them; no mail is stored.
    QTest::mouseClick(FFrame->ReciveMail, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return InquiryOf("INQ-1006") != nullptr; }, 20000));
    Settle();
  }
  // The receive's cycle is over and the tab has heard all of it.
  void Settle() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return FFrame->lyProgress->isHidden(); }, 20000));
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(WaitIdle());
  }
  void TearDown() override {
    const auto viewers = TFrmViewInquiry::OpenViewers();
    for (auto* viewer : viewers) delete viewer;
    const auto writers = ui::TFrmMailWriter::OpenWindows();
    for (auto* writer : writers) delete writer;
    Finish();
    ui::TProgressQueue::SetMainThreadPoster(nullptr);
    WebEngineAppTest::TearDown();
  }

  // Chooses the store, the buyer and the row of the received inquiry aCloudId.
  void Choose(const std::string& aCloudId) {
    const Ref<TRcResPath> path = InquiryOf(aCloudId);
    ASSERT_TRUE(path) << aCloudId;
    const auto record = InquiryManager()->GetInquiry(path.get());
    FFrame->lbPlatform->setCurrentRow(PlatformRow(record->PlatformType()));
    ASSERT_TRUE(WaitIdle()) << "the buyers are read on a worker";
    // A buyer row stands for one buyer text: the seed's Maria writes with
    // and without her name.
    for (int buyer = 0; buyer < FFrame->lbContacts->count(); ++buyer) {
      const auto newest = InquiryManager()->GetInquiry(FFrame->ContactPath(buyer).get());
      if (newest && newest->Buyer() == record->Buyer()) FFrame->lbContacts->setCurrentRow(buyer);
    }
    ASSERT_TRUE(WaitIdle());
    const int row = InquiryRow(aCloudId);
    ASSERT_GE(row, 0) << aCloudId;
    FFrame->lbMailDetail->setCurrentRow(row);
  }
  void View(const std::string& aCloudId) {
    Choose(aCloudId);
    QTest::mouseClick(FFrame->ViewMail, Qt::LeftButton);
  }
  static std::vector<std::string> ViewedIds() {
    std::vector<std::string> ids;
    for (auto* viewer : TFrmViewInquiry::OpenViewers())
      ids.push_back(viewer->InquiryResPath()->Last()->Id());
    return ids;
  }
  std::string IdOf(const std::string& aCloudId) const { return InquiryOf(aCloudId)->Last()->Id(); }
  bool Stored(const std::string& aCloudId) const {
    return bool(InquiryManager()->LoadMailComplex(InquiryOf(aCloudId).get()));
  }
  // A store's notice, which has no mail, from a sender the buyer list shows.
  void SaveNotice() {
    auto record = inquiry::TInquiryManager::CreateInquiry();
    record->SetMessageType(2);
    record->SetMessageCategory(1);
    record->SetCloudMessageId("NOTICE-1");
    record->SetPlatformType("2");
    record->SetBuyer("notice@platform.example");
    record->SetMessageTitle("Store notice");
    record->SetSrcContent("<p>Your store passed its review.</p>");
    record->SetSeenFlag(false);
    InquiryManager()->SaveInquiry(FPath.get(), record.get());
    Settle();
  }
  std::size_t MailRequests() { return FStandin->Server().RequestsOf(kMailFiles).size(); }

  ui::TTimingsScope FTimings{&ui::TTimings::WmInitDelay, 0ms};
};

TEST_F(InquiryFlow, APlatformMessageOpensAtOnceAMailAfterItsReceive) {
  // The notice has no mail: a double click shows it, nothing is fetched.
  SaveNotice();
  const std::size_t before = MailRequests();
  Choose("NOTICE-1");
  // A user's double click: press and release, then the second press.
  auto* list = FFrame->lbMailDetail;
  const QPoint at = list->visualItemRect(list->currentItem()).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(WaitIdle()) << "the record is read on a worker";
  EXPECT_EQ(ViewedIds(), std::vector<std::string>{IdOf("NOTICE-1")});
  EXPECT_EQ(MailRequests(), before);

  // A mail not stored yet: received first, shown once stored.
  View("INQ-1001");
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return FFrame->ActionAfterReceive(InquiryOf("INQ-1001").get()) == ui::TFreInquiryInfo::acView ||
           TFrmViewInquiry::OpenViewers().size() == 2;
  }));
  ASSERT_TRUE(QTest::qWaitFor([] { return TFrmViewInquiry::OpenViewers().size() == 2; }, 20000));
  EXPECT_EQ(ViewedIds().back(), IdOf("INQ-1001"));
  EXPECT_TRUE(Stored("INQ-1001"));
  EXPECT_EQ(FFrame->ActionAfterReceive(InquiryOf("INQ-1001").get()), ui::TFreInquiryInfo::acNone);
}

TEST_F(InquiryFlow, OnlyTheReceiveOfTheViewedInquiryOpensIt) {
  // Another inquiry's receive is under way when "查看" asks for INQ-1001.
  standin::TStandin& standin = FStandin->Server();
  standin.HoldNext(kMailFiles, 1);
  inquiry::ServerDriver()->PriorityReceiveOneInquiry(InquiryOf("INQ-1005").get());
  ASSERT_TRUE(standin.WaitHeld(kMailFiles, 1, 20s));
  View("INQ-1001");
  standin.Release(kMailFiles);
  ASSERT_TRUE(QTest::qWaitFor([] { return !TFrmViewInquiry::OpenViewers().empty(); }, 20000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Stored("INQ-1005"); }));
  EXPECT_TRUE(WaitIdle());
  EXPECT_EQ(ViewedIds(), std::vector<std::string>{IdOf("INQ-1001")});
}

TEST_F(InquiryFlow, AFailedReceiveOpensNothingNorDoesAnothersLaterSuccess) {
  standin::TStandin& standin = FStandin->Server();
  standin.DropNext(kMailFiles, 1);
  View("INQ-1001");
  // Asked for once the store said the mail is not there.
  ASSERT_TRUE(WaitIdle());
  // The cycle that ran the receive ended without it: the view is given up.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return FFrame->ActionAfterReceive(InquiryOf("INQ-1001").get()) ==
               ui::TFreInquiryInfo::acNone;
      },
      20000));
  EXPECT_FALSE(Stored("INQ-1001"));
  inquiry::ServerDriver()->PriorityReceiveOneInquiry(InquiryOf("INQ-1005").get());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Stored("INQ-1005"); }, 20000));
  EXPECT_TRUE(WaitIdle());
  QCoreApplication::processEvents();
  EXPECT_TRUE(TFrmViewInquiry::OpenViewers().empty());
}

TEST_F(InquiryFlow, WritingOpensANewMailOfTheAccount) {
  FFrame->WriteMailClick();
  const auto& open = ui::TFrmMailWriter::OpenWindows();
  ASSERT_EQ(open.size(), 1u);
  auto* editor = qobject_cast<ui::TFrmWriteInquiry*>(open.front());
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->ResPath()->Equals(FPath.get()));
  EXPECT_FALSE(editor->OriginalInquiryResPath());
}

}  // namespace
}  // namespace orvane::test
