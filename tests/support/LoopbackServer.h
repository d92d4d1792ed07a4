#pragma once

#include <functional>
#include <memory>

#include "framework/platform/Socket.h"

namespace orvane::test {

// A listener on 127.0.0.1 with a free port whose own thread takes one
// connection at a time and hands it to a serving function; the connection
// is closed when that function returns. It listens when the constructor
// returns. Stop() (or the destructor) shuts the connection being served
// down, so a serving function blocked in a read returns, and joins the
// thread. The fake servers of the tests that speak raw sockets stand on it.
class LoopbackServer {
 public:
  using TServe = std::function<void(vostra::platform::TSocketHandle aClient)>;
  // Called on the server's thread after a connection has been closed.
  using TClosed = std::function<void()>;

  explicit LoopbackServer(TServe aServe, TClosed aClosed = {});
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  void Stop();
  int Port() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace orvane::test
