#pragma once

#include <string>

#include "framework/arc/ArcObject.h"

namespace vostra {

// A record that gives its own multi-line detail text.
class IDetailPrintable : public virtual IArcObject {
 public:
  virtual std::string DetailString() = 0;
};

}  // namespace vostra
