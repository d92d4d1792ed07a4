/*
 * Connects sockets over the loopback interface within one process and checks sending, receiving,
 * shutting down and closing. Where a call may block, it runs on a second thread while the test
 * thread acts on the other end or on the same handle. That thread is joined before its result is
 * read, and a handle it uses is closed after the join.
 */
#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <thread>

#include "framework/platform/Socket.h"

namespace vostra::platform {
namespace {

// A listener and one connection to it, both closed at the end.
struct Pair {
  TSocketHandle Listener = kNoSocket;
  TSocketHandle Client = kNoSocket;
  TSocketHandle Server = kNoSocket;
  int Port = 0;

  // A step that fails leaves the remaining handles at kNoSocket, so tests ask Connected() first.
  // One thread is enough, because a connection to a listening socket completes before it is
  // accepted.
  Pair() {
    std::error_code error;
    Listener = ListenOnLoopback(Port, error);
    if (Listener == kNoSocket) return;
    Client = ConnectToLoopback(Port);
    if (Client != kNoSocket) Server = AcceptConnection(Listener);
  }
  ~Pair() {
    for (TSocketHandle s : {Client, Server, Listener})
      if (s != kNoSocket) CloseSocket(s);
  }
  // A copy would close the same handles a second time.
  Pair(const Pair&) = delete;
  Pair& operator=(const Pair&) = delete;

  bool Connected() const { return Server != kNoSocket; }
};

std::string ReceiveAll(TSocketHandle aSocket) {
  std::string all;
  char chunk[1000];
  for (;;) {
    std::ptrdiff_t n = ReceiveSome(aSocket, chunk, sizeof chunk);
    // Zero is the end of the stream and a negative count an error; both end the loop and give what
    // has arrived so far.
    if (n <= 0) return all;
    all.append(chunk, static_cast<std::size_t>(n));
  }
}

TEST(LoopbackSocket, EveryByteSentArrivesInOrderAndTheEndOfTheSenderIsSeen) {
  Pair pair;
  ASSERT_TRUE(pair.Connected());
  EXPECT_GT(pair.Port, 0);
  // More than a socket buffer holds, so SendAll has to go round.
  std::string data;
  // The shift binds tighter than the comparison, so the text grows to at least 8,388,608 bytes. It
  // reads "0,1,2," and so on, which makes a lost, repeated or misplaced piece show up.
  for (int i = 0; data.size() < 8u << 20; ++i) data += std::to_string(i) + ',';
  std::string received;
  // The reader must run during the send: with nobody receiving, the buffers would fill and SendAll
  // would wait for ever.
  std::thread reader([&] { received = ReceiveAll(pair.Server); });
  EXPECT_TRUE(SendAll(pair.Client, data));
  // Without this the reader would not see an end, and the join would hang.
  ShutdownSocket(pair.Client);
  reader.join();
  EXPECT_EQ(received, data);
}

TEST(LoopbackSocket, ShutDownEndsAReceiveThatWaitsOnAnotherThread) {
  Pair pair;
  ASSERT_TRUE(pair.Connected());
  // Starts at 1 so that the 0 checked below has to come from ReceiveSome.
  std::ptrdiff_t result = 1;
  std::thread reader([&] {
    char byte;
    result = ReceiveSome(pair.Server, &byte, 1);
  });
  // The order of the two threads does not matter: a receive that starts after the shutdown also
  // returns 0.
  ShutdownSocket(pair.Server);
  reader.join();
  EXPECT_EQ(result, 0);
}

TEST(LoopbackSocket, SendingToAPeerThatWentAwayFailsWithoutStoppingTheProcess) {
  Pair pair;
  ASSERT_TRUE(pair.Connected());
  CloseSocket(pair.Server);
  // Pair's destructor must not close this handle again, as its number may by then belong to
  // another socket.
  pair.Server = kNoSocket;
  // The first send may still be taken; a later one meets the reset.
  const std::string block(64 << 10, 'x');
  bool failed = false;
  // Bounded at 100 blocks of 64 KiB, so a send that keeps succeeding fails the test and does not
  // loop for ever.
  for (int i = 0; i < 100 && !failed; ++i) failed = !SendAll(pair.Client, block);
  EXPECT_TRUE(failed);
}

TEST(LoopbackSocket, NoConnectionWhereNobodyListens) {
  std::error_code error;
  int port = 0;
  TSocketHandle listener = ListenOnLoopback(port, error);
  ASSERT_NE(listener, kNoSocket) << error.message();
  EXPECT_FALSE(error);
  // The listener was opened just to learn a port number that nobody listens on once it is closed.
  CloseSocket(listener);
  EXPECT_EQ(ConnectToLoopback(port), kNoSocket);
}

TEST(LoopbackSocket, ShuttingDownAListenerEndsAnAcceptThatWaits) {
  std::error_code error;
  int port = 0;
  TSocketHandle listener = ListenOnLoopback(port, error);
  ASSERT_NE(listener, kNoSocket) << error.message();
  TSocketHandle accepted = 0;
  std::thread acceptor([&] { accepted = AcceptConnection(listener); });
  // Shut down but not yet closed: closing while the other thread still uses the handle could let
  // its number be reused under that thread.
  ShutdownSocket(listener);
  acceptor.join();
  EXPECT_EQ(accepted, kNoSocket);
  CloseSocket(listener);
}

}  // namespace
}  // namespace vostra::platform
