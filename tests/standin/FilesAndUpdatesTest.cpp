// The file server and the update server.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "framework/server/HttpClient.h"
#include "framework/util/Digest.h"
#include "tests/standin/StandinTestSupport.h"

namespace orvane::test {
namespace {

// Gives 4 x 256 = 1024 bytes with each byte value in them, zero and line breaks included, so a
// transfer that treats the content as text would show.
std::string AllBytes() {
  std::string bytes;
  for (int round = 0; round < 4; ++round)
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// Returns the fileID of the reply, which the tests use as the full address of the upload. A failed
// upload is recorded without ending the test, and the caller goes on with an empty string.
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
  // The leading "../" is gone and the rest is percent-encoded: the space as %20 and the "#" as
  // %23, which left bare would start a fragment and cut the name short.
  EXPECT_TRUE(odd.ends_with("/%E6%8A%A5%E4%BB%B7%20%E5%8D%95%231.txt")) << odd;
  EXPECT_EQ(http.Get(odd).Body, "quote");
}

TEST(Files, AnythingButAnUploadsAddressIs404) {
  StandinServer standin;
  StandinClient client(standin.BusinessUrl());
  const std::string address = Upload(client, "aaa.jpg", "jpeg");
  // An address is the root, "files/", an id of 36 characters, a slash and the name. This cuts out
  // the id alone, so that the cases below can combine it with wrong endings.
  const std::string id = address.substr((standin.RootUrl() + "files/").size(), 36);
  vostra::THttpClient http;
  const std::string files = standin.RootUrl() + "files/";
  // The cases run from an id without a name, through a wrong name and an unknown id, to encoded
  // climbs out of the folder. %2F is no separator in the URL itself, so those show what the server
  // does with the name once it is decoded.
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
  // One byte more than 64 MiB, that is 67,108,865 bytes, so the refusal is tested right at the
  // edge.
  part.Data.assign(64u * 1024u * 1024u + 1u, 'x');
  vostra::THttpResponse reply =
      http.PostMultipart(standin.BusinessUrl() + "fileAction!uploadFile.action", {part});
  EXPECT_EQ(reply.Status, 413) << reply.ErrorMessage;
  EXPECT_TRUE(standin.Server().Snapshot().Uploads.empty());
}

// A piece of a body: its text, or as many "x" as Fill says.
struct BodyPiece {
  std::string Text;
  std::size_t Fill = 0;
};

// Posts a body with the transfer coding that declares no length, made piece
// by piece as it goes out; the status of the reply, 0 when none came.
int PostChunked(int aPort, const std::string& aPath, const std::string& aContentType,
                std::vector<BodyPiece> aBody) {
  httplib::Client client("127.0.0.1", aPort);
  client.set_write_timeout(60, 0);
  client.set_read_timeout(60, 0);
  // The client calls the provider below again and again, and each call writes at most one block.
  // These two remember where the last call stopped; capturing them by reference works because Post
  // returns only when the exchange is over.
  std::size_t piece = 0;
  std::size_t offset = 0;
  const std::string block(64 * 1024, 'x');
  auto result = client.Post(
      aPath,
      [&](std::size_t, httplib::DataSink& aSink) {
        if (piece == aBody.size()) {
          aSink.done();
          return true;
        }
        const BodyPiece& current = aBody[piece];
        // A Fill of 0 marks a text piece, so Text is ignored in a piece that has both. Stepping on
        // before the write is fine, because current still refers to the same element.
        if (current.Fill == 0) {
          ++piece;
          return aSink.write(current.Text.data(), current.Text.size());
        }
        // The last block is cut to what is left. With a Fill of 65 MiB + 1, 1040 full blocks of 64
        // KiB go out and then a single byte; offset then equals Fill and goes back to 0 for the
        // next piece.
        const std::size_t size = std::min(block.size(), current.Fill - offset);
        offset += size;
        if (offset == current.Fill) {
          ++piece;
          offset = 0;
        }
        return aSink.write(block.data(), size);
      },
      aContentType);
  // Since a lost connection gives 0, a test that expects 413 also requires that the refusal really
  // reached the client.
  return result ? result->status : 0;
}

// A chunked body is held to the limits of one that declares its length: a
// form past the request limit, and an upload whose parts each fit the file
// limit but not together the request limit, are refused and leave nothing.
TEST(Files, ChunkedBodiesPastTheLimitsAre413AndKeepNothing) {
  StandinServer standin;
  // PostChunked takes a path and not a URL. The root URL ends in a slash, which substr cuts off
  // with it, so the slash is put back in front.
  const std::string business = "/" + standin.BusinessUrl().substr(standin.RootUrl().size());
  // Three such parts make 90 MiB: each stays below the 64 MiB file limit, and only their sum is
  // too much.
  constexpr std::size_t kPart = 30u * 1024u * 1024u;
  std::vector<BodyPiece> upload;
  for (int i = 0; i < 3; ++i) {
    upload.push_back(
        {"--b0undary\r\nContent-Disposition: form-data; name=\"file\"; "
         "filename=\"a" +
         std::to_string(i) + ".bin\"\r\n\r\n"});
    upload.push_back({"", kPart});
    upload.push_back({"\r\n"});
  }
  upload.push_back({"--b0undary--\r\n"});
  EXPECT_EQ(PostChunked(standin.Server().Port(), business + "fileAction!uploadFile.action",
                        "multipart/form-data; boundary=b0undary", upload),
            413);
  EXPECT_TRUE(standin.Server().Snapshot().Uploads.empty());

  EXPECT_EQ(PostChunked(standin.Server().Port(), business + "quellinSeverAction!login.action",
                        "application/x-www-form-urlencoded",
                        {{"account="}, {"", 65u * 1024u * 1024u + 1u}}),
            413);
  // What is within the limits still goes through.
  EXPECT_EQ(PostChunked(standin.Server().Port(), business + "fileAction!uploadFile.action",
                        "multipart/form-data; boundary=b0undary",
                        {upload[0], {"", 1024}, {"\r\n--b0undary--\r\n"}}),
            200);
  // The count is one only if the refused bodies before it stored nothing.
  EXPECT_EQ(standin.Server().Snapshot().Uploads.size(), 1u);
}

TEST(AttachIcons, EachClassHasAPictureAndNothingElseIsServed) {
  StandinServer standin;
  vostra::THttpClient http;
  const std::string folder = standin.RootUrl() + "attachicon/";
  for (const char* name : {"word", "excel", "ppt", "pdf", "txt", "jpg", "png", "bmp", "exe", "apk",
                           "browser", "audio", "rar", "normal", "video"}) {
    vostra::THttpResponse got = http.Get(folder + name + ".png");
    EXPECT_EQ(got.Status, 200) << name;
    EXPECT_EQ(got.Header("Content-Type"), "image/png") << name;
    // These are the first six bytes of the PNG signature. The escape \x89 ends before the P, as P
    // is no hexadecimal digit.
    EXPECT_TRUE(got.Body.starts_with("\x89PNG\r\n")) << name;
  }
  for (const std::string& path :
       {folder + "zip.png", folder + "word.gif", folder + "word", folder, folder + "..%2Fseed.json",
        folder + "%2E%2E%2Fattachicon%2Fword.png", folder + "word.png/x"})
    EXPECT_EQ(http.Get(path).Status, 404) << path;
}

TEST(Updates, TheVersionListNamesTheDigestOfEachSetup) {
  StandinServer standin;
  StandinClient client(standin.BusinessUrl());
  vostra::Ref<vostra::IError> error;
  auto posted =
      client.Access().JsonHttpQueryByUrl(standin.UpdateUrl() + "Update/info.json", {}, 10, &error);
  ASSERT_TRUE(posted);
  const TJSONValue& list = posted->Obj()["VersionList"];
  // Stops the test before list[0] is read from a list that is too short.
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0]["Version"], "v1.0.0 Build 100");
  for (const TJSONValue& entry : list) {
    // The digest is taken over the bytes the server really hands out under Update/Install/, so a
    // list that no longer matches its setups fails here.
    auto setup = client.Access().Download(
        standin.UpdateUrl() + "Update/Install/" + entry["SetupUrl"].get<std::string>(), 100);
    ASSERT_TRUE(setup);
    EXPECT_EQ(entry["SetupSha256"],
              vostra::TDigest::HexOf(vostra::TDigestKind::Sha256, Bytes(setup)));
  }
}

TEST(Updates, TheRuleLibraryIsTheGivenFile) {
  TempDir folder;
  // 70,000 bytes are more than 65,536, so a reply cut off at 64 KiB would be noticed.
  WriteFile(folder / "AppProfilesLibrary.Prof", std::string(70'000, 'R'));
  standin::TStandinOptions options;
  // Port 0 asks the system for a free port, which is why the URL is taken from the server after
  // Start and not put together beforehand.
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
