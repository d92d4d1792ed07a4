#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "biz/account/RealAccount.h"
#include "biz/assistant/CustomsCodeInfo.h"
#include "biz/assistant/CustomsProductClassInfo.h"
#include "biz/platform/PlatformOperationalData.h"
#include "framework/core/Ref.h"
#include "framework/manager/ResVisitor.h"
#include "framework/typ/ResPath.h"
#include "ui/assistant/CustomsRows.h"
#include "ui/kit/FrameBase.h"
#include "ui/kit/adapter/AdapterListWorker.h"
#include "ui/kit/adapter/ListAdapter.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace ui {

class TRoundImage;

// The assistant tab: the user's card and a menu of seven pages: a summary
// of the user's goods, today's figures per store, the new inquiry mails,
// the translation service (empty), the ungrouped contacts, the customs-code
// search with the trade figures of a code, and help. The goods, store and
// inquiry pages also show the messages the server publishes for the user.
// Buttons ask the main window for another tab or open web pages.
//
// Whatever asks a server runs on a progress queue under an overlay inside
// the page; only the latest fill of a page shows.
class TFreMyClould : public TFreBase, public IAssistantFrame {
  Q_OBJECT

 public:
  enum TPage { pgGoods, pgStore, pgInquiry, pgTransion, pgCustomer, pgIntelligence, pgHelp };
  static constexpr int kPageCount = 7;
  static constexpr int kStorePanelHeight = 137;

  explicit TFreMyClould(QWidget* aParent = nullptr);
  ~TFreMyClould() override;

  // The tab was chosen: the card of aPath's platform user, then the goods.
  void Init(const vostra::IResPath& aPath) override;
  // As Init, with the user the home tab logged in.
  void Init(const vostra::IResPath& aPath,
            const vostra::Ref<biz::IRealAccount>& aRealAccount) override;
  void SetInitCustomerNoneGroup(TNotifyEvent aEvent) override {
    FOnInitCustomerNoneGroup = std::move(aEvent);
  }
  void SetInitProcedure(TNotifyEvent aEvent) override { FOnInitProcedure = std::move(aEvent); }
  void SetloadInquiry(TNotifyEvent aEvent) override { FloadInquiry = std::move(aEvent); }
  void Uninit();

  // The card.
  QWidget* UserLayout = nullptr;
  TRoundImage* ImgHead = nullptr;
  QLabel* UserName = nullptr;
  QLabel* UserEmail = nullptr;
  QLabel* UserCompany = nullptr;
  QLabel* Text1 = nullptr;
  // The menu, in page order.
  QRadioButton* BtnGoods = nullptr;
  QRadioButton* BtnStore = nullptr;
  QRadioButton* BtnInquiry = nullptr;
  QRadioButton* BtnTransion = nullptr;
  QRadioButton* BtnCustomer = nullptr;
  QRadioButton* BtnIntelligence = nullptr;
  QRadioButton* BtnHelp = nullptr;
  QStackedWidget* TabControl1 = nullptr;
  // Goods.
  QScrollArea* VertScrollBox1 = nullptr;
  QWidget* UnUploadGoods = nullptr;
  QPushButton* BtnUploadGoods = nullptr;
  QPushButton* BtnUnUploadCount = nullptr;
  QWidget* Panel3 = nullptr;
  QPushButton* CornerButton3 = nullptr;
  QPushButton* SpeedButton3 = nullptr;
  QWidget* UnAudited = nullptr;
  QPushButton* BtnViewUnAudited = nullptr;
  QPushButton* BtnUnAuditedCount = nullptr;
  QLabel* Text7 = nullptr;
  // Stores.
  QScrollArea* VertScrollBox3 = nullptr;
  // Inquiries.
  QScrollArea* VertScrollBox2 = nullptr;
  QWidget* Panel5 = nullptr;
  QLabel* Text8 = nullptr;
  QPushButton* CornerButton5 = nullptr;
  QPushButton* CornerButton18 = nullptr;
  // Customers.
  QWidget* Panel12 = nullptr;
  QLabel* Text15 = nullptr;
  QPushButton* CornerButton6 = nullptr;
  QWidget* Panel14 = nullptr;
  QPushButton* CornerButton11 = nullptr;
  // Customs.
  QStackedWidget* TabAssistant = nullptr;
  QWidget* TabProductGroup = nullptr;
  QWidget* TabCustoms = nullptr;
  QPushButton* SpeedButton5 = nullptr;
  QPushButton* SpeedButton6 = nullptr;
  QLineEdit* EdtHsName = nullptr;
  QPushButton* CornerButton20 = nullptr;
  QWidget* Layout17 = nullptr;
  QListWidget* LSHSProduct = nullptr;
  QComboBox* ComYear = nullptr;
  QPushButton* TxtCustomUrl = nullptr;
  QComboBox* ComInOut = nullptr;
  QLineEdit* EdtHsCode = nullptr;
  QPushButton* BtnStatistics = nullptr;
  QWidget* Layout11 = nullptr;
  QListWidget* LSCustoms = nullptr;
  QLabel* TxtHsCode = nullptr;
  QLabel* TxtName = nullptr;
  // Help.
  QWidget* HotlinePanel = nullptr;
  QLabel* TxtHotline = nullptr;
  QPushButton* BtnQQ = nullptr;
  QPushButton* BtnViewHelp = nullptr;

