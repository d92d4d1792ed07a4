/*
 * Checks the log text of a TRcWorker, with and without a path and options, and what the option
 * objects do with the values given to them: one shares ownership of its path, the other cuts its
 * times to whole days.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/Types.h"
#include "inquiry/server/Pop3NoTranslateOpertionImpl.h"
#include "inquiry/server/RcWorker.h"
#include "inquiry/server/SendOneOpertionImpl.h"
#include "tests/mail/scheduler/SchedulerHarness.h"

using namespace inquiry;
using orvane::test::ItemPath;
using vostra::MakeRef;
using vostra::TDateTime;

namespace {

TEST(TRcWorker, TextForTheLog) {
  auto path = ItemPath("acc", "i");
  auto option = MakeRef<TSendOneOpertionImpl>(path.get());
  // A default TDateTime prints as 1899-12-30, the zero day of this date type.
  auto oneShot =
      MakeRef<TRcWorker>(7, TRcWorker::waSendOneInquiry, 0, TDateTime{}, path.get(), option.get());
  EXPECT_EQ(oneShot->ToString(),
            "Work{ ID: 7; 动作: waSendOneInquiry, 间隔: 0, 执行时间: 1899-12-30 00:00:00, "
            "执行状态: wrsNew, 资源路径: \\CloudAccount:acc\\Inquiry:i, 选项: 有 }");

  auto periodic = MakeRef<TRcWorker>(8, TRcWorker::waReceiveSend, 10,
                                     TDateTime::FromUnixSeconds(1'700'000'000), nullptr);
  periodic->SetRunState(TRcWorker::wrsNoToTime);
  EXPECT_EQ(periodic->ToString(),
            "Work{ ID: 8; 动作: waReceiveSend, 间隔: 10, 执行时间: 2023-11-14 22:13:20, "
            "执行状态: wrsNoToTime, 资源路径: nil, 选项:  }");
}

TEST(TRcWorker, OptionsKeepTheirPathAndWholeDays) {
  auto path = ItemPath("acc", "m");
  // The count is compared with this starting value, so the test does not depend on how many
  // references ItemPath leaves.
  const int retained = path->RetainCount();
  {
    auto option = MakeRef<TSendOneOpertionImpl>(path.get());
    EXPECT_EQ(option->MailResPath(), path.get());
    EXPECT_EQ(path->RetainCount(), retained + 1);
  }
  EXPECT_EQ(path->RetainCount(), retained);

  const TDateTime begin = TDateTime::FromUnixSeconds(1'700'000'000);  // 22:13:20
  // Two hours after 22:13:20 is 00:13:20 on the next day, so the cut gives two different
  // midnights.
  auto dates = MakeRef<TRcPop3NoTranslateOpertionImpl>(begin, TDateTime{begin.Ms + 2 * 3'600'000});
  EXPECT_EQ(dates->BeginDate().ToText(), "2023-11-14 00:00:00");
  EXPECT_EQ(dates->EndDate().ToText(), "2023-11-15 00:00:00");
}

}  // namespace
