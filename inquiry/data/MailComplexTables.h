#pragma once

namespace inquiry {

class TSQLiteDatabase;

// Creates the mail-part store's tables MailComplex and MailComplexFile and
// their two indexes where missing. Registered with TAccountDb by RegisterUnits.
void CreateMailComplexTables(TSQLiteDatabase& aDb);

}  // namespace inquiry
