#pragma once

#include <optional>
#include <string>
#include <vector>

#include "biz/inner/InnerOpertion.h"
#include "biz/realplatform/RealPlatform.h"
#include "framework/core/Types.h"
#include "framework/error/Error.h"

namespace biz::realplatform::inner {

class TDatabaseOpertion;

class IDatabaseOpertion : public virtual IInnerOpertion {
 public:
  virtual TDatabaseOpertion* ODatabaseOpertion() = 0;
};

// The platform kinds and their icons in the profiles library. Each read
// holds the library's lock for the read alone; a closed library holds
// nothing.
class TDatabaseOpertion : public TInnerOpertion, public virtual IDatabaseOpertion {
 public:
  TDatabaseOpertion* ODatabaseOpertion() override { return this; }

  // The ids of every kind by their Order; empty while the library is closed.
  std::vector<std::string> GetRealPlatformIds();
  // A new kind from its row; nil when the library is closed or has no such row.
  vostra::Ref<IRealPlatform> GetRealPlatform(const std::string& aId);
  // The bytes of an icon row. ecInnerError while the library is closed,
  // ecOtherError for no such row or a row without bytes.
  std::optional<vostra::TBytes> GetRealPlatformIcon(const std::string& aIconId,
                                                    vostra::PtrError aError = nullptr);

 protected:
  ~TDatabaseOpertion() override = default;
};

}  // namespace biz::realplatform::inner
