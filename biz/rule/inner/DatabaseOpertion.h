#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "biz/dal/AppProfilesDb.h"
#include "biz/inner/InnerOpertion.h"

namespace biz::rule::inner {

class TDatabaseOpertion;

class IDatabaseOpertion : public virtual IInnerOpertion {
 public:
  virtual TDatabaseOpertion* ODatabaseOpertion() = 0;
};

// The product rules of the profiles library and the platform kind they
// belong to. Each read takes the library's lock (callers may hold it
// already); a closed library holds nothing, and a library that cannot be
// read counts as holding nothing (the log says why).
class TDatabaseOpertion : public TInnerOpertion, public virtual IDatabaseOpertion {
 public:
  TDatabaseOpertion* ODatabaseOpertion() override { return this; }

  // The kind's own id for a platform-kind path; for a store path the kind of
  // the store (known once the store was loaded); else empty.
  std::string PlatformKindIdOf(const vostra::IResPath& aPath) const;

  // The ids of the ProductRule rows by CreateDate and then Id.
  std::vector<std::string> GetRuleIds();
  // The ProductRule rows of one platform kind with their ids (empty for a
  // NULL one), by CreateDate and then Id.
  std::optional<std::vector<std::pair<std::string, TAppProfilesDb::TProductRule>>>
  GetRuleRowsOfKind(const std::string& aPlatformKindId);
  std::optional<TAppProfilesDb::TProductRule> GetRuleRow(const std::string& aId);
  // The PropertyRule rows of a rule with their ids (empty for a NULL one),
  // by Order and then Id.
  std::optional<std::vector<std::pair<std::string, TAppProfilesDb::TPropertyRule>>>
  GetPropertyRuleRows(const std::string& aRuleId);

  // The library of the running data manager under its lock.
  static TAppProfilesLibraryLock LockLibrary();

 protected:
  ~TDatabaseOpertion() override = default;
};

}  // namespace biz::rule::inner
