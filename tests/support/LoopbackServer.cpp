#include "tests/support/LoopbackServer.h"

#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace orvane::test {

namespace platform = vostra::platform;

struct LoopbackServer::Impl {
  TServe Serve;
  TClosed Closed;
  platform::TSocketHandle Listener = platform::kNoSocket;
  int Port = 0;
  std::thread Worker;

  std::mutex Lock;
  bool Stopping = false;
  // The connection being served; Stop() shuts it down to end its waits.
  platform::TSocketHandle Current = platform::kNoSocket;

  void Run() {
    for (;;) {
      platform::TSocketHandle client = platform::AcceptConnection(Listener);
      {
        std::lock_guard lock(Lock);
        if (Stopping) {
          if (client != platform::kNoSocket) platform::CloseSocket(client);
          return;
        }
        if (client == platform::kNoSocket) continue;
        Current = client;
      }
      Serve(client);
      {
        // Under the lock, so Stop() cannot shut down a handle closed in between.
        std::lock_guard lock(Lock);
        Current = platform::kNoSocket;
        platform::CloseSocket(client);
      }
      if (Closed) Closed();
    }
  }
};

LoopbackServer::LoopbackServer(TServe aServe, TClosed aClosed) : FImpl(std::make_unique<Impl>()) {
  FImpl->Serve = std::move(aServe);
  FImpl->Closed = std::move(aClosed);
  std::error_code error;
  FImpl->Listener = platform::ListenOnLoopback(FImpl->Port, error);
  if (FImpl->Listener == platform::kNoSocket)
    throw std::runtime_error("cannot listen on 127.0.0.1: " + error.message());
  FImpl->Worker = std::thread([impl = FImpl.get()] { impl->Run(); });
}

LoopbackServer::~LoopbackServer() {
  Stop();
  platform::CloseSocket(FImpl->Listener);
}

void LoopbackServer::Stop() {
  {
    std::lock_guard lock(FImpl->Lock);
    if (FImpl->Stopping) return;
    FImpl->Stopping = true;
    if (FImpl->Current != platform::kNoSocket) platform::ShutdownSocket(FImpl->Current);
  }
  // The accept loop waits inside the system: a connection of our own ends
  // that wait wherever the system offers no other way.
  platform::TSocketHandle wake = platform::ConnectToLoopback(FImpl->Port);
  if (wake == platform::kNoSocket) platform::ShutdownSocket(FImpl->Listener);
  if (FImpl->Worker.joinable()) FImpl->Worker.join();
  if (wake != platform::kNoSocket) platform::CloseSocket(wake);
}

int LoopbackServer::Port() const { return FImpl->Port; }

}  // namespace orvane::test
