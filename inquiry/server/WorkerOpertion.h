#pragma once

#include "framework/core/Types.h"
#include "framework/rc/RcObject.h"

namespace inquiry {

class TRcResPath;

// An option that a queued job carries; each kind of option adds its own
// interface.
class IWorkerOpertion : public virtual vostra::IRcInterface {};

// The one item that a send-one job sends.
class ISendOneWorkerOpertion : public virtual IWorkerOpertion {
 public:
  virtual TRcResPath* MailResPath() const = 0;
};

// The days a POP3 receive without translation covers.
class IPop3NoTranslateWorkerOpertion : public virtual IWorkerOpertion {
 public:
  virtual vostra::TDateTime BeginDate() const = 0;
  virtual vostra::TDateTime EndDate() const = 0;
};

}  // namespace inquiry