  // The handlers, as the user reaches them.
  void BtnGoodsClick(QAbstractButton* aButton);
  void BtnUploadGoodsClick();
  void CornerButton5Click();
  void CornerButton6Click();
  void CornerButton11Click();
  void BtnQQClick();
  void BtnViewHelpClick();
  void TxtCustomUrlClick();
  void SpeedButton5Click(QAbstractButton* aButton);
  void CornerButton20Click();
  void BtnStatisticsClick();
  void LSHSProductDblClick();

  // The shown text of a figure and whether its unit shows.
  static void FormatFigure(double aValue, QLabel* aText, QLabel* aUnit);

 private:
  void BuildLeftPanel();
  QWidget* BuildGoodsPage();
  QWidget* BuildStorePage();
  QWidget* BuildInquiryPage();
  QWidget* BuildCustomerPage();
  QWidget* BuildCustomsPage();
  QWidget* BuildHelpPage();

  void ShowCard(const vostra::Ref<biz::IRealAccount>& aUser, const QImage& aHead, bool aGivenUser);
  void InitPage(int aPage);
  void InitProduct();
  void InitStoreMonitor();
  void InitInquiry();
  void InitCustomer();
  void InitCustoms();

  // Worker: the messages of one of the fixed groups; none on failure, with
  // aError set for the completion to show.
  static std::vector<vostra::IResPath> ListAssistantMessages(const vostra::IResPath& aFolder,
                                                             const std::string& aGroupId,
                                                             vostra::Ref<vostra::IError>& aError);
  void ShowAssistantMessages(QScrollArea* aBox, const std::vector<vostra::IResPath>& aMessages);
  // Removes the panels the tab added to aBox, and nothing else.
  static void ClearMarkedPanels(QScrollArea* aBox);
  // Puts aPanel after the panels the tab added already, above the page's own.
  static void AddMarkedPanel(QScrollArea* aBox, QWidget* aPanel);
  void AddStoreMonitorPanel(int aKind, const vostra::Ref<biz::IPlatformOperationalData>& aData);

  void Ui_getCustomsData(const std::string& aCode, const std::string& aYear, bool aImport);
  void Ui_GetHSProduct();

  // Runs aExecuting on a worker under "正在加载" inside aPage, then
  // aCompletion here unless a newer fill of the page started meanwhile.
  void FillPage(int aPage, std::function<void()> aExecuting, std::function<void()> aCompletion);
  // Runs aExecuting on a worker under aText inside aControl, then aCompletion.
  void RunInside(QWidget* aControl, const std::string& aText, std::function<void()> aExecuting,
                 std::function<void()> aCompletion);
  void Fire(const TNotifyEvent& aEvent, QObject* aSender) const;

  TNotifyEvent FOnInitCustomerNoneGroup;
  TNotifyEvent FOnInitProcedure;
  TNotifyEvent FloadInquiry;
  vostra::IResPath FPath;
  vostra::IResPath FAssistant;
  QButtonGroup* FMenu = nullptr;
  QButtonGroup* FCustomsTabs = nullptr;
  vostra::Ref<TListAdapter<vostra::Ref<biz::ICustomsCodeInfo>>> FCustomsAdapter;
  vostra::Ref<TListAdapter<vostra::Ref<biz::ICustomsProductClassInfo>>> FHSProductAdapter;
  vostra::Ref<TCustomsDelegate> FCustomsDelegate;
  vostra::Ref<TCustomsDelegate> FHSProductDelegate;
  vostra::Ref<TCustomsRefresh> FRefresh;
  IAdapterListWorker FWorker;
  // Counts the fills per page: a completion of an older one is dropped.
  std::array<int, kPageCount> FFillVersion{};
  // Counts the card's reads and the customs searches.
  int FCardVersion = 0;
  int FSearchVersion = 0;
};

}  // namespace ui
