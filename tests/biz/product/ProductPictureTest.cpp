/*
 * Checks where a product's pictures come from and which files may be uploaded, with a fake server
 * whose requests are counted. The fixture registers the server's replies, writes files into a
 * temporary folder and looks up three property rules. Each test puts values into a product, calls
 * the product manager and compares the result, the error code and the number of requests sent. The
 * URL cache is shared state that the calls read and fill, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "biz/cache/CacheManager.h"
#include "framework/platform/Paths.h"
#include "framework/util/UserFiles.h"
#include "tests/biz/product/ProductFixture.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace product_test;
using orvane::test::FakeReply;
using vostra::Ref;

class ProductPictureTest : public ProductFakeTest {
 protected:
  ProductPictureTest() {
    FServer.On("/pics/a.gif", FakeReply::Bytes(kGif1x1, "image/gif"));
    // Sent with a picture's content type, so only the bytes themselves can give the failure away.
    FServer.On("/pics/broken.gif", FakeReply::Bytes("no picture at all", "image/gif"));
    // The reply names the same address whatever file is sent, so tests can compare the returned
    // url with it.
    FServer.On(
        Path("fileAction!uploadFile.action"),
        FakeReply::Json(R"({"result": true, "fileID": ")" + FServer.Url("/up/x.gif") + R"("})"));
  }

  // A file on disk; chosen by the user when aChosen.
  std::string File(const std::string& aName, const std::string& aContent, bool aChosen) {
    const std::filesystem::path path = FDir.Path() / aName;
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before its path is used. Binary mode keeps the GIF bytes unchanged.
    std::ofstream(path, std::ios::binary) << aContent;
    const std::string text = vostra::platform::PathToUtf8(path);
    if (aChosen) {
      // Adding the path here is the only difference between a chosen and an unchosen file; the
      // product manager refuses the second kind.
      EXPECT_TRUE(vostra::TUserFiles::Add(text));
    }
    return text;
  }
  std::size_t Sent() const { return FServer.Requests().size(); }

  const IResPath FPath = ProductPath(ProductFolder(LibraryPath()), "P1");
  // Has to stay above the three rules below, which are looked up in it while the members are
  // initialized in this order.
  const Ref<biz::IProductRule> FRule = SmallRule();
  const Ref<biz::IProductPropertyRule> FImages = FRule->OProductRule()->RuleOf("images");
  const Ref<biz::IProductPropertyRule> FMain = FRule->OProductRule()->RuleOf("mainImage");
  const Ref<biz::IProductPropertyRule> FManual = FRule->OProductRule()->RuleOf("manual");
  orvane::test::TempDir FDir;
};

TEST_F(ProductPictureTest, PicturesComeFromChosenFilesTheCacheOrTheFileServer) {
  const std::string chosen = File("chosen.gif", kGif1x1, true);
  const std::string unchosen = File("unchosen.gif", kGif1x1, false);
  const std::string downloaded = FServer.Url("/pics/a.gif");
  const std::string cached = FServer.Url("/pics/cached.gif");
  std::istringstream cachedBytes(kGif1x1);
  // The server has no reply for this address, so its picture can come only from the cache.
  biz::TCacheManager::Instance()->PutStream(cached, cachedBytes);

  struct Case {
    const char* What;
    std::string Images;  // the value of the image-list rule
    std::string Main;    // the value of the pprsImage rule
    // Counts from 0 for the image list; the main image holds a single picture and is asked for
    // with -1.
    int Index;
    bool UseMain;
    // Kept apart from Code, because a blank value gives neither a picture nor an error.
    bool Picture;
    std::uint32_t Code;
    std::size_t Requests;
  };
  // Three entries joined by semicolons make 0 to 2 the valid indexes, so 5 lies past the end.
  const std::string three = downloaded + ";" + downloaded + ";" + downloaded;
  // The order counts: the download costs one request and fills the cache, so the same address
  // again costs none. In " ;x" the entry at index 0 is blank, which shows nothing without being an
  // error. Refused values, such as a file or ftp address, cost no request either.
  const Case cases[] = {
      {"index 5 of 3 pictures", three, "", 5, false, false, vostra::ecParamError, 0},
      {"a negative index", three, "", -1, false, false, vostra::ecParamError, 0},
      {"an image rule with an index", "", downloaded, 0, true, false, vostra::ecParamError, 0},
      {"a blank value", " ;x", "", 0, false, false, 0, 0},
      {"a blank main picture", "", "  ", -1, true, false, 0, 0},
      {"a chosen local file", chosen, "", 0, false, true, 0, 0},
      {"an unchosen local file", unchosen, "", 0, false, false, vostra::ecParamError, 0},
      {"a file address", "", "file://" + chosen, -1, true, false, vostra::ecParamError, 0},
      {"an ftp address", "", "ftp://127.0.0.1/a.gif", -1, true, false, vostra::ecParamError, 0},
      {"a cached address", cached, "", 0, false, true, 0, 0},
      {"an address to download", "", downloaded, -1, true, true, 0, 1},
      {"the same address again", "", downloaded, -1, true, true, 0, 0},
      {"bytes that are no picture", "", FServer.Url("/pics/broken.gif"), -1, true, false,
       vostra::ecOtherError, 1},
      {"an address that is missing", "", FServer.Url("/pics/none.gif"), -1, true, false,
       vostra::ecHttpQueryError, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    auto product = Products().CreateProduct();
    product->OProduct()->Propertys.AddOrSetValue("images", c.Images);
    product->OProduct()->Propertys.AddOrSetValue("mainImage", c.Main);
    // Requests add up over the whole test, so each case is measured by the difference.
    const std::size_t before = Sent();
    Ref<vostra::IError> error;
    biz::IBitmap picture =
        Products().GetProductImage(FPath, product, c.Index, c.UseMain ? FMain : FImages, &error);
    EXPECT_EQ(!!picture, c.Picture);
    if (picture) {
      EXPECT_EQ(picture->Obj().Width(), 1);
    }
    EXPECT_EQ(CodeOf(error), c.Code) << vostra::TError::MessageOf(error);
    EXPECT_EQ(Sent() - before, c.Requests);
  }
  // The downloaded picture went into the URL cache.
  EXPECT_TRUE(biz::TCacheManager::Instance()->GetStream(downloaded));
  // A string rule of another style shows no picture.
  Ref<vostra::IError> error;
  // The manual rule describes a file and not a picture, so the call is refused whatever the
  // product holds.
  EXPECT_FALSE(Products().GetProductImage(FPath, Products().CreateProduct(), FManual, &error));
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);
}

TEST_F(ProductPictureTest, OnlyChosenFilesAreUploaded) {
  const std::string chosen = File("chosen.gif", kGif1x1, true);
  const std::string unchosen = File("unchosen.gif", kGif1x1, false);
  const std::string manual = File("manual.pdf", "%PDF manual", true);
  auto product = Products().CreateProduct();
  // Index 0 is refused as unchosen, index 1 can be uploaded, and index 2 lies past the end.
  product->OProduct()->Propertys.AddOrSetValue("images", unchosen + ";" + chosen);
  product->OProduct()->Propertys.AddOrSetValue("manual", unchosen);
  const IResPath folder = ProductFolder(LibraryPath());

  // Filled beforehand to show that a failed call empties the url and doesn't leave an old address
  // in it.
  std::string url = "left over";
  Ref<vostra::IError> error;
  EXPECT_FALSE(Products().UpdateProductImage(folder, product, 0, FImages, url, &error));
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);
  EXPECT_EQ(url, "");
  // Reset before the next call, so that the code checked below can't be left over from the one
  // before.
  error = nullptr;
  EXPECT_FALSE(Products().UpdateProductFile(folder, product, FManual, url, &error));
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);
  error = nullptr;
  EXPECT_FALSE(Products().UpdateProductImage(folder, product, 2, FImages, url, &error));
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);
  // The three refusals above happened before anything was sent.
  EXPECT_EQ(Sent(), 0u);

  ASSERT_TRUE(Products().UpdateProductImage(folder, product, 1, FImages, url));
  EXPECT_EQ(url, FServer.Url("/up/x.gif"));
  EXPECT_EQ(FServer.Count(Path("fileAction!uploadFile.action")), 1u);
  // A picture's upload is not cached; a file's is.
  EXPECT_FALSE(biz::TCacheManager::Instance()->GetStream(url));
  product->OProduct()->Propertys.AddOrSetValue("manual", manual);
  ASSERT_TRUE(Products().UpdateProductFile(FPath, product, FManual, url));
  auto stream = biz::TCacheManager::Instance()->GetStream(url);
  ASSERT_TRUE(stream);
  // The empty braces make an end iterator, so the stream is read to its end.
  std::string content((std::istreambuf_iterator<char>(stream->Obj())), {});
  EXPECT_EQ(content, "%PDF manual");
  // The file rule's value must be a pprsFile string.
  error = nullptr;
  EXPECT_FALSE(Products().UpdateProductFile(FPath, product, FMain, url, &error));
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);
}

}  // namespace
