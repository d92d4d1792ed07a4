#pragma once

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "framework/core/Ref.h"
#include "framework/manager/ResVisitor.h"
#include "framework/typ/ResPath.h"
#include "inquiry/account/Account.h"
#include "inquiry/inquiry/Inquiry.h"
#include "inquiry/res/ResPath.h"
#include "ui/MessageDispatcher.h"
#include "ui/inquiry/ListAdapter.h"
#include "ui/inquiry/Progress.h"
#include "ui/kit/FrameBase.h"
#include "ui/kit/LatestWork.h"
#include "ui/kit/adapter/AdapterListWorker.h"
#include "ui/kit/adapter/ResVisitorAdapter.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QTimer;

namespace vostra {
class TRcObject;
}
namespace inquiry {
class IMailSendReciveObserver;
class IInquiryObserver;
class IAccountObserver;
}  // namespace inquiry

namespace ui {

// The inquiry tab: the user's platforms at the left, each with the number
// of buyers who have unread inquiries; the buyers of the chosen platform;
// the inquiries of the chosen buyer. The toolbar fetches new inquiries and
// searches buyers and inquiries by title or content.
//
// Nothing of the account's store is read on the main thread: the platform
// list with its counts loads on a worker under the left panel's overlay,
// the buyers and a buyer's inquiries on workers under their lists'
// overlays, each shown when it comes back unless a newer choice or search
// asked again; deletes and the checks before viewing run on workers too.
//
// The tab observes the mail engine: events of the mail thread wait in a
// queue that WM_SyncForStatusBarReceiveSendInquiry drains on the main thread
// (the progress panel under the platforms follows them), and changes of
// inquiries arrive as the three WM_TAccountInquiryObserver_ messages.
class TFreInquiryInfo : public TFreBase {
  Q_OBJECT

 public:
  static constexpr int kPlatformRowHeight = 45;
  static constexpr int kContactRowHeight = 78;
  static constexpr int kInquiryRowHeight = 84;
  // The texts of a normal and of the highlighted buyer or inquiry.
  static constexpr unsigned kColorNormal = 0xFF454545;
  static constexpr unsigned kColorSelected = 0xFFEF5525;

  // aMsgSys is the main window's dispatcher, on which the tab hears the
  // mail engine; without one the tab makes its own.
  explicit TFreInquiryInfo(QWidget* aParent = nullptr, TMessageDispatcher* aMsgSys = nullptr);
  ~TFreInquiryInfo() override;

  // The tab was chosen: reads the mail account and the platform folder of
  // aRespath again and lists the platforms.
  void Init(const vostra::IResPath& aRespath) override;

  // The parts of the tab, by their names.
  QListWidget* lbPlatform = nullptr;
  QWidget* lyProgress = nullptr;
  QLabel* lbTasks = nullptr;
  QLabel* lbTile = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QLabel* lbTasksProgress = nullptr;
  QLabel* lbTaskMsg = nullptr;
  QWidget* lyClient = nullptr;
  QLabel* lbPlatformTitle = nullptr;
  QPushButton* ReciveMail = nullptr;
  QPushButton* WriteMail = nullptr;
  QPushButton* ReplyMail = nullptr;
  QPushButton* ViewMail = nullptr;
  QPushButton* DeleteMail = nullptr;
  QLineEdit* EditSearch = nullptr;
  QPushButton* BtnSearch = nullptr;
  QWidget* layoutrighttop = nullptr;
  QLabel* Name = nullptr;
  QLabel* Email = nullptr;
  QLabel* lbData = nullptr;
  QLabel* lbTime = nullptr;
  QLabel* IconAttachment = nullptr;
  QListWidget* lbContacts = nullptr;
  QListWidget* lbMailDetail = nullptr;
  QWidget* NoPlatform = nullptr;
  QPushButton* Text3 = nullptr;
  QPushButton* btnBuyPlatForm = nullptr;

  // The mail-side path of the inquiry account and the platform folder.
  const vostra::Ref<inquiry::TRcResPath>& Path() const { return FPath; }
  const vostra::IResPath& ResPath() const { return FResPath; }
  // The path of a buyer row and of an inquiry row; nil outside the lists.
  vostra::Ref<inquiry::TRcResPath> ContactPath(int aRow) const;
  vostra::Ref<inquiry::TRcResPath> InquiryPath(int aRow) const;

