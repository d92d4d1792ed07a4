#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Types.h"
#include "framework/error/Error.h"
#include "inquiry/mime/HeaderList.h"

namespace inquiry {

struct TMailAddress {
  std::string Name;
  std::string Address;

  bool operator==(const TMailAddress&) const = default;
};
using TMailAddressList = std::vector<TMailAddress>;

// Content bytes held in memory. They never change once made, so builder
// items and message parts share them instead of copying.
using TMimeData = std::shared_ptr<const std::string>;

// Nested multiparts deeper than this are dropped when a mail is read; every
// walk over the flat part list stops at the same depth.
inline constexpr int kMaxMimeDepth = 64;

enum class TIdMessagePartKind {
  // Text (UTF-8 in Body) or, with a multipart content type, a container of
  // the parts whose ParentPart is its index.
  Text,
  // Content read from StoredPathName when written.
  AttachmentFile,
  // Content in Data.
  AttachmentMemory,
};

// One part of a message's flat part list.
struct TIdMessagePart {
  TIdMessagePartKind Kind = TIdMessagePartKind::Text;
  // Media type with its parameters other than charset, name and boundary
  // ("multipart/related; type=\"text/html\"").
  std::string ContentType;
  std::string CharSet;
  // "7bit", "8bit", "binary", "quoted-printable", "base64" or empty (chosen
  // when written: base64 for attachments, the best fit for texts).
  std::string ContentTransfer;
  // "inline", "attachment" or empty (an attachment is then written as "attachment").
  std::string ContentDisposition;
  // As in the header, with its angle brackets.
  std::string ContentID;
  // What goes into name= and filename=; the display name when empty.
  std::string FileName;
  std::string DisplayName;
  THeaderList ExtraHeaders;
  // Index of the multipart part that holds this one; -1 is the top.
  int ParentPart = -1;
  std::string Body;
  TMimeData Data;
  std::filesystem::path StoredPathName;

  bool IsAttachment() const { return Kind != TIdMessagePartKind::Text; }
  // Lower-case "type/subtype" of ContentType.
  std::string MediaType() const;
  bool IsMultipart() const;
  // Bytes of the content: the text's UTF-8, the data, or the file's size
  // (0 for a missing file).
  std::int64_t ContentSize() const;
};

// A mail: its headers, and either a single-part body (no parts) or a flat
// list of parts. Write and Parse go through GMime; the model itself holds
// only UTF-8 texts and bytes. One object is used by one thread at a time.
class TMyIdMessage {
 public:
  std::string Subject;
  TMailAddressList From;
  TMailAddressList To;
  TMailAddressList Cc;
  TMailAddressList Bcc;
  TMailAddressList ReplyTo;
  std::optional<vostra::TDateTime> Date;
  // As in the header, with its angle brackets, or as the editor made it
  // (32 hexadecimal digits): Write puts brackets around an id without them.
  std::string MsgId;
  // Every other header line of the message, in order (not the Content-*
  // lines and MIME-Version, which the fields below and Write own).
  THeaderList ExtraHeaders;

  // Media type with its parameters other than charset and boundary.
  std::string ContentType;
  std::string CharSet;
  std::string ContentTransferEncoding;
  // The text of a single-part message; not written when there are parts.
  std::string Body;
  std::vector<TIdMessagePart> MessageParts;

  void Clear();
  void ClearHeader();
  // Body, parts, content type, charset and transfer encoding.
  void ClearBody();

  // Appends the part and returns its index.
  int AddPart(TIdMessagePart aPart);
  // Lower-case "type/subtype" of ContentType.
  std::string MediaType() const;

  // Writes the mail as a file: CRLF line ends, no dot-stuffing, no final dot
  // line, non-ASCII header texts as "B" words in UTF-8. A message without
  // Date gets the current time. Fails when a part's file cannot be read or
  // the stream fails; the stream then holds a partial mail.
  bool Write(std::ostream& aStream, vostra::PtrError aError = nullptr) const;
  // The header block alone, as Write begins it, with no Date added.
  void WriteHeaders(std::ostream& aStream) const;
  // Reads a whole mail. Never raises for its content: a mail that cannot be
  // read gives a message without parts (with the headers that could be
  // read), a warning in the log and false.
  bool Parse(std::string_view aRaw);
  // Reads a header block (what WriteHeaders writes, or any mail's headers).
  bool ParseHeaders(std::string_view aRaw);
};

// A message id as the Message-ID field carries it: without surrounding
// blanks, and in angle brackets when it does not start with one; "" for a
// blank id.
std::string MessageIdField(std::string_view aId);
// A message id without surrounding blanks and angle brackets: ids stored
// with and without them, and those read from reports (whose field keeps the
// blank after its colon), compare alike.
std::string_view BareMessageId(std::string_view aId);
// Both name the same message (compared as BareMessageId, case kept).
bool SameMessageId(std::string_view aLeft, std::string_view aRight);

}  // namespace inquiry
