#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "framework/core/Types.h"
#include "framework/data/Worker.h"

namespace biz {

class TAppProfilesDb;
using IAppProfilesDb = vostra::Ref<TAppProfilesDb>;

// The profiles library AppProfilesLibrary.Prof that ships with the program:
// product rules with their property rules, and the platform kinds with
// their icons. The program only reads it.
class TAppProfilesDb : public vostra::TDbWorker {
 public:
  // The oldest library this program reads; newer ones are read as well.
  static constexpr int kVersion = 22;

  class TProductRule {
   public:
    vostra::TDateTime CreateDate;
    vostra::TDateTime SaveDate;
    std::string Code;
    std::string ClassIds;
    std::string Name;
    std::string NameRuleId;
    std::string CreateDateRuleId;
    std::string UploadDateRuleId;
    std::string StateRuleId;
    std::string OrginUrlRuleId;
    std::string ImageRuleId;
    std::string GroupNameRuleId;
    std::string PlatformsRuleId;
    std::string FenxiaoPlatformsRuleId;
    std::string ClassIdRuleId;
    VOSTRA_CLASS_INFO(TProductRule)
  };

  class TPropertyRule {
   public:
    std::int32_t Order = 0;
    std::string Iid;
    std::string RuleId;
    std::string Type;
    std::string Style;
    std::string AssociationRuleId;
    bool VerifyNeed = false;
    bool EditNeed = false;
    std::string Caption;
    std::string Hint;
    std::string InputHint;
    std::int32_t Length = 0;
    bool MustInput = false;
    std::int32_t LineNumber = 0;
    std::string Regex;
    bool CanEdit = false;
    std::string ListContent;
    std::string CaptionListContent;
    vostra::TCurrency MinNum;
    vostra::TCurrency MaxNum;
    std::int32_t Decimal = 0;
    VOSTRA_CLASS_INFO(TPropertyRule)
  };

  class TRealPlatform {
   public:
    std::int32_t Order = 0;
    std::string Name;
    std::string Url;
    VOSTRA_CLASS_INFO(TRealPlatform)
  };

  class TRealPlatformIcon {
   public:
    vostra::TBytes Icon;
    VOSTRA_CLASS_INFO(TRealPlatformIcon)
  };

  // aReadOnly: opened with SQLite's read-only flag; any version from
  // kVersion on is accepted then.
  TAppProfilesDb(const std::string& aFileName, bool aReadOnly);

 protected:
  ~TAppProfilesDb() override = default;

