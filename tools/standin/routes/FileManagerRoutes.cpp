// The file manager: uploads of raw mails and big attachments ("?do=u") and
// their downloads ("?do=d"), the addresses the sent mails link to.

#include <algorithm>

#include "framework/core/Text.h"
#include "framework/server/FormEncoder.h"
#include "tools/standin/RouteSupport.h"
#include "tools/standin/StandinTexts.h"
#include "tools/standin/routes/Modules.h"

namespace standin {

namespace {

// 32 hexadecimal digits, as the file manager names its files.
std::string NewGuId() {
  // NewId puts dashes into its ids; remove shifts the other characters forward and erase cuts off
  // the rest.
  std::string id = NewId();
  id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
  return id;
}

// Errors are answered with HTTP status codes and plain text here, not with the refusal codes of
// the action routes.
TReply Upload(TRouteCall& aCall) {
  if (aCall.Request.QueryValue("do") != kFileManagerUpload) return TReply::NotFound();
  const TRequestFile* file = aCall.Request.File("file");
  if (!file) return TReply::Text(400, "no part \"file\"");
  if (file->Content.size() > kMaxUploadBytes) return TReply::Text(413, "the file is too large");
  TUpload upload{NewGuId(), CleanFileName(file->FileName), file->Content.size()};
  // The bytes are stored before the record is added, so a failed write leaves no upload in the
  // model without content.
  if (!aCall.Files.Put(upload.Id, file->Content))
    return TReply::Text(500, "the file could not be kept");
  // Copied and not moved, because the reply below still reads it.
  aCall.Model.Uploads.push_back(upload);
  return TReply::Json({{"guId", upload.Id}, {"fileName", upload.Name}, {"fileSize", upload.Size}});
}

// "?do=d&id=<guId>&realName=<name>&extr=0|1[&forcePartDownload=1]": the
// bytes, saved under realName.
TReply Download(TRouteCall& aCall) {
  const TRequest& request = aCall.Request;
  if (request.QueryValue("do") != kFileManagerDownload) return TReply::NotFound();
  const std::string extr = request.QueryValue("extr");
  if (extr != "0" && extr != "1") return TReply::Text(400, "\"extr\" is 0 or 1");
  const TUpload* upload = aCall.Model.FindUpload(request.QueryValue("id"));
  if (!upload) return TReply::NotFound();
  // The record and the bytes are kept apart, so either may be absent; both cases answer as not
  // found.
  auto content = aCall.Files.Get(upload->Id);
  if (!content) return TReply::NotFound();
  const std::string realName = request.QueryValue("realName");
  // The name given in the link wins over the uploaded one and also decides the content type, as
  // ContentTypeOf sees only this name.
  const std::string name = realName.empty() ? upload->Name : CleanFileName(realName);
  TReply reply = TReply::Bytes(std::move(*content), ContentTypeOf(name));
  // The filename* form takes percent-encoded UTF-8, which lets names beyond ASCII fit into a
  // header.
  reply.Headers.emplace_back("Content-Disposition",
                             "attachment; filename*=UTF-8''" + vostra::PercentEncode(name));
  return reply;
}

}  // namespace

// Both routes share one mount and are told apart by the HTTP method; each handler then checks "do"
// itself, so a POST with the download value is not found.
void RegisterFileManagerRoutes(TRouter& aRouter) {
  const std::string mount(kMountFileManager);
  aRouter.Add({mount, "", false, TRouteMethods::Post, TRouteAccess::Changes, Upload});
  aRouter.Add({mount, "", false, TRouteMethods::Get, TRouteAccess::Reads, Download});
}

}  // namespace standin
