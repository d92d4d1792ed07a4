#include "framework/server/HttpQueryResult.h"

#include "framework/core/Text.h"

namespace vostra {

std::string DecodeText(std::string aBytes, std::string_view aEncode) {
  if (!aEncode.empty() && !SameText(aEncode, "UTF-8") && !SameText(aEncode, "UTF8"))
    throw EEncodingError("unsupported encoding: " + std::string(aEncode));
  if (!IsValidUtf8(aBytes)) throw EEncodingError("the reply is not valid UTF-8");
  return aBytes;
}

THttpQueryResult::THttpQueryResult(int aResponseCode, std::string aBody)
    : FResponseCode(aResponseCode),
      FStream(std::make_unique<std::stringstream>(
          std::move(aBody), std::ios::in | std::ios::out | std::ios::binary)) {}

std::string THttpQueryResult::AsString(std::string_view aEncode) const {
  if (!FStream) throw Exception(kTextAlreadyAsStream);
  return DecodeText(FStream->str(), aEncode);
}

Ref<IArcWarpper<std::iostream>> THttpQueryResult::AsStream() {
  if (!FStream) throw Exception(kTextAlreadyAsStream);
  FStream->clear();
  FStream->seekg(0);
  FStream->seekp(0);
  std::iostream* stream = FStream.release();
  return TArc::Warp<std::iostream>(stream);
}

}  // namespace vostra
