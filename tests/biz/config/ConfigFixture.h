/*
 * Gives the configuration tests a business layer whose three server addresses all lead to one fake
 * HTTP server.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "biz/BusinessManager.h"
#include "biz/config/ConfigManager.h"
#include "framework/error/Error.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/biz/BizRoot.h"

namespace config_test {

// A null reference gives 0, so "no error" can be compared like any other code.
inline std::uint32_t CodeOf(const vostra::Ref<vostra::IError>& aError) {
  return aError ? aError->OError()->Code() : 0;
}

// The business root against a fake business server at "/".
class FakeServerTest : public ::testing::Test {
 protected:
  static orvane::test::BizRoot::Servers ServersOf(const orvane::test::FakeHttpServer& aServer) {
    return {aServer.BaseUrl() + "/", aServer.BaseUrl() + "/", aServer.BaseUrl() + "/"};
  }

  // The order matters: FRoot takes the address of a server that already exists, and the manager is
  // asked for after the root is built.
  orvane::test::FakeHttpServer FServer;
  orvane::test::BizRoot FRoot{ServersOf(FServer)};
  biz::TConfigManager* FConfig = biz::BizConfigManager();
};

}  // namespace config_test
