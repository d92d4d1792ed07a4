#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tools/standin/Reply.h"

namespace standin {

// A failure that tests script into the stand-in through the library; the
// program has no way to set one.
struct TFault {
  enum class TKind { HttpStatus, ErrorCode, HtmlPage };
  TKind Kind = TKind::HttpStatus;
  int Code = 500;
  std::string Text;  // the error code, or the page

  // The answer is this HTTP status with a short text.
  static TFault HttpStatus(int aStatus);
  // {"result": false, "errCode": aCode}.
  static TFault ErrorCode(std::string aCode);
  // An HTML page with status 200, where the client expects JSON.
  static TFault Html(std::string aPage = "<html><body>Service unavailable</body></html>");

  TReply Reply() const;
};

// Scripted failures by route name. Not locked: the stand-in holds its model's
// lock around every use.
class TFaults {
 public:
  // The next aCount requests of the route answer aFault (added after those
  // already scripted for it).
  void FailNext(const std::string& aRoute, std::size_t aCount, const TFault& aFault);
  // The fault for this request of the route, used up; nothing when none is left.
  std::optional<TFault> Take(std::string_view aRoute);

  // Every request for the details of that product answers the error code.
  void FailProductDetails(const std::string& aProductId, std::string aCode);
  std::optional<std::string> ProductDetailsFault(std::string_view aProductId) const;

  void Clear();

 private:
  struct TScripted {
    std::size_t Left;
    TFault Fault;
  };
  std::map<std::string, std::deque<TScripted>, std::less<>> FNext;
  std::map<std::string, std::string, std::less<>> FProducts;
};

}  // namespace standin
