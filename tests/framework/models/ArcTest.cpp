/*
 * Checks the reference-counted classes: lifetime, wrapping, boxing, checked casts, and the JSON,
 * list and string builder objects made by `TArcMake`. Compile-time assertions come first and pin
 * down what outside code must not be able to delete or construct. The lifetime tests hand a
 * `DestructionLog` to a probe and declare the log outside the inner scope, so it outlives the last
 * reference and can be read afterwards. A count of exactly 1 then rules out both a leak and a
 * second destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <type_traits>

#include "framework/arc/Arc.h"
#include "framework/arc/ArcClasses.h"
#include "framework/arc/ArcInner.h"
#include "tests/framework/models/Probe.h"

using namespace vostra;
using orvane::test::DestructionLog;
using orvane::test::PlainProbe;
using orvane::test::TArcProbe;

// A direct delete would destroy the object while references still count on it.
static_assert(!orvane::test::Deletable<TArcProbe>,
              "an interface-counted object must not be deletable");
static_assert(!orvane::test::Deletable<IArcObject>, "an interface must not be deletable");
static_assert(!std::is_constructible_v<TArcWarpper<int>, int*>, "wrappers are made only by TArc");
static_assert(!std::is_constructible_v<TArcBox<int>, int>, "boxes are made only by TArc");
static_assert(!std::is_default_constructible_v<TArcConstructionKey>,
              "only TArc makes wrappers and boxes");
static_assert(!std::is_default_constructible_v<TArc>, "TArc is a class of class functions");
static_assert(!std::is_default_constructible_v<TArcMake>, "TArcMake is a class of class functions");

namespace {
class TOtherArc : public TArcObject {};
}  // namespace

TEST(Arc, LastReferenceFreesTheObjectOnce) {
  DestructionLog log;
  {
    Ref<TArcProbe> a = MakeRef<TArcProbe>(log);
    EXPECT_EQ(a->RefCount(), 1);
    // Converting to the interface type shares the same count, which goes from 1 to 2.
    Ref<IArcObject> b = a;
    EXPECT_EQ(a->RefCount(), 2);
    EXPECT_EQ(b->GetObject(), a.get());
  }
  EXPECT_EQ(log.Count, 1);
}

TEST(Arc, WrapperFreesTheWrappedObjectOnce) {
  DestructionLog log;
  {
    // The raw pointer now belongs to the wrapper, so the test must not delete the probe itself.
    auto w = TArc::Warp(new PlainProbe(log));
    Ref<IArcObject> same = w;
    EXPECT_EQ(log.Count, 0);
  }
  EXPECT_EQ(log.Count, 1);
}

TEST(Arc, WrappingNilRaises) {
  try {
    // The type is spelled out because it can't be deduced from `nullptr`.
    TArc::Warp<std::string>(nullptr);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "被包装对象不能是 nil");
  }
}

TEST(Arc, UnboxTable) {
  Ref<IArcObject> stringBox = TArc::Box<std::string>("abc");
  Ref<IArcObject> intBox = TArc::Box<int>(7);
  Ref<IArcObject> notABox = MakeRef<TOtherArc>();
  Ref<IArcObject> nothing;

  struct Case {
    const char* name;
    Ref<IArcObject> intf;
    bool isStringBox;
  } cases[] = {{"box of string", stringBox, true},
               {"box of another type", intBox, false},
               {"plain object", notABox, false},
               {"nil", nothing, false}};
  for (auto& c : cases) {
    // Starts out filled, so a failed `TryUnbox` has to clear it; a function that merely returned
    // false would leave "stale" behind and fail the next check.
    Ref<IArcBox<std::string>> out = TArc::Box<std::string>("stale");
    EXPECT_EQ(TArc::TryUnbox<std::string>(c.intf, out), c.isStringBox) << c.name;
    EXPECT_EQ(static_cast<bool>(out), c.isStringBox) << c.name;
    EXPECT_EQ(TArc::IsBox<std::string>(c.intf), c.isStringBox) << c.name;
    if (c.isStringBox) {
      EXPECT_EQ(out->Value(), "abc");
    }
  }
  // The int box does open as an int, so its false in the table came from the type asked for.
  Ref<IArcBox<int>> asInt;
  ASSERT_TRUE(TArc::TryUnbox<int>(intBox, asInt));
  EXPECT_EQ(asInt->Value(), 7);
}

TEST(Arc, BoxTextIsConvertedOnceAndKept) {
  auto box = TArc::Box<std::string>("abc");
  EXPECT_EQ(box->OBox()->ToString(), "abc");
  EXPECT_EQ(box->OBox()->ToString(), "abc");
  EXPECT_EQ(TArc::Box<int>(42)->OBox()->ToString(), "42");
  // The text of a bool is "True" with a capital, not "true" or "1".
  EXPECT_EQ(TArc::Box<bool>(true)->OBox()->ToString(), "True");
  EXPECT_EQ(box->ToValue().ToString(), "abc");
}

TEST(Arc, ABoxSharedByThreadsGivesEveryOneTheSameText) {
  auto box = TArc::Box<int>(12345);
  std::vector<std::string> seen(4);
  {
    // `std::jthread` joins when destroyed, so leaving this scope finishes the writes before `seen`
    // is read. Each thread writes only its own element, and the vector was sized beforehand, so it
    // needs no lock.
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t)
      threads.emplace_back([&, t] { seen[t] = box->OBox()->ToString(); });
  }
  for (const std::string& text : seen) EXPECT_EQ(text, "12345");
}

TEST(Arc, CastChecksTheClass) {
  auto probe = MakeRef<TOtherArc>();
  TArcObject* asBase = probe.get();
  EXPECT_EQ(TArc::Cast<TOtherArc>(asBase), probe.get());
  // Null passes through as null; only an object of the wrong class raises.
  TArcObject* nothing = nullptr;
  EXPECT_EQ(TArc::Cast<TOtherArc>(nothing), nullptr);
  DestructionLog log;
  auto other = MakeRef<TArcProbe>(log);
  TArcObject* otherBase = other.get();
  EXPECT_THROW(TArc::Cast<TOtherArc>(otherBase), EInvalidCast);
}

TEST(Arc, MakeJSONObjectTable) {
  // Only text that parses to an object gives a result. Valid JSON of another kind, such as
  // `[1,2]`, gives null just like broken text. `members` counts the top level alone, so
  // `{"a":1,"b":[2]}` has 2, and it is not looked at in rows that expect null.
  struct Case {
    const char* text;
    bool isObject;
    std::size_t members;
  } cases[] = {{"[1,2]", false, 0},    {"{}", true, 0},
               {"not json", false, 0}, {"", false, 0},
               {"\"text\"", false, 0}, {"{\"a\":1,\"b\":[2]}", true, 2},
               {"{\"a\":", false, 0},  {"  { \"x\" : null } ", true, 1}};
  for (auto& c : cases) {
    auto json = TArcMake::MakeJSONObject(c.text);
    ASSERT_EQ(static_cast<bool>(json), c.isObject) << c.text;
    if (json) {
      EXPECT_TRUE(json->Obj().is_object());
      EXPECT_EQ(json->Obj().size(), c.members) << c.text;
    }
  }
  auto empty = TArcMake::MakeJSONObject();
  EXPECT_EQ(empty->OWarpper()->ToString(), "{}");
}

namespace {
struct PlainDerivedProbe : PlainProbe {
  using PlainProbe::PlainProbe;
  // Read through the base reference later on, to show that the derived object is still whole.
  int Mark = 7;
};
}  // namespace

TEST(Arc, ACastWrapperSharesTheObjectButHasNoWrapperObject) {
  auto json = MakeRef<TArcWarpperForCast<TJSONValue, TJSONObject>>(
      TArc::WarpNew<TJSONValue>(TJSONValue::parse(R"({"a":1})")));
  Ref<IArcWarpper<TJSONObject>> seen = json;
  // Written through the cast view and read back through the cast wrapper's own text, which shows
  // that both work on one JSON value and not on a copy.
  seen->Obj()["b"] = "x";
  EXPECT_EQ(json->ToString(), R"({"a":1,"b":"x"})");
  try {
    seen->OWarpper();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "转型后不支持 .OWarpper");
  }

  // The object lives as long as the cast wrapper, whoever else let go.
  DestructionLog log;
  {
    // Declared outside the block that holds `source`, so after that block only the cast wrapper
    // keeps the probe alive.
    Ref<IArcWarpper<PlainProbe>> cast;
    {
      Ref<IArcWarpper<PlainDerivedProbe>> source = TArc::Warp(new PlainDerivedProbe(log));
      cast = MakeRef<TArcWarpperForCast<PlainDerivedProbe, PlainProbe>>(source);
      // Compared as `PlainProbe` pointers, since a base part need not share the address of the
      // whole object.
      EXPECT_EQ(&cast->Obj(), static_cast<PlainProbe*>(&source->Obj()));
    }
    EXPECT_EQ(log.Count, 0);
    // The downcast is valid because the object was created as a `PlainDerivedProbe`.
    EXPECT_EQ(static_cast<PlainDerivedProbe&>(cast->Obj()).Mark, 7);
  }
  EXPECT_EQ(log.Count, 1);
}

TEST(Arc, MadeListsAreEmptyWithRoom) {
  auto strings = TArcMake::MakeListString(16);
  EXPECT_TRUE(strings->Obj().empty());
  EXPECT_GE(strings->Obj().capacity(), 16u);
  // A negative capacity is accepted and still gives an empty list.
  auto objects = TArcMake::MakeListObject(-1);
  EXPECT_TRUE(objects->Obj().empty());
  auto sb = TArcMake::MakeStringBuilder(8);
  sb->Obj() += "ab";
  EXPECT_EQ(sb->Obj(), "ab");
}

TEST(Arc, ManyThreadsSharingOneObjectDestroyOnce) {
  DestructionLog log;
  {
    Ref<IArcObject> shared = MakeRef<TArcProbe>(log);
    // Each thread captures its own copy of `shared`, then takes and drops references in a tight
    // loop. If the count were not atomic, a lost update could free the object early or never.
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([shared] {
        for (int i = 0; i < 100000; ++i) {
          Ref<IArcObject> copy = shared;
          copy.reset();
        }
      });
    for (auto& th : threads) th.join();
    // After 800,000 copies made and dropped (8 threads of 100,000), `shared` still holds its
    // reference, so nothing may have been destroyed yet.
    EXPECT_EQ(log.Count, 0);
  }
  EXPECT_EQ(log.Count, 1);
}
