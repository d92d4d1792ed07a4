#pragma once

#include <cstdint>

namespace vostra::platform {

// A socket handle as the system gives it (a descriptor elsewhere, a SOCKET on
// Windows), wide enough for both.
using TSocketHandle = std::uintptr_t;

// Ends both directions of a connected socket, so that a wait on it, here or
// in a library, returns at once; the socket stays open until it is closed.
void ShutdownSocket(TSocketHandle aSocket);
// Closes a socket.
void CloseSocket(TSocketHandle aSocket);

}  // namespace vostra::platform
