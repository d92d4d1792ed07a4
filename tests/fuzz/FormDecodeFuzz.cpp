// Feeds arbitrary text to the form decoder. Every value it gives must come
// back unchanged through the encoder and the decoder.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/server/FormEncoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  std::string_view input(reinterpret_cast<const char*>(aData), aSize);
  for (const auto& [name, value] : vostra::FormDecode(input)) {
    vostra::TFormFields again = vostra::FormDecode(vostra::FormBody({"v", value}));
    if (again.size() != 1 || again[0].first != "v" || again[0].second != value) std::abort();
  }
  return 0;
}
