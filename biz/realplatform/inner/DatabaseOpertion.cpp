/*
 * Reads platform kinds and their icons from the profiles library. Each method opens a
 * TLibraryRead, which holds the library's lock for that one read, and copies what it needs into
 * plain values. Exceptions end here: the kind reads log them and return nothing, the icon read
 * turns them into an error.
 */
#include "biz/realplatform/inner/DatabaseOpertion.h"

#include <exception>

#include "biz/dal/DataManager.h"
#include "framework/log/Log.h"

namespace biz::realplatform::inner {

using vostra::PtrError;
using vostra::TError;

namespace {

// The open library under its lock for one read; Db() is nil while the
// library (or the data manager) is closed.
class TLibraryRead {
 public:
  TLibraryRead() : FLibrary(TDataManager::Instance()->AppProfilesLibrary()) {
    if (!FLibrary) return;
    FLibrary->Lock();
    FDb = FLibrary->Db();
  }
  // The database reference is dropped while the lock is still held, then the lock is released.
  ~TLibraryRead() {
    FDb = nullptr;
    if (FLibrary) FLibrary->UnLock();
  }
  TLibraryRead(const TLibraryRead&) = delete;
  TLibraryRead& operator=(const TLibraryRead&) = delete;

  const IAppProfilesDb& Db() const { return FDb; }

 private:
  TAppProfilesLibrary* FLibrary;
  IAppProfilesDb FDb;
};

}  // namespace

std::vector<std::string> TDatabaseOpertion::GetRealPlatformIds() {
  try {
    TLibraryRead read;
    if (!read.Db()) return {};
    // The id breaks ties: kinds b and a with Order 1 and c with Order 2 come out as a, b, c.
    return read.Db()->ListIds<TAppProfilesDb::TRealPlatform>({}, {}, "[Order], [Id]");
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolError, "platform kinds not read", e.what());
    return {};
  }
}

vostra::Ref<IRealPlatform> TDatabaseOpertion::GetRealPlatform(const std::string& aId) {
  TAppProfilesDb::TRealPlatform row;
  try {
    TLibraryRead read;
    if (!read.Db() || !read.Db()->GetEntity(aId, row)) return nullptr;
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolError, "platform kind not read", e.what());
    return nullptr;
  }
  // Built from the row after the lock is gone, so the library is not held longer than the read.
  auto kind = vostra::MakeRef<TRealPlatform>();
  kind->Name = std::move(row.Name);
  kind->Url = std::move(row.Url);
  return kind;
}

std::optional<vostra::TBytes> TDatabaseOpertion::GetRealPlatformIcon(const std::string& aIconId,
                                                                     PtrError aError) {
  TAppProfilesDb::TRealPlatformIcon row;
  try {
    TLibraryRead read;
    if (!read.Db())
      return TError::SetErrorResult(std::nullopt, aError, TError::Make(vostra::ecInnerError));
    // A row with an empty icon counts as missing.
    if (!read.Db()->GetEntity(aIconId, row) || row.Icon.empty())
      return TError::SetErrorResult(std::nullopt, aError, TError::Make(vostra::ecOtherError));
  } catch (const std::exception& e) {
    return TError::SetErrorResult(std::nullopt, aError,
                                  TError::Make(vostra::ecOtherError, e.what()));
  }
  // A member is not moved on return by itself; without std::move the bytes would be copied.
  return std::move(row.Icon);
}

}  // namespace biz::realplatform::inner
