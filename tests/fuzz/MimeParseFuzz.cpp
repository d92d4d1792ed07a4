// Feeds arbitrary bytes to the mail reader and takes the result apart as a
// received mail is (in memory, no temporary files), then writes it again.
// Nothing may crash or leave invalid UTF-8 in what the reader hands out, and
// what was read must write.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "inquiry/mime/IdMessageBuilderEx.h"

using namespace inquiry;

namespace {

void CheckText(const std::string& aText) {
  if (!vostra::IsValidUtf8(aText)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  std::string_view input(reinterpret_cast<const char*>(aData), aSize);
  TMyIdMessage msg;
  msg.Parse(input);
  CheckText(msg.Subject);
  CheckText(msg.Body);
  for (const auto& list : {msg.From, msg.To, msg.Cc, msg.ReplyTo})
    for (const auto& a : list) {
      CheckText(a.Name);
      CheckText(a.Address);
    }
  for (const auto& part : msg.MessageParts) {
    CheckText(part.Body);
    CheckText(part.FileName);
    CheckText(part.ContentType);
  }

  TIdMessageBuilderHtmlEx builder;
  builder.InitByIdMessage(msg);
  CheckText(builder.FHtml);
  CheckText(builder.FPlainText);
  CheckText(builder.ReportMessageId());

  std::ostringstream out;
  if (!msg.Write(out)) std::abort();
  TMyIdMessage headers;
  headers.ParseHeaders(input);
  return 0;
}
