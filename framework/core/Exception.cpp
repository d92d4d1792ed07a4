/*
 * Builds the exception classes and finds the class name to report for a caught exception: the name
 * stored in our own ones, or the short type name of others.
 */
#include "framework/core/Exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace vostra {

Exception::Exception(std::string aMessage, std::string aClassName)
    : FMessage(std::move(aMessage)), FClassName(std::move(aClassName)) {}

EInvalidPointer::EInvalidPointer() : Exception("Invalid pointer operation", "EInvalidPointer") {}

EInvalidPointer::EInvalidPointer(std::string aMessage)
    : Exception(std::move(aMessage), "EInvalidPointer") {}

EInvalidCast::EInvalidCast() : Exception("Invalid class typecast", "EInvalidCast") {}

EInOutError::EInOutError(std::string aMessage) : Exception(std::move(aMessage), "EInOutError") {}

std::string ShortTypeName(const std::type_info& aType) {
  int status = 0;
  // __cxa_demangle allocates with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(aType.name(), nullptr, nullptr, &status), std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : aType.name();
  // Drop template arguments' namespaces only from the outer name: keep it readable.
  auto lt = name.find('<');
  // The last "::" is sought only before the first "<". So "ns::Box<ns::Item>" gives
  // "Box<ns::Item>", where a search of the whole name would leave "Item>".
  std::string head = name.substr(0, lt);
  auto colon = head.rfind("::");
  if (colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

std::string ExceptionClassName(const std::exception& aException) {
  if (auto* own = dynamic_cast<const Exception*>(&aException)) return own->ClassName();
  return ShortTypeName(typeid(aException));
}

}  // namespace vostra
