#pragma once

#include <mutex>

#include "biz/config/CommonUrls.h"
#include "biz/inner/InnerOpertion.h"
#include "framework/error/Error.h"

namespace biz::config::commonurl::inner {

class TServerOpertion;

class IServerOpertion : public virtual IInnerOpertion {
 public:
  virtual TServerOpertion* OServerOpertion() = 0;
};

// Fetches the links that the business server publishes. Its monitor guards
// the configuration's copies of them.
class TServerOpertion : public TInnerOpertion, public virtual IServerOpertion {
 public:
  TServerOpertion* OServerOpertion() override { return this; }

  // The six links; nil with the error when the server gives none.
  vostra::Ref<ICommonUrls> GetCommonUrl(vostra::PtrError aError = nullptr);

  std::mutex& Monitor() { return FMonitor; }

 protected:
  ~TServerOpertion() override = default;

 private:
  std::mutex FMonitor;
};

}  // namespace biz::config::commonurl::inner
