/*
 * Sets environment variables and checks which folder is chosen for data, state, configuration and
 * temporary files. The tests walk down the order of preference by unsetting or spoiling one
 * variable at a time. The environment belongs to the whole process, so guards put the old values
 * back when a test ends, also after a failed assertion.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "framework/platform/Paths.h"

using namespace vostra::platform;

namespace {

// Restores an environment variable when the test ends.
class EnvGuard {
 public:
  // Just the pointer to the name is kept, so the name must outlive the guard; the string literals
  // used here do.
  explicit EnvGuard(const char* aName) : FName(aName) {
    const char* v = std::getenv(aName);
    // A variable that was unset is told apart from one set to an empty text, since the destructor
    // must unset the former and set the latter.
    FHad = v != nullptr;
    if (v) FValue = v;
  }
  ~EnvGuard() {
    if (FHad)
      setenv(FName, FValue.c_str(), 1);
    else
      unsetenv(FName);
  }

 private:
  const char* FName;
  bool FHad = false;
  std::string FValue;
};

}  // namespace

TEST(Paths, AppDataFolderPrefersXdgThenHomeThenTheAccountsHome) {
  // Guards have to be made before the first setenv, or they would record the test's values as the
  // old ones.
  EnvGuard xdg("XDG_DATA_HOME");
  EnvGuard home("HOME");

  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  setenv("HOME", "/home/somebody", 1);
  EXPECT_EQ(AppDataFolder(), std::filesystem::path("/data/xdg"));

  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(AppDataFolder(), std::filesystem::path("/home/somebody/.local/share"));

  // Without HOME the account's own home folder is used, never a shared folder.
  unsetenv("HOME");
  // The expected folder is read from the account database, so the test holds for whichever account
  // runs it.
  struct passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(AppDataFolder(), std::filesystem::path(entry->pw_dir) / ".local" / "share");
}

TEST(Paths, StateFolderPrefersAnAbsoluteXdgThenHome) {
  EnvGuard xdg("XDG_STATE_HOME");
  EnvGuard home("HOME");

  setenv("XDG_STATE_HOME", "/state/xdg", 1);
  setenv("HOME", "/home/somebody", 1);
  EXPECT_EQ(StateFolder(), std::filesystem::path("/state/xdg"));
  // A relative one would depend on the working folder.
  setenv("XDG_STATE_HOME", "state", 1);
  EXPECT_EQ(StateFolder(), std::filesystem::path("/home/somebody/.local/state"));
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(StateFolder(), std::filesystem::path("/home/somebody/.local/state"));
}

TEST(Paths, ConfigFolderPrefersAnAbsoluteXdgThenHome) {
  EnvGuard xdg("XDG_CONFIG_HOME");
  EnvGuard home("HOME");
  setenv("HOME", "/home/somebody", 1);
  setenv("XDG_CONFIG_HOME", "/config/xdg", 1);
  EXPECT_EQ(ConfigFolder(), std::filesystem::path("/config/xdg"));
  // A relative value is passed over as if it were unset, so the result is the same as after the
  // unsetenv below.
  setenv("XDG_CONFIG_HOME", "config", 1);
  EXPECT_EQ(ConfigFolder(), std::filesystem::path("/home/somebody/.config"));
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(ConfigFolder(), std::filesystem::path("/home/somebody/.config"));
}

TEST(Paths, TempFolderIsTheNamedFolderEvenWhenItIsMissing) {
  // TMPDIR is tried before TMP, so TMP can stay as it is until TMPDIR has been removed.
  EnvGuard tmpdir("TMPDIR");
  EnvGuard tmp("TMP");
  setenv("TMPDIR", "/no/such/folder", 1);
  // Falling back to /tmp would put private files where the user did not say.
  EXPECT_EQ(TempFolder(), std::filesystem::path("/no/such/folder"));
  unsetenv("TMPDIR");
  setenv("TMP", "/other/tmp", 1);
  EXPECT_EQ(TempFolder(), std::filesystem::path("/other/tmp"));
  unsetenv("TMP");
  // TEMP and TEMPDIR are left as the surroundings set them; the last resort of /tmp can be checked
  // just when neither exists.
  if (!std::getenv("TEMP") && !std::getenv("TEMPDIR")) {
    EXPECT_EQ(TempFolder(), std::filesystem::path("/tmp"));
  }
}