  // The mail account and the platform folder are read again.
  void Ctrl_UpdateResPath();
  // Empties the lists and lists the platforms again.
  void Ui_RefreshPlatForm();
  // The buyers of the platform path aRespath, filtered by aSearch, read on a
  // worker and listed when they come back.
  void Ctrl_LoadContact(const vostra::Ref<inquiry::TRcResPath>& aRespath, const QString& aSearch);
  // The inquiries of the buyer of the buyer path aRespath, filtered by
  // aSearch, read on a worker and listed when they come back.
  void Ctrl_LoadInquiry(const vostra::Ref<inquiry::TRcResPath>& aRespath, const QString& aSearch);
  // The row of the platform of an account-platform path; -1 when none.
  int Ctrl_FindPlatFormIndex(const inquiry::TRcResPath* aPath) const;
  // The account-platform path of platform row aRow; nil when none.
  vostra::Ref<inquiry::TRcResPath> Ctrl_GetPlatFormPath(int aRow) const;
  void Ui_ShowInquiryHeader(const inquiry::TRcInquiry* aInquiry);
  void Ui_ClearInquiryHeader();
  // The count of platform row aRow, or of every platform row, counted again
  // on a worker.
  void Ui_RefreshPlatFormCount(int aRow);
  void Ui_RefreshPlatFormCounts();
  // The buyers with unread inquiries on the platforms of kind aKind, as last
  // counted.
  int NewBuyersOf(const std::string& aKind) const;
  // The whole buyer text of a buyer row ("Name <address>"); empty outside
  // the list.
  std::string ContactBuyer(int aRow) const;
  // On a worker: the buyers with unread inquiries of each platform kind of
  // the account aAccount.
  static std::map<std::string, int> CountNewBuyers(const vostra::Ref<inquiry::TRcResPath>& aAccount,
                                                   const std::set<std::string>& aKinds);

  // The handlers, as the user reaches them.
  void lbPlatformChange(int aRow);
  void lbContactsChange(int aRow);
  void lbMailDetailChange(int aRow);
  void ReciveMailClick();
  void EditSearchChange();
  void BtnSearchClick();
  void Text3Click();
  void btnBuyPlatFormClick();

  // How often the platform list was asked for; a test counts reloads by it.
  int RefreshCount() const { return FRefreshCount; }

  // --- viewing, writing, deleting; what follows a receive or a failed send ---
  enum TActionAfterReceveInquiry { acNone, acView, acReply };
  TMessageDispatcher* MsgSys() const { return FMsgSys; }
  void WriteMailClick();
  void ReplyMailClick();
  void ViewMailClick();
  void DeleteMailClick();
  void lbMailDetailDblClick();
  // The viewer, or the reply editor, of an account-inquiry path; a mail not
  // stored yet is received first and shown when that receive succeeds.
  void Ctrl_ViewInquiry(const vostra::Ref<inquiry::TRcResPath>& aInquiryPath);
  void Ctrl_EditReplyInquiry(const vostra::Ref<inquiry::TRcResPath>& aInquiryPath, bool aToAll);
  void Ctrl_EditNewInquiry(inquiry::TRcResPath* aTemplatePath, inquiry::TRcResPath* aLetterPath);
  void Ctrl_DeleteInquiry(const vostra::Ref<inquiry::TRcResPath>& aInquiryPath);
  // The mail engine's outcome of one item, on the main thread: aCallBack is
  // the item's callback object.
  void Ctrl_OnSuccess(vostra::TRcObject* aCallBack);
  void Ctrl_OnError(vostra::TRcObject* aCallBack, const std::string& aMessage);
  // Cycle aCycle of the mail thread began, or the cycle ended: a view or
  // reply waiting for a receive that the ended cycle ran without success is
  // given up.
  void Ctrl_ReceiveCycleBegan(int aCycle);
  void Ctrl_ReceiveCycleEnded();
  // What waits for the receive of aInquiryPath; acNone when nothing does.
  TActionAfterReceveInquiry ActionAfterReceive(const inquiry::TRcResPath* aInquiryPath) const;

 private:
  struct TPendingAfterReceive {
    TActionAfterReceveInquiry Action = acNone;
    // The cycles begun before it was asked for; a later cycle runs it.
    int Cycle = 0;
    bool Running = false;
  };
  // The toolbar's and the inquiry list's handlers, and WM_ViewInquiry,
  // WM_ReplyInquiry and WM_ReTrySendInquiry.
  void ConnectActions();
  void WM_ViewInquiry(const TInquiryPathPayload& aPath);
  void WM_ReplyInquiry(const TInquiryPathPayload& aPath);
  void WM_ReTrySendInquiry(const TRetrySendPayload& aPayload);
  // Looks on a worker whether the mail is stored, then ShowStored.
  void ShowAfterReceive(const vostra::Ref<inquiry::TRcResPath>& aInquiryPath,
                        TActionAfterReceveInquiry aAction, bool aMayReceive, bool aToAll = false);
  // Opens the viewer or the editor (a reply to all with aToAll) when the
  // mail is stored; otherwise asks for the receive when aMayReceive, else
  // only logs.
  void ShowStored(const vostra::Ref<inquiry::TRcResPath>& aInquiryPath,
                  TActionAfterReceveInquiry aAction, bool aMayReceive, bool aStored, bool aToAll);
  // Runs a change of the store on a worker under an overlay over the lists;
  // what it raised shows in the error box.
  void RunOverLists(std::function<void()> aWork);
  TMessageDispatcher* FMsgSys = nullptr;
  std::map<std::string, TPendingAfterReceive> FActionAfterReceveInquiry;
  vostra::Ref<inquiry::TRcResPath> FOldTrySendResPath;

