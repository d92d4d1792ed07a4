#pragma once

#include <QWidget>

#include <functional>

#include "biz/platform/PlatformManager.h"
#include "biz/platform/PlatformOperationalData.h"
#include "framework/core/Ref.h"
#include "framework/typ/ResPath.h"
#include "ui/kit/FrameBase.h"
#include "ui/kit/ProgressHud.h"
#include "ui/kit/adapter/AdapterListWorker.h"
#include "ui/kit/adapter/ResVisitorAdapter.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace ui {

// The store monitor tab: the user's stores at the left; for the chosen one
// today's figures (views, visitors, inquiry mails), its opening report and
// further reports, and its goods. A user without a store is offered to buy
// one. The library and the distribution store are never listed.
//
// Whatever asks a server runs on a progress queue: the store list under its
// overlay in the left panel, a store's figures and reports under the
// overlay "获取运营数据..." over the figures, its goods under the overlay
// over the goods; the store list stays usable meanwhile. Only the answer of
// the latest choice shows.
class TFreStoreMonitor : public TFreBase {
  Q_OBJECT

 public:
  static constexpr int kStoreRowHeight = 45;

  explicit TFreStoreMonitor(QWidget* aParent = nullptr);
  ~TFreStoreMonitor() override;

  // The tab was chosen: empties the lists and figures and loads aPath's
  // stores again.
  void Init(const vostra::IResPath& aPath) override;

  // The parts of the tab, by their names.
  QListWidget* StoreList = nullptr;
  QWidget* StoreContent = nullptr;
  QWidget* Panel18 = nullptr;
  QPushButton* BtnExposure = nullptr;
  QLabel* Text21 = nullptr;
  QPushButton* BtnClick = nullptr;
  QLabel* Text24 = nullptr;
  QPushButton* BtnEmail = nullptr;
  QPushButton* btnOpenReport = nullptr;
  QWidget* LayReport = nullptr;
  QComboBox* ComReports = nullptr;
  QWidget* Layout8 = nullptr;
  QWidget* GoodsTitles = nullptr;
  QListWidget* LSGoods = nullptr;
  QWidget* NoPlatform = nullptr;
  QPushButton* Text6 = nullptr;
  QPushButton* BtnBuyPlatform = nullptr;
  QPushButton* CornerButton1 = nullptr;

  // The platform folder of the account Init was given.
  const vostra::IResPath& ResPath() const { return FResPath; }

  // The handlers, as the user reaches them.
  void StoreListChange(int aRow);
  void ComReportsChange(int aIndex);
  void btnOpenReportClick();
  void BtnBuyPlatformClick();
  void CornerButton1Click();
  void Text6Click();

 private:
  struct TFigures;

  void BuildStorePanel();
  void BuildFigures();
  void BuildReports();
  void BuildGoods();
  void BuildNoPlatform();

  // Empties both lists, the figures and the reports, and lists the stores
  // of FResPath again.
  void LoadStores();
  void ShowStores(const vostra::Ref<vostra::IResVisitor>& aVisitor);
  // Fills aList from aAdapter through the one worker.
  void FillWith(QListWidget* aList, const IResVisitorAdapter& aAdapter);
  void SetNoPlatformVisible(bool aVisible);

  void LoadFigures(const vostra::IResPath& aStore);
  void LoadProducts(const vostra::IResPath& aStore);
  // Nil: all three emptied, both units hidden.
  void ShowFigures(const vostra::Ref<biz::IPlatformOperationalData>& aData);
  // Nil store: no opening report; nil list: no further reports.
  void ShowReports(const vostra::Ref<biz::IPlatform>& aStore,
                   const biz::TPlatformManager::TPeportList& aReports);
  // The figures and reports of a store that is no longer chosen never show.
  void ForgetFigures();

  // Runs aExecuting on a worker under an overlay without text over the tab,
  // then aCompletion here.
  void RunOverTab(std::function<void()> aExecuting, std::function<void()> aCompletion);

  vostra::IResPath FResPath;
  IResVisitorAdapter FAdapter;
  vostra::Ref<TListRefresh> FRefresh;
  IResVisitorAdapter FProductAdapter;
  vostra::Ref<TListRefresh> FProductRefresh;
  vostra::Ref<TGoodsDelegate> FProductDelegate;
  IAdapterListWorker FWorker;
  // One overlay over the figures while the latest choice loads them.
  vostra::Ref<TControlProgressHud> FFiguresHud;
  // Counts the choices: an answer of an older one is dropped.
  int FFiguresVersion = 0;
};

}  // namespace ui
