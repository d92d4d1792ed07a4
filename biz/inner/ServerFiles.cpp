/*
 * Moves pictures and files between the URL cache, the file server and the user's disk. A picture
 * address is looked up in the cache, downloaded and cached on a miss, and then decoded from the
 * stream. A local file has to pass IsUserFile before it is opened or sent. Failures come back as
 * nil or an empty address, and an error code already set by a lower call is kept.
 */
#include "biz/inner/ServerFiles.h"

#include <exception>
#include <fstream>

#include "biz/cache/CacheManager.h"
#include "biz/server/ServerManager.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "framework/server/ServerAccess.h"
#include "framework/util/StreamBytes.h"
#include "framework/util/UserFiles.h"

namespace biz {

using vostra::PtrError;
using vostra::TError;

namespace {

// Keeps an error that is already there; else stores aCode.
void KeepOrSet(PtrError aError, std::uint32_t aCode) {
  // The server call may have left a more exact error, so the general code only fills a gap.
  if (!TError::HasError(aError)) TError::SetError(aError, TError::Make(aCode));
}

// Reads the stream into memory first, as the decoder needs all bytes at once; nil when no bytes
// are given back or they do not decode.
IBitmap DecodeStream(std::istream& aStream) {
  // The same bound as a download held in memory.
  auto bytes = vostra::ReadStreamBytes(aStream, vostra::TServerAccess::MaxDownloadSize);
  return bytes ? TBitmap::CreateFromBytes(*bytes) : nullptr;
}

}  // namespace

bool TServerFiles::IsHttpAddress(std::string_view aText) {
  return vostra::StartsText("http://", aText) || vostra::StartsText("https://", aText);
}

IBitmap TServerFiles::FetchPicture(const std::string& aUrl, PtrError aError) {
  try {
    TCacheManager* cache = TCacheManager::Instance();
    auto stream = cache->GetStream(aUrl);
    if (!stream) {
      stream = TServerManager::Instance()->FileSi()->DownloadStream(aUrl, aError);
      if (!stream) {
        KeepOrSet(aError, vostra::ecParamError);
        return nullptr;
      }
      // The address is the key, so the next request for the same aUrl can skip the download.
      cache->PutStream(aUrl, stream->Obj());
    }
    IBitmap bitmap = DecodeStream(stream->Obj());
    if (!bitmap) KeepOrSet(aError, vostra::ecOtherError);
    return bitmap;
  } catch (const std::exception& e) {
    if (!TError::HasError(aError))
      TError::SetError(aError, TError::Make(vostra::ecOtherError, e.what(), e));
    return nullptr;
  }
}

IBitmap TServerFiles::LoadChosenPicture(const std::string& aFileName) {
  if (!vostra::TUserFiles::IsUserFile(aFileName)) return nullptr;
  try {
    std::ifstream file(vostra::platform::PathFromUtf8(aFileName), std::ios::binary);
    // A file that cannot be opened tests false and gives nil without a log entry; only an
    // exception is logged.
    return file ? DecodeStream(file) : nullptr;
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolWorn, "chosen picture not read", e.what());
    return nullptr;
  }
}

std::string TServerFiles::UploadChosenFile(const std::string& aFileName, bool aCacheContent,
                                           PtrError aError) {
  if (!vostra::TUserFiles::IsUserFile(aFileName))
    return TError::SetErrorResult(std::string(), aError, TError::Make(vostra::ecParamError));
  std::string url = TServerManager::Instance()->FileSi()->UploadFile(aFileName, aError);
  if (url.empty()) {
    KeepOrSet(aError, vostra::ecParamError);
    return {};
  }
  // Caching waits for the upload because the returned address is the cache key. By then the upload
  // has succeeded, so an exception here is logged and the address is still returned.
  if (aCacheContent) {
    try {
      std::ifstream content(vostra::platform::PathFromUtf8(aFileName), std::ios::binary);
      if (content) TCacheManager::Instance()->PutStream(url, content);
    } catch (const std::exception& e) {
      vostra::TLog::O(vostra::lolWorn, "uploaded file not cached", e.what());
    }
  }
  return url;
}

}  // namespace biz
