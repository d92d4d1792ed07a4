#include "tests/support/ui/ProgramSandbox.h"

#include <fstream>
#include <stdexcept>

#include "framework/error/Error.h"
#include "framework/platform/Paths.h"
#include "tools/standin/AppConfig.h"

namespace orvane::test {

namespace fs = std::filesystem;

namespace {

// What the build puts beside Orvane.
const char* const kProgramFiles[] = {"Skin", "TranslateLanguage.ini", "AccountInfoTemplate.ini",
                                     "AppProfilesLibrary.Prof", ORVANE_WEB_MODULE_FILE};

// The call that fills aError is itself an argument of Check. Taking aError by reference and
// reading it only in the body makes the order in which the arguments are evaluated irrelevant.
void Check(bool aDone, const vostra::Ref<vostra::IError>& aError, const char* aWhat) {
  if (!aDone)
    throw std::runtime_error(std::string(aWhat) + ": " + vostra::TError::MessageOf(aError));
}

// The stand-in's options for a seed file; none for the demo seed.
StandinServer::Options SeedFileOptions(const fs::path& aSeedFile) {
  // No SeedText at all selects the demo seed, while an empty seed file gives a SeedText that is
  // present but empty.
  if (aSeedFile.empty()) return {};
  std::ifstream in(aSeedFile, std::ios::binary);
  if (!in) throw std::runtime_error("no seed file " + aSeedFile.string());
  return {.SeedText =
              std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

}  // namespace

ProgramSandbox::ProgramSandbox(const fs::path& aSeedFile)
    : ProgramSandbox(SeedFileOptions(aSeedFile)) {}

ProgramSandbox::ProgramSandbox(StandinServer::Options aStandin) {
  const fs::path program = ProgramFolder();
  const fs::path built = vostra::platform::PathFromUtf8(ORVANE_PROGRAM_DIR);
  for (const char* name : kProgramFiles)
    fs::copy(built / name, program / name,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);

  FStandin = std::make_unique<StandinServer>(std::move(aStandin));
  vostra::Ref<vostra::IError> error;
  Check(standin::WriteServerAddresses(program / "AppConfig.Ini", FStandin->Server(), &error), error,
        "AppConfig.Ini not written");
  Check(standin::WriteMailServiceAddresses(program / "Orvane.cfg", FStandin->Server(), &error),
        error, "Orvane.cfg not written");
}

ProgramSandbox::~ProgramSandbox() = default;

std::vector<std::string> ProgramSandbox::LogLines() const { return LogLinesIn(ProgramFolder()); }

std::vector<std::string> LogLinesIn(const fs::path& aProgramFolder) {
  std::vector<std::string> lines;
  // With the error code, a Log folder that does not exist gives no lines instead of an exception.
  // Files come in no fixed order; lines keep their order within each file.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(aProgramFolder / "Log", ec)) {
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  return lines;
}

}  // namespace orvane::test