  // The library may come from the user-writable data folder: its schema is
  // not trusted (no functions with side effects in views), and when read
  // its four tables must be plain tables, not views that would run SQL of
  // the file's choosing.
  void PrepareConnection(SQLite::Database& aConnection) override;
  bool AcceptReadOnlyVersion(int aVersion) override;
};

VOSTRA_BEGIN_CLASS_INFO(TAppProfilesDb::TProductRule)
VOSTRA_TABLE("")
VOSTRA_COLUMN(CreateDate)
VOSTRA_COLUMN(SaveDate)
VOSTRA_COLUMN(Code)
VOSTRA_COLUMN(ClassIds)
VOSTRA_COLUMN(Name)
VOSTRA_COLUMN(NameRuleId)
VOSTRA_COLUMN(CreateDateRuleId)
VOSTRA_COLUMN(UploadDateRuleId)
VOSTRA_COLUMN(StateRuleId)
VOSTRA_COLUMN(OrginUrlRuleId)
VOSTRA_COLUMN(ImageRuleId)
VOSTRA_COLUMN(GroupNameRuleId)
VOSTRA_COLUMN(PlatformsRuleId)
VOSTRA_COLUMN(FenxiaoPlatformsRuleId)
VOSTRA_COLUMN(ClassIdRuleId)
VOSTRA_END_CLASS_INFO()

VOSTRA_BEGIN_CLASS_INFO(TAppProfilesDb::TPropertyRule)
VOSTRA_TABLE("")
VOSTRA_COLUMN(Order)
VOSTRA_COLUMN(Iid)
VOSTRA_COLUMN(RuleId)
VOSTRA_COLUMN(Type)
VOSTRA_COLUMN(Style)
VOSTRA_COLUMN(AssociationRuleId)
VOSTRA_COLUMN(VerifyNeed)
VOSTRA_COLUMN(EditNeed)
VOSTRA_COLUMN(Caption)
VOSTRA_COLUMN(Hint)
VOSTRA_COLUMN(InputHint)
VOSTRA_COLUMN(Length)
VOSTRA_COLUMN(MustInput)
VOSTRA_COLUMN(LineNumber)
VOSTRA_COLUMN(Regex)
VOSTRA_COLUMN(CanEdit)
VOSTRA_COLUMN(ListContent)
VOSTRA_COLUMN(CaptionListContent)
VOSTRA_COLUMN(MinNum)
VOSTRA_COLUMN(MaxNum)
VOSTRA_COLUMN(Decimal)
VOSTRA_END_CLASS_INFO()

VOSTRA_BEGIN_CLASS_INFO(TAppProfilesDb::TRealPlatform)
VOSTRA_TABLE("")
VOSTRA_COLUMN(Order)
VOSTRA_COLUMN(Name)
VOSTRA_COLUMN(Url)
VOSTRA_END_CLASS_INFO()

VOSTRA_BEGIN_CLASS_INFO(TAppProfilesDb::TRealPlatformIcon)
VOSTRA_TABLE("")
VOSTRA_COLUMN(Icon)
VOSTRA_END_CLASS_INFO()

// Holds the profiles library, open or closed. Readers take Lock/UnLock
// around each use of Db().
class TAppProfilesLibrary {
 public:
  TAppProfilesLibrary() = default;
  ~TAppProfilesLibrary();
  TAppProfilesLibrary(const TAppProfilesLibrary&) = delete;
  TAppProfilesLibrary& operator=(const TAppProfilesLibrary&) = delete;

  // Closes the current library and opens aFileName. Raises
  // "无效的库文件名！" for an empty name and "不支持或无效的产品规则库！" for a
  // file that cannot be opened as a library (the half-opened one closed).
  bool OpenLibrary(const std::string& aFileName, bool aReadOnly);
  void CloseLibrary();
  bool IsOpen();
  // The open library's file name; empty while closed.
  std::string LibraryFileName();
  // The open library; nil while closed.
  IAppProfilesDb Db();
  // Changes with every open and close, of this holder or any other, so what
  // was read from one library is never taken for another's.
  std::uint64_t Generation();

  void Lock() { FLock.lock(); }
  void UnLock() { FLock.unlock(); }

 private:
  std::recursive_mutex FLock;
  IAppProfilesDb FDb;
  std::uint64_t FGeneration = 0;
};

// Holds a profiles library's lock for as long as it lives; the same thread
// may take it again. Db() is the library open at the start, nil while it
// is closed or without a holder.
class TAppProfilesLibraryLock {
 public:
  explicit TAppProfilesLibraryLock(TAppProfilesLibrary* aLibrary) : FLibrary(aLibrary) {
    if (!FLibrary) return;
    FLibrary->Lock();
    FDb = FLibrary->Db();
    FGeneration = FLibrary->Generation();
  }
  ~TAppProfilesLibraryLock() {
    FDb = nullptr;
    if (FLibrary) FLibrary->UnLock();
  }
  TAppProfilesLibraryLock(const TAppProfilesLibraryLock&) = delete;
  TAppProfilesLibraryLock& operator=(const TAppProfilesLibraryLock&) = delete;

  const IAppProfilesDb& Db() const { return FDb; }
  // The library's generation at the start; 0 without a holder.
  std::uint64_t Generation() const { return FGeneration; }

 private:
  TAppProfilesLibrary* FLibrary;
  IAppProfilesDb FDb;
  std::uint64_t FGeneration = 0;
};

}  // namespace biz
