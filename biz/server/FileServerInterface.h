#pragma once

#include <iostream>
#include <string>

#include "biz/server/BizJsonObj.h"
#include "biz/server/ServerInterfaceBase.h"

namespace biz {

// Uploads to the file server and downloads of whole addresses. One attempt
// each, 100 s of silence allowed.
class TFileServerInterface final : public TServerInterfaceBase {
 public:
  static constexpr int kFileTimeOut = 100;

  TFileServerInterface();

  // Uploads a local file the user chose in this run (vostra::TUserFiles; any
  // other text gives ecParamError and nothing is sent) under the name "aaa"
  // plus the file's extension. The server's "fileID"; "" with
  // ecHttpQueryError when the upload gave none.
  std::string UploadFile(const std::string& aFileName, vostra::PtrError aError = nullptr);
  // GETs a complete http or https address; nil with ecHttpQueryError when
  // nothing came back.
  vostra::Ref<vostra::IArcWarpper<std::iostream>> DownloadStream(const std::string& aUrl,
                                                                 vostra::PtrError aError = nullptr);

 private:
  IBizJsonObj FJsonObject;
};

}  // namespace biz
