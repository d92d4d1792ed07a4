#pragma once

#include <span>
#include <vector>

#include "framework/manager/ManagerSupport.h"

namespace vostra {

inline constexpr const char* kTextCountsDiffer = "个数不同";
inline constexpr const char* kTextUnRegisteredTwice = "不能重复反注册！";
inline constexpr const char* kTextStillRegistered = "还没有反注册！";

class TManagerSupportRegister;
// A register is handed around as a counted reference to its object.
using IManagerSupportRegister = Ref<TManagerSupportRegister>;

// Registers a manager's supports with the resource manager for the
// manager's lifetime: the constructor registers them, UnRegister removes
// them again. Free a register only after UnRegister.
class TManagerSupportRegister : public TArcObject {
 public:
  // Registers each pair, in order. Raises kTextCountsDiffer when the arrays
  // differ in length, and whatever the resource manager raises, in which
  // case the pairs registered so far are removed again.
  TManagerSupportRegister(std::span<const Ref<IResType>> aTypes,
                          std::span<const Ref<IManagerSupport>> aSupports);
  // Each support under the type it reports.
  explicit TManagerSupportRegister(std::span<const Ref<IManagerSupportType>> aSupports);

  // Unregisters every pair, in registration order. Raises
  // kTextUnRegisteredTwice when nothing is registered, and the first error
  // of the resource manager after trying every pair.
  void UnRegister();
  // The support at aIndex (registration order). Raises std::out_of_range.
  Ref<IManagerSupport> GetSupport(int aIndex) const;

 protected:
  // Still registered: unregisters, logs kTextStillRegistered and asserts in
  // debug builds; never raises.
  ~TManagerSupportRegister() override;

 private:
  void RegisterAll();
  // Unregisters the first aCount pairs; the first error is rethrown after all.
  void UnRegisterFirst(std::size_t aCount);

  bool FRegisted = false;
  std::vector<Ref<IResType>> FTypes;
  std::vector<Ref<IManagerSupport>> FSupports;
};

}  // namespace vostra
