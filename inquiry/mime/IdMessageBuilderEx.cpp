/*
 * Extends the HTML builder in both directions. On building, a promotion page can stand in for the
 * HTML, which travels DES-enciphered in a part beside it, and a report id turns the message into a
 * report. On taking apart, InitByIdMessage sorts the flat part list by container, and Walk
 * descends from the top with a walker mode that decides how each part is read. The first HTML and
 * the first plain text fill the text fields; later ones go through AddPart into the file lists.
 */
#include "inquiry/mime/IdMessageBuilderEx.h"

#include <fstream>
#include <sstream>

#include "framework/core/Text.h"
#include "framework/des/Des.h"
#include "framework/util/AtomicFile.h"
#include "inquiry/Texts.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/Defaults.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/mime/Charsets.h"
#include "inquiry/mime/MediaTypes.h"

namespace inquiry {

namespace {

// The bytes of a part held in memory, without a copy.
std::string_view HeldContent(const TIdMessagePart& aPart) {
  if (aPart.Kind == TIdMessagePartKind::AttachmentMemory)
    return aPart.Data ? std::string_view(*aPart.Data) : std::string_view();
  return aPart.Body;
}

// Bytes of the content as a file would hold them.
std::string PartContent(const TIdMessagePart& aPart) {
  switch (aPart.Kind) {
    case TIdMessagePartKind::Text: return aPart.Body;
    case TIdMessagePartKind::AttachmentMemory: return aPart.Data ? *aPart.Data : std::string();
    case TIdMessagePartKind::AttachmentFile: {
      // A file that cannot be opened yields an empty string, not an error.
      std::ifstream in(aPart.StoredPathName, std::ios::binary);
      std::ostringstream out;
      out << in.rdbuf();
      return out.str();
    }
  }
  return {};
}

// The header block of a mail held as bytes: everything before the first
// empty line.
std::string_view HeaderBlock(std::string_view aMail) {
  for (std::size_t i = 0; i < aMail.size(); ++i) {
    if (aMail[i] != '\n') continue;
    std::size_t next = i + 1;
    if (next < aMail.size() && aMail[next] == '\r') ++next;
    // Accepts bare and CR LF line ends and keeps the last header's own: in "A: 1", CR LF, CR LF,
    // "body" the line feed at index 5 is followed by an empty line, so the first 6 bytes are
    // returned.
    if (next < aMail.size() && aMail[next] == '\n') return aMail.substr(0, i + 1);
    if (next >= aMail.size()) break;
  }
  return aMail;
}

// The promotion key of the mail-side configuration ([Security] PromotKey);
// its default where no configuration is loaded (tools, tests). Never logged.
std::string PromotKey() {
  if (const TConfigManager* config = ConfigManager()) return config->PromotKey();
  return std::string(kDefaultPromotKey);
}

// The promotion part's file name, from the language table; none without one.
std::string PromotFileName() {
  if (const TLanguageManager* language = LanguageManager())
    return language->LanguageId(kLanguageIdPromotFileName);
  return {};
}

bool EndsText(std::string_view aSuffix, std::string_view aText) {
  // The length test must come first, or the subtraction would wrap for a text shorter than the
  // suffix.
  return aText.size() >= aSuffix.size() &&
         vostra::SameText(aText.substr(aText.size() - aSuffix.size()), aSuffix);
}

}  // namespace

bool GetNeedTranslate(const THeaderList& aExtraHeaders) {
  if (!aExtraHeaders.Contains(kHeaderNeedTranslate)) return true;
  return aExtraHeaders.Values(kHeaderNeedTranslate) == kTextNeedTranslateTrue;
}

void SetNeedTranslate(THeaderList& aExtraHeaders, bool aNeedTranslate) {
  // False is written out, because a missing line reads back as true.
  aExtraHeaders.SetValues(kHeaderNeedTranslate,
                          aNeedTranslate ? kTextNeedTranslateTrue : kTextNeedTranslateFalse);
}

void TIdMessageBuilderHtmlEx::Clear() {
  // The report id, the promotion page and the taken flags stay as they are; InitByIdMessage resets
  // the id and the flags itself.
  TIdMessageBuilderHtml::Clear();
  FMemoryStreamList.clear();
}

// ---------------------------------------------------------------------------
// Building.

bool TIdMessageBuilderHtmlEx::HasPromotion() const { return !vostra::Trim(FPromotHtml).empty(); }

// Adds a multipart/alternative with the readable page first and the enciphered HTML second. Its
// index goes back to FillBody, which puts the inline files in the same container.
int TIdMessageBuilderHtmlEx::AddPromotionParts(TMyIdMessage& aMsg, int aParentPart) {
  TIdMessagePart alternative;
  alternative.ContentType = "multipart/alternative";
  alternative.ParentPart = aParentPart;
  int pro = aMsg.AddPart(std::move(alternative));

  TIdMessagePart page;
  page.ContentType = "text/html";
  page.Body = FPromotHtml;
  page.CharSet = FHtmlCharSet;
  page.ContentTransfer = FHtmlContentTransfer;
  page.ParentPart = pro;
  aMsg.AddPart(std::move(page));

  // The cipher needs whole blocks and refuses a text that ends in NUL, which
  // HTML never means; the padding blanks are what the reader's page ignores.
  std::string html = FHtml;
  while (!html.empty() && html.back() == '\0') html.pop_back();
  // Pads to a multiple of 8: 13 bytes get (8 - 5) % 8 = 3 blanks, and 16 get none, as the outer
  // remainder turns 8 into 0.
  html.append((8 - html.size() % 8) % 8, ' ');
  std::ostringstream cipher;
  vostra::DesEncryptToStream(html, PromotKey(), cipher);

  TIdMessagePart promot;
  promot.Kind = TIdMessagePartKind::AttachmentMemory;
  promot.ContentType = kMediaTypePromot;
  promot.ContentDisposition = "inline";
  promot.FileName = PromotFileName();
  promot.DisplayName = promot.FileName;
  promot.Data = std::make_shared<const std::string>(cipher.str());
  promot.ParentPart = pro;
  aMsg.AddPart(std::move(promot));
  return pro;
}

void TIdMessageBuilderHtmlEx::FillHeader(TMyIdMessage& aMsg) {
  TIdMessageBuilderHtml::FillHeader(aMsg);
  if (!FReportMessageId.empty()) {
    aMsg.ContentType = kContentTypeReport;
    aMsg.CharSet.clear();
    aMsg.ContentTransferEncoding.clear();
  }
}

// ---------------------------------------------------------------------------
// Taking apart.

void TIdMessageBuilderHtmlEx::InitByIdMessage(
    const TMyIdMessage& aIdMessage,
    vostra::Ref<IMessageBuilderTempFilenameBuilder> aTempFilenameBuilder) {
  Clear();
  FReportMessageId.clear();
  FHtmlTaken = false;
  FPlainTaken = false;
  FTempFilenameBuilder = std::move(aTempFilenameBuilder);
  // Its destructor drops the maker and the index on every way out: the early return for a mail
  // without parts, the normal end, and an exception from AddPart.
  struct TRelease {
    vostra::Ref<IMessageBuilderTempFilenameBuilder>& Maker;
    std::vector<std::vector<int>>& PartsOf;
    ~TRelease() {
      Maker = nullptr;
      PartsOf.clear();
    }
  } release{FTempFilenameBuilder, FPartsOf};

  if (aIdMessage.MessageParts.empty()) {
    // A mail without parts is treated as one part made from its body, so the same Take methods
    // serve; a missing type counts as plain text.
    TIdMessagePart body;
    body.ContentType = aIdMessage.ContentType.empty() ? "text/plain" : aIdMessage.ContentType;
    body.CharSet = aIdMessage.CharSet;
    body.ContentTransfer = aIdMessage.ContentTransferEncoding;
    body.Body = aIdMessage.Body;
    if (IsMediaType(body.ContentType, "text/html"))
      TakeHtml(body);
    else if (IsTopMediaType(body.ContentType, "text"))
      TakePlain(body);
    return;
  }
  TWalker walker = TWalker::Mixed;
  std::string type = aIdMessage.MediaType();
  if (type == "multipart/related")
    walker = TWalker::Related;
  else if (type == "multipart/alternative")
    walker = TWalker::Alternative;
  else if (type == "multipart/report")
    walker = TWalker::Report;
  // A part is never its own container; leaving such a part out keeps a
  // hand-made list with one from looping.
  const std::size_t count = aIdMessage.MessageParts.size();
  // One list per part plus a last one for the top level: parents -1, 0, 0, -1 give list 0 the
  // parts 1 and 2, and list 4 the parts 0 and 3. A parent out of range leaves its part out.
  FPartsOf.assign(count + 1, {});
  for (std::size_t i = 0; i < count; ++i) {
    const int parent = aIdMessage.MessageParts[i].ParentPart;
    if (parent == -1)
      FPartsOf[count].push_back(static_cast<int>(i));
    else if (parent >= 0 && static_cast<std::size_t>(parent) < count &&
             static_cast<std::size_t>(parent) != i)
      FPartsOf[static_cast<std::size_t>(parent)].push_back(static_cast<int>(i));
  }
  Walk(aIdMessage, -1, walker, 0);
}

void TIdMessageBuilderHtmlEx::Walk(const TMyIdMessage& aMsg, int aParentPart, TWalker aWalker,
                                   int aDepth) {
  // Bounds the recursion; anything nested deeper is left out. Parts that name each other as
  // parents cannot loop, since each part sits in at most one list and such a ring is never reached
  // from the top.
  if (aDepth > kMaxMimeDepth) return;
  const std::size_t container =
      aParentPart < 0 ? aMsg.MessageParts.size() : static_cast<std::size_t>(aParentPart);
  if (container >= FPartsOf.size()) return;
  for (int i : FPartsOf[container]) {
    const TIdMessagePart& part = aMsg.MessageParts[static_cast<std::size_t>(i)];
    if (part.IsAttachment())
      WalkAttachment(aMsg, part, aWalker);
    else
      WalkText(aMsg, i, aWalker, aDepth);
  }
}

void TIdMessageBuilderHtmlEx::WalkAttachment(const TMyIdMessage&, const TIdMessagePart& aPart,
                                             TWalker aWalker) {
  std::string type = aPart.MediaType();
  // The walker decides what counts: mixed mail drops delivery statuses and gives attached mails a
  // name, while a report yields nothing here but its receipt.
  switch (aWalker) {
    case TWalker::Mixed:
      if (type == "message/delivery-status") return;
      if (type == "message/rfc822") return AddAttachedMail(aPart);
      if (type == kMediaTypePromot) return ReadPromotion(aPart);
      return AddPart(aPart);
    case TWalker::Alternative:
      if (type == kMediaTypePromot) return ReadPromotion(aPart);
      return AddPart(aPart);
    case TWalker::Related: return AddPart(aPart);
    case TWalker::Report:
      if (type == "message/disposition-notification") ReadReceipt(aPart);
      return;
  }
}

void TIdMessageBuilderHtmlEx::WalkText(const TMyIdMessage& aMsg, int aIndex, TWalker aWalker,
                                       int aDepth) {
  const TIdMessagePart& part = aMsg.MessageParts[aIndex];
  std::string type = part.MediaType();
  if (type == "text/html") return TakeHtml(part);
  // Inside a related container plain text is a file the HTML may refer to, so it falls through to
  // AddPart.
  if (IsTopMediaType(type, "text") && aWalker != TWalker::Related) return TakePlain(part);
  if (IsTopMediaType(type, "multipart")) {
    // Which nested containers keep their own walker differs by walker.
    TWalker nested = TWalker::Mixed;
    // An alternative inside an alternative walks as Mixed, which also knows the promotion type.
    // That is how a built promotion mail without attachments reads back: the message is the outer
    // alternative, and AddPromotionParts made the inner one.
    if (type == "multipart/alternative" && aWalker != TWalker::Alternative)
      nested = TWalker::Alternative;
    else if (type == "multipart/related" &&
             (aWalker == TWalker::Mixed || aWalker == TWalker::Alternative))
      nested = TWalker::Related;
    return Walk(aMsg, aIndex, nested, aDepth + 1);
  }
  AddPart(part);
}

void TIdMessageBuilderHtmlEx::TakeHtml(const TIdMessagePart& aPart) {
  // The flag decides, not the text, so an empty first HTML part still counts as taken.
  if (FHtmlTaken) return AddPart(aPart);
  FHtmlTaken = true;
  FHtml = aPart.Body;
  FHtmlCharSet = aPart.CharSet;
  FHtmlContentTransfer = aPart.ContentTransfer;
}

void TIdMessageBuilderHtmlEx::TakePlain(const TIdMessagePart& aPart) {
  if (FPlainTaken) return AddPart(aPart);
  FPlainTaken = true;
  FPlainText = aPart.Body;
  FPlainTextCharSet = aPart.CharSet;
  FPlainTextContentTransfer = aPart.ContentTransfer;
}

void TIdMessageBuilderHtmlEx::AddPart(const TIdMessagePart& aPart, const std::string& aName) {
  std::string fileName;
  TMimeData data;
  if (FTempFilenameBuilder) {
    std::string name = aName;
    // The first name that is not empty wins: the caller's, then display name, file name and
    // content id. The maker may still get an empty one.
    for (const std::string* next : {&aPart.DisplayName, &aPart.FileName, &aPart.ContentID})
      if (name.empty()) name = *next;
    fileName = FTempFilenameBuilder->GetTempFilename(name);
    AssertOrRaise(!fileName.empty(), kTextMimeEmptyTempName);
    std::u8string path(fileName.begin(), fileName.end());
    // The maker names a new file of the engine's temporary folder, which
    // nobody reads before the mail is taken apart and the next start
    // empties: the file is made at that name (never over anything there)
    // and the disk is not waited for, or a mail of many parts would pay a
    // rename and a wait for each.
    vostra::TAtomicFile file{std::filesystem::path(path), vostra::TAtomicFile::TReplace::NewInPlace,
                             vostra::TAtomicFile::TAccess::OwnerOnly,
                             vostra::TAtomicFile::TSync::None};
    vostra::Ref<vostra::IError> error;
    bool written = file.Open(&error);
    if (written && aPart.Kind == TIdMessagePartKind::AttachmentFile) {
      std::ifstream in(aPart.StoredPathName, std::ios::binary);
      written = file.WriteFrom(in, &error);
    } else if (written) {
      written = file.Write(HeldContent(aPart), &error);
    }
    // A failure to open, write or commit ends here; the exception leaves the builder with the
    // parts taken so far.
    if (!written || !file.Commit(&error))
      throw vostra::Exception(fileName + ": " + (error ? error->OError()->Message() : ""));
  } else {
    data = std::make_shared<const std::string>(PartContent(aPart));
    FMemoryStreamList.push_back(data);
  }
  auto describe = [&](TIdMessageBuilderAttachment& aItem) {
    aItem.FName = !aPart.DisplayName.empty() ? aPart.DisplayName
                  : !aPart.FileName.empty()  ? aPart.FileName
                  : !fileName.empty()        ? ExtractFileName(fileName)
                                             : std::string();
    aItem.FExtraHeaders = aPart.ExtraHeaders;
  };
  auto add = [&](TIdMessageBuilderAttachments& aList) -> TIdMessageBuilderAttachment& {
    if (data) return aList.Add(data, aPart.ContentType, aPart.ContentID);
    return aList.Add(fileName, aPart.ContentID);
  };
  // A part with a content id is listed as an inline file. One that is also marked as an attachment
  // lands in both lists, with the same file or data behind both items, so add must not move the
  // data away.
  if (!aPart.ContentID.empty()) describe(add(FHtmlFiles));
  if (aPart.ContentID.empty() || vostra::SameText(aPart.ContentDisposition, "attachment"))
    describe(add(FAttachments));
}

void TIdMessageBuilderHtmlEx::AddAttachedMail(const TIdMessagePart& aPart) {
  std::string content = PartContent(aPart);
  TMyIdMessage inner;
  // Only the headers are parsed, as just the subject is wanted for a name; a mail without one is
  // named by the bare extension.
  inner.ParseHeaders(HeaderBlock(content));
  std::string name = inner.Subject;
  if (!EndsText(kTextEmlExtension, name)) name += kTextEmlExtension;
  TIdMessagePart named = aPart;
  if (named.DisplayName.empty() && named.FileName.empty()) named.FileName = name;
  AddPart(named, name);
}

// Replaces HTML already taken: in a built mail the page comes first and fills FHtml, then the
// deciphered text overwrites it. Setting the flag sends later HTML parts to AddPart.
void TIdMessageBuilderHtmlEx::ReadPromotion(const TIdMessagePart& aPart) {
  std::istringstream cipher(PartContent(aPart));
  // A part made with another key gives garbled text, never an error.
  FHtml = internal::MakeValidUtf8(vostra::DesDecryptFromStream(cipher, PromotKey()));
  FHtmlCharSet = aPart.CharSet;
  FHtmlContentTransfer = aPart.ContentTransfer;
  FHtmlTaken = true;
}

void TIdMessageBuilderHtmlEx::ReadReceipt(const TIdMessagePart& aPart) {
  std::string content = PartContent(aPart);
  std::istringstream lines(content);
  std::string line;
  // Stops at the first field that matches; with no match the id stays empty, as InitByIdMessage
  // left it.
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    if (vostra::SameText(std::string_view(line).substr(0, colon), kHeaderOriginalMessageId)) {
      FReportMessageId = internal::MakeValidUtf8(line.substr(colon + 1));
      return;
    }
  }
}

}  // namespace inquiry
