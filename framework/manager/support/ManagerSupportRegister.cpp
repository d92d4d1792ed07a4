#include "framework/manager/support/ManagerSupportRegister.h"

#include <cassert>
#include <exception>

#include "framework/core/Exception.h"
#include "framework/log/Log.h"
#include "framework/manager/ResourceManager.h"

namespace vostra {

TManagerSupportRegister::TManagerSupportRegister(std::span<const Ref<IResType>> aTypes,
                                                 std::span<const Ref<IManagerSupport>> aSupports) {
  if (aTypes.size() != aSupports.size()) throw Exception(kTextCountsDiffer);
  FTypes.assign(aTypes.begin(), aTypes.end());
  FSupports.assign(aSupports.begin(), aSupports.end());
  RegisterAll();
}

TManagerSupportRegister::TManagerSupportRegister(
    std::span<const Ref<IManagerSupportType>> aSupports) {
  FTypes.reserve(aSupports.size());
  FSupports.reserve(aSupports.size());
  for (const auto& support : aSupports) {
    if (!support) throw Exception(kTextSupportParamError);
    FTypes.push_back(support->Typ());
    FSupports.emplace_back(support);
  }
  RegisterAll();
}

void TManagerSupportRegister::RegisterAll() {
  TResourceManager* manager = TResourceManager::Instance();
  std::size_t done = 0;
  try {
    for (; done < FTypes.size(); ++done) manager->RegisterSupport(FTypes[done], FSupports[done]);
  } catch (...) {
    // A half-registered manager could never register again: take back what
    // went in before raising.
    try {
      UnRegisterFirst(done);
    } catch (...) {
    }
    throw;
  }
  FRegisted = true;
}

void TManagerSupportRegister::UnRegisterFirst(std::size_t aCount) {
  TResourceManager* manager = TResourceManager::Instance();
  std::exception_ptr firstError;
  for (std::size_t i = 0; i < aCount; ++i) {
    try {
      manager->UnRegisterSupport(FTypes[i], FSupports[i]);
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  }
  if (firstError) std::rethrow_exception(firstError);
}

void TManagerSupportRegister::UnRegister() {
  if (!FRegisted) throw Exception(kTextUnRegisteredTwice);
  FRegisted = false;
  UnRegisterFirst(FTypes.size());
}

Ref<IManagerSupport> TManagerSupportRegister::GetSupport(int aIndex) const {
  return FSupports.at(static_cast<std::size_t>(aIndex));
}

TManagerSupportRegister::~TManagerSupportRegister() {
  if (!FRegisted) return;
  // Freed while registered: a manager skipped UnRegister. Clean up so that
  // the resource manager does not keep serving a dead manager, then report
  // the misuse; raising is UnRegister's job, never the destructor's.
  try {
    UnRegisterFirst(FTypes.size());
  } catch (...) {
  }
  TLog::O(lolError, kTextStillRegistered);
  assert(!"manager support register freed while registered");
}

}  // namespace vostra
