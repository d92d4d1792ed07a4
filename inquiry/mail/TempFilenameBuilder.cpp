/*
 * Keeps the builder that names files for a mail's parts and forwards its requests to the
 * temporary-file manager, with the time flag set. gBuilderLock guards the shared reference;
 * callers get their own counted copy.
 */
#include "inquiry/mail/TempFilenameBuilder.h"

#include <mutex>

#include "framework/core/Exception.h"
#include "inquiry/Texts.h"
#include "inquiry/mail/TempFileManager.h"

namespace inquiry {

namespace {

std::mutex gBuilderLock;
vostra::Ref<IMessageBuilderTempFilenameBuilder> gBuilder;

}  // namespace

std::string TTempFilenameBuilder::GetTempFilename(const std::string& aBaseFileName) {
  TTempFileManager* manager = TempFileManager();
  if (!manager) throw vostra::Exception(kTextTempFileManagerNotBuilt);
  return manager->MakeTempFileName(aBaseFileName, true);
}

vostra::Ref<IMessageBuilderTempFilenameBuilder> TempFilenameBuilder() {
  std::lock_guard lock(gBuilderLock);
  return gBuilder;
}

void SetTempFilenameBuilder(vostra::Ref<IMessageBuilderTempFilenameBuilder> aBuilder) {
  // Outlives the lock below, so the old builder is released only after gBuilderLock is free again.
  vostra::Ref<IMessageBuilderTempFilenameBuilder> previous;
  std::lock_guard lock(gBuilderLock);
  previous = std::exchange(gBuilder, std::move(aBuilder));
}

}  // namespace inquiry
