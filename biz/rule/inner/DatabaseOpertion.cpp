/*
 * Runs the SQL reads behind the product rules, each under the library's lock. Read is the common
 * path: it locks, checks that the library is open, runs the given query and turns an exception
 * into a log entry and an empty optional, so callers can tell a failed read from an empty result
 * unless the method merges the two.
 */
#include "biz/rule/inner/DatabaseOpertion.h"

#include <exception>

#include "biz/dal/DataManager.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/log/Log.h"

namespace biz::rule::inner {

using Row = TAppProfilesDb;

namespace {

// A read of the library, or nullopt when it is closed or cannot be read.
template <class F>
auto Read(const char* aWhat, F&& aRead) -> std::optional<decltype(aRead(std::declval<Row&>()))> {
  try {
    TAppProfilesLibraryLock library = TDatabaseOpertion::LockLibrary();
    if (!library.Db()) return std::nullopt;
    // The result is made while the lock object still lives; the lock is released only after the
    // query has finished.
    return aRead(*library.Db());
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolError, aWhat, e.what());
    return std::nullopt;
  }
}

}  // namespace

TAppProfilesLibraryLock TDatabaseOpertion::LockLibrary() {
  return TAppProfilesLibraryLock(TDataManager::Instance()->AppProfilesLibrary());
}

std::string TDatabaseOpertion::PlatformKindIdOf(const vostra::IResPath& aPath) const {
  if (TResPathUtils::IsRealPlatformPath(aPath) || TResPathUtils::IsPlatformPath(aPath))
    return RealPlatformIdOf(aPath);
  return {};
}

// Merges failure into an empty list. Sorting by Id after CreateDate keeps rules of equal date in a
// fixed order.
std::vector<std::string> TDatabaseOpertion::GetRuleIds() {
  return Read("product rules not listed",
              [](Row& aDb) { return aDb.ListIds<Row::TProductRule>({}, {}, "[CreateDate], [Id]"); })
      .value_or(std::vector<std::string>());
}

std::optional<std::vector<std::pair<std::string, Row::TProductRule>>>
TDatabaseOpertion::GetRuleRowsOfKind(const std::string& aPlatformKindId) {
  return Read("product rules of a platform kind not read", [&](Row& aDb) {
    return aDb.ListEntities<Row::TProductRule>("[Code] = :p1", {aPlatformKindId},
                                               "[CreateDate], [Id]");
  });
}

// Two optionals are nested: the outer is empty when the read failed, the inner when no row has the
// id. Both reach the caller as nullopt.
std::optional<Row::TProductRule> TDatabaseOpertion::GetRuleRow(const std::string& aId) {
  auto row = Read("product rule not read", [&](Row& aDb) {
    Row::TProductRule rule;
    return aDb.GetEntity(aId, rule) ? std::optional(std::move(rule)) : std::nullopt;
  });
  return row ? std::move(*row) : std::nullopt;
}

std::optional<std::vector<std::pair<std::string, Row::TPropertyRule>>>
TDatabaseOpertion::GetPropertyRuleRows(const std::string& aRuleId) {
  return Read("property rules not read", [&](Row& aDb) {
    return aDb.ListEntities<Row::TPropertyRule>("[RuleId] = :p1", {aRuleId}, "[Order], [Id]");
  });
}

}  // namespace biz::rule::inner
