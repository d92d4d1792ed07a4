#pragma once

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "framework/arc/Arc.h"

namespace vostra {

inline constexpr const char* kTextAlreadyAsStream = "已经 AsStream 过了";

class THttpQueryResult;
using IHttpQueryResult = Ref<THttpQueryResult>;

// Raised when a body does not decode with the asked encoding.
class EEncodingError : public Exception {
 public:
  explicit EEncodingError(std::string aMessage)
      : Exception(std::move(aMessage), "EEncodingError") {}
};

// One raw reply: its status and its body in memory.
class THttpQueryResult : public TArcObject {
 public:
  THttpQueryResult(int aResponseCode, std::string aBody);

  int ResponseCode() const { return FResponseCode; }
  // The body; nil once AsStream handed it over.
  std::stringstream* Stream() const { return FStream.get(); }

  // The whole body decoded with aEncode ("" or "UTF-8"; the only encoding
  // replies use). Raises EEncodingError for bytes that are not valid in it,
  // and for another encoding; kTextAlreadyAsStream after AsStream.
  std::string AsString(std::string_view aEncode = {}) const;
  // The same without a copy: the body checked as AsString checks it, valid
  // while the result keeps its stream.
  std::string_view AsView(std::string_view aEncode = {}) const;
  // Hands the body over, positioned at 0; the result keeps no stream. A
  // second call raises kTextAlreadyAsStream.
  Ref<IArcWarpper<std::iostream>> AsStream();

 protected:
  ~THttpQueryResult() override = default;

 private:
  int FResponseCode;
  std::unique_ptr<std::stringstream> FStream;
};

// aBytes decoded with the encoding named aEncode ("" means UTF-8); raises
// EEncodingError as THttpQueryResult::AsString does.
std::string DecodeText(std::string aBytes, std::string_view aEncode);

}  // namespace vostra
