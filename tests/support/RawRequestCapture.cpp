/*
 * Reads HTTP requests off a raw socket, keeps their bytes and answers each with the same fixed
 * reply. LoopbackServer's thread calls Impl::Serve for one connection at a time; Serve reads until
 * RequestComplete is satisfied, stores the bytes under Lock and wakes WaitForRequests. Tests read
 * copies of the stored requests from their own thread, and the static helpers then take that text
 * apart without needing a running server.
 */
#include "tests/support/RawRequestCapture.h"

#include <condition_variable>
#include <mutex>
#include <optional>

#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"
#include "framework/platform/Socket.h"
#include "tests/support/LoopbackServer.h"

namespace orvane::test {

namespace platform = vostra::platform;

namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";

// The value of the first header of that name in a request head; nullopt when absent.
std::optional<std::string> HeadValue(std::string_view aHead, std::string_view aName) {
  // Starting at the first CRLF skips the request line, which could otherwise match as a header.
  std::size_t start = aHead.find("\r\n");
  while (start != std::string_view::npos && start + 2 < aHead.size()) {
    start += 2;
    std::size_t end = aHead.find("\r\n", start);
    std::string_view line =
        aHead.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && vostra::SameText(line.substr(0, colon), aName))
      return vostra::Trim(line.substr(colon + 1));
    start = end;
  }
  return std::nullopt;
}

// Whether aData holds one whole request: its head, then the body its head announces.
bool RequestComplete(const std::string& aData) {
  std::size_t headEnd = aData.find(kHeadEnd);
  if (headEnd == std::string::npos) return false;
  std::string_view head(aData.data(), headEnd + 2);
  std::size_t bodyStart = headEnd + kHeadEnd.size();
  // Searching from two bytes before the body lets the blank line's own CRLF serve as the one
  // before the last chunk, so an empty chunked body of just "0\r\n\r\n" is recognised too.
  if (auto te = HeadValue(head, "Transfer-Encoding"); te && vostra::ContainsText(*te, "chunked"))
    return aData.find("\r\n0\r\n\r\n", bodyStart - 2) != std::string::npos;
  auto length = HeadValue(head, "Content-Length");
  if (!length) return true;
  auto size = vostra::ParseDigits<std::size_t>(*length);
  // A length that does not parse counts as complete, so the reader does not wait for a body of
  // unknown size. With the body starting at byte 60 and a Content-Length of 40, the request is
  // complete at 100 bytes.
  return !size || aData.size() - bodyStart >= *size;
}

}  // namespace

struct RawRequestCapture::Impl {
  std::string Reply;

  mutable std::mutex Lock;
  mutable std::condition_variable Changed;
  std::vector<std::string> Requests;
  // Last, so that it stops before the state it serves from goes.
  std::unique_ptr<LoopbackServer> Server;

  void Serve(platform::TSocketHandle aClient) {
    std::string data;
    char chunk[16384];
    while (!RequestComplete(data) && data.size() < kMaxRequestBytes) {
      std::ptrdiff_t n = platform::ReceiveSome(aClient, chunk, sizeof chunk);
      // A closed or failed connection ends the reading, yet what came before it is still stored
      // and answered.
      if (n <= 0) break;
      data.append(chunk, static_cast<std::size_t>(n));
    }
    if (data.empty()) return;
    {
      std::lock_guard lock(Lock);
      Requests.push_back(data);
    }
    // The request is stored before the reply goes out, so a client that has its reply will find
    // its request in Requests().
    Changed.notify_all();
    platform::SendAll(aClient, Reply);
  }
};

RawRequestCapture::RawRequestCapture(std::string aReply) : FImpl(std::make_unique<Impl>()) {
  FImpl->Reply = std::move(aReply);
  Impl* impl = FImpl.get();
  // The server comes last because its thread may call Serve at once, which needs Reply in place.
  FImpl->Server = std::make_unique<LoopbackServer>(
      [impl](platform::TSocketHandle aClient) { impl->Serve(aClient); });
}

RawRequestCapture::~RawRequestCapture() { Stop(); }

void RawRequestCapture::Stop() { FImpl->Server->Stop(); }

int RawRequestCapture::Port() const { return FImpl->Server->Port(); }

std::string RawRequestCapture::Url(std::string_view aPath) const {
  return "http://127.0.0.1:" + std::to_string(Port()) + std::string(aPath);
}

std::vector<std::string> RawRequestCapture::Requests() const {
  std::lock_guard lock(FImpl->Lock);
  return FImpl->Requests;
}

bool RawRequestCapture::WaitForRequests(std::size_t aCount,
                                        std::chrono::milliseconds aLimit) const {
  std::unique_lock lock(FImpl->Lock);
  return FImpl->Changed.wait_for(lock, aLimit, [&] { return FImpl->Requests.size() >= aCount; });
}

std::string RawRequestCapture::JsonReply(std::string_view aBody) {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
         std::to_string(aBody.size()) + "\r\nConnection: close\r\n\r\n" + std::string(aBody);
}

std::string RawRequestCapture::Body(const std::string& aRequest) {
  std::size_t headEnd = aRequest.find(kHeadEnd);
  return headEnd == std::string::npos ? std::string() : aRequest.substr(headEnd + kHeadEnd.size());
}

std::vector<RawRequestCapture::RawPart> RawRequestCapture::MultipartParts(
    const std::string& aRequest) {
  std::vector<RawPart> parts;
  std::size_t headEnd = aRequest.find(kHeadEnd);
  if (headEnd == std::string::npos) return parts;
  auto type = HeadValue(std::string_view(aRequest.data(), headEnd + 2), "Content-Type");
  if (!type) return parts;
  std::size_t at = type->find("boundary=");
  if (at == std::string::npos) return parts;
  // Takes the rest of the header value: "multipart/form-data; boundary=abc" gives the delimiter
  // "--abc".
  const std::string delimiter = "--" + type->substr(at + 9);
  const std::string body = Body(aRequest);

  std::size_t pos = body.find(delimiter);
  while (pos != std::string::npos) {
    pos += delimiter.size();
    if (body.compare(pos, 2, "--") == 0) break;  // the closing delimiter
    pos += 2;                                    // CRLF after the delimiter
    // The CRLF before a delimiter belongs to the delimiter, so it is searched for with it and
    // stays out of the part's content. Moving on to next + 2 then puts pos on the dashes, where
    // the loop expects it.
    std::size_t next = body.find("\r\n" + delimiter, pos);
    if (next == std::string::npos) break;
    std::string part = body.substr(pos, next - pos);
    std::size_t blank = part.find(kHeadEnd);
    if (blank == std::string::npos)
      parts.push_back({part, {}});
    else
      parts.push_back({part.substr(0, blank + 2), part.substr(blank + kHeadEnd.size())});
    pos = next + 2;
  }
  return parts;
}

}  // namespace orvane::test
