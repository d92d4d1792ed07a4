/*
 * Holds failures scripted in advance and turns them into replies. FailNext queues faults by route
 * and Take uses up one count at the head of that queue, while product faults stay until Clear.
 */
#include "tools/standin/Faults.h"

namespace standin {

TFault TFault::HttpStatus(int aStatus) { return {TKind::HttpStatus, aStatus, {}}; }

TFault TFault::ErrorCode(std::string aCode) { return {TKind::ErrorCode, 200, std::move(aCode)}; }

TFault TFault::Html(std::string aPage) { return {TKind::HtmlPage, 200, std::move(aPage)}; }

TReply TFault::Reply() const {
  switch (Kind) {
    case TKind::ErrorCode: return TReply::Refuse(Text);
    case TKind::HtmlPage: {
      TReply reply = TReply::Html(Text, Code);
      // The request counts as failed despite its status 200.
      reply.KeepChanges = false;
      return reply;
    }
    case TKind::HttpStatus: break;
  }
  return TReply::Text(Code, "scripted failure");
}

void TFaults::FailNext(const std::string& aRoute, std::size_t aCount, const TFault& aFault) {
  // A zero count must not be queued: the decrement in Take would wrap it to the largest size_t.
  if (aCount > 0) FNext[aRoute].push_back({aCount, aFault});
}

std::optional<TFault> TFaults::Take(std::string_view aRoute) {
  auto found = FNext.find(aRoute);
  if (found == FNext.end() || found->second.empty()) return std::nullopt;
  TScripted& next = found->second.front();
  // Copied first, because pop_front destroys the entry behind next.
  TFault fault = next.Fault;
  if (--next.Left == 0) found->second.pop_front();
  return fault;
}

void TFaults::FailProductDetails(const std::string& aProductId, std::string aCode) {
  FProducts[aProductId] = std::move(aCode);
}

std::optional<std::string> TFaults::ProductDetailsFault(std::string_view aProductId) const {
  auto found = FProducts.find(aProductId);
  if (found == FProducts.end()) return std::nullopt;
  return found->second;
}

void TFaults::Clear() {
  FNext.clear();
  FProducts.clear();
}

}  // namespace standin
