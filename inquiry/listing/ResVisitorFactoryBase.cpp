/*
 * Keeps one table of factory pointers, indexed by resource type, that the static methods fill,
 * empty and read under a single mutex. Registering and unregistering are strict: a taken slot
 * cannot be overwritten and an empty one cannot be emptied, so the two calls must come in pairs.
 * The lookup is lenient and gives nil instead. For a slot left filled, CheckAllUnregistered
 * raises, while the registry's destructor logs and asserts.
 */
#include "inquiry/listing/ResVisitorFactoryBase.h"

#include <array>
#include <cassert>
#include <mutex>
#include <optional>

#include "framework/core/Exception.h"
#include "framework/log/Log.h"
#include "framework/rc/ContainerErrors.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"

namespace inquiry {

namespace {

// The table runs from 0 to rtSigin, so a resource type numbered above rtSigin cannot be registered
// until this bound is raised.
constexpr int kSlotCount = rtSigin + 1;

// The slots, one per resource type. A registry left filled when the program
// ends is a unit that skipped its unregistration: the end of the program is
// no place to raise, so it is logged (and stops a debug build).
class TFactoryRegistry {
 public:
  ~TFactoryRegistry() {
    if (auto slot = FirstFilled()) {
      vostra::TLog::O(vostra::lolError, vostra::SafeSprintf(kTextFactoryStillRegistered, *slot));
      assert(!"a visitor factory is still registered at the end of the program");
    }
  }

  std::mutex Lock;
  std::array<TResVisitorFactoryClass, kSlotCount> Slots{};

  // Takes Lock itself, and std::mutex is not recursive: a caller must not hold Lock already.
  std::optional<int> FirstFilled() {
    std::lock_guard lock(Lock);
    for (int i = 0; i < kSlotCount; ++i)
      if (Slots[static_cast<std::size_t>(i)] != nullptr) return i;
    return std::nullopt;
  }
};

TFactoryRegistry& Registry() {
  // Built on first use, so a registration made during static initialisation finds it ready in
  // whatever order the translation units start.
  static TFactoryRegistry registry;
  return registry;
}

bool IsSlot(TResType aType) { return static_cast<int>(aType) < kSlotCount; }

void CheckSlot(TResType aType) {
  if (!IsSlot(aType)) throw vostra::EArgumentOutOfRange();
}

[[noreturn]] void RaiseForSlot(const char* aText, TResType aType) {
  throw vostra::Exception(vostra::SafeSprintf(aText, static_cast<int>(aType)));
}

}  // namespace

vostra::Ref<IResVisitor> TResVisitorFactoryBase::CreateVisitor(
    const vostra::TRcList<TRcResId>* /*aResIdList*/) const {
  throw vostra::Exception(kTextAbstractError, kClassAbstractError);
}

vostra::Ref<TRcResPath> TResVisitorFactoryBase::GetSingleton(const TRcResPath* /*aPath*/) const {
  return nullptr;
}

void TResVisitorFactoryBase::RegisterFactory(TResType aType, TResVisitorFactoryClass aFactory) {
  CheckSlot(aType);
  TFactoryRegistry& registry = Registry();
  std::lock_guard lock(registry.Lock);
  TResVisitorFactoryClass& slot = registry.Slots[aType];
  if (slot != nullptr) RaiseForSlot(kTextFactoryAlreadyRegistered, aType);
  // Nil is what marks an empty slot, so storing it would look like a registration yet leave the
  // type without a factory.
  if (aFactory == nullptr) throw vostra::Exception(kTextFactoryNil);
  slot = aFactory;
}

void TResVisitorFactoryBase::UnregisterFactory(TResType aType) {
  CheckSlot(aType);
  TFactoryRegistry& registry = Registry();
  std::lock_guard lock(registry.Lock);
  TResVisitorFactoryClass& slot = registry.Slots[aType];
  if (slot == nullptr) RaiseForSlot(kTextFactoryNotRegistered, aType);
  slot = nullptr;
}

TResVisitorFactoryClass TResVisitorFactoryBase::FactoryOf(TResType aType) {
  if (!IsSlot(aType)) return nullptr;
  TFactoryRegistry& registry = Registry();
  std::lock_guard lock(registry.Lock);
  // The lock covers only this read. The caller uses the pointer after it is released, which works
  // because FactoryClassOf hands out static instances.
  return registry.Slots[aType];
}

void TResVisitorFactoryBase::CheckAllUnregistered() {
  if (auto slot = Registry().FirstFilled())
    throw vostra::Exception(vostra::SafeSprintf(kTextFactoryStillRegistered, *slot));
}

}  // namespace inquiry
