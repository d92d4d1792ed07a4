/*
 * Builds the send-one option, whose Ref keeps the path alive.
 */
#include "inquiry/server/SendOneOpertionImpl.h"

namespace inquiry {

TSendOneOpertionImpl::TSendOneOpertionImpl(TRcResPath* aMailResPath) : FMailResPath(aMailResPath) {}

}  // namespace inquiry
