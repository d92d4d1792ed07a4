// The file server: uploads, and downloads at the address an upload answers.

#include "framework/server/FormEncoder.h"
#include "tools/standin/RouteSupport.h"
#include "tools/standin/StandinTexts.h"
#include "tools/standin/routes/Modules.h"

namespace standin {

namespace {

// Stores an uploaded file's content under a fresh id, records id, cleaned name and size in the
// model, and answers a download address built from that id and name. The download handler splits
// the address at its first slash, finds the upload by id and compares the name before it reads the
// content back from the file store.
TReply UploadFile(TRouteCall& aCall) {
  const TRequestFile* file = aCall.Request.File("file");
  if (!file) return TReply::Refuse(kErrBadParameters);
  if (file->Content.size() > kMaxUploadBytes) return TReply::Text(413, "the file is too large");
  TUpload upload{NewId(), CleanFileName(file->FileName), file->Content.size()};
  // The content is stored before the record is added, so a failed store leaves no upload in the
  // model.
  if (!aCall.Files.Put(upload.Id, file->Content))
    return TReply::Text(500, "the file could not be kept");
  aCall.Model.Uploads.push_back(upload);
  // Clients show uploaded pictures from this address.
  return TReply::Ok({{"fileID", aCall.Urls.Root + std::string(kMountFiles.substr(1)) + upload.Id +
                                    "/" + vostra::PercentEncode(upload.Name)}});
}

// GET /files/<id>/<name>: only the exact address an upload answered.
TReply DownloadFile(TRouteCall& aCall) {
  std::string_view tail = aCall.Tail;
  std::size_t slash = tail.find('/');
  if (slash == std::string_view::npos) return TReply::NotFound();
  const TUpload* upload = aCall.Model.FindUpload(tail.substr(0, slash));
  // The id alone is not enough: an upload kept as a.png is not found when its id is asked for with
  // b.png.
  if (!upload || upload->Name != tail.substr(slash + 1)) return TReply::NotFound();
  auto content = aCall.Files.Get(upload->Id);
  if (!content) return TReply::NotFound();
  return TReply::Bytes(std::move(*content), ContentTypeOf(upload->Name));
}

}  // namespace

void RegisterFileRoutes(TRouter& aRouter) {
  aRouter.Action("fileAction!uploadFile.action", TRouteAccess::Changes, UploadFile);
  aRouter.Add(
      {std::string(kMountFiles), "", true, TRouteMethods::Get, TRouteAccess::Reads, DownloadFile});
}

}  // namespace standin
