/*
 * Tests how the cache turns a URL into a file name, stores a stream in a folder of the current
 * user and gives it back. The helpers Put and Cached wrap the stream interface in plain strings,
 * so a test can write, read back and then look at the folder on disk. The fixture computes the
 * expected folder path by itself, and the tests use it to check names, permissions and leftovers.
 * Further cases cover a missing temporary folder, links, folders with the wrong mode or owner, and
 * writers racing with readers.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "biz/cache/CacheManager.h"
#include "framework/util/Md5.h"
#include "framework/util/StreamBytes.h"
#include "tests/support/biz/BizRoot.h"

namespace {

using biz::TCacheManager;
using orvane::test::BizRoot;
using orvane::test::ReadFile;
using orvane::test::ScopedEnv;
using orvane::test::WriteFile;
namespace fs = std::filesystem;

// The content GetStream gives, or "<none>".
std::string Cached(TCacheManager& aCache, const std::string& aUrl) {
  auto stream = aCache.GetStream(aUrl);
  if (!stream) return "<none>";
  EXPECT_EQ(stream->Obj().tellg(), 0);
  // The second argument, 1 << 24 = 16777216, is far above the largest content used here, 64 * 1024
  // + 7 * 1000 = 72536 bytes. A read that yields no value gets its own marker, so it cannot pass
  // for a missing entry.
  return vostra::ReadStreamBytes(stream->Obj(), 1 << 24).value_or("<unreadable>");
}

void Put(TCacheManager& aCache, const std::string& aUrl, const std::string& aContent) {
  std::stringstream stream(aContent);
  aCache.PutStream(aUrl, stream);
}

std::vector<fs::path> FilesIn(const fs::path& aFolder) {
  std::vector<fs::path> files;
  std::error_code ec;
  // The error_code overloads keep a missing folder from throwing: the iterator then equals the end
  // and the list stays empty.
  for (fs::directory_iterator it(aFolder, ec), end; !ec && it != end; it.increment(ec))
    files.push_back(it->path());
  return files;
}

class CacheManagerTest : public ::testing::Test {
 protected:
  // FRoot is declared before FCache, so the folders are set up first and torn down last.
  BizRoot FRoot{std::nullopt, false};
  TCacheManager FCache;

  // Spelled out here instead of asking CacheFolder(), so the name itself is tested: effective user
  // id 1000 gives "orvane-1000".
  fs::path Folder() const { return FRoot.TempHome() / ("orvane-" + std::to_string(::geteuid())); }
};

// The extension comes from the last path segment, after the query and fragment are cut off:
// "a.png?size=2.gif" gives ".png". Anything missing, empty, too long or holding a character such
// as ':' or '*' becomes ".bin". Ten letters pass and twelve do not; eleven is not pinned here.
TEST_F(CacheManagerTest, FileNamesAreTheUrlsDigestAndASafeExtension) {
  struct Case {
    std::string Url;
    std::string Extension;
  };
  const Case cases[] = {
      {"http://files.example/pic/a.jpg", ".jpg"},
      {"http://files.example/pic/A.JPG", ".JPG"},
      {"http://files.example/pic/noext", ".bin"},
      {"http://files.example/v1.2/noext", ".bin"},  // a dot in an earlier segment
      {"http://files.example/pic/a.png?size=2.gif", ".png"},
      {"http://files.example/pic/a.png#part.gif", ".png"},
      {"http://files.example/pic/a.p:g", ".bin"},
      {"http://files.example/pic/a.abcdefghijkl", ".bin"},  // twelve letters
      {"http://files.example/pic/a.abcdefghij", ".abcdefghij"},
      {"http://files.example/pic/a.", ".bin"},
      {"http://files.example/pic/a.j*g", ".bin"},
      {"http://files.example/", ".bin"},
      {"3F2504E04F8911D39A0C0305E82C3301", ".bin"},  // a bare file id
      {"C:\\pictures\\head.bmp", ".bmp"},
  };
  // Collects the names to show that no two of the fourteen URLs share a file.
  std::set<std::string> names;
  for (const auto& c : cases) {
    EXPECT_EQ(TCacheManager::CacheFileNameOf(c.Url),
              "Orvane_Temp_" + vostra::Md5Hex(c.Url) + c.Extension)
        << c.Url;
    names.insert(TCacheManager::CacheFileNameOf(c.Url));
  }
  // Letter case is part of the URL.
  EXPECT_EQ(names.size(), std::size(cases));
}

TEST_F(CacheManagerTest, PutStoresTheWholeStreamForTheUserAloneAndRewinds) {
  const std::string url = "http://files.example/pic/a.png";
  EXPECT_EQ(Cached(FCache, url), "<none>");
  std::stringstream stream("0123456789");
  // Storing from the read position would keep only "56789", so the full text below shows that
  // PutStream goes back to the start first.
  stream.seekg(5);
  FCache.PutStream(url, stream);
  EXPECT_EQ(stream.tellg(), 0);
  EXPECT_EQ(Cached(FCache, url), "0123456789");
  Put(FCache, url, "replaced");
  EXPECT_EQ(Cached(FCache, url), "replaced");

  const fs::path file = Folder() / TCacheManager::CacheFileNameOf(url);
  // One file after two puts: the second replaced the first under the same name, and no temporary
  // file stayed behind.
  EXPECT_EQ(FilesIn(Folder()), std::vector<fs::path>{file});
  // The folder must be 0700 and the file 0600, with nothing for group or others.
  EXPECT_EQ(fs::status(Folder()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(CacheManagerTest, WithoutATemporaryFolderNothingIsCached) {
  ScopedEnv missing("TMPDIR", (FRoot.Home() / "gone").string());
  const std::string url = "http://files.example/pic/a.png";
  std::stringstream stream("content");
  stream.seekg(3);
  FCache.PutStream(url, stream);
  // The stream is rewound from 3 to 0 even though nothing was stored, so a caller can go on using
  // it either way.
  EXPECT_EQ(stream.tellg(), 0);
  EXPECT_EQ(Cached(FCache, url), "<none>");
  // The cache must not create the missing temporary folder itself.
  EXPECT_FALSE(fs::exists(FRoot.Home() / "gone"));
}

TEST_F(CacheManagerTest, ALinkPlantedAtTheNameIsReplacedAndItsTargetLeftAlone) {
  const std::string url = "http://files.example/pic/a.png";
  // This call also has to create the folder, because the link below is placed inside it before any
  // put.
  ASSERT_EQ(TCacheManager::CacheFolder(), Folder());
  WriteFile(FRoot.Home() / "victim", "precious");
  fs::create_symlink(FRoot.Home() / "victim", Folder() / TCacheManager::CacheFileNameOf(url));
  EXPECT_EQ(Cached(FCache, url), "<none>");  // a link is never read either
  Put(FCache, url, "picture");
  EXPECT_EQ(Cached(FCache, url), "picture");
  EXPECT_FALSE(fs::is_symlink(Folder() / TCacheManager::CacheFileNameOf(url)));
  // A write that followed the link would have left "picture" here.
  EXPECT_EQ(ReadFile(FRoot.Home() / "victim"), "precious");
}

TEST_F(CacheManagerTest, AFolderOthersMayEnterOrOwnCachesNothing) {
  const std::string url = "http://files.example/pic/a.png";
  fs::create_directory(Folder());
  // Mode 0750: the owner has everything, and the group may only list and enter. That is already
  // enough for a refusal.
  fs::permissions(Folder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  Put(FCache, url, "picture");
  EXPECT_EQ(Cached(FCache, url), "<none>");
  EXPECT_TRUE(FilesIn(Folder()).empty());
  // Never narrowed: it is not ours to fix.
  EXPECT_NE(fs::status(Folder()).permissions() & fs::perms::group_read, fs::perms::none);

  // Only root can give a folder away, so this part runs only then. The mode goes back to 0700
  // first, which leaves the foreign owner as the sole reason to refuse.
  if (::geteuid() == 0) {
    fs::permissions(Folder(), fs::perms::owner_all);
    ASSERT_EQ(::chown(Folder().c_str(), 65534, 65534), 0);
    Put(FCache, url, "picture");
    EXPECT_TRUE(FilesIn(Folder()).empty());
  }
  // A link in the folder's place is no folder of ours either.
  fs::remove_all(Folder());
  fs::create_directory(FRoot.Home() / "elsewhere");
  // The target is a real folder of the current user with mode 0700, so the link is the only thing
  // that can make the cache refuse.
  fs::permissions(FRoot.Home() / "elsewhere", fs::perms::owner_all);
  fs::create_directory_symlink(FRoot.Home() / "elsewhere", Folder());
  Put(FCache, url, "picture");
  EXPECT_TRUE(FilesIn(FRoot.Home() / "elsewhere").empty());
}

TEST_F(CacheManagerTest, ReadersSeeOneWholeContentWhileThreadsPutOneUrl) {
  const std::string url = "http://files.example/pic/shared.jpg";
  constexpr int kWriters = 8;
  constexpr int kReaders = 4;
  constexpr int kPutsEach = 10;
  std::vector<std::string> contents;
  // Each writer has its own letter and length: writer 0 puts 65536 times 'a', writer 7 puts 72536
  // times 'h'. A cut file or a mix of two puts therefore matches no member of whole.
  for (int i = 0; i < kWriters; ++i)
    contents.push_back(std::string(64 * 1024 + i * 1000, static_cast<char>('a' + i)));
  const std::set<std::string> whole(contents.begin(), contents.end());

  std::atomic<int> writersLeft{kWriters};
  std::atomic<int> torn{0};
  std::atomic<int> reads{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kWriters; ++i)
    threads.emplace_back([&, i] {
      for (int n = 0; n < kPutsEach; ++n) Put(FCache, url, contents[i]);
      --writersLeft;
    });
  for (int r = 0; r < kReaders; ++r)
    threads.emplace_back([&] {
      // Reads go on until every writer is done, then once more.
      bool last = false;
      while (!last) {
        // Sampled before the read, not after it. Once it is zero all puts are finished, so the
        // last pass must find the entry, and the check for reads > 0 does not depend on timing.
        last = writersLeft.load() == 0;
        const std::string seen = Cached(FCache, url);
        // Until the first put lands there is nothing to judge, so such a pass counts neither as a
        // read nor as torn.
        if (seen == "<none>") continue;
        ++reads;
        if (!whole.count(seen)) ++torn;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_GT(reads.load(), 0);
  // Which writer came last is open, so any one of the whole contents is accepted.
  EXPECT_TRUE(whole.count(Cached(FCache, url)));
  // Every writer took its temporary file with it.
  EXPECT_EQ(FilesIn(Folder()).size(), 1u);
}

}  // namespace
