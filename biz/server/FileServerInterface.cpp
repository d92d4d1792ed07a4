#include "biz/server/FileServerInterface.h"

#include "framework/platform/Paths.h"
#include "framework/util/UserFiles.h"

namespace biz {

using namespace vostra;

namespace {

// The server names every upload itself; only the extension of ours counts.
const char* const kUploadBaseName = "aaa";

}  // namespace

TFileServerInterface::TFileServerInterface()
    : TServerInterfaceBase(TErrCodeFallback::None), FJsonObject(MakeRef<TBizJsonObj>()) {}

std::string TFileServerInterface::UploadFile(const std::string& aFileName, PtrError aError) {
  // Only what the user chose leaves the machine: a name from a reply or a
  // data file never does.
  if (!TUserFiles::IsUserFile(aFileName))
    return TError::SetErrorResult(std::string(), aError, TError::Make(ecParamError));
  std::filesystem::path file = platform::PathFromUtf8(aFileName);
  std::string sentName = kUploadBaseName + platform::PathToUtf8(file.extension());
  TReply reply = FServerAccess.JsonUpload("fileAction!uploadFile.action", sentName, file,
                                          kFileTimeOut, aError);
  std::string id = reply ? FJsonObject->OptString(reply->Obj(), "fileID") : std::string();
  if (id.empty()) TError::SetError(aError, TError::Make(ecHttpQueryError));
  return id;
}

Ref<IArcWarpper<std::iostream>> TFileServerInterface::DownloadStream(const std::string& aUrl,
                                                                     PtrError aError) {
  Ref<IArcWarpper<std::iostream>> stream = FServerAccess.StreamDownload(aUrl, kFileTimeOut, aError);
  if (!stream) TError::SetError(aError, TError::Make(ecHttpQueryError));
  return stream;
}

}  // namespace biz
