#include "framework/platform/Socket.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace vostra::platform {

#ifdef _WIN32

void ShutdownSocket(TSocketHandle aSocket) { shutdown(static_cast<SOCKET>(aSocket), SD_BOTH); }
void CloseSocket(TSocketHandle aSocket) { closesocket(static_cast<SOCKET>(aSocket)); }

#else

void ShutdownSocket(TSocketHandle aSocket) { shutdown(static_cast<int>(aSocket), SHUT_RDWR); }
void CloseSocket(TSocketHandle aSocket) { close(static_cast<int>(aSocket)); }

#endif

}  // namespace vostra::platform
