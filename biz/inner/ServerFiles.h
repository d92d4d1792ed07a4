#pragma once

#include <string>
#include <string_view>

#include "biz/image/Bitmap.h"
#include "framework/error/Error.h"

namespace biz {

// Pictures and files of the file server as the managers use them: the URL
// cache stands in front of every download, and only files the user chose in
// this run are read from disk or uploaded (a text that came from a server
// never names a local file).
class TServerFiles {
 public:
  TServerFiles() = delete;

  // "http://" or "https://" (in any letter case) starts the text.
  static bool IsHttpAddress(std::string_view aText);

  // The picture of an address: the URL cache's copy, else the file server's
  // download (then cached). Nil with the download's error when nothing came
  // (ecParamError when it left none), and with ecOtherError (unless an
  // error is set) for bytes that are no picture.
  static IBitmap FetchPicture(const std::string& aUrl, vostra::PtrError aError = nullptr);
  // The picture in a file the user chose; nil, and no error, when it is no
  // chosen file or cannot be read or decoded.
  static IBitmap LoadChosenPicture(const std::string& aFileName);

  // Uploads a file the user chose; its address on the file server. "" with
  // ecParamError (nothing sent) for any other text, and with the upload's
  // error (else ecParamError) when no address came back. With
  // aCacheContent the file's content is cached under the address, so that
  // showing it needs no download; a failure there is ignored.
  static std::string UploadChosenFile(const std::string& aFileName, bool aCacheContent,
                                      vostra::PtrError aError = nullptr);
};

}  // namespace biz
