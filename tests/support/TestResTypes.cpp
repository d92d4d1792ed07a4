/*
 * Builds a table of three resource types and installs it through TResTypeUtils::setUtils, so code
 * that looks types up there gets these. The destructor installs null, not whatever was set before,
 * so the lifetimes of two such objects should not overlap.
 */
#include "tests/support/TestResTypes.h"

#include <atomic>

namespace orvane::test {

using namespace vostra;

class TestResTypes::TUtils : public TArcObject, public virtual TResTypeUtils::IUtils {
 public:
  TUtils(std::vector<Ref<IResType>> aTypes, std::uint64_t aVersion)
      : FTypes(std::move(aTypes)), FVersion(aVersion) {}

  std::uint64_t VersionUid() override { return FVersion.load(); }
  std::string Name(const Ref<IResType>& aType) override {
    auto* t = Of(aType);
    return t ? t->Name() : std::string();
  }
  Ref<IResType> TypeOf(const std::string& aName) override {
    for (const auto& t : FTypes)
      if (Of(t)->Name() == aName) return t;
    return nullptr;
  }
  std::int32_t Hash(const Ref<IResType>& aType) override {
    auto* t = Of(aType);
    // Product, with value 2, hashes to 51; null or a type of another class gives 0.
    return t ? t->Value() + 49 : 0;
  }
  std::string Title(const Ref<IResType>& aType) override {
    return aType ? aType->ToString() : std::string();
  }
  std::vector<Ref<IResType>> Types() override { return FTypes; }
  bool Equal(const Ref<IResType>& aLeft, const Ref<IResType>& aRight) override {
    // Covers two nulls as well, which count as equal; distinct objects are compared by value.
    if (aLeft == aRight) return true;
    if (!aLeft || !aRight) return false;
    return Of(aLeft)->Value() == Of(aRight)->Value();
  }

  std::atomic<std::uint64_t>& Version() { return FVersion; }

 private:
  static TTestResType* Of(const Ref<IResType>& aType) {
    // IResType is a virtual base of TTestResType, so a static_cast down to it would not compile.
    return aType ? dynamic_cast<TTestResType*>(aType.get()) : nullptr;
  }

  std::vector<Ref<IResType>> FTypes;
  // Atomic, so a test can change the version while another thread reads it.
  std::atomic<std::uint64_t> FVersion;
};

TestResTypes::TestResTypes(std::uint64_t aVersionUid) {
  Folder = MakeRef<TTestResType>(0, "Folder", "文件夹");
  Store = MakeRef<TTestResType>(1, "Store", "Store");
  Product = MakeRef<TTestResType>(2, "Product", "产品");
  FUtils = MakeRef<TUtils>(std::vector<Ref<IResType>>{Folder, Store, Product}, aVersionUid);
  TResTypeUtils::setUtils(FUtils);
}

TestResTypes::~TestResTypes() { TResTypeUtils::setUtils(nullptr); }

void TestResTypes::SetVersionUid(std::uint64_t aVersionUid) { FUtils->Version() = aVersionUid; }

}  // namespace orvane::test
