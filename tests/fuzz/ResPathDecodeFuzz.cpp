// Feeds arbitrary text to TResPath::Decode, both as it comes and wrapped as
// the body of a stored path (so that the block reader is reached at once).
// Whatever decodes must encode and decode back to an equal path.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/typ/ResPath.h"
#include "framework/util/Base64.h"
#include "tests/support/TestResTypes.h"

using namespace vostra;

namespace {

void Check(const IResPath& aPath) {
  if (!aPath) return;
  std::string text = TResPath::Encode(aPath);
  IResPath again = TResPath::Decode(text);
  if (!TResPath::Equal(aPath, again)) std::abort();
  if (again->GetHashCode() != aPath->GetHashCode()) std::abort();
  (void)aPath->ToString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  // Installed once for the whole run.
  static auto* types = new orvane::test::TestResTypes();
  (void)types;

  std::string_view input(reinterpret_cast<const char*>(aData), aSize);
  Check(TResPath::Decode(input));
  Check(TResPath::Decode(std::string(kResPathHeader) + Base64Encode(input)));
  return 0;
}
