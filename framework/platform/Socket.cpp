/*
 * Wraps the system's TCP calls for connections within this machine, with one set of functions for
 * Windows and the POSIX systems. A server calls ListenOnLoopback, may pass the result to
 * DeferAcceptUntilData, and then takes clients with AcceptConnection; a client starts at
 * ConnectToLoopback. Both sides then move bytes with SendAll and ReceiveSome and finish with
 * CloseSocket. Nothing is kept between calls, so the caller owns each handle it receives.
 * Accepting, receiving and sending are repeated when a signal cuts them short.
 */
#include "framework/platform/Socket.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>

namespace vostra::platform {

namespace {

#ifdef _WIN32
using TNative = SOCKET;
using TLength = int;
constexpr int kSendFlags = 0;
int LastSocketError() { return WSAGetLastError(); }
// POSIX signals do not cut Winsock calls short, so a failure here is final.
bool Interrupted() { return false; }
#else
using TNative = int;
using TLength = socklen_t;
// A peer that went away reports EPIPE rather than raising SIGPIPE.
constexpr int kSendFlags = MSG_NOSIGNAL;
int LastSocketError() { return errno; }
bool Interrupted() { return errno == EINTR; }
#endif

TNative Native(TSocketHandle aSocket) { return static_cast<TNative>(aSocket); }
// A failed call gives -1 or INVALID_SOCKET, and both convert to all bits set, which equals
// kNoSocket.
TSocketHandle Handle(TNative aSocket) { return static_cast<TSocketHandle>(aSocket); }

sockaddr_in LoopbackAddress(int aPort) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(aPort));
  return address;
}

}  // namespace

#ifdef _WIN32
void ShutdownSocket(TSocketHandle aSocket) { shutdown(Native(aSocket), SD_BOTH); }
void CloseSocket(TSocketHandle aSocket) { closesocket(Native(aSocket)); }
#else
void ShutdownSocket(TSocketHandle aSocket) { shutdown(Native(aSocket), SHUT_RDWR); }
void CloseSocket(TSocketHandle aSocket) { close(Native(aSocket)); }
#endif

TSocketHandle ListenOnLoopback(int& aPort, std::error_code& aError) {
  TSocketHandle listener = Handle(socket(AF_INET, SOCK_STREAM, 0));
  if (listener == kNoSocket) {
    aError.assign(LastSocketError(), std::system_category());
    return kNoSocket;
  }
  // Port 0 asks the system for a free port; getsockname below then overwrites address with the one
  // really bound.
  sockaddr_in address = LoopbackAddress(0);
  TLength length = sizeof address;
  if (bind(Native(listener), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(Native(listener), SOMAXCONN) != 0 ||
      getsockname(Native(listener), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // Read before CloseSocket, whose own system call could replace the error code.
    aError.assign(LastSocketError(), std::system_category());
    CloseSocket(listener);
    return kNoSocket;
  }
  aPort = ntohs(address.sin_port);
  aError.clear();
  return listener;
}

TSocketHandle AcceptConnection(TSocketHandle aListener) {
  for (;;) {
    TSocketHandle client = Handle(accept(Native(aListener), nullptr, nullptr));
    if (client != kNoSocket || !Interrupted()) return client;
  }
}

TSocketHandle ConnectToLoopback(int aPort) {
  TSocketHandle client = Handle(socket(AF_INET, SOCK_STREAM, 0));
  if (client == kNoSocket) return kNoSocket;
  sockaddr_in address = LoopbackAddress(aPort);
  if (connect(Native(client), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    CloseSocket(client);
    return kNoSocket;
  }
  return client;
}

std::ptrdiff_t ReceiveSome(TSocketHandle aSocket, char* aBuffer, std::size_t aSize) {
  const auto size = static_cast<int>(std::min<std::size_t>(aSize, INT_MAX));
  for (;;) {
    auto received = recv(Native(aSocket), aBuffer, size, 0);
    if (received >= 0 || !Interrupted()) return received;
  }
}

bool SendAll(TSocketHandle aSocket, std::string_view aData) {
  while (!aData.empty()) {
    // The length is an int on Windows, so larger data goes in pieces: of 3221225472 bytes at most
    // 2147483647 are offered first, which leaves at least 1073741825.
    const auto size = static_cast<int>(std::min<std::size_t>(aData.size(), INT_MAX));
    auto sent = send(Native(aSocket), aData.data(), size, kSendFlags);
    if (sent < 0 && Interrupted()) continue;
    if (sent <= 0) return false;
    // send may take only part of the data; the rest goes round again.
    aData.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

void DeferAcceptUntilData(TSocketHandle aListener) {
#ifdef TCP_DEFER_ACCEPT
  // Seconds the system holds a silent connection back; clients of ours
  // send at once, so this only bounds what a silent one can cost.
  int seconds = 30;
  setsockopt(Native(aListener), IPPROTO_TCP, TCP_DEFER_ACCEPT, &seconds, sizeof seconds);
#else
  (void)aListener;
#endif
}

}  // namespace vostra::platform