 public:
  // --- The engine's events (FrameInquiryInfoEvents.cpp) ---
  // Stops observing the engine and detaches the lists; the destructor runs
  // it, a second call does nothing.
  void UnInit();
  // The observers as the engine holds them.
  vostra::Ref<inquiry::IMailSendReciveObserver> SendReceiveObserver() const;
  vostra::Ref<inquiry::IInquiryObserver> InquiryObserver() const;
  vostra::Ref<inquiry::IAccountObserver> AccountObserver() const;
  // Handles every queued event of the mail thread, in order.
  void WM_SyncForStatusBarReceiveSendInquiry();
  // Inquiries under the path were added or deleted, an inquiry's content
  // or its read flag changed.
  void WM_TAccountInquiryObserver_OnChanged(const TInquiryPathPayload& aPath);
  void WM_TAccountInquiryObserver_OnContentChanged(const TInquiryPathPayload& aPath);
  void WM_TAccountInquiryObserver_OnReadedFlagChanged(const TInquiryPathPayload& aPath);
  // The row of the inquiry of aPath is marked updated; the lists are loaded
  // again when it is not listed.
  void Ui_UpdateInquiryItem(const inquiry::TRcResPath* aPath);
  // The waiting overlay over the lists while a mail job runs; nil between jobs.
  const TUiProgress* UiProgress() const { return FUiProgress.get(); }

 private:
  class TServerDriverSendReceiveObserver;
  class TInquiryObserver;
  class TAccountObserver;
  class TSyncChannel;
  void InitEvents();
  void UnInitEvents();
  void SyncForList();
  // The buyer row of aPath; -1 when none.
  int ContactRow(const inquiry::TRcResPath* aPath) const;
  // Chooses the buyer row of aPath, else that of aNewest, else the first.
  void ChooseContact(const inquiry::TRcResPath* aPath, const inquiry::TRcResPath* aNewest);
  // The chosen buyer's mark follows its unread inquiries, counted on a worker.
  void RecheckBuyerMark(const vostra::Ref<inquiry::TRcResPath>& aInquiryPath);
  // The rows' data as the lists show them.
  int ContactCount() const;
  int InquiryRowOf(const inquiry::TRcResId* aId) const;
  void SetBuyerHasNew(int aRow, bool aHasNew);
  void SetInquirySeen(int aRow);
  void SetInquiryUpdated(int aRow);
  // The mail account or the set of accounts changed. Main thread.
  void AccountContentChanged();
  void AccountChanged();
  std::shared_ptr<TSyncChannel> FSync;
  std::unique_ptr<TUiProgress> FUiProgress;
  vostra::Ref<TAccountObserver> FAccountObserver;
  vostra::Ref<TInquiryObserver> FInquiryObserver;
  vostra::Ref<TServerDriverSendReceiveObserver> FInquirySendReciveObserver;
  bool FUnInitDone = false;
  // --- end of the engine's events ---

  class TPlatformDelegate;
  class TRcContactAdapter;
  class TRcInquiryAdapter;
  struct TBuyerRowData;
  struct TInquiryRowData;
  struct TBuyersLoad;
  struct TInquiriesLoad;

  void BuildPlatformPanel();
  void BuildToolbar(QWidget* aParent);
  void BuildLists(QWidget* aParent);
  void BuildNoPlatform();
  void ShowPlatforms(const vostra::Ref<vostra::IResVisitor>& aVisitor);
  // Ctrl_LoadContact, and then the buyer row of aChoose chosen (nil: the first).
  void LoadContacts(const vostra::Ref<inquiry::TRcResPath>& aRespath, const QString& aSearch,
                    const vostra::Ref<inquiry::TRcResPath>& aChoose);
  void ShowContacts(TBuyersLoad& aLoad);
  void ShowInquiries(TInquiriesLoad& aLoad);
  void ClearContacts();
  void ClearInquiries();
  // Counts the kinds again on a worker, one count at a time; the rows follow.
  void RecountPlatforms(std::set<std::string> aKinds);
  // Draws a buyer row normal or highlighted.
  void PaintContact(int aRow, bool aSelected);

  int FInquiryItemIndex = 0;
  int FBuyerItemIndex = 0;
  vostra::IResPath FResPath;
  IResVisitorAdapter FAdapter;
  vostra::Ref<TListRefresh> FRefresh;
  IAdapterListWorker FWorker;
  vostra::Ref<TPlatformDelegate> FPlatformDelegate;
  vostra::Ref<inquiry::TRcResPath> FPath;
  vostra::Ref<inquiry::TRcAccount> FAccount;
  vostra::Ref<TRcContactAdapter> FContactAdapter;
  vostra::Ref<TRcInquiryAdapter> FInquiryAdapter;
  QTimer* FSearchTimer = nullptr;
  int FRefreshCount = 0;
  // The buyers and the inquiries under way: only the latest request shows.
  TLatestWork FBuyersWork{this};
  TLatestWork FInquiriesWork{this};
  // The kinds of the listed platforms and their counts of buyers with
  // unread inquiries; the kinds to count again once the count under way
  // (FRecounting) is done.
  std::set<std::string> FPlatformKinds;
  std::map<std::string, int> FNewBuyers;
  std::set<std::string> FRecountKinds;
  bool FRecounting = false;
};

}  // namespace ui
