/*
 * Stores one account in its own folder: the settings as name and value rows of Info in Account.db,
 * the signatures as rows there plus a folder for each one's mail file. The table kInfoFields
 * drives both directions, SaveToDb through BindValue and LoadFromDb through ReadValue. Create
 * opens and loads an existing database; for a new account CreateDb must come before the first
 * save. FDbLock guards the connection FDb, and the settings have their own lock in the base class,
 * taken inside FDbLock when loading or saving.
 */
#include "inquiry/account/AccountForSqlite.h"

#include <array>
#include <cmath>
#include <limits>
#include <system_error>
#include <type_traits>
#include <variant>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "framework/util/SecretBox.h"
#include "inquiry/Texts.h"
#include "inquiry/account/AccountSignForRawMail.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/data/AccountDb.h"
#include "inquiry/data/AccountFolder.h"
#include "inquiry/data/AccountTables.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/data/SQLiteQueryEx.h"
#include "inquiry/data/SQLiteUniTable.h"

namespace inquiry {

namespace {

namespace fs = std::filesystem;

using TMember =
    std::variant<std::string TAccountValues::*, int TAccountValues::*, bool TAccountValues::*,
                 vostra::TDateTime TAccountValues::*, TReceiveMailMode TAccountValues::*>;

// Ties a row name to a setting by member pointer; the member's type selects the stored form. A
// further setting of a type already in TMember needs just its own entry in the table. A new type
// also needs a branch in BindValue and ReadValue, since their last branch treats whatever remains
// as the receive mode.
struct TInfoField {
  const char* Field;
  TMember Member;
  // Kept protected by the secret box, never in clear.
  bool Secret = false;
};

// The Info rows, in the order they are written.
// clang-format off
const std::array<TInfoField, 22> kInfoFields = {{
    {"Name", &TAccountValues::Name},
    {"Email", &TAccountValues::Email},
    {"Pop3Host", &TAccountValues::Pop3Host},
    {"Pop3Port", &TAccountValues::Pop3Port},
    {"Pop3User", &TAccountValues::Pop3User},
    {"Pop3Password", &TAccountValues::Pop3Password, true},
    {"Pop3UseSsl", &TAccountValues::Pop3UseSsl},
    {"SmtpHost", &TAccountValues::SmtpHost},
    {"SmtpPort", &TAccountValues::SmtpPort},
    {"SmtpUser", &TAccountValues::SmtpUser},
    {"SmtpPassword", &TAccountValues::SmtpPassword, true},
    {"SmtpUsePop3", &TAccountValues::SmtpUsePop3},
    {"SmtpUseSsl", &TAccountValues::SmtpUseSsl},
    {"AutoReveiveSend", &TAccountValues::AutoReveiveSend},
    {"AutoReveiveSendInterval", &TAccountValues::AutoReveiveSendInterval},
    {"AutoReveiveEarliestDate", &TAccountValues::AutoReveiveEarliestDate},
    {"UseSign", &TAccountValues::UseSign},
    {"Nickname", &TAccountValues::Nickname},
    {"Icon", &TAccountValues::Icon},
    {"SignName", &TAccountValues::SignName},
    {"Signature", &TAccountValues::Signature},
    {"ReceiveMailType", &TAccountValues::ReceiveMailType},
}};
// clang-format on

constexpr const char* kSignFileName = "AccountSign.eml";

// The signature a path names by its last id; nil when that is none.
const TRcResId* SignIdOf(const TRcResPath* aResPath) {
  const TRcResId* last = aResPath == nullptr ? nullptr : aResPath->Last();
  return last != nullptr && last->IsType(rtSigin) ? last : nullptr;
}

// The receive mode is stored as one of these texts, not as its number, so renumbering the enum
// does not change what stored rows mean.
constexpr const char* kReceiveAll = "rmmAll";
constexpr const char* kReceiveForeign = "rmmForeign";

// A password is bound to its account and field: copied to another one it
// does not read.
std::string SecretContext(const TRcResId& aResId, const char* aField) {
  // For account id 7 and the incoming password this gives "Account.db:7:Pop3Password". Protect and
  // Unprotect must be given the same text, so changing its form makes passwords already stored
  // unreadable.
  return "Account.db:" + aResId.Id() + ":" + aField;
}

bool FileExists(const fs::path& aFile) {
  std::error_code ec;
  return fs::is_regular_file(aFile, ec);
}

// Binds parameter 2, the value; SaveToDb binds parameter 1, the row name, and runs the statement.
void BindValue(TSQLiteQueryEx& aQuery, const TInfoField& aField, const TAccountValues& aValues,
               const TRcResId& aResId) {
  std::visit(
      [&](auto aMember) {
        const auto& value = aValues.*aMember;
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
          if (!aField.Secret) return aQuery.BindStr(2, value);
          // Without a usable key the password is not kept (the secret box
          // logs why); the rest of the account is saved all the same.
          std::string stored;
          if (!vostra::TSecretBox::Protect(value, SecretContext(aResId, aField.Field), stored))
            stored.clear();
          aQuery.BindStr(2, stored);
        } else if constexpr (std::is_same_v<T, bool>) {
          aQuery.BindInteger(2, value ? 1 : 0);
        } else if constexpr (std::is_same_v<T, int>) {
          aQuery.BindInteger(2, value);
        } else if constexpr (std::is_same_v<T, vostra::TDateTime>) {
          // Dates are stored as a count of days with a fraction; ReadValue cuts the fraction off
          // again.
          aQuery.BindDouble(2, value.ToDays());
        } else {
          aQuery.BindStr(2, value == rmmForeign ? kReceiveForeign : kReceiveAll);
        }
      },
      aField.Member);
}

// Reads column 1, the value, of the row whose name LoadFromDb has already matched. aValues comes
// in holding defaults, and a number or date that does not fit leaves its default in place.
void ReadValue(const TSQLiteUniTable& aRow, const TInfoField& aField, TAccountValues& aValues,
               const TRcResId& aResId) {
  std::visit(
      [&](auto aMember) {
        auto& value = aValues.*aMember;
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
          value = aRow.FieldAsString(1);
          if (!aField.Secret) return;
          // A damaged or foreign value reads as empty (logged by the secret
          // box); an older clear one as it is.
          std::string plain;
          vostra::TSecretBox::Unprotect(value, SecretContext(aResId, aField.Field), plain);
          value = std::move(plain);
        } else if constexpr (std::is_same_v<T, bool>) {
          value = aRow.FieldAsInteger(1) != 0;
        } else if constexpr (std::is_same_v<T, int>) {
          // Read as 64 bits and checked before narrowing: a stored 3000000000 would not fit an
          // int, so Pop3Port would stay at 110.
          const std::int64_t number = aRow.FieldAsInteger(1);
          if (number >= std::numeric_limits<int>::min() &&
              number <= std::numeric_limits<int>::max())
            value = static_cast<int>(number);
        } else if constexpr (std::is_same_v<T, vostra::TDateTime>) {
          // The day only; a number no date can have keeps the default.
          vostra::TDateTime::TryFromDays(std::trunc(aRow.FieldAsDouble(1)), value);
        } else {
          // Any text other than the foreign one, even an unknown one, reads as rmmAll; letter case
          // does not matter.
          value = vostra::SameText(aRow.FieldAsString(1), kReceiveForeign) ? rmmForeign : rmmAll;
        }
      },
      aField.Member);
}

}  // namespace

