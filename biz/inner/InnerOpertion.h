#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "framework/typ/ResPath.h"

namespace biz {

class TInnerOpertion;

class IInnerOpertion : public virtual vostra::IArcObject {
 public:
  virtual TInnerOpertion* OInnerOpertion() = 0;
};

// The base of every business manager's server and database operations:
// turns resource paths into the plain ids the server interfaces and the
// local databases take. Ids behind other managers (a login account's user,
// a store's platform kind, the platform-kind folder) come through the hooks
// those managers install; a hook that is not set (or fails) gives empty.
class TInnerOpertion : public vostra::TArcObject, public virtual IInnerOpertion {
 public:
  using TPathFilter = std::function<bool(const vostra::IResPath& aPath)>;

  TInnerOpertion* OInnerOpertion() override { return this; }

  // The path of the platform kind behind aPath: the platform-kind folder
  // plus RealPlatform:<RealPlatformIdOf(aPath)>; nil without the folder
  // hook, without a folder or without an id.
  vostra::IResPath GetRealPlatformPath(const vostra::IResPath& aPath) const;

 protected:
  ~TInnerOpertion() override = default;

  // The id text at aIndex; empty for nil or an index outside the path.
  static std::string IdAt(const vostra::IResPath& aPath, int aIndex);
  // The last id; empty for nil and the root.
  static std::string LastId(const vostra::IResPath& aPath);
  // The last id of every path in order; empty for a nil or empty list and
  // when aFilter (if given) refuses any path.
  static std::vector<std::string> IdsOf(const vostra::IListResPath& aPaths,
                                        const TPathFilter& aFilter = nullptr);
  // The store id: the id at index 3 when it is a Platform.
  static std::string PlatformIdOf(const vostra::IResPath& aPath);
  // The platform user: at index 1 a RealAccount's own id, or an Account's
  // RealId (through AccountRealIdHook).
  static std::string RealAccountIdOf(const vostra::IResPath& aPath);
  // The platform kind: at index 1 a RealPlatform's own id, or the
  // RealPlatformId of the store at index 3 (through PlatformRealIdHook).
  static std::string RealPlatformIdOf(const vostra::IResPath& aPath);
};

}  // namespace biz
