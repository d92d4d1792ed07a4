#pragma once

#include <string>

#include "framework/arc/ArcObject.h"

namespace vostra {

// A record that gives its own display title.
class ITitlePrintable : public virtual IArcObject {
 public:
  virtual std::string TitleString() = 0;
};

}  // namespace vostra
