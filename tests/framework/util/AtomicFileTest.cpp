/*
 * Exercises a file writer that collects bytes in a temporary file beside its target and puts that
 * file in the target's place on Commit, so the old content stays readable until then. The usual
 * order is Open, Write, Commit; a writer that is discarded or destroyed before Commit removes what
 * it wrote. The replace modes change where the bytes go and what may be overwritten: Plain,
 * KeepLinkAndMode and Never commit from a temporary file, while NewInPlace writes under the final
 * name from the start. Tests work in a TempDir and often list its folders afterwards, because a
 * leftover temporary file counts as a failure too.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "framework/core/Text.h"
#include "framework/platform/Paths.h"
#include "framework/util/AtomicFile.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace vostra;
using orvane::test::ReadFile;
using orvane::test::TempDir;
using orvane::test::WriteFile;
namespace fs = std::filesystem;

// Looks at one level only and throws if the folder is missing. The iterator gives no fixed order,
// so callers compare the whole list only when they expect one entry or none, and otherwise just
// its size. Names that begin with a dot are listed too, which is what makes leftover temporary
// files show up.
std::vector<fs::path> EntriesIn(const fs::path& aFolder) {
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(aFolder)) entries.push_back(e.path());
  return entries;
}

TEST(TAtomicFile, CommitReplacesTheTargetOnlyAtTheEnd) {
  TempDir dir;
  auto target = dir / "Install" / "Setup.exe";
  WriteFile(target, "old");
  TAtomicFile file(target);
  ASSERT_TRUE(file.Open());
  // The two forms of Write, pointer with length and string view, append one after the other: "new
  // " and "bytes" give "new bytes".
  ASSERT_TRUE(file.Write("new ", 4));
  ASSERT_TRUE(file.Write(std::string_view("bytes")));
  // The temporary file has to share the target's folder: a rename cannot move a file from one file
  // system to another.
  EXPECT_EQ(file.TempPath().parent_path(), target.parent_path());
  // Both writes have succeeded by now, yet the target still holds the old text, because nothing
  // touches it before Commit.
  EXPECT_EQ(ReadFile(target), "old");
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadFile(target), "new bytes");
  // The temporary name is gone after the rename, so the writer forgets it and cannot later delete
  // what has become the target.
  EXPECT_TRUE(file.TempPath().empty());
  EXPECT_EQ(EntriesIn(target.parent_path()), std::vector<fs::path>{target});

  // The one-call form makes missing folders as Open does.
  auto fresh = dir / "a" / "b" / "c.cfg";
  ASSERT_TRUE(TAtomicFile::WriteWhole(fresh, "whole"));
  EXPECT_EQ(ReadFile(fresh), "whole");

  // Without waiting for the disk the replacement is just as whole.
  ASSERT_TRUE(TAtomicFile::WriteWhole(fresh, "unsynced", nullptr, TAtomicFile::TReplace::Plain,
                                      TAtomicFile::TAccess::Default, TAtomicFile::TSync::None));
  EXPECT_EQ(ReadFile(fresh), "unsynced");
  // One entry after two whole writes shows that the unsynced path tidies up its temporary file as
  // well.
  EXPECT_EQ(EntriesIn(fresh.parent_path()), std::vector<fs::path>{fresh});
}

TEST(TAtomicFile, DroppedWithoutCommitLeavesNothingAndTheOldFileIntact) {
  TempDir dir;
  auto target = dir / "state.json";
  WriteFile(target, "old");
  {
    TAtomicFile file(target);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("partial", 7));
    // Proves the temporary file was really there, so the listing after the block shows a removal
    // and not a file that was never made.
    ASSERT_TRUE(fs::exists(file.TempPath()));
  }
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(EntriesIn(dir.Path()), std::vector<fs::path>{target});

  // Opening again starts over; Discard leaves no file where none was.
  auto fresh = dir / "New" / "Setup.exe";
  TAtomicFile file(fresh);
  ASSERT_TRUE(file.Open());
  // Kept aside because the next Open replaces the writer's own record of this path.
  auto first = file.TempPath();
  ASSERT_TRUE(file.Write("first try", 9));
  ASSERT_TRUE(file.Open());
  // The second Open deletes the first attempt instead of leaving it behind or appending to it.
  EXPECT_FALSE(fs::exists(first));
  file.Discard();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(fs::exists(fresh));
  // Only the file is taken back; the folder that Open made stays, empty.
  EXPECT_TRUE(EntriesIn(dir / "New").empty());
}

TEST(TAtomicFile, WritersOfOneTargetNeverShareATemporaryFile) {
  TempDir dir;
  auto target = dir / "Client.cfg";
  constexpr int kWriters = 32;
  // The writers are kept in a list so that all 32 have their temporary files open at the same
  // moment; made one after another, they could reuse a name without clashing.
  std::vector<std::unique_ptr<TAtomicFile>> files;
  std::set<fs::path> temps;
  for (int i = 0; i < kWriters; ++i) {
    files.push_back(std::make_unique<TAtomicFile>(target));
    ASSERT_TRUE(files.back()->Open());
    temps.insert(files.back()->TempPath());
    ASSERT_TRUE(files.back()->Write("writer " + std::to_string(i)));
  }
  // A set drops duplicates, so a single shared path would bring the size below 32.
  EXPECT_EQ(temps.size(), static_cast<std::size_t>(kWriters));
  // Each commit replaces the file with its own complete text.
  for (int i = 0; i < kWriters; ++i) {
    // Commits run in the order of opening, and each takes the place of the one before: after i = 0
    // the file reads "writer 0", and at the end "writer 31". The later writers' open temporary
    // files are not disturbed by the earlier commits.
    ASSERT_TRUE(files[i]->Commit());
    EXPECT_EQ(ReadFile(target), "writer " + std::to_string(i));
  }
  EXPECT_EQ(EntriesIn(dir.Path()), std::vector<fs::path>{target});
}

TEST(TAtomicFile, ReadersSeeTheOldFileOrTheNewOneNeverAMix) {
  TempDir dir;
  auto target = dir / "cache.bin";
  // Different sizes and bytes: a torn read would match neither.
  const std::string versions[] = {std::string(300'000, 'a'), std::string(200'000, 'b')};
  WriteFile(target, versions[0]);
  std::atomic<bool> done{false};
  std::atomic<int> reads{0}, mixed{0};
  std::jthread reader([&] {
    // The second condition makes the reader go round at least once, even if all the writes finish
    // before this thread gets to run; the check that reads is above zero depends on it.
    while (!done.load() || reads.load() == 0) {
      std::string seen = ReadFile(target);
      if (seen != versions[0] && seen != versions[1]) ++mixed;
      ++reads;
    }
  });
  // Starts with the version that is not on disk: i = 1 writes the 200,000 'b' bytes, i = 2 the
  // 300,000 'a' bytes, and so on, so each of the 20 writes changes both size and content.
  for (int i = 1; i <= 20; ++i) ASSERT_TRUE(TAtomicFile::WriteWhole(target, versions[i % 2]));
  // Has to come before the join, since the reader's loop ends only once this is true.
  done = true;
  reader.join();
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(mixed.load(), 0);
}

TEST(TAtomicFile, CopiesAStreamToItsEnd) {
  TempDir dir;
  std::string content(150'000, '\0');
  // Seven and 256 share no factor, so the pattern runs through all 256 byte values, NUL and line
  // ends included, before it repeats. A copy that treated the data as text or stopped at a NUL
  // would differ.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  std::istringstream source(content);
  // Copying begins where the stream stands, not at its start, so the result is the last 149,990 of
  // the 150,000 bytes.
  source.seekg(10);
  TAtomicFile file(dir / "copy.bin");
  ASSERT_TRUE(file.Open());
  ASSERT_TRUE(file.WriteFrom(source));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadFile(dir / "copy.bin"), content.substr(10));

  // A source that never opened is not an empty file.
  std::ifstream missing(dir / "no such file", std::ios::binary);
  TAtomicFile other(dir / "other.bin");
  ASSERT_TRUE(other.Open());
  Ref<IError> error;
  EXPECT_FALSE(other.WriteFrom(missing, &error));
  EXPECT_TRUE(error);
}

TEST(TAtomicFile, SeekFillsInAHeaderAfterTheDataBehindIt) {
  TempDir dir;
  TAtomicFile file(dir / "archive.bin");
  // Before Open there is no file to move in, so Seek reports failure.
  EXPECT_FALSE(file.Seek(0));
  ASSERT_TRUE(file.Open());
  // Four placeholder bytes and seven of payload, 11 in all. Going back to 0 overwrites bytes 0 to
  // 3 without cutting off the rest, and Seek(11) returns to the end so that "!" is appended as the
  // twelfth byte.
  ASSERT_TRUE(file.Write("????payload"));
  ASSERT_TRUE(file.Seek(0));
  ASSERT_TRUE(file.Write("HEAD"));
  ASSERT_TRUE(file.Seek(11));
  ASSERT_TRUE(file.Write("!"));
  Ref<IError> error;
  // A refused position does not spoil the writer: the Commit below still succeeds with everything
  // written so far.
  EXPECT_FALSE(file.Seek(-1, &error));
  EXPECT_TRUE(error);
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadFile(dir / "archive.bin"), "HEADpayload!");
}

TEST(TAtomicFile, LongestAllowedNamesStillGetATemporaryFile) {
  TempDir dir;
  // Names up to 255 bytes are valid; the temporary name must fit as well,
  // also when shortening it would cut a character in two.
  std::string wide(199, 'a');
  for (int i = 0; i < 17; ++i) wide += "安";
  wide += ".exe";
  for (const std::string& name : {std::string(255, 'a'), wide}) {
    ASSERT_LE(name.size(), 255u);
    auto target = dir / name;
    TAtomicFile file(target);
    Ref<IError> error;
    ASSERT_TRUE(file.Open(&error)) << TError::MessageOf(error);
    // Half a character at the cut would make the name invalid UTF-8, so shortening must step back
    // to a character boundary.
    EXPECT_TRUE(IsValidUtf8(platform::PathToUtf8(file.TempPath().filename())));
    ASSERT_TRUE(file.Write("setup", 5));
    ASSERT_TRUE(file.Commit(&error)) << TError::MessageOf(error);
    EXPECT_EQ(ReadFile(target), "setup");
  }
  EXPECT_EQ(EntriesIn(dir.Path()).size(), 2u);
}

TEST(TAtomicFile, FailuresGiveTheSystemsReason) {
  TempDir dir;
  // A regular file in the place of a parent folder means the folder can be neither made nor
  // entered, so Open fails at once.
  WriteFile(dir / "blocker", "a file where the folder should be");
  TAtomicFile blocked(dir / "blocker" / "Setup.exe");
  Ref<IError> error;
  EXPECT_FALSE(blocked.Open(&error));
  EXPECT_EQ(error->OError()->Code(), ecOtherError);
  // The error carries the system's own text, the same that LastSystemError gives, and not a
  // general phrase.
  EXPECT_EQ(TError::MessageOf(error), blocked.LastSystemError().message());
  EXPECT_FALSE(TError::MessageOf(error).empty());
  // With no file open, Write and Commit just return false, so a caller may chain the calls and
  // test the result once.
  EXPECT_FALSE(blocked.Write("x", 1));
  EXPECT_FALSE(blocked.Commit());

  // A folder in the target's place: the rename fails, the folder and its
  // content stay, the temporary file goes.
  fs::create_directories(dir / "taken" / "inside");
  TAtomicFile file(dir / "taken");
  ASSERT_TRUE(file.Open());
  ASSERT_TRUE(file.Write("x", 1));
  // Still holds the error from the blocked writer; cleared so that the check below can only see
  // one set by Commit.
  error = nullptr;
  EXPECT_FALSE(file.Commit(&error));
  EXPECT_TRUE(error);
  EXPECT_TRUE(file.LastSystemError());
  EXPECT_TRUE(fs::is_directory(dir / "taken" / "inside"));
  EXPECT_EQ(EntriesIn(dir.Path()).size(), 2u);  // blocker and taken
}

// Follows links, so for a link this gives the permissions of the file behind it. The mask keeps
// the read, write and execute bits and drops set-user-ID, set-group-ID and sticky.
fs::perms PermsOf(const fs::path& aFile) {
  return fs::status(aFile).permissions() & fs::perms::all;
}

TEST(TAtomicFile, KeepLinkAndModeReplacesWhatALinkPointsToAndKeepsItsPermissions) {
  TempDir dir;
  const auto real = dir / "real" / "c.ini";
  WriteFile(real, "old");
  // Narrower than what new files usually get, so a replacement made with default permissions would
  // show.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directories(dir / "links");
  // A relative link to another link to the file.
  fs::create_symlink(real, dir / "links" / "middle");
  // A relative link is resolved from the folder that holds it, here "links", and not from the
  // working directory. The chain is links/c.ini, then links/middle, then real/c.ini.
  fs::create_symlink("middle", dir / "links" / "c.ini");

  TAtomicFile kept(dir / "links" / "c.ini", TAtomicFile::TReplace::KeepLinkAndMode);
  ASSERT_TRUE(kept.Open() && kept.Write("new") && kept.Commit());
  // Target names the end of the chain rather than the path passed in, so the temporary file and
  // the rename belong to the folder "real".
  EXPECT_EQ(kept.Target(), real);
  EXPECT_TRUE(fs::is_symlink(dir / "links" / "c.ini"));
  EXPECT_TRUE(fs::is_symlink(dir / "links" / "middle"));
  EXPECT_EQ(ReadFile(real), "new");
  EXPECT_EQ(PermsOf(real), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(EntriesIn(dir / "real"), std::vector<fs::path>{real});

  // A link to nothing yet: the file it names is made, the link stays.
  fs::create_symlink(dir / "real" / "later.ini", dir / "links" / "later.ini");
  ASSERT_TRUE(TAtomicFile::WriteWhole(dir / "links" / "later.ini", "made", nullptr,
                                      TAtomicFile::TReplace::KeepLinkAndMode));
  EXPECT_TRUE(fs::is_symlink(dir / "links" / "later.ini"));
  EXPECT_EQ(ReadFile(dir / "real" / "later.ini"), "made");

  // Plain replaces the link itself and leaves the file it pointed to alone.
  ASSERT_TRUE(TAtomicFile::WriteWhole(dir / "links" / "c.ini", "plain"));
  EXPECT_FALSE(fs::is_symlink(dir / "links" / "c.ini"));
  EXPECT_EQ(ReadFile(real), "new");
}

TEST(TAtomicFile, StaleTemporaryFilesOfTheTargetGoAndNothingElse) {
  TempDir dir;
  const auto target = dir / "Setup.bin";
  WriteFile(target, "setup");
  WriteFile(dir / "elsewhere" / "keep", "not ours");
  const std::string stale[] = {".Setup.bin.0123456789abcdef.tmp",
                               ".Setup.bin.fedcba9876543210.tmp"};
  for (const auto& name : stale) WriteFile(dir / name, "left by a killed run");
  // Each name breaks one part of the pattern: a dot, the target's name, a dot, 16 lower-case hex
  // digits and ".tmp". Loosening any part of the match would delete one of these.
  const std::string kept[] = {
      ".Setup.bin.0123456789ABCDEF.tmp",   // not a name we make
      ".Setup.bin.0123456789abcde.tmp",    // one digit short
      ".Setup.bin.0123456789abcdef.part",  // another ending
      ".Other.bin.0123456789abcdef.tmp",   // another target's
      "Setup.bin.0123456789abcdef.tmp",    // no leading dot
  };
  for (const auto& name : kept) WriteFile(dir / name, "x");
  // Names we make, but no regular files: a link (to a file elsewhere) and a folder.
  fs::create_symlink(dir / "elsewhere" / "keep", dir / ".Setup.bin.1111111111111111.tmp");
  fs::create_directories(dir / ".Setup.bin.2222222222222222.tmp" / "inside");

  TAtomicFile::RemoveStaleTempFiles(target);

  // symlink_status looks at the name itself, so a link left under it would still count as
  // existing.
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(fs::symlink_status(dir / name))) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_TRUE(fs::is_symlink(dir / ".Setup.bin.1111111111111111.tmp"));
  EXPECT_EQ(ReadFile(dir / "elsewhere" / "keep"), "not ours");
  EXPECT_TRUE(fs::is_directory(dir / ".Setup.bin.2222222222222222.tmp" / "inside"));
  EXPECT_EQ(ReadFile(target), "setup");
  // A writer's own temporary file has such a name.
  TAtomicFile file(target);
  ASSERT_TRUE(file.Open());
  TAtomicFile::RemoveStaleTempFiles(target);
  // The sweep cannot tell a live writer's file from one left behind. Call it only when no writer
  // of the same target is open, or that writer loses its data.
  EXPECT_FALSE(fs::exists(file.TempPath()));
}

}  // namespace

TEST(TAtomicFile, NeverReplaceLetsExactlyOneOfRacingWritersPlaceTheFile) {
  TempDir dir;
  const auto target = dir / "key";
  WriteFile(dir / "planted", "someone else's");
  fs::create_symlink(dir / "planted", dir / "link");
  // A name taken by a file or by a link stays as it was.
  for (const auto& taken : {dir / "planted", dir / "link"}) {
    TAtomicFile file(taken, TAtomicFile::TReplace::Never);
    ASSERT_TRUE(file.Open() && file.Write("mine"));
    Ref<IError> error;
    // Open and Write succeed because they use a temporary name; a taken target comes to light only
    // at Commit, which must place the file and check the name in a single step.
    EXPECT_FALSE(file.Commit(&error));
    EXPECT_EQ(file.LastSystemError(), std::errc::file_exists);
    EXPECT_EQ(ReadFile(dir / "planted"), "someone else's");
  }
  EXPECT_TRUE(fs::is_symlink(dir / "link"));

  constexpr int kWriters = 8;
  std::atomic<int> winners{0};
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i) {
    // The index is captured by value because the loop goes on changing it while the thread runs;
    // what is captured by reference outlives the threads, as they are joined below.
    writers.emplace_back([&, i] {
      TAtomicFile file(target, TAtomicFile::TReplace::Never, TAtomicFile::TAccess::OwnerOnly);
      // Losing the race is an expected result here, so failures are not reported from the thread;
      // only the number of successful commits matters.
      if (file.Open() && file.Write("writer " + std::to_string(i)) && file.Commit()) ++winners;
    });
  }
  for (auto& t : writers) t.join();
  EXPECT_EQ(winners.load(), 1);
  EXPECT_TRUE(ReadFile(target).starts_with("writer "));
  EXPECT_EQ(PermsOf(target), fs::perms::owner_read | fs::perms::owner_write);
  // The losers took their temporary files with them.
  EXPECT_EQ(EntriesIn(dir.Path()).size(), 3u);
}

TEST(TAtomicFile, OwnerOnlyFilesAreMadeForTheUserAlone) {
  TempDir dir;
  ASSERT_TRUE(TAtomicFile::WriteWhole(dir / "private", "x", nullptr, TAtomicFile::TReplace::Plain,
                                      TAtomicFile::TAccess::OwnerOnly));
  // Read and write for the owner, nothing for the group or others.
  EXPECT_EQ(PermsOf(dir / "private"), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(TAtomicFile, NewInPlaceMakesTheFileAtItsNameAndNeverOverAnything) {
  TempDir dir;
  const auto target = dir / "parts" / "p1.gif";
  {
    TAtomicFile file(target, TAtomicFile::TReplace::NewInPlace, TAtomicFile::TAccess::OwnerOnly,
                     TAtomicFile::TSync::None);
    ASSERT_TRUE(file.Open() && file.Write("GIF89a"));
    // In this mode there is no separate temporary file: TempPath is the target itself, so the
    // bytes stand under the final name before Commit. Commit settles that the file stays.
    EXPECT_EQ(file.TempPath(), target);
    ASSERT_TRUE(file.Commit());
  }
  EXPECT_EQ(ReadFile(target), "GIF89a");
  EXPECT_EQ(PermsOf(target), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(EntriesIn(target.parent_path()), std::vector<fs::path>{target});

  // A writer dropped or failed takes its file with it.
  const auto dropped = dir / "parts" / "p2.gif";
  {
    TAtomicFile file(dropped, TAtomicFile::TReplace::NewInPlace);
    ASSERT_TRUE(file.Open() && file.Write("half"));
  }
  EXPECT_FALSE(fs::exists(dropped));

  // A name taken by a file or by a link stays as it was, on the first try.
  fs::create_symlink(dir / "elsewhere", dir / "parts" / "link");
  for (const auto& taken : {target, dir / "parts" / "link"}) {
    TAtomicFile file(taken, TAtomicFile::TReplace::NewInPlace);
    Ref<IError> error;
    // The name is claimed when the file is opened, so here Open is what fails, whereas under Never
    // it is Commit.
    EXPECT_FALSE(file.Open(&error));
    EXPECT_EQ(file.LastSystemError(), std::errc::file_exists);
    EXPECT_TRUE(error);
    // Discarding after a failed Open must not delete the file at that name, because this writer
    // did not make it; the reads below confirm it is still there.
    file.Discard();
  }
  EXPECT_EQ(ReadFile(target), "GIF89a");
  EXPECT_TRUE(fs::is_symlink(dir / "parts" / "link"));
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
  EXPECT_EQ(EntriesIn(target.parent_path()).size(), 2u);
}
