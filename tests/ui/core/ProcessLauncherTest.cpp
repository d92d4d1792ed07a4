#include "ui/core/ProcessLauncher.h"

#include <gtest/gtest.h>

#include <system_error>

#include "tests/support/TestEnv.h"

namespace ui {
namespace {

class RecordingLauncher : public IProcessLauncher {
 public:
  bool StartDetached(const std::filesystem::path& aProgram, const std::vector<std::string>& aArgs,
                     vostra::PtrError aError) override {
    Started.push_back(aProgram);
    return true;
  }
  std::vector<std::filesystem::path> Started;
};

// The real launcher is in place by default and again after a test's one is
// taken back; it reports the system's reason for a program it cannot start.
TEST(ProcessLauncher, RealByDefaultAndAfterResetRecordingOneMeanwhile) {
  orvane::test::TempDir dir;
  const auto missing = dir / "no-such-program";
  const std::string reason = std::make_error_code(std::errc::no_such_file_or_directory).message();

  auto expectReal = [&] {
    vostra::Ref<vostra::IError> error;
    EXPECT_FALSE(ProcessLauncher()->StartDetached(missing, {}, &error));
    EXPECT_EQ(vostra::TError::MessageOf(error), reason);
  };
  expectReal();

  auto recording = std::make_shared<RecordingLauncher>();
  SetProcessLauncher(recording);
  auto held = ProcessLauncher();
  EXPECT_TRUE(held->StartDetached(missing, {}));
  EXPECT_EQ(recording->Started, std::vector<std::filesystem::path>{missing});

  SetProcessLauncher(nullptr);
  expectReal();
  // A launcher handed out before the reset stays usable.
  EXPECT_TRUE(held->StartDetached(missing, {}));
  EXPECT_EQ(recording->Started.size(), 2u);
}

}  // namespace
}  // namespace ui
