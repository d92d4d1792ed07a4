#pragma once

#include <string>

#include "framework/core/Exception.h"

namespace vostra {

// An index or size given to a container lies outside what it holds or allows.
class EArgumentOutOfRange : public Exception {
 public:
  EArgumentOutOfRange();
  explicit EArgumentOutOfRange(std::string aMessage);
};

// A nil argument where a container needs an object (a map key).
class EArgumentNil : public Exception {
 public:
  explicit EArgumentNil(std::string aMessage);
};

// A changing operation on a container that was set read-only.
class EContainerReadOnly : public Exception {
 public:
  EContainerReadOnly();
};

// An operation the container refuses in its present state.
class EOperationNotSupported : public Exception {
 public:
  explicit EOperationNotSupported(std::string aMessage);
};

}  // namespace vostra
