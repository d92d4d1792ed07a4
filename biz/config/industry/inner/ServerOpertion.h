#pragma once

#include <string>
#include <vector>

#include "biz/config/Industry.h"
#include "biz/inner/InnerOpertion.h"
#include "framework/error/Error.h"

namespace biz::config::industry::inner {

class TServerOpertion;

class IServerOpertion : public virtual IInnerOpertion {
 public:
  virtual TServerOpertion* OServerOpertion() = 0;
};

// The industry tree as the business server lists it.
class TServerOpertion : public TInnerOpertion, public virtual IServerOpertion {
 public:
  struct TItem {
    std::string Id;
    vostra::Ref<IIndustry> Industry;  // a copy of its own
  };

  TServerOpertion* OServerOpertion() override { return this; }

  // Every industry of the reply in its order into aItems; False with the
  // error when the server gives no list (aItems then holds nothing).
  bool GetIndustrys(std::vector<TItem>& aItems, vostra::PtrError aError = nullptr);

 protected:
  ~TServerOpertion() override = default;
};

}  // namespace biz::config::industry::inner
