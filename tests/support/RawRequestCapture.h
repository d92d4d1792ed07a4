#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::test {

// An HTTP peer on 127.0.0.1 with a free port that keeps the bytes of each
// request as they came over the socket, head and body, and answers every
// request with one scripted reply, then closes the connection. For tests
// that must see what an HTTP server library hides, such as the headers of
// the parts of a multipart body.
//
//   RawRequestCapture capture(RawRequestCapture::JsonReply(R"({"result":1})"));
//   client.PostMultipart(capture.Url("/send"), parts);
//   auto parts = RawRequestCapture::MultipartParts(capture.Requests().at(0));
class RawRequestCapture {
 public:
  // A request larger than this is cut off there and answered anyway.
  static constexpr std::size_t kMaxRequestBytes = std::size_t{64} << 20;

  // One part of a multipart body as written: its header lines (each ending
  // in CRLF) and its content.
  struct RawPart {
    std::string Headers;
    std::string Content;
  };

  // aReply goes out as it stands (status line, headers, body).
  explicit RawRequestCapture(std::string aReply);
  ~RawRequestCapture();
  RawRequestCapture(const RawRequestCapture&) = delete;
  RawRequestCapture& operator=(const RawRequestCapture&) = delete;

  void Stop();
  int Port() const;
  // "http://127.0.0.1:<port>" + aPath
  std::string Url(std::string_view aPath) const;

  // Every request taken so far, whole.
  std::vector<std::string> Requests() const;
  // Waits until aCount requests have come; false when that takes longer than aLimit.
  bool WaitForRequests(std::size_t aCount,
                       std::chrono::milliseconds aLimit = std::chrono::seconds(10)) const;

  // A "200 OK" reply with a JSON body.
  static std::string JsonReply(std::string_view aBody);
  // The body of a request (after the blank line that ends its head).
  static std::string Body(const std::string& aRequest);
  // The parts of a multipart/form-data request, split on the boundary that
  // its Content-Type names; empty when it names none.
  static std::vector<RawPart> MultipartParts(const std::string& aRequest);

 private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace orvane::test
