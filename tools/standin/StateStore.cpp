/*
 * Keeps the model as one JSON file in a private folder, with a subfolder for the bytes of uploads.
 * Construction makes both folders, loading lays the saved state over a model already built from
 * the seed, and saving writes the whole model anew.
 */
#include "tools/standin/StateStore.h"

#include <system_error>

#include "framework/platform/Files.h"
#include "framework/platform/Paths.h"
#include "framework/util/AtomicFile.h"
#include "tools/standin/ModelJson.h"
#include "tools/standin/SeedJson.h"
#include "tools/standin/StandinError.h"
#include "tools/standin/StandinTexts.h"

namespace standin {

namespace {

void MakePrivateFolder(const std::filesystem::path& aFolder) {
  namespace fs = std::filesystem;
  std::error_code error;
  // True only when the folder was not there before, so an existing one keeps the permissions it
  // has.
  bool made = fs::create_directories(aFolder, error);
  if (error || !fs::is_directory(aFolder, error))
    throw EStandinError(vostra::platform::PathToUtf8(aFolder) +
                        ": the state folder cannot be made" +
                        (error ? ": " + error.message() : std::string()));
  // Password digests live here: only the owner reads a folder made for them.
  if (made) fs::permissions(aFolder, fs::perms::owner_all, fs::perm_options::replace, error);
}

}  // namespace

TStateStore::TStateStore(std::filesystem::path aFolder) : FFolder(std::move(aFolder)) {
  MakePrivateFolder(FFolder);
  MakePrivateFolder(FilesFolder());
}

std::filesystem::path TStateStore::StateFile() const { return FFolder / kStateFileName; }

std::filesystem::path TStateStore::FilesFolder() const { return FFolder / kStateFilesFolder; }

void TStateStore::LoadInto(TModel& aModel) const {
  vostra::TAtomicFile::RemoveStaleTempFiles(StateFile());
  std::error_code error;
  // With no state file yet, as on a first run, the seeded model stays as it is.
  if (!std::filesystem::exists(StateFile(), error)) return;
  // Password digests live here.
  vostra::platform::RestrictToOwner(StateFile(), error);
  TJSONValue state = ReadSeedFile(StateFile());
  ApplyState(aModel, state, vostra::platform::PathToUtf8(StateFile()));
}

bool TStateStore::Save(const TModel& aModel, vostra::PtrError aError) const {
  // Bytes that are not valid UTF-8 become replacement characters; the default strict handler would
  // throw here, past the caller that rolls back when Save returns false.
  std::string text = StateOf(aModel).dump(1, '\t', false, TJSONValue::error_handler_t::replace);
  text += '\n';
  return vostra::TAtomicFile::WriteWhole(StateFile(), text, aError,
                                         vostra::TAtomicFile::TReplace::Plain,
                                         vostra::TAtomicFile::TAccess::OwnerOnly);
}

}  // namespace standin
