#include "tests/support/FakeLineServer.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "framework/core/Text.h"
#include "framework/platform/Socket.h"

namespace orvane::test {

namespace platform = vostra::platform;

struct FakeLineServer::Impl {
  std::vector<LineStep> Script;
  platform::TSocketHandle Listener = platform::kNoSocket;
  int Port = 0;
  std::thread Worker;

  mutable std::mutex Lock;
  mutable std::condition_variable Changed;
  std::vector<std::string> Received;
  std::vector<std::string> Mismatches;
  int Stalls = 0;
  int Closed = 0;
  bool Stopping = false;
  // The connection being served; Stop() shuts it down to end its waits.
  platform::TSocketHandle Current = platform::kNoSocket;

  void Serve(platform::TSocketHandle aClient) {
    std::string buffer;
    auto readLine = [&](std::string& aLine) {
      for (;;) {
        std::size_t lf = buffer.find('\n');
        if (lf != std::string::npos) {
          aLine = buffer.substr(0, lf);
          if (!aLine.empty() && aLine.back() == '\r') aLine.pop_back();
          buffer.erase(0, lf + 1);
          return true;
        }
        char chunk[4096];
        std::ptrdiff_t n = platform::ReceiveSome(aClient, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
      }
    };
    for (const LineStep& step : Script) {
      if (step.Expect) {
        std::string line;
        if (!readLine(line)) return;
        {
          std::lock_guard lock(Lock);
          Received.push_back(line);
          if (!vostra::StartsText(*step.Expect, line)) {
            Mismatches.push_back("expected " + *step.Expect + ", got " + line);
            return;
          }
        }
      }
      std::string reply;
      for (const std::string& r : step.Reply) reply += r + "\r\n";
      if (!reply.empty() && !platform::SendAll(aClient, reply)) return;
      if (step.After == LineStep::Then::Drop) return;
      if (step.After == LineStep::Then::Stall) {
        {
          std::lock_guard lock(Lock);
          ++Stalls;
        }
        Changed.notify_all();
        // Until the client goes: whatever it sends now is taken and ignored.
        char chunk[4096];
        while (platform::ReceiveSome(aClient, chunk, sizeof chunk) > 0) {
        }
        return;
      }
    }
    // The script is done: the connection closes, so a client waiting for a
    // reply that is not scripted learns it at once.
  }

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
        std::lock_guard lock(Lock);
        Current = platform::kNoSocket;
      }
      platform::CloseSocket(client);
      {
        std::lock_guard lock(Lock);
        ++Closed;
      }
      Changed.notify_all();
    }
  }
};

FakeLineServer::FakeLineServer(std::vector<LineStep> aScript) : FImpl(std::make_unique<Impl>()) {
  FImpl->Script = std::move(aScript);
  std::error_code error;
  FImpl->Listener = platform::ListenOnLoopback(FImpl->Port, error);
  if (FImpl->Listener == platform::kNoSocket)
    throw std::runtime_error("cannot listen on 127.0.0.1: " + error.message());
  FImpl->Worker = std::thread([impl = FImpl.get()] { impl->Run(); });
}

FakeLineServer::~FakeLineServer() {
  Stop();
  platform::CloseSocket(FImpl->Listener);
}

void FakeLineServer::Stop() {
  {
    std::lock_guard lock(FImpl->Lock);
    if (FImpl->Stopping) return;
    FImpl->Stopping = true;
    // Under the lock, so the server cannot close it in between.
    if (FImpl->Current != platform::kNoSocket) platform::ShutdownSocket(FImpl->Current);
  }
  // The accept loop waits inside the system: a connection of our own ends
  // that wait wherever the system offers no other way.
  platform::TSocketHandle wake = platform::ConnectToLoopback(FImpl->Port);
  if (wake == platform::kNoSocket) platform::ShutdownSocket(FImpl->Listener);
  if (FImpl->Worker.joinable()) FImpl->Worker.join();
  if (wake != platform::kNoSocket) platform::CloseSocket(wake);
}

int FakeLineServer::Port() const { return FImpl->Port; }

std::vector<std::string> FakeLineServer::Received() const {
  std::lock_guard lock(FImpl->Lock);
  return FImpl->Received;
}

std::vector<std::string> FakeLineServer::Mismatches() const {
  std::lock_guard lock(FImpl->Lock);
  return FImpl->Mismatches;
}

bool FakeLineServer::WaitForStall(std::chrono::milliseconds aTimeOut) const {
  std::unique_lock lock(FImpl->Lock);
  return FImpl->Changed.wait_for(lock, aTimeOut, [&] { return FImpl->Stalls > 0; });
}

bool FakeLineServer::WaitForConnections(int aCount, std::chrono::milliseconds aTimeOut) const {
  std::unique_lock lock(FImpl->Lock);
  return FImpl->Changed.wait_for(lock, aTimeOut, [&] { return FImpl->Closed >= aCount; });
}

}  // namespace orvane::test
