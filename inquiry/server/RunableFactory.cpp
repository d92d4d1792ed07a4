/*
 * Keeps one maker function for each runnable kind in an array indexed by the kind's number. The
 * units fill a single shared table under a lock, and Registered hands out a copy, so later changes
 * to the table do not reach a factory already taken.
 */
#include "inquiry/server/RunableFactory.h"

#include <mutex>
#include <utility>

#include "framework/core/Exception.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"

namespace inquiry {

namespace {

// Guards gRegistered only; the copies have no lock of their own.
std::mutex gRegisteredLock;
TRunableFactory gRegistered;

std::size_t IndexOf(TRunableKind aKind) { return static_cast<std::size_t>(aKind); }

}  // namespace

const char* RunableKindName(TRunableKind aKind) {
  switch (aKind) {
    case TRunableKind::ReceiveInquiry: return "ReceiveInquiry";
    case TRunableKind::SendInquiry: return "SendInquiry";
    case TRunableKind::ReceiveCloudMail: return "ReceiveCloudMail";
    case TRunableKind::SendCloudMail: return "SendCloudMail";
  }
  return "";
}

void TRunableFactory::SetEntry(TRunableKind aKind, TMakeRunable aMake) {
  // at() raises std::out_of_range for a kind beyond the array instead of writing past it.
  FEntries.at(IndexOf(aKind)) = std::move(aMake);
}

bool TRunableFactory::HasEntry(TRunableKind aKind) const {
  return static_cast<bool>(FEntries.at(IndexOf(aKind)));
}

vostra::Ref<IRunable> TRunableFactory::Make(TRunableKind aKind, int aId, TRcResPath* aResPath,
                                            TRcMailSendReceiveObservable* aObservable,
                                            int aMode) const {
  const TMakeRunable& make = FEntries.at(IndexOf(aKind));
  vostra::Ref<IRunable> runable;
  if (make) runable = make(aId, aResPath, aObservable, aMode);
  // An empty entry and a maker that gives nil end in the same exception, so callers need no nil
  // check.
  if (!runable)
    throw vostra::Exception(vostra::SafeSprintf(kTextNoRunableRegistered, RunableKindName(aKind)));
  return runable;
}

TRunableFactory TRunableFactory::Registered() {
  std::lock_guard guard(gRegisteredLock);
  return gRegistered;
}

void TRunableFactory::RegisterEntry(TRunableKind aKind, TMakeRunable aMake) {
  std::lock_guard guard(gRegisteredLock);
  gRegistered.SetEntry(aKind, std::move(aMake));
}

void TRunableFactory::UnRegisterEntry(TRunableKind aKind) {
  std::lock_guard guard(gRegisteredLock);
  // Assigning nullptr empties the std::function, and HasEntry is false again.
  gRegistered.SetEntry(aKind, nullptr);
}

}  // namespace inquiry
