/*
 * Keeps the body of an HTTP reply in a string stream and gives it out as checked text or as a
 * stream. AsString copies what AsView returns and both leave the body in place, while AsStream
 * gives up ownership, after which all three raise kTextAlreadyAsStream.
 */
#include "framework/server/HttpQueryResult.h"

#include "framework/core/Text.h"

namespace vostra {

namespace {

// Raises EEncodingError unless aBytes is valid text in the encoding aEncode.
void CheckDecodable(std::string_view aBytes, std::string_view aEncode) {
  if (!aEncode.empty() && !SameText(aEncode, "UTF-8") && !SameText(aEncode, "UTF8"))
    throw EEncodingError("unsupported encoding: " + std::string(aEncode));
  if (!IsValidUtf8(aBytes)) throw EEncodingError("the reply is not valid UTF-8");
}

}  // namespace

std::string DecodeText(std::string aBytes, std::string_view aEncode) {
  CheckDecodable(aBytes, aEncode);
  return aBytes;
}

THttpQueryResult::THttpQueryResult(int aResponseCode, std::string aBody)
    : FResponseCode(aResponseCode),
      FStream(std::make_unique<std::stringstream>(
          std::move(aBody), std::ios::in | std::ios::out | std::ios::binary)) {}

std::string THttpQueryResult::AsString(std::string_view aEncode) const {
  return std::string(AsView(aEncode));
}

std::string_view THttpQueryResult::AsView(std::string_view aEncode) const {
  if (!FStream) throw Exception(kTextAlreadyAsStream);
  std::string_view bytes = FStream->view();
  CheckDecodable(bytes, aEncode);
  return bytes;
}

Ref<IArcWarpper<std::iostream>> THttpQueryResult::AsStream() {
  if (!FStream) throw Exception(kTextAlreadyAsStream);
  // The state is cleared first because seekg and seekp do nothing on a stream whose fail bit is
  // set, as an earlier read through Stream can leave it.
  FStream->clear();
  FStream->seekg(0);
  FStream->seekp(0);
  std::iostream* stream = FStream.release();
  return TArc::Warp<std::iostream>(stream);
}

}  // namespace vostra
