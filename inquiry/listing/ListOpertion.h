#pragma once

#include <string>

#include "framework/arc/ArcObject.h"

namespace inquiry {

// The option a mail-side listing is made with, passed through to the visitor
// factory untouched. The caller owns its concrete class; a factory asks for
// the interfaces it understands and ignores the rest.
class IListOpertion : public virtual vostra::IArcObject {};

// A listing option of cloud mails: the filter texts and the order that the
// mail list of a path is made with.
class IMailListOpertion : public virtual IListOpertion {
 public:
  virtual std::string SubjectContainText() = 0;
  virtual std::string FromContainText() = 0;
  virtual std::string ToContainText() = 0;
  // 0 to 4, as TInquiryMailManager::TGetMailsOpertionSortMode counts them;
  // any other value lists nothing.
  virtual int SortMode() = 0;
};

}  // namespace inquiry
