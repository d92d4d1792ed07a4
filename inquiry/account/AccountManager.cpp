/*
 * Finds, loads, caches, saves and deletes mail accounts, and passes signature work on to the
 * record that owns it. A lookup asks the cache under FLock and otherwise loads a record outside
 * it; a save writes the account's own database first, then the cache, then the directory, and
 * tells the observers last. FLock is not re-entrant, so no method holds it while observers run: an
 * observer may call GetAccount from its callback. The upgrade calls have an order:
 * InitForDataUpdate, then RealDataVersion and DataUpdate, then UnInitForDataUpdate.
 */
#include "inquiry/account/AccountManager.h"

#include <system_error>

#include "framework/core/Exception.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "inquiry/Texts.h"
#include "inquiry/account/AccountDirectory.h"
#include "inquiry/account/AccountSignForRawMail.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/data/AccountTables.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/util/MailUtils.h"

namespace inquiry {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFaceFolder = "system_head_picture";
constexpr const char* kFaceExtension = ".png";

// A face name comes from an account's Icon: it names a file of the picture
// folder and nothing else.
bool IsPlainFaceName(const std::string& aName) {
  // Refuses two dots anywhere, so a harmless name such as "a..b" is refused as well as "..".
  if (aName.find("..") != std::string::npos) return false;
  for (unsigned char c : aName) {
    // The separators of both path styles and the drive colon are refused on every platform; bytes
    // from 0x80 up pass, so UTF-8 names work.
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

}  // namespace

// The upgrade's holder starts without a database, so RealDataVersion gives 0 until
// InitForDataUpdate has run.
TAccountManager::TAccountManager()
    : FCache(vostra::MakeRef<vostra::TRcObjectHashMap>(kCacheCapacity)),
      FObservable(vostra::MakeRef<TAccountObservable>()),
      FFetchDb(TRcSimpleFetchDb::Create(nullptr)) {}

TAccountManager::~TAccountManager() {
  std::lock_guard lock(FLock);
  FCache->Clear();
}

// Raises instead of falling back to a relative folder, so the configuration must be built before
// any account is looked up.
fs::path TAccountManager::AccountsFolder() {
  TConfigManager* config = ConfigManager();
  if (config == nullptr) throw vostra::Exception(kTextConfigNotBuilt);
  return config->DataPath() / "Accounts";
}

// The type of the id is not checked here; the overload for a path does that before it calls this
// one.
vostra::Ref<TRcAccount> TAccountManager::GetAccount(TRcResId* aResId) {
  if (aResId == nullptr) throw vostra::Exception(kTextAccountIdEmpty);
  {
    std::lock_guard lock(FLock);
    if (auto* cached = dynamic_cast<TRcAccount*>(FCache->GetValue(aResId)))
      return vostra::Ref<TRcAccount>(cached);
  }
  // Loaded outside the lock: the other thread's cached accounts stay at hand
  // meanwhile. When both threads load the same account, the first one cached wins.
  vostra::Ref<TRcAccount> loaded = TRcAccountForSqlite::Create(aResId->Id());
  std::lock_guard lock(FLock);
  // Asked again because the lock was free during the load: if the other thread cached its record
  // meanwhile, that one is returned and this one dropped, so both threads share one connection and
  // one database lock.
  if (auto* cached = dynamic_cast<TRcAccount*>(FCache->GetValue(aResId)))
    return vostra::Ref<TRcAccount>(cached);
  FCache->PutValue(loaded->ResId(), loaded.get());
  return loaded;
}

vostra::Ref<TRcAccount> TAccountManager::GetAccount(const TRcResPath* aResPath) {
  if (aResPath == nullptr || aResPath->Count() == 0) return nullptr;
  TRcResId* first = aResPath->At(0);
  if (first == nullptr || !first->IsType(rtCloudAccount)) return nullptr;
  return GetAccount(first);
}

vostra::Ref<TRcResPath> TAccountManager::GetAccountResPath(const std::string& aId) const {
  return TRcResPath::Create({TRcResId::Create(rtCloudAccount, aId)});
}

// Compares only the id text of the path's first id, and asks the directory without loading the
// account.
bool TAccountManager::AccountExistsByResPath(const TRcResPath* aResPath) const {
  if (aResPath == nullptr || aResPath->Count() == 0 || aResPath->At(0) == nullptr) return false;
  return TAccountDirectory::IsPresent(AccountsFolder(), aResPath->At(0)->Id());
}

bool TAccountManager::AccountExistsByEmail(const std::string& aEmail) {
  return static_cast<bool>(GetResPathForEmail(aEmail));
}

// Goes through GetAccount, so the search loads and caches accounts as it passes them. One that
// cannot be read is logged and skipped, so a damaged database does not hide the accounts after it.
vostra::Ref<TRcResId> TAccountManager::GetResPathForEmail(const std::string& aEmail) {
  for (const auto& id : TAccountDirectory::PresentIds(AccountsFolder())) {
    try {
      auto account = GetAccount(TRcResId::Create(rtCloudAccount, id).get());
      if (account->Email() == aEmail) return vostra::Ref<TRcResId>(account->ResId());
    } catch (const std::exception& e) {
      vostra::TLog::O(vostra::lolWorn, "mail account not read: " + id, e.what());
    }
  }
  return nullptr;
}

vostra::Ref<vostra::TRcList<TRcResId>> TAccountManager::GetAccounts() const {
  auto list = vostra::MakeRef<vostra::TRcList<TRcResId>>();
  for (const auto& id : TAccountDirectory::PresentIds(AccountsFolder()))
    list->Add(TRcResId::Create(rtCloudAccount, id).get());
  return list;
}

// Reads the stored settings when the id already has a database, so this can be a second record
// beside a cached one until SaveAccount puts it in the cache.
vostra::Ref<TRcAccount> TAccountManager::CreateNewAccount(const std::string& aId) {
  return TRcAccountForSqlite::Create(aId);
}

vostra::Ref<TRcAccount> TAccountManager::CreateNewAccount() { return CreateNewAccount(NewHexId()); }

void TAccountManager::SaveAccount(TRcAccount* aAccount) {
  if (aAccount == nullptr) throw vostra::Exception(kTextAccountNil);
  auto* stored = dynamic_cast<TRcAccountForSqlite*>(aAccount);
  if (stored == nullptr) throw vostra::Exception(kTextAccountNotStored);
  {
    // Held from the test to the write: otherwise two threads could both find no database, and the
    // second CreateDb would raise. It is released before FLock is taken, so the two locks are
    // never nested here.
    TAccountDbLocker locker(*stored);
    if (!stored->HasDb()) stored->CreateDb();
    stored->SaveToDb();
  }
  {
    // A record loaded earlier without a database must not stay in the
    // cache beside the one that now has it.
    std::lock_guard lock(FLock);
    if (FCache->GetValue(stored->ResId()) != stored) FCache->PutValue(stored->ResId(), stored);
  }
  // Keeps the id alive for the observers on its own reference.
  vostra::Ref<TRcResId> resId(stored->ResId());
  // Add tells whether the account was newly listed: a first save changes the list of accounts, a
  // later one only the content of one account.
  if (TAccountDirectory::Add(AccountsFolder(), resId->Id()))
    Notify([](IAccountObserver& aObserver) { aObserver.OnChanged(); });
  else
    Notify([&](IAccountObserver& aObserver) { aObserver.OnContentChanged(resId.get()); });
}

// Checks the path more strictly than GetAccount, raising where that returns nil, so the signature
// methods can use the result without a test.
vostra::Ref<TRcAccountForSqlite> TAccountManager::SignAccount(const TRcResPath* aResPath) {
  TRcResId* first = aResPath == nullptr || aResPath->Count() == 0 ? nullptr : aResPath->At(0);
  if (first == nullptr) throw vostra::Exception(kTextAccountPathFirstIdNil);
  if (!first->IsType(rtCloudAccount)) throw vostra::Exception(kTextAccountPathFirstIdNotAccount);
  auto account = GetAccount(first);
  auto* stored = dynamic_cast<TRcAccountForSqlite*>(account.get());
  if (stored == nullptr) throw vostra::Exception(kTextAccountNotStored);
  return vostra::Ref<TRcAccountForSqlite>(stored);
}

vostra::Ref<TRcAccountSign> TAccountManager::CreateAccountSign() {
  return TRcAccountSignForRawMail::Create();
}

vostra::Ref<TRcAccountSign> TAccountManager::GetAccountSign(const TRcResPath* aResPath) {
  return SignAccount(aResPath)->GetAccountSign(aResPath);
}

vostra::Ref<vostra::TRcList<TRcResId>> TAccountManager::GetAccountSignIds(
    const TRcResPath* aResPath) {
  return SignAccount(aResPath)->GetSignIds(aResPath);
}

void TAccountManager::SaveAccountSign(const TRcResPath* aResPath, TRcAccountSign* aAccountSign) {
  SignAccount(aResPath)->SaveAccountSignToDb(aAccountSign);
}

void TAccountManager::DeleteAccountSign(const TRcResPath* aResPath) {
  SignAccount(aResPath)->DeleteAccountSign(aResPath);
}

fs::path TAccountManager::SignPathByResId(const TRcResId* aResId) {
  return TRcAccountForSqlite::SignPathByResId(aResId);
}

// Deleting takes two calls: the first marks a listed account and leaves its folder alone, the
// second removes the entry and then tries the folder. An id that is not listed also gets the
// folder attempt.
void TAccountManager::DeleteAccount(TRcResId* aResId) {
  if (aResId == nullptr) throw vostra::Exception(kTextAccountIdEmpty);
  vostra::Ref<vostra::TRcObject> dropped;  // released after the lock is left
  {
    std::lock_guard lock(FLock);
    // Taken out before the directory changes; jobs that still hold the record keep it alive.
    dropped = FCache->Extract(aResId);
  }
  const auto removed = TAccountDirectory::Remove(AccountsFolder(), aResId->Id());
  if (removed == TAccountDirectory::TRemoved::Removed ||
      removed == TAccountDirectory::TRemoved::Absent) {
    // Only an empty folder goes: a failure here is the normal case of a folder with files.
    std::error_code ec;
    fs::remove(TRcAccountForSqlite::PathByResId(aResId), ec);
  }
  Notify([](IAccountObserver& aObserver) { aObserver.OnChanged(); });
}

// For example "cat" gives system_head_picture/cat.png below the program's folder. Whether the file
// exists is not tested.
std::string TAccountManager::FetchAccountFaceFullFileName(const std::string& aFaceName) const {
  if (aFaceName.empty() || aFaceName == kTextCustomFace || !IsPlainFaceName(aFaceName)) return {};
  TConfigManager* config = ConfigManager();
  if (config == nullptr) throw vostra::Exception(kTextConfigNotBuilt);
  const fs::path file =
      config->AppPath() / kFaceFolder / vostra::platform::PathFromUtf8(aFaceName + kFaceExtension);
  return vostra::platform::PathToUtf8(file);
}

void TAccountManager::RegisterObserver(const vostra::Ref<IAccountObserver>& aObserver) {
  FObservable->RegisterObserver(aObserver);
}

void TAccountManager::UnregisterObserver(const vostra::Ref<IAccountObserver>& aObserver) {
  FObservable->UnRegisterObserver(aObserver);
}

void TAccountManager::Notify(const std::function<void(IAccountObserver&)>& aProc) {
  FObservable->Notify(aProc);
}

void TAccountManager::InitForDataUpdate() {
  // Opened before the lock is taken, so a slow open does not hold up lookups in the cache.
  auto db = TAccountDirectory::OpenOrCreate(AccountsFolder());
  std::lock_guard lock(FLock);
  FFetchDb->SetDb(std::move(db));
}

int TAccountManager::RealDataVersion() {
  std::lock_guard lock(FLock);
  TSQLiteDatabase* db = FFetchDb->Db();
  return db ? static_cast<int>(db->GetTableValue(std::string(sql::kUserVersion))) : 0;
}

void TAccountManager::DataUpdate(const std::function<void(IFetchDb*)>& aProc) {
  if (!aProc) throw vostra::Exception(kTextDataUpdateNoProc);
  // aProc gets the holder, not the database, and runs without FLock.
  aProc(FFetchDb.get());
}

void TAccountManager::UnInitForDataUpdate() {
  std::lock_guard lock(FLock);
  FFetchDb->FreeDb();
}

}  // namespace inquiry
