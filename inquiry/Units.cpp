#include "inquiry/Units.h"

#include "inquiry/data/AccountDb.h"
#include "inquiry/data/MailComplexTables.h"

namespace inquiry {

void RegisterUnits() { TAccountDb::RegisterCreateTableProc(&CreateMailComplexTables); }

void UnRegisterUnits() { TAccountDb::UnRegisterCreateTableProc(&CreateMailComplexTables); }

}  // namespace inquiry
