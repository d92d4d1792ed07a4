// Speed of the framework's hot paths: resource paths (hash, stored form),
// the in-memory cache, the retain-counted map and DES.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/data/Cache.h"
#include "framework/des/Des.h"
#include "framework/rc/RcObjectHashMap.h"
#include "framework/typ/ResId.h"
#include "framework/typ/ResPath.h"
#include "tests/support/TestResTypes.h"

using namespace vostra;

namespace {

// Measures single framework operations in isolation, each benchmark preparing its objects first
// and timing only the call of interest, at several sizes given by Arg. DoNotOptimize keeps the
// results from being discarded as unused. MakePath supplies the path benchmarks with ids that
// alternate between two types, starting with Product: depth 3 gives ID-0 as Product, ID-1 as Store
// and ID-2 as Product.
IResPath MakePath(orvane::test::TestResTypes& types, int aDepth) {
  std::vector<IResId> ids;
  for (int i = 0; i < aDepth; ++i)
    ids.push_back(MakeRef<TResId>(i % 2 ? types.Store : types.Product, "ID-" + std::to_string(i)));
  return MakeRef<TResPath>(ids);
}

// Every iteration builds a new path with the clock paused, so the timed GetHashCode is the first
// call made on that object by this code. Reusing one path could measure a remembered hash instead.
void BM_ResPathHashFresh(benchmark::State& state) {
  orvane::test::TestResTypes types;
  for (auto _ : state) {
    state.PauseTiming();
    IResPath path = MakePath(types, static_cast<int>(state.range(0)));
    state.ResumeTiming();
    benchmark::DoNotOptimize(path->GetHashCode());
  }
}
BENCHMARK(BM_ResPathHashFresh)->Arg(1)->Arg(4)->Arg(8);

// The path is built once, while each iteration encodes it and decodes the string just made, so the
// time covers the full round trip.
void BM_ResPathEncodeDecode(benchmark::State& state) {
  orvane::test::TestResTypes types;
  IResPath path = MakePath(types, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string stored = TResPath::Encode(path);
    benchmark::DoNotOptimize(TResPath::Decode(stored));
  }
}
BENCHMARK(BM_ResPathEncodeDecode)->Arg(1)->Arg(4)->Arg(8);

class TItem : public TArcObject {};

// Puts as many entries as the size given to the cache, then keeps asking for the newest one: id-9
// at size 10, id-499 at size 500.
void BM_CacheGetFull(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  auto cache = MakeRef<TCacheInMemory<TItem>>(size);
  for (int i = 0; i < size; ++i) cache->Put("id-" + std::to_string(i), MakeRef<TItem>());
  std::string last = "id-" + std::to_string(size - 1);
  for (auto _ : state) benchmark::DoNotOptimize(cache->Get(last));
}
BENCHMARK(BM_CacheGetFull)->Arg(10)->Arg(500);

class TKey : public TRcObject {
 public:
  explicit TKey(int aValue) : FValue(aValue) {}
  // Depends on FValue alone, so keys that are Equal also hash alike. The largest key here, 999,
  // gives 7,911,081, well inside 32 bits.
  std::int32_t HashCode() const override { return FValue * 7919; }
  bool Equals(const TRcObject* aObj) const override {
    // The cast yields null for a null pointer or an object of another class, and both then compare
    // as unequal.
    auto* other = dynamic_cast<const TKey*>(aObj);
    return other && other->FValue == FValue;
  }

 private:
  int FValue;
};

void BM_RcMapGetValue(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  auto map = MakeRef<TRcObjectHashMap>(16);
  // Holds a reference to every key, so the raw pointer used for the lookups below stays valid.
  std::vector<Ref<TKey>> keys;
  for (int i = 0; i < size; ++i) {
    keys.push_back(MakeRef<TKey>(i));
    auto value = MakeRef<TKey>(-i);
    map->PutValue(keys.back().get(), value.get());
  }
  for (auto _ : state) benchmark::DoNotOptimize(map->GetValue(keys.back().get()));
}
BENCHMARK(BM_RcMapGetValue)->Arg(10)->Arg(1000);

void BM_DesEncryptHex(benchmark::State& state) {
  std::string text(static_cast<std::size_t>(state.range(0)), 'a');
  for (auto _ : state) benchmark::DoNotOptimize(DesEncryptHex(text, "key12345"));
  // Counts the plain text bytes, not the longer hex output.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DesEncryptHex)->Arg(16)->Arg(64)->Arg(1024);

}  // namespace