TRcAccountForSqlite::TRcAccountForSqlite(TKey, vostra::Ref<TRcResId> aResId)
    : TRcAccount(std::move(aResId)) {}

TRcAccountForSqlite::~TRcAccountForSqlite() = default;

// Without a database file the account is returned with default settings and no open connection,
// and nothing is made on disk. An exception while opening or loading passes on, and the half-built
// account is released by its Ref.
vostra::Ref<TRcAccountForSqlite> TRcAccountForSqlite::Create(const std::string& aId) {
  if (aId.empty()) throw vostra::Exception(kTextAccountIdEmpty);
  auto account =
      vostra::MakeRef<TRcAccountForSqlite>(TKey(), TRcResId::Create(rtCloudAccount, aId));
  if (FileExists(DbFileNameByResId(account->ResId()))) {
    account->OpenDb();
    account->LoadFromDb();
  }
  return account;
}

TRcAccountForSqlite* TRcAccountForSqlite::CreateAndAutoRelease(const std::string& aId) {
  auto account = Create(aId);
  account->AutoRelease();
  return account.Detach();
}

// Root of all the account's paths. The id goes through AccountFolderName rather than straight into
// the path, and the closing empty part makes the path end in a separator.
fs::path TRcAccountForSqlite::PathByResId(const TRcResId* aResId) {
  TConfigManager* config = ConfigManager();
  if (config == nullptr) throw vostra::Exception(kTextConfigNotBuilt);
  if (aResId == nullptr) throw vostra::Exception(kTextAccountIdEmpty);
  return config->DataPath() / "Accounts" /
         vostra::platform::PathFromUtf8(AccountFolderName(aResId->Id())) / "";
}

