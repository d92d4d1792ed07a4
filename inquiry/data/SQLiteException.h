#pragma once

#include <string>

#include "framework/core/Exception.h"

namespace inquiry {

// An error of SQLite: the library's message and, where a statement failed,
// its SQL.
class ESQLiteException : public vostra::Exception {
 public:
  explicit ESQLiteException(std::string aMessage)
      : Exception(std::move(aMessage), "ESQLiteException") {}
};

}  // namespace inquiry
