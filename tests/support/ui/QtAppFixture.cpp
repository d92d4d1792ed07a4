#include "tests/support/ui/QtAppFixture.h"

namespace orvane::test {

int RecordingPresenter::Show(const ui::TMessageBoxRequest& aRequest) {
  Requests.push_back(aRequest);
  if (Answers.empty()) return ui::mrCancel;
  int answer = Answers.front();
  Answers.erase(Answers.begin());
  return answer;
}

void QtAppTest::SetUp() {
  FApp = std::make_unique<ui::TOrvaneApplication>(FArgc, FArgv);
  FPresenter = std::make_shared<RecordingPresenter>();
  ui::SetMessageBoxPresenter(FPresenter);
}

void QtAppTest::TearDown() {
  ui::SetMessageBoxPresenter(nullptr);
  FApp.reset();
}

}  // namespace orvane::test
