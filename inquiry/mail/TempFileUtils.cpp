/*
 * Hands out temporary file names by two routes: NewTempFileName goes through the maker installed
 * at that moment, while TSimpleMakeTempFilenameImpl asks TempFileManager() anew on each call. Both
 * raise the same error when nothing is there to ask. gMaker is shared between threads and is
 * touched only under gMakerLock.
 */
#include "inquiry/mail/TempFileUtils.h"

#include <mutex>

#include "framework/core/Exception.h"
#include "inquiry/Texts.h"
#include "inquiry/mail/TempFileManager.h"

namespace inquiry {

namespace {

std::mutex gMakerLock;
vostra::Ref<IMakeTempFileName> gMaker;

}  // namespace

std::string TSimpleMakeTempFilenameImpl::GetTempFileName(const std::string& aBaseFileName,
                                                         bool aWithTimeFlag) {
  TTempFileManager* manager = TempFileManager();
  if (!manager) throw vostra::Exception(kTextTempFileManagerNotBuilt);
  return manager->MakeTempFileName(aBaseFileName, aWithTimeFlag);
}

vostra::Ref<IMakeTempFileName> MakeTempFileNameIntf() {
  std::lock_guard lock(gMakerLock);
  return gMaker;
}

void SetMakeTempFileNameIntf(vostra::Ref<IMakeTempFileName> aMaker) {
  // Declared before the lock, so it is destroyed after the unlock: releasing the old maker then
  // happens outside gMakerLock.
  vostra::Ref<IMakeTempFileName> previous;
  std::lock_guard lock(gMakerLock);
  previous = std::exchange(gMaker, std::move(aMaker));
}

std::string NewTempFileName(const std::string& aBaseFileName) {
  vostra::Ref<IMakeTempFileName> maker = MakeTempFileNameIntf();
  if (!maker) throw vostra::Exception(kTextTempFileManagerNotBuilt);
  return maker->GetTempFileName(aBaseFileName, true);
}

}  // namespace inquiry
