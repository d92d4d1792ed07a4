/*
 * Checks the typed window-message dispatcher twice over: compile-time assertions pin which payload
 * each message number accepts, then two tests run posting, sending and teardown. Post leaves a
 * message queued until events are processed, while Send runs the handler before returning and
 * reports whether there was one. Payload ownership is followed through the reference count of a
 * path the test also holds.
 */
#include <QCoreApplication>

#include <string>
#include <thread>
#include <vector>

#include "inquiry/res/ResPath.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/MessageDispatcher.h"

using orvane::test::QtAppTest;
using ui::TInquiryPathPayload;
using ui::TMessageDispatcher;
using ui::TNoPayload;
using ui::TRetrySendPayload;
using ui::TWindowMessageId;

namespace {

// Each number takes its own payload type and nothing else, when posting and
// when handling.
template <TWindowMessageId Id, class P>
concept CanPost = requires(TMessageDispatcher& d, P p) { d.Post<Id>(std::move(p)); };
// A refused type must fail in the signature of Register or Post; an error inside their bodies
// would break the build instead of making the concept false.
template <TWindowMessageId Id, class H>
concept CanRegister = requires(TMessageDispatcher& d, H h) { d.Register<Id>(h); };

constexpr auto kView = TWindowMessageId::WM_ViewInquiry;
constexpr auto kRetry = TWindowMessageId::WM_ReTrySendInquiry;
constexpr auto kInit = TWindowMessageId::WM_InitInquiryAccount;

static_assert(CanPost<kView, TInquiryPathPayload>);
static_assert(!CanPost<kView, std::string>);
static_assert(!CanPost<kView, TRetrySendPayload>);
static_assert(CanPost<kRetry, TRetrySendPayload>);
static_assert(!CanPost<kRetry, TInquiryPathPayload>);
static_assert(!CanPost<kInit, TInquiryPathPayload>);
static_assert(CanRegister<kView, void (*)(const TInquiryPathPayload&)>);
static_assert(!CanRegister<kView, void (*)(const TRetrySendPayload&)>);
static_assert(!CanRegister<kRetry, void (*)(const std::string&)>);
static_assert(CanRegister<kInit, void (*)(const TNoPayload&)>);

vostra::Ref<inquiry::TRcResPath> NewPath() { return inquiry::TRcResPath::Create({}); }

}  // namespace

TEST_F(QtAppTest, PostedMessagesReachTheirHandlerOnTheMainThreadAndOwnTheirPayload) {
  TMessageDispatcher dispatcher;
  std::vector<int> seen;
  std::thread::id handlerThread;
  auto kept = NewPath();  // the test's own reference, to watch the message's
  dispatcher.Register<TWindowMessageId::WM_TAccountInquiryObserver_OnChanged>(
      [&](const TInquiryPathPayload& aPath) {
        handlerThread = std::this_thread::get_id();
        EXPECT_EQ(aPath, kept);
        seen.push_back(2026);
      });
  dispatcher.Register<kRetry>([&](const TRetrySendPayload& aFailure) {
    EXPECT_EQ(aFailure.ErrorText, "550 mailbox unavailable");
    EXPECT_EQ(aFailure.Path, kept);
    seen.push_back(2031);
  });

  std::thread poster([&] {
    dispatcher.Post<TWindowMessageId::WM_TAccountInquiryObserver_OnChanged>(kept);
    dispatcher.Post<kRetry>({"550 mailbox unavailable", kept});
    // No handler: dropped, and its payload with it.
    dispatcher.Post<kView>(kept);
  });
  // Joining first makes sure all three posts are queued before the count is read: 1 for kept plus
  // 3 gives 4.
  poster.join();
  EXPECT_EQ(kept->RetainCount(), 4);  // three queued messages hold one each

  // Pumping events here runs the two handlers in posting order and lets go of all three payloads,
  // so the count falls from 4 to 1.
  QCoreApplication::processEvents();
  EXPECT_EQ(seen, (std::vector<int>{2026, 2031}));
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  EXPECT_EQ(kept->RetainCount(), 1);
}

TEST_F(QtAppTest, SendRunsTheHandlerAtOnceAndQueuedMessagesDieWithTheDispatcher) {
  auto dispatcher = std::make_unique<TMessageDispatcher>();
  int handled = 0;
  dispatcher->Register<kInit>([&](const TNoPayload&) { ++handled; });
  EXPECT_TRUE(dispatcher->Send<kInit>());
  EXPECT_EQ(handled, 1);
  EXPECT_FALSE(dispatcher->Send<TWindowMessageId::WM_ReplyInquiry>(NewPath()));
  dispatcher->Unregister(kInit);
  EXPECT_FALSE(dispatcher->IsRegistered(kInit));
  EXPECT_FALSE(dispatcher->Send<kInit>());

  auto kept = NewPath();
  dispatcher->Register<kView>([&](const TInquiryPathPayload&) { ++handled; });
  dispatcher->Post<kView>(kept);
  EXPECT_EQ(kept->RetainCount(), 2);
  // The message is still queued here. Destroying the dispatcher must free its payload (2 back to
  // 1), and the event pass below must not reach the handler, so handled stays at the 1 left by
  // Send.
  dispatcher.reset();
  EXPECT_EQ(kept->RetainCount(), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(handled, 1);
}
