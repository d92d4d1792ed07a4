// The file server and the update server.

#include <gtest/gtest.h>

#include <sstream>

#include "framework/server/HttpClient.h"
#include "framework/util/Digest.h"
#include "tests/standin/StandinTestSupport.h"

namespace orvane::test {
namespace {

std::string AllBytes() {
  std::string bytes;
  for (int round = 0; round < 4; ++round)
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

std::string Upload(StandinClient& aClient, const std::string& aName, const std::string& aBytes) {
  std::istringstream content(aBytes);
  vostra::Ref<vostra::IError> error;
  auto reply =
      aClient.Access().JsonUpload("fileAction!uploadFile.action", aName, content, 100, &error);
  if (!reply) {
    ADD_FAILURE() << "upload of " << aName << " failed";
    return {};
  }
  return vostra::TJsonObj::OptString(reply->Obj(), "fileID");
}

TEST(Files, AnUploadIsServedAtItsAddress) {
  StandinServer standin;
  StandinClient client(standin.BusinessUrl());
  const std::string bytes = AllBytes();
  const std::string picture = Upload(client, "aaa.png", bytes);
  ASSERT_TRUE(picture.starts_with(standin.RootUrl() + "files/")) << picture;
  vostra::THttpClient http;
  vostra::THttpResponse got = http.Get(picture);
  EXPECT_EQ(got.Status, 200);
  EXPECT_EQ(got.Body, bytes);
  EXPECT_EQ(got.Header("Content-Type"), "image/png");

  // A name from outside stays a name: no folders, and it travels encoded.
  const std::string odd = Upload(client, "../报价 单#1.txt", "quote");
  EXPECT_TRUE(odd.ends_with("/%E6%8A%A5%E4%BB%B7%20%E5%8D%95%231.txt")) << odd;
  EXPECT_EQ(http.Get(odd).Body, "quote");
}

TEST(Files, AnythingButAnUploadsAddressIs404) {
  StandinServer standin;
  StandinClient client(standin.BusinessUrl());
  const std::string address = Upload(client, "aaa.jpg", "jpeg");
  const std::string id = address.substr((standin.RootUrl() + "files/").size(), 36);
  vostra::THttpClient http;
  const std::string files = standin.RootUrl() + "files/";
  for (const std::string& path :
       {files + id, files + id + "/other.jpg",
        files + "00000000-0000-0000-0000-000000000000/aaa.jpg", files + id + "/%2E%2E%2Fseed.json",
        files + "..%2F..%2Fdata%2Fstandin%2Fseed.json",
        standin.UpdateUrl() + "Update/Install/..%2Fseed.json",
        standin.UpdateUrl() + "Update/Install/%2E%2E", standin.UpdateUrl() + "Update/Install/"})
    EXPECT_EQ(http.Get(path).Status, 404) << path;
}

TEST(Files, UploadsOver64MiBAre413) {
  StandinServer standin;
  vostra::THttpClient http;
  vostra::THttpFormPart part;
  part.Name = "file";
  part.FileName = "aaa.bin";
  part.Data.assign(64u * 1024u * 1024u + 1u, 'x');
  vostra::THttpResponse reply =
      http.PostMultipart(standin.BusinessUrl() + "fileAction!uploadFile.action", {part});
  EXPECT_EQ(reply.Status, 413) << reply.ErrorMessage;
  EXPECT_TRUE(standin.Server().Snapshot().Uploads.empty());
}

TEST(Updates, TheVersionListNamesTheDigestOfEachSetup) {
  StandinServer standin;
  StandinClient client(standin.BusinessUrl());
  vostra::Ref<vostra::IError> error;
  auto posted =
      client.Access().JsonHttpQueryByUrl(standin.UpdateUrl() + "Update/info.json", {}, 10, &error);
  ASSERT_TRUE(posted);
  const TJSONValue& list = posted->Obj()["VersionList"];
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0]["Version"], "v1.0.0 Build 100");
  for (const TJSONValue& entry : list) {
    auto setup = client.Access().Download(
        standin.UpdateUrl() + "Update/Install/" + entry["SetupUrl"].get<std::string>(), 100);
    ASSERT_TRUE(setup);
    EXPECT_EQ(entry["SetupSha256"],
              vostra::TDigest::HexOf(vostra::TDigestKind::Sha256, Bytes(setup)));
  }
}

TEST(Updates, TheRuleLibraryIsTheGivenFile) {
  TempDir folder;
  WriteFile(folder / "AppProfilesLibrary.Prof", std::string(70'000, 'R'));
  standin::TStandinOptions options;
  options.Port = 0;
  options.RuleLibrary = folder / "AppProfilesLibrary.Prof";
  standin::TStandin server(options);
  server.Start();
  vostra::THttpClient http;
  vostra::THttpResponse got = http.Get(server.UpdateUrl() + "Update/Config/RuleLibrary.Rule");
  EXPECT_EQ(got.Status, 200);
  EXPECT_EQ(got.Body, std::string(70'000, 'R'));
}

}  // namespace
}  // namespace orvane::test