fs::path TRcAccountForSqlite::DbFileNameByResId(const TRcResId* aResId) {
  return PathByResId(aResId) / "Account.db";
}

fs::path TRcAccountForSqlite::SignPathByResId(const TRcResId* aResId) {
  return PathByResId(aResId) / "Sign" / "";
}

// Signature ids get the same folder name conversion as account ids. The nil check comes first
// because the id is dereferenced to build the name.
fs::path TRcAccountForSqlite::SignFolder(const TRcResId* aResId, const TRcResId* aSignId) {
  if (aSignId == nullptr) throw vostra::Exception(kTextAccountSignNil);
  return SignPathByResId(aResId) / vostra::platform::PathFromUtf8(AccountFolderName(aSignId->Id()));
}

fs::path TRcAccountForSqlite::SignFileName(const TRcResId* aResId, const TRcResId* aSignId) {
  return SignFolder(aResId, aSignId) / kSignFileName;
}

// A missing file is no error here: FDb stays empty, and the first method that needs it raises
// through RequireDb. FDb is set last, so when preparing the tables or indexes fails, the account
// still counts as closed and OpenDb can be called again.
void TRcAccountForSqlite::OpenDb() {
  std::lock_guard lock(*FDbLock);
  if (FDb) throw vostra::Exception(kTextAccountDbAlreadyOpen);
  const fs::path file = DbFileNameByResId(ResId());
  if (!FileExists(file)) return;
  auto db = std::make_shared<TSQLiteDatabase>(file);
  EnsureSignTable(*db);
  EnsureAccountIndexes(*db);
  FDb = std::move(db);
}

// Makes the folder as needed; one that already exists is accepted. As in OpenDb, the connection is
// published only once its tables and indexes are in place. The settings are not written here; that
// takes a SaveToDb afterwards.
void TRcAccountForSqlite::CreateDb() {
  std::lock_guard lock(*FDbLock);
  if (FDb) throw vostra::Exception(kTextAccountDbAlreadyOpen);
  const fs::path folder = PathByResId(ResId());
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw vostra::EInOutError(ec.message() + ": " + vostra::platform::PathToUtf8(folder));
  auto db = std::make_shared<TSQLiteDatabase>(folder / "Account.db");
  CreateNewAccountDbTables(*db);
  EnsureAccountIndexes(*db);
  FDb = std::move(db);
}

void TRcAccountForSqlite::CloseDb() {
  std::lock_guard lock(*FDbLock);
  RequireDb();
  // Gives up this record's share only: whoever got the connection from SharedDb keeps it open
  // until letting go of it.
  FDb.reset();
}

void TRcAccountForSqlite::LoadFromDb() {
  std::lock_guard lock(*FDbLock);
  RequireDb();
  // Starts from the defaults, not from the current settings, so a setting without a row falls back
  // to its default. Rows with an unknown name are skipped. As the values are collected aside, an
  // exception while reading leaves the record's settings untouched.
  TAccountValues values;
  auto rows = FDb->GetUniTable(std::string(sql::kSelectInfo));
  for (; !rows->Eof(); rows->Next()) {
    const std::string field = rows->FieldAsString(0);
    for (const auto& info : kInfoFields) {
      if (!vostra::SameText(field, info.Field)) continue;
      ReadValue(*rows, info, values, *ResId());
      break;
    }
  }
  AssignValues(std::move(values));
}

void TRcAccountForSqlite::SaveToDb() {
  std::lock_guard lock(*FDbLock);
  RequireDb();
  // One copy taken up front, so all rows come from the same moment even if another thread changes
  // settings during the save.
  const TAccountValues values = Values();
  FDb->BeginTransaction();
  try {
    // Prepared once and run for each field. Being declared inside the try block, the statement is
    // destroyed before the handler rolls back.
    TSQLiteQueryEx query(*FDb, std::string(sql::kReplaceInfo));
    for (const auto& info : kInfoFields) {
      query.BindStr(1, info.Field);
      BindValue(query, info, values, *ResId());
      query.Exec();
    }
    FDb->Commit();
  } catch (...) {
    FDb->RollbackQuietly();
    throw;
  }
}

// With a database passed in, the account's own need not be open; nil means the account's own,
// which must be.
void TRcAccountForSqlite::InitSignDb(TSQLiteDatabase* aDb) {
  std::lock_guard lock(*FDbLock);
  if (aDb == nullptr) {
    RequireDb();
    aDb = FDb.get();
  }
  EnsureSignTable(*aDb);
}

