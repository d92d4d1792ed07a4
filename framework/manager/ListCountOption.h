#pragma once

#include "framework/arc/ArcObject.h"

namespace vostra {

// Offered by list options that carry a page size.
class IListCountOption : public virtual IArcObject {
 public:
  // Items per page; below 1 the support's own page size applies.
  virtual int CountPerPage() = 0;
};

}  // namespace vostra
