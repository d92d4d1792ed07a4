#include <QCoreApplication>

#include <thread>

#include "QtAppFixture.h"
#include "framework/rc/RcObject.h"
#include "ui/MessageDispatcher.h"

using orvane::test::QtAppTest;
using ui::TMessageDispatcher;
using ui::TWindowMessage;
using ui::TWindowMessageId;

namespace {

class Carried : public vostra::TRcObject {
 public:
  Carried() { ++Alive; }
  ~Carried() override { --Alive; }
  static inline int Alive = 0;
};

}  // namespace

TEST_F(QtAppTest, PostedMessagesReachTheirHandlerOnTheMainThreadAndOwnTheirPayload) {
  TMessageDispatcher dispatcher;
  std::vector<int> seen;
  std::thread::id handlerThread;
  dispatcher.Register(
      TWindowMessageId::WM_TAccountInquiryObserver_OnChanged, [&](const TWindowMessage& m) {
        handlerThread = std::this_thread::get_id();
        auto* payload = m.Payload<vostra::Ref<Carried>>();
        ASSERT_NE(payload, nullptr);
        EXPECT_EQ((*payload)->RetainCount(), 1);  // the message holds the only reference
        seen.push_back(static_cast<int>(m.Id()));
      });

  std::thread poster([&] {
    auto carried = vostra::MakeRef<Carried>();
    dispatcher.Post(
        TWindowMessage(TWindowMessageId::WM_TAccountInquiryObserver_OnChanged, carried));
    // No handler: dropped, and its payload with it.
    dispatcher.Post(TWindowMessage(TWindowMessageId::WM_ViewInquiry, vostra::MakeRef<Carried>()));
  });
  poster.join();
  EXPECT_EQ(Carried::Alive, 2);  // the poster's references are gone; the messages keep theirs

  QCoreApplication::processEvents();
  EXPECT_EQ(seen, std::vector<int>{2026});
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  EXPECT_EQ(Carried::Alive, 0);
}

TEST_F(QtAppTest, SendRunsTheHandlerAtOnceAndQueuedMessagesDieWithTheDispatcher) {
  auto dispatcher = std::make_unique<TMessageDispatcher>();
  int handled = 0;
  dispatcher->Register(TWindowMessageId::WM_InitInquiryAccount, [&](const TWindowMessage& m) {
    EXPECT_EQ(static_cast<int>(m.Id()), 3754);
    ++handled;
  });
  EXPECT_TRUE(dispatcher->Send(TWindowMessage(TWindowMessageId::WM_InitInquiryAccount)));
  EXPECT_EQ(handled, 1);
  EXPECT_FALSE(dispatcher->Send(TWindowMessage(TWindowMessageId::WM_ReplyInquiry)));

  dispatcher->Post(
      TWindowMessage(TWindowMessageId::WM_InitInquiryAccount, vostra::MakeRef<Carried>()));
  EXPECT_EQ(Carried::Alive, 1);
  dispatcher.reset();
  EXPECT_EQ(Carried::Alive, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(handled, 1);
}
