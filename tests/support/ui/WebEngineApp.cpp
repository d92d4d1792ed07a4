/*
 * Shares one application object among all tests of the fixture: the first SetUp makes it, later
 * ones find gApp set, and a global test environment deletes it at the end. The web module instance
 * and the presenter, in contrast, are set and cleared around each test.
 */
#include "tests/support/ui/WebEngineApp.h"

#include <QCoreApplication>
#include <QEvent>

#include "ui/OrvaneApplication.h"
#include "ui/kit/MessageBoxPresenter.h"
#include "ui/kit/WebModule.h"
#include "ui/web/MailWebProfile.h"
#include "ui/web/WebEngineModule.h"

namespace orvane::test {

namespace {

// Qt keeps references to these for the application's lifetime, so they cannot be locals of SetUp.
int gArgc = 1;
char gArg0[] = "orvane_test";
char* gArgv[] = {gArg0, nullptr};
ui::TOrvaneApplication* gApp = nullptr;

class WebEngineAppEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    if (!gApp) return;
    // Pending deletions run first, while the profile and the application still exist.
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
  if (!gApp) {
    // As the program does before its application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    gApp = new ui::TOrvaneApplication(gArgc, gArgv);
  }
  // The web code linked into the test program stands in for the module.
  ui::TWebModule::SetInstance(&ui::LinkedWebModule());
  FPresenter = std::make_shared<RecordingPresenter>();
  ui::SetMessageBoxPresenter(FPresenter);
}

void WebEngineAppTest::TearDown() {
  ui::TWebModule::SetInstance(nullptr);
  ui::SetMessageBoxPresenter(nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace orvane::test
