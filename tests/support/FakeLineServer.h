#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::test {

// One step of a scripted line dialogue (POP3, SMTP): the line the client
// must send next, the lines answered, and what the server does then.
struct LineStep {
  enum class Then {
    Go,     // the next step follows
    Drop,   // the connection is closed
    Stall,  // nothing more is read or sent until the client goes or the server stops
  };

  // Prefix (ASCII case ignored) of the client's next line, empty for any
  // line; none: the step runs without reading (a greeting).
  std::optional<std::string> Expect;
  std::vector<std::string> Reply;  // each sent with CRLF
  Then After = Then::Go;

  static LineStep Greeting(std::vector<std::string> aReply, Then aAfter = Then::Go) {
    return {std::nullopt, std::move(aReply), aAfter};
  }
  static LineStep On(std::string aExpect, std::vector<std::string> aReply, Then aAfter = Then::Go) {
    return {std::move(aExpect), std::move(aReply), aAfter};
  }
  // Any line, such as a login's encoded response.
  static LineStep AnyLine(std::vector<std::string> aReply, Then aAfter = Then::Go) {
    return {std::string(), std::move(aReply), aAfter};
  }
};

// A line server on 127.0.0.1 with a free port that plays one script to each
// connection, one connection at a time. A line that does not match the step
// is recorded and ends the connection; so does the end of the script (script
// the QUIT exchange where a test needs it). It
// listens when the constructor returns and stops (ending any stall) in Stop()
// or the destructor.
class FakeLineServer {
 public:
  explicit FakeLineServer(std::vector<LineStep> aScript);
  ~FakeLineServer();
  FakeLineServer(const FakeLineServer&) = delete;
  FakeLineServer& operator=(const FakeLineServer&) = delete;

  void Stop();
  int Port() const;

  // Every line clients sent, in order, without the line end.
  std::vector<std::string> Received() const;
  // The lines that did not match their step ("expected X, got Y").
  std::vector<std::string> Mismatches() const;
  // Waits until a connection stalls; false when none did within aTimeOut.
  bool WaitForStall(std::chrono::milliseconds aTimeOut) const;
  // Waits until the server has closed the connections it served; false
  // when it has not within aTimeOut.
  bool WaitForConnections(int aCount, std::chrono::milliseconds aTimeOut) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace orvane::test
