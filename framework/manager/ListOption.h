#pragma once

#include "framework/arc/ArcObject.h"

namespace vostra {

// The option a listing is made with (search text, group, page size...). The
// concrete options belong to the callers.
class IListOption : public virtual IArcObject {
 public:
  // An independent copy.
  virtual Ref<IListOption> Clone() = 0;
};

}  // namespace vostra