// The path is not looked at; the list is empty, not nil, when there are no signatures.
vostra::Ref<vostra::TRcList<TRcResId>> TRcAccountForSqlite::GetSignIds(
    const TRcResPath* /*aResPath*/) {
  std::lock_guard lock(*FDbLock);
  RequireDb();
  auto ids = vostra::MakeRef<vostra::TRcList<TRcResId>>();
  auto rows = FDb->GetUniTable(std::string(sql::kSelectSignIds));
  for (; !rows->Eof(); rows->Next())
    ids->Add(TRcResId::Create(rtSigin, rows->FieldAsString(0)).get());
  return ids;
}

// Nil means that the path does not end in a signature id or that no row has it; a closed database
// raises instead. The file name is computed from the ids, not read from the row, and the file
// itself is not checked.
vostra::Ref<TRcAccountSign> TRcAccountForSqlite::GetAccountSign(const TRcResPath* aResPath) {
  std::lock_guard lock(*FDbLock);
  RequireDb();
  const TRcResId* signId = SignIdOf(aResPath);
  if (signId == nullptr) return nullptr;
  auto row = FDb->GetUniTable(std::string(sql::kSelectSign),
                              [&](TSQLiteUniTable& aRow) { aRow.BindStr(1, signId->Id()); });
  if (row->Eof()) return nullptr;
  auto sign = TRcAccountSignForRawMail::Create(row->FieldAsString(0));
  sign->SetSignName(row->FieldAsString(1));
  sign->SetEmlFileName(vostra::platform::PathToUtf8(SignFileName(ResId(), sign->ResId())));
  return sign;
}

// Stores the id and name, makes the signature's folder and tells the passed object where its mail
// file belongs. The mail file is not written here.
void TRcAccountForSqlite::SaveAccountSignToDb(TRcAccountSign* aAccountSign) {
  if (aAccountSign == nullptr) throw vostra::Exception(kTextAccountSignNil);
  std::lock_guard lock(*FDbLock);
  RequireDb();
  const TRcResId* signId = aAccountSign->ResId();
  FDb->ExecSQL(std::string(sql::kReplaceSign), [&](TSQLiteQueryEx& aQuery) {
    aQuery.BindStr(1, signId->Id());
    aQuery.BindStr(2, aAccountSign->SignName());
  });
  const fs::path folder = SignFolder(ResId(), signId);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw vostra::EInOutError(ec.message() + ": " + vostra::platform::PathToUtf8(folder));
  aAccountSign->SetEmlFileName(vostra::platform::PathToUtf8(folder / kSignFileName));
}

void TRcAccountForSqlite::DeleteAccountSign(const TRcResPath* aResPath) {
  std::lock_guard lock(*FDbLock);
  RequireDb();
  const TRcResId* signId = SignIdOf(aResPath);
  if (signId == nullptr) return;
  FDb->ExecSQL(std::string(sql::kDeleteSign),
               [&](TSQLiteQueryEx& aQuery) { aQuery.BindStr(1, signId->Id()); });
  const fs::path folder = SignFolder(ResId(), signId);
  std::error_code ec;
  // A signature whose folder was never made is finished once its row is gone.
  if (!fs::is_directory(folder, ec)) return;
  // A file that is already missing is no error to fs::remove; ec is set only when an existing one
  // cannot be deleted.
  fs::remove(folder / kSignFileName, ec);
  if (ec) throw vostra::EInOutError(ec.message() + ": " + vostra::platform::PathToUtf8(folder));
  // Only an empty folder goes: files of somebody else stay.
  fs::remove(folder, ec);
}

// The plain pointer does not keep the connection alive: after CloseDb it may dangle. Use SharedDb
// to hold on to it.
TSQLiteDatabase* TRcAccountForSqlite::GetDb() const {
  std::lock_guard lock(*FDbLock);
  return FDb.get();
}

std::shared_ptr<TSQLiteDatabase> TRcAccountForSqlite::SharedDb() const {
  std::lock_guard lock(*FDbLock);
  return FDb;
}

// Hands over this record's lock object together with the connection, which is nil while the
// database is closed. SharedDb has let go of the lock before Create runs.
vostra::Ref<TRcSimpleFetchDb> TRcAccountForSqlite::FetchDb() const {
  return TRcSimpleFetchDb::Create(SharedDb(), FDbLock);
}

// Takes no lock itself: callers already hold FDbLock, so FDb cannot be closed between this check
// and its use.
void TRcAccountForSqlite::RequireDb() const {
  if (!FDb) throw vostra::Exception(kTextAccountDbNotOpen);
}

}  // namespace inquiry
