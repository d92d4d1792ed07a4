/*
 * Checks that secrets are sealed under a context with a key kept in a file, and that damaged text
 * or a key file open to others is refused. Each test points XDG_CONFIG_HOME into its own temporary
 * folder, so it starts without a key and the first non-empty Protect makes one. Tests seal through
 * Protected, change the stored text, the context or the key file, then call Read, which turns a
 * refusal into a text to compare.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/util/Base64.h"
#include "framework/util/SecretBox.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace vostra;
using orvane::test::ReadFile;
using orvane::test::ScopedEnv;
using orvane::test::TempDir;
using orvane::test::WriteFile;
namespace fs = std::filesystem;

constexpr std::string_view kContext = "Account:1:Password";
constexpr fs::perms kOwnerRw = fs::perms::owner_read | fs::perms::owner_write;

fs::perms PermsOf(const fs::path& aPath) {
  // Keeps only the nine read, write and execute bits, so a set-group bit a folder may inherit does
  // not break the exact comparisons.
  return fs::status(aPath).permissions() & fs::perms::all;
}

class SecretBoxTest : public ::testing::Test {
 protected:
  TempDir FHome;
  // Must stay below FHome: members are initialised in order of declaration and this one reads the
  // folder's path. They are destroyed in reverse, so this one goes before the folder it names.
  ScopedEnv FConfig{"XDG_CONFIG_HOME", (FHome / "config").string()};

  fs::path KeyFile() const { return FHome / "config" / "Orvane" / "secret.key"; }

  static std::string Protected(std::string_view aPlain, std::string_view aContext = kContext) {
    std::string stored;
    EXPECT_TRUE(TSecretBox::Protect(aPlain, aContext, stored));
    return stored;
  }
  // The clear text, or "<refused>" with the error's presence checked.
  static std::string Read(std::string_view aStored, std::string_view aContext = kContext) {
    // Starts non-empty so that the empty check below proves a refusal clears the output instead of
    // leaving it alone.
    std::string plain = "left over";
    Ref<IError> error;
    if (TSecretBox::Unprotect(aStored, aContext, plain, &error)) return plain;
    EXPECT_TRUE(plain.empty());
    EXPECT_TRUE(error);
    return "<refused>";
  }
};

TEST_F(SecretBoxTest, ProtectsWithAFreshNonceAndReadsBackUnderItsContext) {
  // KeyFile() of the fixture spells the expected path out by hand; if the class looked elsewhere,
  // the checks on the disk would watch the wrong file.
  EXPECT_EQ(TSecretBox::KeyFile(), KeyFile());
  const std::string token = "4A6F686E2044 token";
  const std::string first = Protected(token);
  const std::string second = Protected(token);
  ASSERT_TRUE(first.starts_with("aesgcm1:"));
  EXPECT_EQ(first.find("token"), std::string::npos);
  EXPECT_NE(first, second);
  EXPECT_TRUE(TSecretBox::IsProtected(first));
  EXPECT_EQ(Read(first), token);
  EXPECT_EQ(Read(second), token);
  // Copied to another row or field it does not read.
  EXPECT_EQ(Read(first, "Account:2:Password"), "<refused>");

  // The key was made on first use, for the user alone.
  EXPECT_EQ(fs::file_size(KeyFile()), 32u);
  EXPECT_EQ(PermsOf(KeyFile()), kOwnerRw);
  EXPECT_EQ(PermsOf(KeyFile().parent_path()), fs::perms::owner_all);
}

TEST_F(SecretBoxTest, ClearAndEmptyValuesPassAndDamagedOnesReadAsEmpty) {
  EXPECT_EQ(Protected(""), "");
  EXPECT_FALSE(fs::exists(KeyFile()));  // nothing to protect, no key needed
  EXPECT_EQ(Read(""), "");
  EXPECT_EQ(Read("an older clear token"), "an older clear token");
  EXPECT_FALSE(TSecretBox::IsProtected("an older clear token"));

  const std::string good = Protected("token");
  const std::string body = good.substr(8);
  std::string flipped = *Base64Decode(body);
  // Turns over the lowest bit of the middle byte. Length and Base64 stay valid, so only the
  // authentication of the cipher text can notice it.
  flipped[flipped.size() / 2] ^= 0x01;
  const std::string damaged[] = {
      "aesgcm1:",                                                      // nothing after the prefix
      "aesgcm1:" + body.substr(0, 12),                                 // cut short
      "aesgcm1:" + body.substr(0, body.size() - 4),                    // tag cut
      "aesgcm1:" + Base64Encode(flipped, 0),                           // one bit changed
      "aesgcm1:" + body + "!",                                         // not Base64
      "dpapi1:" + body,                                                // the other system's form
      "aesgcm1:" + std::string(3 * TSecretBox::kMaxSecretBytes, 'A'),  // far too long
  };
  for (const auto& value : damaged) EXPECT_EQ(Read(value), "<refused>") << value.substr(0, 40);
}

TEST_F(SecretBoxTest, AnotherKeyOrNoKeyDoesNotRead) {
  const std::string stored = Protected("token");
  fs::remove(KeyFile());
  EXPECT_EQ(Read(stored), "<refused>");
  EXPECT_FALSE(fs::exists(KeyFile()));  // reading never makes a key
  Protected("other");                   // a new key
  EXPECT_EQ(Read(stored), "<refused>");
}

TEST_F(SecretBoxTest, KeyFilesOthersCouldUseAreRefusedAndLeftAsTheyAre) {
  const std::string stored = Protected("token");
  const std::string key = ReadFile(KeyFile());

  fs::permissions(KeyFile(), kOwnerRw | fs::perms::group_read);
  std::string out;
  Ref<IError> error;
  EXPECT_FALSE(TSecretBox::Protect("token", kContext, out, &error));
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(error);
  EXPECT_EQ(Read(stored), "<refused>");
  EXPECT_EQ(PermsOf(KeyFile()), kOwnerRw | fs::perms::group_read);  // never narrowed
  EXPECT_EQ(ReadFile(KeyFile()), key);

  fs::permissions(KeyFile(), kOwnerRw | fs::perms::others_read);
  EXPECT_EQ(Read(stored), "<refused>");

  // A folder in the key's place.
  fs::remove(KeyFile());
  fs::create_directory(KeyFile());
  EXPECT_FALSE(TSecretBox::Protect("token", kContext, out));
  EXPECT_TRUE(fs::is_directory(KeyFile()));

  // A link in the key's place, even to a private file.
  fs::remove(KeyFile());
  // Holds the very key that sealed the stored text and gets an owner-only mode, so the link itself
  // is the one reason left to refuse.
  WriteFile(FHome / "elsewhere.key", key);
  fs::permissions(FHome / "elsewhere.key", kOwnerRw);
  fs::create_symlink(FHome / "elsewhere.key", KeyFile());
  EXPECT_EQ(Read(stored), "<refused>");
  EXPECT_TRUE(fs::is_symlink(KeyFile()));
}

TEST_F(SecretBoxTest, AKeyFolderOthersMayEnterIsRefused) {
  // Made before any Protect, so the class meets a folder that already exists. Its mode becomes
  // 0750: the group may list and enter it but not write.
  fs::create_directories(KeyFile().parent_path());
  fs::permissions(KeyFile().parent_path(),
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  std::string out;
  EXPECT_FALSE(TSecretBox::Protect("token", kContext, out));
  EXPECT_FALSE(fs::exists(KeyFile()));
}

TEST_F(SecretBoxTest, AKeyFileOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const std::string stored = Protected("token");
  // The mode stays owner-only, so just the owner changes. Root could still open the file, which
  // means the refusal has to come from a check of the owner.
  ASSERT_EQ(::chown(KeyFile().c_str(), 65534, 65534), 0);
  EXPECT_EQ(Read(stored), "<refused>");
  struct stat st {};
  ASSERT_EQ(::stat(KeyFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
}

TEST_F(SecretBoxTest, ThreadsStartingAtOnceEndWithOneKey) {
  constexpr int kThreads = 8;
  // Sized before the threads start: each writes its own slot, so no lock is needed and nothing
  // moves under them.
  std::vector<std::string> stored(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back(
        [&, i] { TSecretBox::Protect("token " + std::to_string(i), kContext, stored[i]); });
  for (auto& t : threads) t.join();
  // Reads with the key left on disk, so a text sealed with a key that was then replaced would be
  // refused. A failed Protect, whose result the threads drop, shows here too.
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(Read(stored[i]), "token " + std::to_string(i));
  // One key and no half-made one beside it.
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(KeyFile().parent_path())) entries.push_back(e.path());
  EXPECT_EQ(entries, std::vector<fs::path>{KeyFile()});
}

}  // namespace
