#pragma once

#include <string>

#include "framework/core/Exception.h"

namespace standin {

// What the stand-in raises: it cannot start (a port, a folder, a command
// line), or a caller asked for something it does not have.
class EStandinError : public vostra::Exception {
 public:
  explicit EStandinError(std::string aMessage, std::string aClassName = "EStandinError")
      : vostra::Exception(std::move(aMessage), std::move(aClassName)) {}
};

}  // namespace standin
