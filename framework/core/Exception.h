#pragma once

#include <exception>
#include <string>
#include <typeinfo>

namespace vostra {

// Base of every exception the program raises on purpose. It carries the
// class name that error objects and logs show, next to the message.
class Exception : public std::exception {
 public:
  explicit Exception(std::string aMessage, std::string aClassName = "Exception");

  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& Message() const noexcept { return FMessage; }
  const std::string& ClassName() const noexcept { return FClassName; }

 private:
  std::string FMessage;
  std::string FClassName;
};

// A retain-counted object was released or freed the wrong way, or pools were
// ended out of nesting order.
class EInvalidPointer : public Exception {
 public:
  EInvalidPointer();
  explicit EInvalidPointer(std::string aMessage);
};

// A checked cast met an object of another class.
class EInvalidCast : public Exception {
 public:
  EInvalidCast();
};

// A file could not be read, written or replaced; the message is the system's reason.
class EInOutError : public Exception {
 public:
  explicit EInOutError(std::string aMessage);
};

// The class name an error object keeps for any caught exception.
std::string ExceptionClassName(const std::exception& aException);

// The unqualified, demangled name of a C++ type ("TRcObject" for vostra::TRcObject).
std::string ShortTypeName(const std::type_info& aType);

}  // namespace vostra
