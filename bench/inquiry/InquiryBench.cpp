// The inquiry tab's lists and counts over one account of 10,000 inquiries:
// 500 buyers on 4 platforms, 20 inquiries each, a tenth unread. Each
// benchmark times one call of the inquiry manager.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "inquiry/account/AccountManager.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/data/SQLiteQueryEx.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/res/ResPath.h"
#include "tests/support/mail/MailRoot.h"

using namespace inquiry;
using vostra::Ref;

namespace {

constexpr int kInquiries = 10'000;
constexpr int kBuyers = 500;
constexpr int kPlatforms = 4;
constexpr const char* kAccount = "bench01";

std::string PlatformName(int aIndex) { return "Platform" + std::to_string(aIndex); }
// Buyers 0-124 live on platform 0, 125-249 on platform 1, and so on.
std::string BuyerName(int aIndex) { return "Buyer" + std::to_string(aIndex) + "@example.com"; }

// The engine in a sandbox (its root builds the inquiry manager) with the account filled.
class TInquiries {
 public:
  TInquiries() {
    auto account = AccountManager()->GetAccount(TRcResId::Create(rtCloudAccount, kAccount).get());
    AccountManager()->SaveAccount(account.get());
    Fill();
  }

  Ref<TRcResPath> Platform(int aIndex) const {
    return AccountManager()->GetAccountResPath(kAccount)->Append(
        TRcResId::Create(rtPlatform, PlatformName(aIndex)).get());
  }

 private:
  // Written in one transaction of a connection of its own.
  void Fill() {
    TSQLiteDatabase db(FRoot.AccountsFolder() / kAccount / "Account.db");
    db.BeginTransaction();
    TSQLiteQueryEx insert(
        db,
        "insert into [CloudInquiry]([Id], [PlatformType], [Buyer], [MessageTitle], "
        "[TarMessageTitle], [SrcContent], [TarContent], [SeenFlag], [DeleteFlag], [MessageType], "
        "[State], [Date], [CreateTime]) values(?, ?, ?, ?, ?, ?, ?, ?, 0, 2, 1, ?, ?)");
    for (int i = 0; i < kInquiries; ++i) {
      const int buyer = i % kBuyers;
      // One inquiry in a hundred is about pumps.
      const std::string topic = i % 100 == 7 ? "pump" : "valve";
      insert.BindStr(1, "ID" + std::to_string(i));
      insert.BindStr(2, PlatformName(buyer / (kBuyers / kPlatforms)));
      insert.BindStr(3, BuyerName(buyer));
      insert.BindStr(4, "Inquiry about " + topic + " model " + std::to_string(i));
      insert.BindStr(5, "询价 " + topic + " 型号 " + std::to_string(i));
      insert.BindStr(6, std::string(400, 'x') + " we need 500 pieces of the " + topic);
      insert.BindStr(7, std::string(400, 'y') + " 我们需要 500 件 " + topic);
      insert.BindInteger(8, i % 10 == 3 ? 0 : 1);
      insert.BindDouble(9, 45000.0 + i / 100.0);
      insert.BindDouble(10, 45000.0 + i / 100.0);
      insert.Exec();
    }
    db.Commit();
  }

  orvane::test::MailRoot FRoot;
};

TInquiries& Inquiries() {
  static TInquiries inquiries;
  return inquiries;
}

template <class F>
void Measure(benchmark::State& aState, F&& aCall) {
  try {
    Inquiries();
    std::size_t size = 0;
    for (auto _ : aState) size = aCall();
    aState.counters["result"] = static_cast<double>(size);
  } catch (const std::exception& e) {
    aState.SkipWithError(e.what());
  }
}

void BM_GetInquiryBuyerIds(benchmark::State& state) {
  Measure(state, [] {
    return InquiryManager()->GetInquiryBuyerIds(Inquiries().Platform(1).get())->GetCount();
  });
}
BENCHMARK(BM_GetInquiryBuyerIds)->Unit(benchmark::kMillisecond);

void BM_GetInquiryBuyerIdsSearching(benchmark::State& state) {
  auto opertion = TInquiryManager::TGetInquirysOpertion::Create();
  opertion->SetTitleContainText("PUMP");
  Measure(state, [&] {
    return InquiryManager()
        ->GetInquiryBuyerIds(Inquiries().Platform(1).get(), opertion.get())
        ->GetCount();
  });
}
BENCHMARK(BM_GetInquiryBuyerIdsSearching)->Unit(benchmark::kMillisecond);

void BM_GetInquiryIdsOfOneBuyer(benchmark::State& state) {
  Measure(state, [] {
    return InquiryManager()
        ->GetInquiryIds(Inquiries().Platform(1).get(), BuyerName(130))
        ->GetCount();
  });
}
BENCHMARK(BM_GetInquiryIdsOfOneBuyer)->Unit(benchmark::kMillisecond);

void BM_GetNewInquiryBuyers(benchmark::State& state) {
  Measure(state, [] {
    return static_cast<std::size_t>(
        InquiryManager()->GetNewInquiryBuyers(Inquiries().Platform(1).get()));
  });
}
BENCHMARK(BM_GetNewInquiryBuyers)->Unit(benchmark::kMillisecond);

void BM_GetPlatformNewInquiryBuyers(benchmark::State& state) {
  Measure(state, [] {
    return InquiryManager()->GetPlatformNewInquiryBuyers(Inquiries().Platform(1).get())->GetCount();
  });
}
BENCHMARK(BM_GetPlatformNewInquiryBuyers)->Unit(benchmark::kMillisecond);

}  // namespace
