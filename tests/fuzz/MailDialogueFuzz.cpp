// Plays arbitrary client and server bytes into the dialogue of the mail
// account check. The first byte picks the protocol; then each piece is a
// byte (lowest bit: who sends it; the rest: its length) and its bytes.
// Whatever comes, what the dialogue keeps stays within its bounds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "inquiry/check/MailDialogue.h"

using namespace inquiry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  if (aSize == 0) return 0;
  TMailDialogue dialogue((aData[0] & 1) ? TMailProtocol::Smtp : TMailProtocol::Pop3);
  std::size_t at = 1;
  while (at < aSize) {
    const bool fromClient = aData[at] & 1;
    std::size_t length = aData[at] >> 1;
    ++at;
    if (length > aSize - at) length = aSize - at;
    std::string_view piece(reinterpret_cast<const char*>(aData + at), length);
    at += length;
    if (fromClient)
      dialogue.ClientSent(piece);
    else
      dialogue.ServerSent(piece);
  }
  if (dialogue.StageLines().size() > TMailDialogue::kMaxStageLines) std::abort();
  for (const auto& line : dialogue.StageLines())
    if (line.size() > TMailDialogue::kMaxLineBytes) std::abort();
  if (dialogue.Transcript().size() > TMailDialogue::kMaxTranscriptLines) std::abort();
  if (dialogue.EnteredStages().empty()) std::abort();
  return 0;
}
