/*
 * Plays a fixed script of line-based steps to a client, for testing protocols in which both sides
 * talk in lines. LoopbackServer hands each client socket to Serve(), which walks the script from
 * its first step, reading an expected line and sending the scripted reply. What it sees goes into
 * lists and counters under Impl::Lock, and Changed wakes the tests that wait on those counters.
 */
#include "tests/support/FakeLineServer.h"

#include <condition_variable>
#include <mutex>

#include "framework/core/Text.h"
#include "framework/platform/Socket.h"
#include "tests/support/LoopbackServer.h"

namespace orvane::test {

namespace platform = vostra::platform;

struct FakeLineServer::Impl {
  // Read by Serve() without the lock, so it is filled before the server is created and not changed
  // afterwards.
  std::vector<LineStep> Script;

  mutable std::mutex Lock;
  mutable std::condition_variable Changed;
  std::vector<std::string> Received;
  std::vector<std::string> Mismatches;
  int Stalls = 0;
  int Closed = 0;
  // Last, so that it stops before the state it serves from goes.
  std::unique_ptr<LoopbackServer> Server;

  void Serve(platform::TSocketHandle aClient) {
    // Kept between calls of readLine, as one receive may bring more than a line. From "A\r\nB" the
    // first call returns "A" and leaves "B" for the next.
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
        // The client has closed or the receive failed; an unfinished line is discarded and not
        // recorded.
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
      }
    };
    for (const LineStep& step : Script) {
      // A step without Expect sends its reply without reading first, as for a greeting.
      if (step.Expect) {
        std::string line;
        if (!readLine(line)) return;
        {
          std::lock_guard lock(Lock);
          // Recorded before the check, so an unexpected line appears in Received() as well as in
          // Mismatches().
          Received.push_back(line);
          if (!vostra::StartsText(*step.Expect, line)) {
            Mismatches.push_back("expected " + *step.Expect + ", got " + line);
            return;
          }
        }
      }
      std::string reply;
      // All lines of a step are joined and sent in one call.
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
};

FakeLineServer::FakeLineServer(std::vector<LineStep> aScript) : FImpl(std::make_unique<Impl>()) {
  FImpl->Script = std::move(aScript);
  Impl* impl = FImpl.get();
  FImpl->Server = std::make_unique<LoopbackServer>(
      [impl](platform::TSocketHandle aClient) { impl->Serve(aClient); },
      [impl] {
        {
          std::lock_guard lock(impl->Lock);
          ++impl->Closed;
        }
        impl->Changed.notify_all();
      });
}

FakeLineServer::~FakeLineServer() { Stop(); }

void FakeLineServer::Stop() { FImpl->Server->Stop(); }

int FakeLineServer::Port() const { return FImpl->Server->Port(); }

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
  // Stalls is never reset, so after one stall each later call returns true at once.
  return FImpl->Changed.wait_for(lock, aTimeOut, [&] { return FImpl->Stalls > 0; });
}

bool FakeLineServer::WaitForConnections(int aCount, std::chrono::milliseconds aTimeOut) const {
  std::unique_lock lock(FImpl->Lock);
  // Closed counts from the server's start, so aCount is a total and not the number of further
  // connections.
  return FImpl->Changed.wait_for(lock, aTimeOut, [&] { return FImpl->Closed >= aCount; });
}

}  // namespace orvane::test
