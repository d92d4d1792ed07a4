#include "inquiry/Units.h"

#include <exception>
#include <span>

#include "inquiry/data/AccountDb.h"
#include "inquiry/data/MailComplexTables.h"
#include "inquiry/listing/AccountResVisitorFactory.h"
#include "inquiry/listing/CloudMailContactsResVisitorFactory.h"
#include "inquiry/listing/CloudMailPlatFormResVisitorFactory.h"
#include "inquiry/listing/CloudMailResVisitorFactory.h"
#include "inquiry/listing/ResVisitorFactoryBase.h"
#include "inquiry/server/ReceiveMessageFromCloudRunable.h"
#include "inquiry/server/ReceiveMessageFromQuellinRunable.h"
#include "inquiry/server/SendMessageToCloudRunable.h"
#include "inquiry/server/SendMessageToQuellinRunable.h"

namespace inquiry {

namespace {

struct TFactoryEntry {
  TResType Type;
  TResVisitorFactoryClass (*Factory)();
};

// The visitor factories of the mail-side listing, by resource type.
constexpr TFactoryEntry kFactories[] = {
    {rtCloudAccount, &FactoryClassOf<TAccountResVisitorFactory>},
    {rtPlatform, &FactoryClassOf<TCloudMailPlatFormResVisitorFactory>},
    {rtEmailAccount, &FactoryClassOf<TCloudMailContactsResVisitorFactory>},
    {rtCloudMail, &FactoryClassOf<TCloudMailResVisitorFactory>},
};

void UnregisterFactories(std::span<const TFactoryEntry> aEntries) {
  for (auto entry = aEntries.rbegin(); entry != aEntries.rend(); ++entry)
    TResVisitorFactoryBase::UnregisterFactory(entry->Type);
}

// Takes back what RegisterUnits registers before the factories; none of it
// can fail.
void UnRegisterTablesAndRunables() {
  TAccountDb::UnRegisterCreateTableProc(&CreateMailComplexTables);
  TRcSendMessageToCloudRunable::UnRegisterRunable();
  TRcReceiveMessageFromCloudRunable::UnRegisterRunable();
  TRcReceiveMessageFromQuellinRunable::UnRegisterRunable();
  TRcSendMessageToQuellinRunable::UnRegisterRunable();
}

}  // namespace

void RegisterUnits() {
  TAccountDb::RegisterCreateTableProc(&CreateMailComplexTables);
  TRcReceiveMessageFromCloudRunable::RegisterRunable();
  TRcSendMessageToCloudRunable::RegisterRunable();
  TRcReceiveMessageFromQuellinRunable::RegisterRunable();
  TRcSendMessageToQuellinRunable::RegisterRunable();
  std::size_t registered = 0;
  try {
    for (const TFactoryEntry& entry : kFactories) {
      TResVisitorFactoryBase::RegisterFactory(entry.Type, entry.Factory());
      ++registered;
    }
  } catch (...) {
    // Leaves the registries as they were, so that the caller, who will not
    // unregister what failed, can try again.
    UnregisterFactories(std::span(kFactories).first(registered));
    UnRegisterTablesAndRunables();
    throw;
  }
}

void UnRegisterUnits() {
  UnRegisterTablesAndRunables();
  // Every unit takes back its own even when another one fails; then a
  // factory that something else left behind is reported.
  std::exception_ptr failure;
  for (auto entry = std::rbegin(kFactories); entry != std::rend(kFactories); ++entry) {
    try {
      TResVisitorFactoryBase::UnregisterFactory(entry->Type);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
  TResVisitorFactoryBase::CheckAllUnregistered();
}

}  // namespace inquiry
