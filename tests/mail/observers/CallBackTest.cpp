/*
 * Checks that the send and receive callbacks hold a counted reference to their resource path and
 * refuse a null one, both through Create and through the autorelease variant.
 */
#include <gtest/gtest.h>

#include "framework/rc/AutoReleasePool.h"
#include "inquiry/Texts.h"
#include "inquiry/observer/RecevieCallBack.h"
#include "inquiry/observer/SendCallBack.h"
#include "inquiry/res/ResPath.h"
#include "tests/support/Raised.h"

using namespace inquiry;
using orvane::test::RaisedText;

TEST(MailCallBacks, RetainTheirPathAndRefuseNil) {
  auto path = TRcResPath::Create({TRcResId::Create(rtCloudAccount, "acc")});
  {
    // The inner block ends the callback's life, so the count goes from 2 back to 1.
    auto send = TRcSendCallBack::Create(path.get());
    EXPECT_EQ(send->ResPath(), path.get());
    EXPECT_EQ(path->RetainCount(), 2);
  }
  EXPECT_EQ(path->RetainCount(), 1);
  EXPECT_EQ(RaisedText([] { TRcSendCallBack::Create(nullptr); }), kTextPathNil);
  EXPECT_EQ(RaisedText([] { TRcRecevieCallBack::Create(nullptr); }), kTextPathNil);
  vostra::TRetainCountObjectAutoReleasePool pool;
  EXPECT_EQ(TRcRecevieCallBack::CreateAndAutoRelease(path.get())->ResPath(), path.get());
  EXPECT_EQ(RaisedText([] { TRcRecevieCallBack::CreateAndAutoRelease(nullptr); }), kTextPathNil);
  // The refused null call left nothing in the pool.
  EXPECT_EQ(pool.Count(), 1u);
  pool.End();
}
