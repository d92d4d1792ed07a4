#include "tests/support/ui/WebEngineApp.h"

#include <QCoreApplication>
#include <QEvent>

#include "ui/OrvaneApplication.h"
#include "ui/kit/MessageBoxPresenter.h"
#include "ui/mail/MailWebProfile.h"

namespace orvane::test {

namespace {

int gArgc = 1;
char gArg0[] = "orvane_test";
char* gArgv[] = {gArg0, nullptr};
ui::TOrvaneApplication* gApp = nullptr;

class WebEngineAppEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    if (!gApp) return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::ReleaseMailWebProfile();
    delete gApp;
    gApp = nullptr;
  }
};

[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new WebEngineAppEnvironment);

}  // namespace

void WebEngineAppTest::SetUp() {
  if (!gApp) gApp = new ui::TOrvaneApplication(gArgc, gArgv);
  FPresenter = std::make_shared<RecordingPresenter>();
  ui::SetMessageBoxPresenter(FPresenter);
}

void WebEngineAppTest::TearDown() {
  ui::SetMessageBoxPresenter(nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace orvane::test
