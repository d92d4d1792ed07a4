/*
 * Builds the exceptions that containers raise, handing Exception a message and the class name as
 * text; EArgumentOutOfRange has a default message and EContainerReadOnly a fixed one.
 */
#include "framework/rc/ContainerErrors.h"

namespace vostra {

EArgumentOutOfRange::EArgumentOutOfRange() : EArgumentOutOfRange("Argument out of range") {}

EArgumentOutOfRange::EArgumentOutOfRange(std::string aMessage)
    : Exception(std::move(aMessage), "EArgumentOutOfRange") {}

EArgumentNil::EArgumentNil(std::string aMessage) : Exception(std::move(aMessage), "EArgumentNil") {}

EContainerReadOnly::EContainerReadOnly()
    : Exception("The container is read-only", "EContainerReadOnly") {}

EOperationNotSupported::EOperationNotSupported(std::string aMessage)
    : Exception(std::move(aMessage), "EOperationNotSupported") {}

}  // namespace vostra
