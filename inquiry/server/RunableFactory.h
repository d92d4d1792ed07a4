#pragma once

#include <array>
#include <cstddef>
#include <functional>

#include "framework/core/Ref.h"
#include "inquiry/thread/Runable.h"

namespace inquiry {

class TRcMailSendReceiveObservable;
class TRcResPath;

// The runnables that the mail thread's jobs run, one entry for each. Which
// job kind runs which of them, in which mode, is the scheduler's business.
enum class TRunableKind : std::size_t {
  // Inquiries from the business server: mode 0 the list, 1 one inquiry.
  ReceiveInquiry,
  // The reply to one inquiry: mode 1.
  SendInquiry,
  // Cloud mails from the mail service: mode 0 the list, 1 one mail.
  ReceiveCloudMail,
  // Cloud mails to the mail service: mode 1 the sending folder, 3 one mail.
  SendCloudMail,
};
inline constexpr std::size_t kRunableKindCount = 4;

const char* RunableKindName(TRunableKind aKind);

// Makes runnables for the jobs. An entry is called with the job id (the task
// id of its notifications), the job's path, the scheduler's observable and
// the mode, and hands back a runnable that the caller runs once and
// releases. The units of the runnables register their entries through
// RegisterUnits (inquiry/Units.h); the scheduler takes a copy when it is made.
class TRunableFactory {
 public:
  using TMakeRunable = std::function<vostra::Ref<IRunable>(
      int aId, TRcResPath* aResPath, TRcMailSendReceiveObservable* aObservable, int aMode)>;

  void SetEntry(TRunableKind aKind, TMakeRunable aMake);
  bool HasEntry(TRunableKind aKind) const;
  // The runnable of that kind; raises kTextNoRunableRegistered when the
  // entry is empty or gives nil.
  vostra::Ref<IRunable> Make(TRunableKind aKind, int aId, TRcResPath* aResPath,
                             TRcMailSendReceiveObservable* aObservable, int aMode) const;

  // The entries the units registered.
  static TRunableFactory Registered();
  static void RegisterEntry(TRunableKind aKind, TMakeRunable aMake);
  static void UnRegisterEntry(TRunableKind aKind);

 private:
  std::array<TMakeRunable, kRunableKindCount> FEntries;
};

}  // namespace inquiry
