// The inquiry tab as the mail engine's observer: the progress panel that
// follows the mail thread's events, the lists that follow changes of
// inquiries, and the account that follows changes of the mail account.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "inquiry/account/AccountManager.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/observer/MailSendReciveObserver.h"
#include "tests/ui/inquiry/InquiryTabHarness.h"
#include "ui/inquiry/Progress.h"

namespace orvane::test {
namespace {

using inquiry::IMailSendReciveObserver;
using Events = std::function<void(IMailSendReciveObserver&)>;

class InquiryEvents : public InquiryTab {
 protected:
  // Hands every posted message to the frame now.
  void Deliver() { QCoreApplication::sendPostedEvents(FFrame->MsgSys(), 0); }

  // The bar as "value/maximum", "" when empty.
  std::string Bar() const {
    const QProgressBar* bar = FFrame->ProgressBar;
    if (bar->maximum() <= 1 && bar->value() == 0) return {};
    return std::to_string(bar->value()) + "/" + std::to_string(bar->maximum());
  }
  bool Overlay() const { return FFrame->UiProgress() && FFrame->UiProgress()->IsShown(); }
};

// What the panel shows after a sequence of events of one cycle.
struct PanelCase {
  const char* Name;
  Events Feed;
  bool PanelShown;
  QString Tile;
  QString TasksProgress;
  QString TaskMsg;
  std::string Bar;
  bool Overlay;
};

void BeginTask(IMailSendReciveObserver& aObserver) {
  aObserver.OnProcessBegin();
  aObserver.OnTaskBegin(7, "收取询盘");
}

TEST_F(InquiryEvents, TheProgressPanelFollowsACycle) {
  Start(StandinServer::DemoUserId);
  SaveSample();
  Open();
  const std::vector<PanelCase> cases = {
      {"cycle begins", [](auto& o) { o.OnProcessBegin(); }, true, "", "", "", "", false},
      {"task begins", BeginTask, true, "收取询盘", "", "", "", true},
      {"switch to the second of three",
       [](auto& o) {
         BeginTask(o);
         o.OnMailSwitch(7, 3, 2, 2);
       },
       true, "收取询盘", "共 3 个邮件，第 2 个邮件", "", "2/3", true},
      {"bytes",
       [](auto& o) {
         BeginTask(o);
         o.OnMailSwitch(7, 3, 2, 2);
         o.OnMailProgress(7, "", 2048, 1024);
       },
       true, "收取询盘", "共 3 个邮件，第 2 个邮件", "1.00 KB / 2.00 KB", "1024/2048", true},
      {"bytes unknown (-1) empty text and bar",
       [](auto& o) {
         BeginTask(o);
         o.OnMailProgress(7, "", 2048, 1024);
         o.OnMailProgress(7, "", 0, -1);
       },
       true, "收取询盘", "", "", "", true},
      {"the subject being sent",
       [](auto& o) {
         BeginTask(o);
         o.OnMailUpdateDesc(7, "Re: <b>Quote</b>");
       },
       true, "收取询盘", "当前邮件: Re: <b>Quote</b>", "", "", true},
      {"a subject line with its kind",
       [](auto& o) {
         BeginTask(o);
         o.OnTaskUpdateSubject(7, "Hello", "[询盘]");
       },
       true, "收取询盘", "当前邮件: Hello[询盘]", "", "", true},
      {"an activity names its caption",
       [](auto& o) {
         BeginTask(o);
         o.OnActivityBegin(7, "demo", nullptr);
         o.OnTaskUpdateInfo(7, "正在连接");
       },
       true, "demo", "正在连接", "", "", true},
      {"an error keeps the panel until the next cycle",
       [](auto& o) {
         BeginTask(o);
         o.OnMailSwitch(7, 3, 2, 2);
         o.OnTaskOccurError(7, "refused");
         o.OnTaskEnd(7);
         o.OnProcessEnd();
       },
       true, "有错误发生", "", "", "", false},
      {"an error outside a job counts too",
       [](auto& o) {
         o.OnProcessBegin();
         o.OnOccurError("offline");
         o.OnProcessEnd();
       },
       true, "有错误发生", "", "", "", false},
      {"a cycle without error hides the panel",
       [](auto& o) {
         BeginTask(o);
         o.OnMailSwitch(7, 1, 1, 2);
         o.OnTaskEnd(7);
         o.OnProcessEnd();
       },
       false, "", "", "", "", false},
      {"the next cycle clears an error",
       [](auto& o) {
         o.OnProcessBegin();
         o.OnOccurError("offline");
         o.OnProcessEnd();
         o.OnProcessBegin();
       },
       true, "", "", "", "", false},
  };
  const auto observer = FFrame->SendReceiveObserver();
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Feed(*observer);
    Deliver();
    EXPECT_EQ(!FFrame->lyProgress->isHidden(), c.PanelShown);
    EXPECT_EQ(FFrame->lbTile->text(), c.Tile);
    EXPECT_EQ(FFrame->lbTasksProgress->text(), c.TasksProgress);
    EXPECT_EQ(FFrame->lbTaskMsg->text(), c.TaskMsg);
    EXPECT_EQ(Bar(), c.Bar);
    EXPECT_EQ(Overlay(), c.Overlay);
    // Every case ends its cycle, so the next starts clean.
    observer->OnTaskEnd(7);
    observer->OnProcessEnd();
    Deliver();
  }
  // The task number sits in its hidden label; texts of the mail thread are
  // shown as they stand.
  BeginTask(*observer);
  Deliver();
  EXPECT_EQ(FFrame->lbTasks->text(), "任务：7");
  EXPECT_TRUE(FFrame->lbTasks->isHidden());
  ASSERT_TRUE(Overlay());
  EXPECT_EQ(FFrame->UiProgress()->Controls().Text->text(), "收取询盘……");
  EXPECT_EQ(FFrame->lbTasksProgress->textFormat(), Qt::PlainText);
  observer->OnTaskEnd(7);
  observer->OnProcessEnd();
  Deliver();
}

// The mail thread queues; one WM_SyncForStatusBarReceiveSendInquiry hands
// over everything queued so far, in order.
TEST_F(InquiryEvents, EventsOfAnotherThreadArriveInOrder) {
  Start(StandinServer::DemoUserId);
  SaveSample();
  Open();
  const auto observer = FFrame->SendReceiveObserver();
  std::thread mail([&] {
    BeginTask(*observer);
    for (int i = 1; i <= 50; ++i) observer->OnMailSwitch(7, 50, i, 2);
  });
  mail.join();
  Deliver();
  EXPECT_EQ(FFrame->lbTasksProgress->text(), "共 50 个邮件，第 50 个邮件");
  EXPECT_EQ(Bar(), "50/50");
  observer->OnTaskEnd(7);
  observer->OnProcessEnd();
  Deliver();
  EXPECT_FALSE(Overlay());
}

// The main window's dispatcher outlives the tab: what the tab posted finds
// no tab, and its observers, gone with it, post nothing more.
TEST_F(InquiryEvents, LateEventsAfterTheTabWentDoNothing) {
  Start(StandinServer::DemoUserId);
  ui::TMessageDispatcher dispatcher;
  auto window = std::make_unique<QWidget>();
  auto* frame = new ui::TFreInquiryInfo(window.get(), &dispatcher);
  const auto observer = frame->SendReceiveObserver();
  BeginTask(*observer);
  delete frame;
  QCoreApplication::sendPostedEvents(&dispatcher, 0);

  int posted = 0;
  dispatcher.Register<ui::TWindowMessageId::WM_SyncForStatusBarReceiveSendInquiry>(
      [&](const ui::TNoPayload&) { ++posted; });
  dispatcher.Register<ui::TWindowMessageId::WM_TAccountInquiryObserver_OnChanged>(
      [&](const ui::TInquiryPathPayload&) { ++posted; });
  observer->OnMailSwitch(7, 3, 1, 2);
  SaveSample();
  QCoreApplication::sendPostedEvents(&dispatcher, 0);
  EXPECT_EQ(posted, 0);
}

// The viewer marks an inquiry read: the platform's count, the buyer's mark
// and the title's weight follow.
TEST_F(InquiryEvents, AReadFlagUpdatesCountMarkAndWeight) {
  Start(StandinServer::DemoUserId);
  SaveSample();
  Open();
  ASSERT_EQ(Counts(), (QStringList{"1", "1"}));
  FFrame->lbMailDetail->setCurrentRow(0);
  QLabel* title = Element(FFrame->lbMailDetail, 0, "messagetitle");
  QLabel* flag = Element(FFrame->lbContacts, 0, "newflag");
  ASSERT_TRUE(title && flag);
  ASSERT_TRUE(title->font().bold());
  ASSERT_FALSE(flag->isHidden());

  inquiry::InquiryManager()->SaveInquiryReadedFlag(FFrame->InquiryPath(0).get(), true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !title->font().bold(); }));
  // Counted again on workers.
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Counts(), (QStringList{"", "1"}));
  EXPECT_TRUE(flag->isHidden());
  EXPECT_EQ(Texts(FFrame->lbContacts, "contactemail"),
            (QStringList{"li@x.example", "lily@x.example"}))
      << "the lists stay";
}

