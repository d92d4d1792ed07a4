#include <gtest/gtest.h>

#include "framework/error/Error.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/UiManager.h"
#include "ui/kit/GoodError.h"
#include "ui/kit/Refresh.h"
#include "ui/kit/UiUtils.h"

namespace orvane::test {
namespace {

using ui::TUiManager;

// While the UI manager runs, a list refresh's error goes to the error box in
// the screens' level of detail; before and after, refreshes fall back to
// their own box.
TEST_F(QtAppTest, UiManagerShowsRefreshErrorsWhileItRuns) {
  auto& factory = TUiManager::SingletonFactory();
  factory.Build();
  factory.Init();
  EXPECT_TRUE(TUiManager::IsUiAlive());
  auto error = vostra::TError::Make(vostra::ecOtherError, "the server went away");
  const std::string shown = ui::TUiUtils::GoodStringOfError(error, ui::elStreamline);
  ASSERT_NE(shown, ui::TUiUtils::GoodStringOfError(error, ui::elDetails));

  ASSERT_TRUE(ui::ShowErrorHook());
  ui::ShowErrorHook()(error);
  ASSERT_EQ(FPresenter->Requests.size(), 1u);
  EXPECT_EQ(FPresenter->Requests[0].Type, ui::mtError);
  EXPECT_EQ(FPresenter->Requests[0].Text, shown);

  factory.Uninit();
  factory.Release();
  EXPECT_FALSE(TUiManager::IsUiAlive());
  EXPECT_FALSE(ui::ShowErrorHook());
}

}  // namespace
}  // namespace orvane::test
