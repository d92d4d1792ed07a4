/*
 * Gives each test a fresh application whose message boxes are recorded and answered from a list
 * instead of shown.
 */
#include "tests/support/ui/QtAppFixture.h"

#include "ui/kit/Skin.h"

namespace orvane::test {

int RecordingPresenter::Show(const ui::TMessageBoxRequest& aRequest) {
  Requests.push_back(aRequest);
  // Answers are used up from the front: with one answer listed, the second box gets mrCancel.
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

void QtAppTest::InstallSkin(const std::filesystem::path& aProgramFolder) {
  namespace fs = std::filesystem;
  const fs::path skin = aProgramFolder / "Skin";
  fs::create_directories(skin);
  // Only files directly in Skin are copied; the language folders below it are skipped.
  for (const auto& entry : fs::directory_iterator(fs::path(ORVANE_SOURCE_DIR) / "Skin"))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), skin / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
  ui::TSkin::LoadStyleSheet(*FApp);
}

}  // namespace orvane::test
