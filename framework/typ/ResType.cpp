/*
 * Forwards questions about resource types to one process-wide table. Installed holds it, and Utils
 * fetches it or raises while there is none. Only setUtils and IsInstalled touch the holder
 * directly; it has no lock, so installing must not overlap other calls.
 */
#include "framework/typ/ResType.h"

#include "framework/core/Exception.h"

namespace vostra {

namespace {

// A function-local static is made on first use, so it is ready even during another file's static
// initialisation.
Ref<TResTypeUtils::IUtils>& Installed() {
  static Ref<TResTypeUtils::IUtils> utils;
  return utils;
}

TResTypeUtils::IUtils& Utils() {
  TResTypeUtils::IUtils* utils = Installed().get();
  if (!utils) throw Exception(kTextResTypeUtilsNotSet);
  return *utils;
}

}  // namespace

void TResTypeUtils::setUtils(const Ref<IUtils>& aUtils) { Installed() = aUtils; }

bool TResTypeUtils::IsInstalled() { return static_cast<bool>(Installed()); }

std::uint64_t TResTypeUtils::VersionUid() { return Utils().VersionUid(); }

std::string TResTypeUtils::Name(const Ref<IResType>& aType) { return Utils().Name(aType); }

Ref<IResType> TResTypeUtils::TypeOf(const std::string& aName) { return Utils().TypeOf(aName); }

std::int32_t TResTypeUtils::Hash(const Ref<IResType>& aType) { return Utils().Hash(aType); }

std::string TResTypeUtils::Title(const Ref<IResType>& aType) { return Utils().Title(aType); }

std::vector<Ref<IResType>> TResTypeUtils::Types() { return Utils().Types(); }

bool TResTypeUtils::Equal(const Ref<IResType>& aLeft, const Ref<IResType>& aRight) {
  return Utils().Equal(aLeft, aRight);
}

}  // namespace vostra