// Inquiries added or deleted elsewhere reach the lists.
TEST_F(InquiryEvents, AddedAndDeletedInquiriesReachTheLists) {
  Start(StandinServer::DemoUserId);
  SaveSample();
  Open();
  // A new buyer on the second platform: saved under the account, the
  // platforms are listed again.
  Save("2", "Ana <ana@y.example>", "Price list", false, 120);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Counts() == QStringList{"1", "2"}; }));
  ASSERT_TRUE(WaitIdle());

  // Lily's only inquiry goes: her buyer path changes, the buyers are listed
  // again and the first chosen.
  FFrame->lbContacts->setCurrentRow(1);
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(FFrame->lbMailDetail->count(), 1);
  inquiry::InquiryManager()->DeleteInquiry(FFrame->InquiryPath(0).get());
  ASSERT_TRUE(QTest::qWaitFor([&] { return FFrame->lbContacts->count() == 1; }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Texts(FFrame->lbContacts, "contactemail"), (QStringList{"li@x.example"}));
  EXPECT_EQ(FFrame->lbContacts->currentRow(), 0);
  EXPECT_EQ(Texts(FFrame->lbMailDetail, "messagetitle"),
            (QStringList{"Quote for headphones", "第二个问题"}));
}

// The binding wizard saves the mail account on a worker: the id becomes the
// configuration's user name at once, the account and the lists are read
// again on the main thread.
TEST_F(InquiryEvents, AnAccountSavedOnAWorkerRefreshesTheTabOnTheMainThread) {
  Start(StandinServer::DemoUserId);
  SaveSample();
  Open();
  inquiry::ConfigManager()->SetCloudUserName("someone@else.example");
  const int before = FFrame->RefreshCount();
  auto account = inquiry::AccountManager()->GetAccount(FPath.get());
  ASSERT_TRUE(account);
  std::thread wizard([&] { inquiry::AccountManager()->SaveAccount(account.get()); });
  wizard.join();
  EXPECT_EQ(inquiry::ConfigManager()->CloudUserName(), FPath->Last()->Id());
  EXPECT_EQ(FFrame->RefreshCount(), before) << "nothing of the screen ran on the worker";
  ASSERT_TRUE(QTest::qWaitFor([&] { return FFrame->RefreshCount() > before; }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(FFrame->Path()->Equals(FPath.get()));
  EXPECT_EQ(Counts(), (QStringList{"1", "1"}));
}

}  // namespace
}  // namespace orvane::test
