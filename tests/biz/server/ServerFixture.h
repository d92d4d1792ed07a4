#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "biz/Error.h"
#include "biz/server/AccountServerInterface.h"
#include "biz/server/AssistantServerInterface.h"
#include "biz/server/ConfigServerInterface.h"
#include "biz/server/CustomerServerInterface.h"
#include "biz/server/FileServerInterface.h"
#include "biz/server/PlatformServerInterface.h"
#include "biz/server/ProductServerInterface.h"
#include "tests/support/FakeHttpServer.h"

namespace server_test {

using TFields = std::vector<std::pair<std::string, std::string>>;

inline std::uint32_t CodeOf(const vostra::Ref<vostra::IError>& aError) {
  return aError ? aError->OError()->Code() : 0;
}

// The server's code text of a refusal; "(none)" for other errors or none.
inline std::string ActionErrCodeOf(const vostra::Ref<vostra::IError>& aError) {
  biz::IBizError bizError = biz::TBizError::From(aError);
  return bizError ? bizError->ActionErrCode() : "(none)";
}

// The seven interfaces against one fake server: the business actions under
// "/Parvex/", the file server under "/files/".
class ServerInterfaceTest : public ::testing::Test {
 protected:
  ServerInterfaceTest() {
    const std::string base = FServer.Url("/Parvex");
    FAccount.SetActionUrl(base);
    FPlatform.SetActionUrl(base);
    FProduct.SetActionUrl(base);
    FCustomer.SetActionUrl(base);
    FAssistant.SetActionUrl(base);
    FConfig.SetActionUrl(base);
    FFile.SetActionUrl(FServer.Url("/files"));
  }

  static std::string Path(const std::string& aAction) { return "/Parvex/" + aAction; }
  // Every request to the action gets this JSON reply.
  void Reply(const std::string& aAction, std::string aJson) {
    FServer.On(Path(aAction), orvane::test::FakeReply::Json(std::move(aJson)));
  }
  // The decoded fields of the one request made to the action.
  TFields FieldsOf(const std::string& aAction) {
    auto requests = FServer.Requests(Path(aAction));
    EXPECT_EQ(requests.size(), 1u) << aAction;
    return requests.empty() ? TFields{} : requests.front().Form;
  }

  orvane::test::FakeHttpServer FServer;
  biz::TAccountServerInterface FAccount;
  biz::TPlatformServerInterface FPlatform;
  biz::TProductServerInterface FProduct;
  biz::TCustomerServerInterface FCustomer;
  biz::TAssistantServerInterface FAssistant;
  biz::TConfigServerInterface FConfig;
  biz::TFileServerInterface FFile;
};

}  // namespace server_test
