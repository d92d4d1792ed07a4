#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/ui/QtAppFixture.h"

namespace orvane::test {

// The fixture of tests that show pages of the browser engine. The engine
// cannot start again in a process whose application object went, so one
// application lives for the whole test program (made by the first such
// test); the mail pages' profile and the application go after the last test.
// Each test gets a recording presenter in place of the message boxes, and
// the web code linked into the test program in place of the web module.
class WebEngineAppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::shared_ptr<RecordingPresenter> FPresenter;
};

}  // namespace orvane::test
