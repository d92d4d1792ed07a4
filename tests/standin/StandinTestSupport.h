#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Json.h"
#include "framework/error/Error.h"
#include "framework/server/JsonObj.h"
#include "framework/server/ServerAccess.h"
#include "tests/support/standin/StandinServer.h"
#include "tools/standin/StandinError.h"

namespace orvane::test {

using vostra::TJSONValue;

// Talks to a stand-in as the client does: form POSTs through TServerAccess.
class StandinClient {
 public:
  explicit StandinClient(const std::string& aBusinessUrl) { FAccess.SetActionUrl(aBusinessUrl); }

  // The reply object of an action; an empty object (and a failed test) when
  // there was none.
  TJSONValue Post(const std::string& aAction, const vostra::TFormParams& aParams) {
    vostra::Ref<vostra::IError> error;
    auto reply = FAccess.JsonHttpQuery(aAction, aParams, 20, &error);
    if (!reply) {
      ADD_FAILURE() << aAction << " gave no reply"
                    << (error ? ": " + error->OError()->ToString() : std::string());
      return TJSONValue::object();
    }
    return reply->Obj();
  }
  // The reply of an action that must succeed.
  TJSONValue Ok(const std::string& aAction, const vostra::TFormParams& aParams) {
    TJSONValue reply = Post(aAction, aParams);
    EXPECT_TRUE(vostra::TJsonObj::OptBoolean(reply, "result")) << aAction << ": " << reply.dump();
    return reply;
  }
  // The error code of an action that must be refused.
  std::string Refused(const std::string& aAction, const vostra::TFormParams& aParams) {
    TJSONValue reply = Post(aAction, aParams);
    EXPECT_FALSE(vostra::TJsonObj::OptBoolean(reply, "result")) << aAction << ": " << reply.dump();
    return vostra::TJsonObj::OptString(reply, "errCode");
  }

  vostra::TServerAccess& Access() { return FAccess; }

 private:
  vostra::TServerAccess FAccess;
};

// The body of a download, byte for byte.
inline std::string Bytes(const vostra::IHttpQueryResult& aResult) {
  return aResult && aResult->Stream() ? aResult->Stream()->str() : std::string();
}

// The texts of an array member.
inline std::vector<std::string> Texts(const TJSONValue& aJson, std::string_view aKey) {
  std::vector<std::string> out;
  vostra::TJsonObj::OptStringArray(aJson, aKey, [&](const std::string& s) { out.push_back(s); });
  return out;
}

// The values of one member of every element of an array member.
inline std::vector<std::string> Column(const TJSONValue& aJson, std::string_view aArray,
                                       std::string_view aMember) {
  std::vector<std::string> out;
  vostra::TJsonObj::OptObjectArray(aJson, aArray, [&](const vostra::TJSONObject& item) {
    out.push_back(vostra::TJsonObj::OptString(item, aMember));
  });
  return out;
}

// The demo account's id and token, as most requests carry them.
inline const std::string kDemoId = StandinServer::DemoUserId;
inline const std::string kLibrary = "DEFAULT_PLATFORM_001";
inline std::string DemoToken() { return StandinServer::Token(StandinServer::DemoPassword); }

}  // namespace orvane::test
