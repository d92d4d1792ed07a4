#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace vostra::platform {

// A socket handle as the system gives it (a descriptor elsewhere, a SOCKET on
// Windows), wide enough for both.
using TSocketHandle = std::uintptr_t;
// What the calls below give when there is no socket.
inline constexpr TSocketHandle kNoSocket = ~TSocketHandle{0};

// Ends both directions of a connected socket, so that a wait on it, here or
// in a library, returns at once; the socket stays open until it is closed.
void ShutdownSocket(TSocketHandle aSocket);
// Closes a socket.
void CloseSocket(TSocketHandle aSocket);

// A TCP socket listening on 127.0.0.1 at a port the system chose, which
// aPort receives; kNoSocket with the system's reason in aError when there
// can be none.
TSocketHandle ListenOnLoopback(int& aPort, std::error_code& aError);
// Waits for the next connection to aListener; kNoSocket when the wait
// failed (the listener was closed, or the process has no descriptor left).
TSocketHandle AcceptConnection(TSocketHandle aListener);
// A connection to 127.0.0.1 at aPort; kNoSocket when nobody listens there.
TSocketHandle ConnectToLoopback(int aPort);
// Waits until something arrives and takes at most aSize bytes of it: the
// count taken, 0 once the peer has ended its side (or the socket was shut
// down), less than 0 on failure.
std::ptrdiff_t ReceiveSome(TSocketHandle aSocket, char* aBuffer, std::size_t aSize);
// Sends every byte of aData; false when the connection failed first. A peer
// that went away is a failure here, never a signal to the process.
bool SendAll(TSocketHandle aSocket, std::string_view aData);
// Has aListener hand over a connection only once the client has sent its
// first bytes, where the system offers that (Linux); elsewhere nothing
// changes. A server that times out idle connections then never drops a
// fresh one whose client is merely slow to send.
void DeferAcceptUntilData(TSocketHandle aListener);

}  // namespace vostra::platform
