#include "tests/support/FakeLineServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "framework/core/Text.h"

namespace orvane::test {

struct FakeLineServer::Impl {
  std::vector<LineStep> Script;
  int Listener = -1;
  int WakeRead = -1, WakeWrite = -1;  // a byte here ends every wait of the server
  int Port = 0;
  std::thread Worker;

  mutable std::mutex Lock;
  mutable std::condition_variable Changed;
  std::vector<std::string> Received;
  std::vector<std::string> Mismatches;
  int Stalls = 0;
  int Closed = 0;
  bool Stopping = false;

  // Waits until aFd is readable; false when the server stops first.
  bool WaitReadable(int aFd) const {
    pollfd fds[2] = {{aFd, POLLIN, 0}, {WakeRead, POLLIN, 0}};
    for (;;) {
      int n = poll(fds, 2, -1);
      if (n < 0) continue;
      if (fds[1].revents) return false;
      if (fds[0].revents) return true;
    }
  }

  static bool SendAll(int aFd, const std::string& aData) {
    std::size_t sent = 0;
    while (sent < aData.size()) {
      ssize_t n = send(aFd, aData.data() + sent, aData.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  void Serve(int aClient) {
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
        if (!WaitReadable(aClient)) return false;
        char chunk[4096];
        ssize_t n = recv(aClient, chunk, sizeof chunk, 0);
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
      if (!reply.empty() && !SendAll(aClient, reply)) return;
      if (step.After == LineStep::Then::Drop) return;
      if (step.After == LineStep::Then::Stall) {
        {
          std::lock_guard lock(Lock);
          ++Stalls;
        }
        Changed.notify_all();
        // Until the client goes: whatever it sends now is taken and ignored.
        char chunk[4096];
        while (WaitReadable(aClient) && recv(aClient, chunk, sizeof chunk, 0) > 0) {
        }
        return;
      }
    }
    // The script is done: the connection closes, so a client waiting for a
    // reply that is not scripted learns it at once.
  }

  void Run() {
    for (;;) {
      if (!WaitReadable(Listener)) return;
      int client = accept(Listener, nullptr, nullptr);
      if (client < 0) continue;
      Serve(client);
      close(client);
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
  int wake[2];
  if (pipe(wake) != 0) throw std::runtime_error("cannot make a pipe");
  FImpl->WakeRead = wake[0];
  FImpl->WakeWrite = wake[1];
  FImpl->Listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (FImpl->Listener < 0 ||
      bind(FImpl->Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(FImpl->Listener, 8) != 0 ||
      getsockname(FImpl->Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  FImpl->Port = ntohs(address.sin_port);
  FImpl->Worker = std::thread([impl = FImpl.get()] { impl->Run(); });
}

FakeLineServer::~FakeLineServer() {
  Stop();
  close(FImpl->Listener);
  close(FImpl->WakeRead);
  close(FImpl->WakeWrite);
}

void FakeLineServer::Stop() {
  {
    std::lock_guard lock(FImpl->Lock);
    if (FImpl->Stopping) return;
    FImpl->Stopping = true;
  }
  char byte = 0;
  (void)!write(FImpl->WakeWrite, &byte, 1);
  if (FImpl->Worker.joinable()) FImpl->Worker.join();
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
