/*
 * Holds the SQL that the account code sends to its SQLite files: table creation, reads and writes
 * of rows, column upgrades and indexes. Each "?" is bound by position, counted from 1, while "%d"
 * and "%s" are filled in as text beforehand. The create table texts carry no "if not exists", so
 * running one twice fails unless the caller looks first; the CloudInquiry indexes do carry it.
 * FieldAsString and FieldAsInteger take fields by position from 0, so the column order of a select
 * matters to its reader.
 */
#pragma once

#include <array>
#include <string_view>

// The SQL of the mail side's databases. Existing files were made with exactly
// these texts (sqlite_master keeps them), so they stay as they are, blanks
// and spellings included.
namespace inquiry::sql {

// Accounts\Accounts.db
inline constexpr std::string_view kCreateAccount =
    "create table [Account] ([id] text primary key, [Order] integer, [Delete] Integer default 0)";
// The primary key on [Key] is what lets kReplaceUserConfig overwrite a setting instead of adding a
// second row.
inline constexpr std::string_view kCreateUserConfig =
    "create table [UserConfig] (    [Key] text primary key  , [Value] String)";
// Bound with 0 for the accounts still present. "*" follows the table's own column order, so [id]
// is field 0.
inline constexpr std::string_view kSelectPresentAccounts =
    "Select * from [Account] where [Delete]= ? ";
inline constexpr std::string_view kSelectAccountIdsInOrder =
    "select [id] from [Account] where ([Delete] = 0) order by [Order]";
// No row means an unknown id, 0 a present account and 1 an account marked by kMarkAccountDeleted.
inline constexpr std::string_view kSelectAccountDelete =
    "select [Delete] from [Account] where [id] = ?";
// The first account gets 1: max() of no rows is NULL.
inline constexpr std::string_view kInsertAccount =
    "insert into [Account]([id], [Order], [Delete]) values(?, "
    "coalesce((select max([Order]) from [Account]), 0) + 1, 0)";
// The row stays, so its [Order] still counts in kInsertAccount: with 1, 2 and a marked 3 the next
// account gets 4. Its id stays taken too, and a plain insert of it fails on the primary key.
inline constexpr std::string_view kMarkAccountDeleted =
    "update [Account] set [Delete] = 1 where [id] = ?";
// Removes the row itself, which frees the id and, when it was the highest, its [Order]: once 3 is
// gone from 1, 2, 3, the next account gets 3 again.
inline constexpr std::string_view kDeleteAccount = "delete from [Account] where [id] = ?";
inline constexpr std::string_view kUserVersion = "pragma user_version";

// UserConfig (both files)
inline constexpr std::string_view kCountTableByName =
    "select count(*) from sqlite_master where (type = ?) and (name = ?) ";
inline constexpr std::string_view kSelectUserConfig =
    "select [Key],[Value]  from [UserConfig] where [Key] = ?";
inline constexpr std::string_view kReplaceUserConfig =
    "replace into [UserConfig](   [Key] ,[Value] ) values(   ? , ? )";

// Accounts\<id>\Account.db
inline constexpr std::string_view kSetUserVersion = "pragma user_version = %d";
// [Value] has no declared type, so SQLite keeps each value in the type it was bound with.
inline constexpr std::string_view kCreateInfo =
    "create table [Info] (    [Field] text primary key  , [Value])";
inline constexpr std::string_view kCreateSign =
    "Create table [Sign] ([Id] text primary key , [SignName] text)";
inline constexpr std::string_view kSelectInfo = "select [Field], [Value] from [Info]";
inline constexpr std::string_view kReplaceInfo =
    "replace into [Info]([Field], [Value]) values(?, ?)";
inline constexpr std::string_view kSelectSignIds = "select [Id] from [Sign]";
inline constexpr std::string_view kSelectSign =
    "select [Id], [SignName] from [Sign] where [Id] = ?";
inline constexpr std::string_view kReplaceSign = "replace into [Sign](Id,SignName) values(?,?)";
// [id] finds the column [Id], as SQLite compares column names without regard to case.
inline constexpr std::string_view kDeleteSign = "delete from  [Sign] where [id] = ?";
// [From] and [To] are SQL keywords and need their brackets. A column added only here reaches new
// files alone, while one in kAlterCloudMail reaches both, since new files run the upgrade as well.
// That list has [SendReciveState] at another place, so an upgraded table can differ in column
// order; select its columns by name.
inline constexpr std::string_view kCreateCloudMail =
    "create table [CloudMail] ([Id] text primary key, [RelatedId] text, [AccountId] text, "
    "[ContactEmail] text, [Type] integer, [PlatformId] text, [MailHeadMd5] text, [Uid] text, "
    "[SourceLanguage] integer, [TargetLanguage] integer, [MessageId] text, [From] text, [To] text, "
    "[Subject] text, [TarSubject] text, [HasAttachmentFlag] integer, [Size] integer, "
    "[QuellinUid] text, [MailSummary] text, [TarMailSummary] text, [SrcEMLUrl] text, "
    "[TarEMLUrl] text, [SeenFlag] integer, [DeleteFlag] integer, [SendReciveState] integer, "
    "[Date] real, [CreateTime] real)";
// The indexes in kCreateCloudInquiryIndexes use [PlatformType], [Buyer], [DeleteFlag], [Date],
// [SeenFlag] and [CloudMessageId]. When one of these is missing, EnsureAccountIndexes adds no
// index at all, because the three share a transaction.
inline constexpr std::string_view kCreateCloudInquiry =
    "create table [CloudInquiry] ([Id] text primary key, [RelatedId] text, [UserId] text, "
    "[MessageCategory] integer, [MessagesubCategory] integer, [MessageType] integer, "
    "[PlatformId] text, [PlatformType] text, [PlatformBuyType] text, [Buyer] text, "
    "[ProductId] text, [CloudMessageId] text, [SourceLanguage] integer, [TargetLanguage] integer, "
    "[MessageTitle] text, [TarMessageTitle] text, [Summary] text, [TarSummary] text, "
    "[SrcUrl] text, [TarUrl] text, [SrcContent] text, [TarContent] text, [SeenFlag] integer, "
    "[DeleteFlag] intege, [State] integer, [Date] real, [CreateTime] real)";
inline constexpr std::string_view kCreateMailComplex =
    "create table [MailComplex] ([Id] text primary key, [Deleted] integer, [Promot] Boolean)";
// No foreign key ties [ComplexId] to MailComplex, so kDeleteMailComplex leaves the rows here in
// place.
inline constexpr std::string_view kCreateMailComplexFile =
    "create table [MailComplexFile] ([Id] text primary key, [ComplexId] text, [Deleted] integer, "
    "[Type] integer, [SortNumber] integer, [Valid] integer, [ContentId] text, [FileName] text, "
    "[NeedTranslate] integer)";
inline constexpr std::string_view kCreateMailComplexFileIndexComplexId =
    "create index [MailComplexFile_Index_ComplexId] ON [MailComplexFile]([ComplexId])";
inline constexpr std::string_view kCreateMailComplexFileIndexDeleted =
    "create index [MailComplexFile_Index_Deleted] ON [MailComplexFile]([Deleted])";

// The mail-part store.
inline constexpr std::string_view kCountLiveMailComplex =
    "select count(0) from [MailComplex] where ([Id] = ?) and ([Deleted] = 0)";
// Only marks the rows: their ids can still be listed by kSelectSupersededMailComplexFiles until
// kDeleteSupersededMailComplexFiles removes them.
inline constexpr std::string_view kSupersedeMailComplexFiles =
    "update [MailComplexFile] set [Deleted] = 1 where ([ComplexId] = ?)";
inline constexpr std::string_view kDeleteMailComplex = "delete from [MailComplex] where ([Id] = ?)";
inline constexpr std::string_view kReplaceMailComplex =
    "replace into [MailComplex](   [Id] , [Deleted], [Promot]) values(   ? , ? , ? )";
// The nine values are bound in the order of the column list. A superseded row with the same [Id]
// is replaced whole, so binding 0 for [Deleted] makes it live again.
inline constexpr std::string_view kReplaceMailComplexFile =
    "replace into [MailComplexFile](   [Id] , [ComplexId] , [Deleted] , [Type], [SortNumber] , "
    "[Valid] , [ContentId] , [FileName] , [NeedTranslate]) values(   ? , ? , ? , ?, ? , ? , ? , ? "
    ", ? )";
inline constexpr std::string_view kSelectSupersededMailComplexFiles =
    "select [Id] from [MailComplexFile] where ([Deleted] <> 0)";
// The condition is the same as in kSelectSupersededMailComplexFiles and must stay so, or rows
// would go that were not listed. List first, then delete.
inline constexpr std::string_view kDeleteSupersededMailComplexFiles =
    "delete from [MailComplexFile] where ([Deleted] <> 0)";
// [SortNumber] only orders the rows within one [Type]; it is not among the fields returned.
inline constexpr std::string_view kSelectMailComplexFiles =
    "select  [Id],  [Type],  [Valid], [ContentId], [FileName], [NeedTranslate] from "
    "[MailComplexFile] where ([ComplexId] = ?) and ([Deleted] = 0) order by [Type], [SortNumber]";
// No row comes back both for an unknown id and for a deleted one.
inline constexpr std::string_view kSelectMailComplexPromot =
    "select [Promot] from [MailComplex] where ([Id] = ?) and ([Deleted] = 0)";

// Column upgrades: one blank before the type in CloudMail, two in CloudInquiry.
inline constexpr std::array<std::string_view, 27> kAlterCloudMail = {
    "Alter Table [CloudMail] Add [Id] text ",
    "Alter Table [CloudMail] Add [RelatedId] text ",
    "Alter Table [CloudMail] Add [AccountId] text ",
    "Alter Table [CloudMail] Add [ContactEmail] text ",
    "Alter Table [CloudMail] Add [Type] integer ",
    "Alter Table [CloudMail] Add [PlatformId] text ",
    "Alter Table [CloudMail] Add [MailHeadMd5] text ",
    "Alter Table [CloudMail] Add [Uid] text ",
    "Alter Table [CloudMail] Add [SourceLanguage] integer ",
    "Alter Table [CloudMail] Add [TargetLanguage] integer ",
    "Alter Table [CloudMail] Add [SendReciveState] integer ",
    "Alter Table [CloudMail] Add [MessageId] text ",
    "Alter Table [CloudMail] Add [From] text ",
    "Alter Table [CloudMail] Add [To] text ",
    "Alter Table [CloudMail] Add [Subject] text ",
    "Alter Table [CloudMail] Add [TarSubject] text ",
    "Alter Table [CloudMail] Add [HasAttachmentFlag] integer ",
    "Alter Table [CloudMail] Add [Size] integer ",
    "Alter Table [CloudMail] Add [QuellinUid] text ",
    "Alter Table [CloudMail] Add [MailSummary] text ",
    "Alter Table [CloudMail] Add [TarMailSummary] text ",
    "Alter Table [CloudMail] Add [SrcEMLUrl] text ",
    "Alter Table [CloudMail] Add [TarEMLUrl] text ",
    "Alter Table [CloudMail] Add [SeenFlag] integer ",
    "Alter Table [CloudMail] Add [DeleteFlag] integer ",
    "Alter Table [CloudMail] Add [Date] real ",
    "Alter Table [CloudMail] Add [CreateTime] real ",
};
// AddedColumn takes the name from the text after " Add ", up to the next blank, so that spelling
// has to stay and a name may hold no blank. [Id] has no primary key here because SQLite cannot add
// such a column to an existing table.
inline constexpr std::array<std::string_view, 27> kAlterCloudInquiry = {
    "Alter Table [CloudInquiry] Add [Id]  text",
    "Alter Table [CloudInquiry] Add [RelatedId]  text",
    "Alter Table [CloudInquiry] Add [UserId]  text",
    "Alter Table [CloudInquiry] Add [MessageCategory]  integer",
    "Alter Table [CloudInquiry] Add [MessagesubCategory]  integer",
    "Alter Table [CloudInquiry] Add [MessageType]  integer",
    "Alter Table [CloudInquiry] Add [PlatformId]  text",
    "Alter Table [CloudInquiry] Add [PlatformType]  text",
    "Alter Table [CloudInquiry] Add [PlatformBuyType]  text",
    "Alter Table [CloudInquiry] Add [Buyer]  text",
    "Alter Table [CloudInquiry] Add [ProductId]  text",
    "Alter Table [CloudInquiry] Add [CloudMessageId]  text",
    "Alter Table [CloudInquiry] Add [SourceLanguage]  integer",
    "Alter Table [CloudInquiry] Add [TargetLanguage]  integer",
    "Alter Table [CloudInquiry] Add [MessageTitle]  text",
    "Alter Table [CloudInquiry] Add [TarMessageTitle]  text",
    "Alter Table [CloudInquiry] Add [Summary]  text",
    "Alter Table [CloudInquiry] Add [TarSummary]  text",
    "Alter Table [CloudInquiry] Add [SrcUrl]  text",
    "Alter Table [CloudInquiry] Add [TarUrl]  text",
    "Alter Table [CloudInquiry] Add [SrcContent]  text",
    "Alter Table [CloudInquiry] Add [TarContent]  text",
    "Alter Table [CloudInquiry] Add [SeenFlag]  integer",
    "Alter Table [CloudInquiry] Add [DeleteFlag]  intege",
    "Alter Table [CloudInquiry] Add [State]  integer",
    "Alter Table [CloudInquiry] Add [Date]  real",
    "Alter Table [CloudInquiry] Add [CreateTime]  real",
};
inline constexpr std::string_view kTableInfo = "PRAGMA table_info(%s)";

// Indexes of CloudInquiry for the inquiry tab's lists and counts and the
// receive job's look-ups, made where missing. The buyer index holds a
// platform's buyers in the order the buyer list groups them, each buyer's
// inquiries by date; the unread index the few unread ones the counts read.
inline constexpr std::array<std::string_view, 3> kCreateCloudInquiryIndexes = {
    "create index if not exists [CloudInquiry_Index_Buyer] on [CloudInquiry]([PlatformType], "
    "[Buyer] collate nocase, [DeleteFlag], [Date])",
    "create index if not exists [CloudInquiry_Index_Unread] on [CloudInquiry]([SeenFlag], "
    "[DeleteFlag], [PlatformType], [Buyer] collate nocase)",
    "create index if not exists [CloudInquiry_Index_CloudMessageId] on "
    "[CloudInquiry]([CloudMessageId])",
};

// Contact fill of CloudMail.
inline constexpr std::string_view kSelectCloudMailContacts =
    "select [id],[Type],[FROM],[TO] from [CloudMail] where 1 = 1 ";
inline constexpr std::string_view kUpdateCloudMailContact =
    "update  [CloudMail] set [ContactEmail] = ? where [Id] = ? ";

}  // namespace inquiry::sql
