/*
 * Turns a TMyIdMessage into MIME text and back, with GMime doing the structure and the transfer
 * encodings. Write has TBodyWriter build a tree of GMime objects from the flat MessageParts list,
 * puts its own header block on the stream and lets GMime write the tree behind it. Parse and
 * ParseHeaders use a TMessageReader, which lets GMime parse the raw text, settles the fallback
 * charsets, then fills the header fields and flattens the tree into parts linked by their
 * ParentPart index. The Message-ID functions at the end work on plain text and need no GMime.
 */
#include "inquiry/mime/MyIdMessage.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <array>
#include <functional>
#include <system_error>
#include <utility>

#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "inquiry/Texts.h"
#include "inquiry/mime/Charsets.h"
#include "inquiry/mime/GMimeInit.h"
#include "inquiry/mime/HeaderCodec.h"
#include "inquiry/mime/MediaTypes.h"

namespace inquiry {

namespace {

// ---------------------------------------------------------------------------
// Ownership of GLib and GMime objects.

struct TGObjectUnref {
  // Takes void* so that one deleter serves every GObject type.
  void operator()(void* aObject) const {
    if (aObject) g_object_unref(aObject);
  }
};
// Owns exactly one reference. Wrapping a newly created object takes over its creation reference; a
// GMime call that keeps the object takes a reference of its own, so the GPtr may go out of scope
// afterwards.
template <class T>
using GPtr = std::unique_ptr<T, TGObjectUnref>;

// Strings handed out by GLib and GMime come from g_malloc and must go back through g_free, not
// delete or free.
struct TGFree {
  void operator()(void* aMemory) const { g_free(aMemory); }
};
using GString_ = std::unique_ptr<char, TGFree>;

// Parser and format options are not GObjects, so g_object_unref would be wrong for them; each has
// its own free function.
struct TParserOptionsFree {
  void operator()(GMimeParserOptions* aOptions) const { g_mime_parser_options_free(aOptions); }
};
using GParserOptions = std::unique_ptr<GMimeParserOptions, TParserOptionsFree>;

struct TFormatOptionsFree {
  void operator()(GMimeFormatOptions* aOptions) const { g_mime_format_options_free(aOptions); }
};
using GFormatOptions = std::unique_ptr<GMimeFormatOptions, TFormatOptionsFree>;

// A GDateTime is reference counted but is not a GObject either.
struct TDateTimeUnref {
  void operator()(GDateTime* aDate) const {
    if (aDate) g_date_time_unref(aDate);
  }
};
using GDate = std::unique_ptr<GDateTime, TDateTimeUnref>;

// For strings the caller has to free: copies the text, then releases it. Null gives an empty
// string.
std::string TakeString(char* aText) {
  GString_ owned(aText);
  return aText ? std::string(aText) : std::string();
}

// For strings GMime still owns: copies and frees nothing. Using TakeString on one of these would
// free memory the object still uses.
std::string Str(const char* aText) { return aText ? std::string(aText) : std::string(); }

// ---------------------------------------------------------------------------
// A GMime output stream over a std::ostream, so that a mail is written
// straight to its destination while its files are read part by part.

struct OrvaneOstreamStream {
  // Must stay the first member: GObject treats a pointer to this struct as a pointer to its
  // parent.
  GMimeStream parent;
  std::ostream* out;
};
struct OrvaneOstreamStreamClass {
  GMimeStreamClass parent_class;
};

// Generates orvane_ostream_stream_get_type and expects the class_init and init functions below
// under exactly these names.
G_DEFINE_TYPE(OrvaneOstreamStream, orvane_ostream_stream, GMIME_TYPE_STREAM)

ssize_t OstreamWrite(GMimeStream* aStream, const char* aBuffer, size_t aLength) {
  // All or nothing: either the whole buffer counts as written or -1 is returned, which makes the
  // GMime call in Write fail. The position is moved on by hand because the base class leaves that
  // to the write function.
  auto* self = reinterpret_cast<OrvaneOstreamStream*>(aStream);
  self->out->write(aBuffer, static_cast<std::streamsize>(aLength));
  if (!*self->out) return -1;
  aStream->position += static_cast<gint64>(aLength);
  return static_cast<ssize_t>(aLength);
}

// Reports the state of the stream after the flush, so an error that shows up only when buffered
// data goes out still reaches Write.
int OstreamFlush(GMimeStream* aStream) {
  auto* self = reinterpret_cast<OrvaneOstreamStream*>(aStream);
  self->out->flush();
  return *self->out ? 0 : -1;
}

// An output stream has no end to run into.
gboolean OstreamEos(GMimeStream*) { return FALSE; }
// The std::ostream belongs to the caller and stays open.
int OstreamClose(GMimeStream*) { return 0; }

// Only what writing needs is replaced; reading, seeking and the rest stay with the base class.
void orvane_ostream_stream_class_init(OrvaneOstreamStreamClass* aClass) {
  auto* stream = GMIME_STREAM_CLASS(aClass);
  stream->write = OstreamWrite;
  stream->flush = OstreamFlush;
  stream->eos = OstreamEos;
  stream->close = OstreamClose;
}

// Null until NewOstreamStream sets it, so an object must not be created by g_object_new alone and
// then written to.
void orvane_ostream_stream_init(OrvaneOstreamStream* aStream) { aStream->out = nullptr; }

// The result holds a bare pointer to aOut, which therefore has to outlive it.
GPtr<GMimeStream> NewOstreamStream(std::ostream& aOut) {
  auto* stream =
      static_cast<OrvaneOstreamStream*>(g_object_new(orvane_ostream_stream_get_type(), nullptr));
  stream->out = &aOut;
  // Start 0 and end -1 mean a stream that counts from zero and has no upper bound.
  g_mime_stream_construct(GMIME_STREAM(stream), 0, -1);
  return GPtr<GMimeStream>(GMIME_STREAM(stream));
}

// ---------------------------------------------------------------------------
// Shared helpers.

constexpr std::string_view kCrLf = "\r\n";

// Header lines that the model's own fields stand for.
bool IsMessageFieldHeader(std::string_view aName) {
  // MessageHeaderBlock writes MIME-Version as a fixed line of its own, so an extra header of that
  // name would appear twice.
  static constexpr std::array<std::string_view, 9> kNames{
      "From", "Reply-To", "To", "Cc", "Bcc", "Subject", "Date", "Message-ID", "MIME-Version"};
  for (auto n : kNames)
    if (vostra::SameText(n, aName)) return true;
  return false;
}

// Headers with a place of their own in the model or in GMime's objects. The writer keeps them out
// of the extra headers it sends and the reader out of those it collects; other names such as
// Content-Description pass through as extra headers both ways.
bool IsContentHeader(std::string_view aName) {
  static constexpr std::array<std::string_view, 5> kNames{
      "Content-Type", "Content-Transfer-Encoding", "Content-Disposition", "Content-ID",
      "MIME-Version"};
  for (auto n : kNames)
    if (vostra::SameText(n, aName)) return true;
  return false;
}

// A name that cannot end the header or start another line.
bool IsValidHeaderName(std::string_view aName) {
  // What remains is 0x21 to 0x7E without the colon, the characters RFC 5322 allows in a field
  // name.
  if (aName.empty()) return false;
  for (unsigned char c : aName)
    if (c <= 0x20 || c >= 0x7F || c == ':') return false;
  return true;
}

// Adds only the bracket that is missing: "x1", "<x1" and "x1>" all become "<x1>". A blank id stays
// empty, which lets the caller leave the header out.
std::string WithBrackets(std::string_view aId) {
  std::string id = vostra::Trim(aId);
  if (id.empty()) return id;
  if (id.front() != '<') id.insert(id.begin(), '<');
  if (id.back() != '>') id.push_back('>');
  return id;
}

// Dropping CR and LF keeps a value on one header line. Bytes from 0x80 up are kept, so UTF-8 text
// stays whole.
std::string WithoutControls(std::string_view aText) {
  std::string out;
  for (unsigned char c : aText)
    if (c >= 0x20 && c != 0x7F) out.push_back(static_cast<char>(c));
  return out;
}

// CR LF, a lone CR and a lone LF each become one CR LF: "a\rb\nc\r\n" ends up with three of them.
std::string NormaliseLineEnds(std::string_view aText) {
  std::string out;
  // Leaves some room for the characters added at line ends; a text of many short lines just grows
  // further.
  out.reserve(aText.size() + aText.size() / 32);
  for (std::size_t i = 0; i < aText.size(); ++i) {
    char c = aText[i];
    if (c == '\r') {
      out += kCrLf;
      // Skips the LF of a pair, which would otherwise count as a second line end.
      if (i + 1 < aText.size() && aText[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += kCrLf;
    } else {
      out += c;
    }
  }
  return out;
}

// Whether the bytes can travel as 7bit: ASCII, no NUL, no line above 998 bytes. Only LF resets the
// count, so a CR belongs to its line and a line ended by CR LF may hold 997 other bytes.
bool FitsSevenBit(std::string_view aBytes) {
  std::size_t line = 0;
  for (unsigned char c : aBytes) {
    if (c >= 0x80 || c == 0) return false;
    if (c == '\n') {
      line = 0;
    } else if (++line > 998) {
      return false;
    }
  }
  return true;
}

// GMime answers DEFAULT for a name it does not know, so to the callers an empty and an unknown
// encoding look the same: they choose one themselves.
GMimeContentEncoding EncodingFromText(std::string_view aText) {
  std::string t = vostra::Trim(aText);
  if (t.empty()) return GMIME_CONTENT_ENCODING_DEFAULT;
  return g_mime_content_encoding_from_string(t.c_str());
}

// The parts are taken as local time and the text carries the local offset. When GLib cannot make a
// date of them the result is empty, and MessageHeaderBlock then writes no Date line.
std::string DateText(vostra::TDateTime aDate) {
  auto p = aDate.Decode();
  GDate date(g_date_time_new_local(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second));
  if (!date) return {};
  return TakeString(g_mime_utils_header_format_date(date.get()));
}

// The counterpart of DateText: the header's moment is converted to local time before it is split
// up. "10:00:00 +0000" read on a machine at +0800 gives 18:00:00. Mail dates have no fraction, so
// milliseconds are zero.
std::optional<vostra::TDateTime> ParseDate(const std::string& aText) {
  GDate date(g_mime_utils_header_decode_date(aText.c_str()));
  if (!date) return std::nullopt;
  GDate local(g_date_time_to_local(date.get()));
  if (!local) return std::nullopt;
  vostra::TDateTime::Parts p{};
  p.Year = g_date_time_get_year(local.get());
  p.Month = g_date_time_get_month(local.get());
  p.Day = g_date_time_get_day_of_month(local.get());
  p.Hour = g_date_time_get_hour(local.get());
  p.Minute = g_date_time_get_minute(local.get());
  p.Second = g_date_time_get_second(local.get());
  p.Millisecond = 0;
  return vostra::TDateTime::Encode(p);
}

// ---------------------------------------------------------------------------
// Writing.

std::string MessageHeaderBlock(const TMyIdMessage& aMsg, const std::string& aDate) {
  // The lambdas add only the name and the colon. The encoders get the name as well as the line
  // end, and nothing is appended after their result, so the rest of the line is theirs.
  std::string out;
  auto addresses = [&](std::string_view aName, const TMailAddressList& aList) {
    // An empty address list writes no line at all, while Subject is written even when it is empty.
    if (aList.empty()) return;
    out.append(aName).append(":").append(internal::EncodeAddressValue(aName, aList, kCrLf));
  };
  auto text = [&](std::string_view aName, std::string_view aValue) {
    out.append(aName).append(":").append(internal::EncodeUnstructuredValue(aName, aValue, kCrLf));
  };
  addresses("From", aMsg.From);
  addresses("Reply-To", aMsg.ReplyTo);
  addresses("To", aMsg.To);
  addresses("Cc", aMsg.Cc);
  addresses("Bcc", aMsg.Bcc);
  text("Subject", aMsg.Subject);
  if (!aDate.empty()) text("Date", aDate);
  if (const std::string id = MessageIdField(aMsg.MsgId); !id.empty()) text("Message-ID", id);
  // A name that is malformed, or that is written above or with the body, is passed over without an
  // error.
  for (const auto& line : aMsg.ExtraHeaders)
    if (IsValidHeaderName(line.Name) && !IsMessageFieldHeader(line.Name) &&
        !IsContentHeader(line.Name))
      text(line.Name, line.Value);
  // No empty line follows: in Write the top MIME object continues this block with its own
  // Content-Type and other headers, and GMime then ends it. An empty line here would turn those
  // headers into body text.
  out.append("MIME-Version: 1.0").append(kCrLf);
  return out;
}

// Builds the GMime tree for one message. The constructor sorts the parts into child lists by
// index, and Build walks these lists recursively. The message is held by reference and must not
// change or go away meanwhile.
class TBodyWriter {
 public:
  TBodyWriter(const TMyIdMessage& aMsg, vostra::PtrError aError) : FMsg(aMsg), FError(aError) {
    FChildren.resize(aMsg.MessageParts.size());
    for (std::size_t i = 0; i < aMsg.MessageParts.size(); ++i) {
      // A parent index that is negative, out of range, the part itself or not a multipart puts the
      // part at the top level instead of losing it: with three parts, ParentPart 5 lands in FTop.
      // A parent may stand after its child in the list, and siblings keep their list order.
      int parent = aMsg.MessageParts[i].ParentPart;
      bool validParent = parent >= 0 && static_cast<std::size_t>(parent) < FChildren.size() &&
                         static_cast<std::size_t>(parent) != i &&
                         aMsg.MessageParts[parent].IsMultipart();
      if (validParent)
        FChildren[parent].push_back(i);
      else
        FTop.push_back(i);
    }
  }

  // The top MIME object; nil (with the error set) when a file cannot be read.
  GPtr<GMimeObject> Build() {
    // Without parts the message's own type, charset, encoding and Body form the single leaf. As
    // soon as there are parts, Body is not used.
    if (FMsg.MessageParts.empty())
      return TextLeaf(FMsg.ContentType.empty() ? "text/plain" : FMsg.ContentType, FMsg.CharSet,
                      FMsg.ContentTransferEncoding, FMsg.Body);
    // A single top-level part under a type that is not multipart is the mail itself and gets no
    // wrapper. This is the form Read leaves for a mail that is just one attachment, so it is
    // written back with the same structure.
    bool multipartTop = IsTopMediaType(FMsg.ContentType, "multipart");
    if (!multipartTop && FTop.size() == 1 && !IsEmptyMultipart(FTop.front()))
      return Part(FTop.front(), 0);
    // Several top-level parts need a container even if the message's type names none.
    GPtr<GMimeObject> top = Multipart(multipartTop ? FMsg.ContentType : "multipart/mixed");
    if (!AddChildren(top.get(), FTop, 0)) return nullptr;
    // Everything may have been skipped as empty; an empty text body then stands in for the
    // container.
    if (g_mime_multipart_get_count(GMIME_MULTIPART(top.get())) == 0)
      return TextLeaf("text/plain", "", "", "");
    return top;
  }

 private:
  bool AddChildren(GMimeObject* aMultipart, const std::vector<std::size_t>& aChildren, int aDepth) {
    for (std::size_t child : aChildren) {
      // An empty multipart is invalid MIME that some readers refuse the whole mail for.
      if (IsEmptyMultipart(child)) continue;
      GPtr<GMimeObject> object = Part(child, aDepth + 1);
      // Null has two meanings. With FFailed set a file could not be read and the whole build
      // stops; otherwise the container lay too deep and only that branch is left out.
      if (!object) {
        if (FFailed) return false;
        continue;
      }
      // The multipart takes its own reference; ours ends with this round of the loop.
      g_mime_multipart_add(GMIME_MULTIPART(aMultipart), object.get());
    }
    return true;
  }

  bool IsEmptyMultipart(std::size_t aIndex) const {
    return FMsg.MessageParts[aIndex].IsMultipart() && FChildren[aIndex].empty();
  }

  // Builds the object for one part, and for a multipart its whole branch. aDepth is the number of
  // containers above it, counted from 0 for a part that is the mail itself.
  GPtr<GMimeObject> Part(std::size_t aIndex, int aDepth) {
    const TIdMessagePart& part = FMsg.MessageParts[aIndex];
    GPtr<GMimeObject> object;
    if (part.IsMultipart()) {
      // Part and AddChildren call each other, so this bounds the recursion. Only containers are
      // cut off; a leaf at this depth is still written.
      if (aDepth >= kMaxMimeDepth) return nullptr;
      object = Multipart(part.ContentType);
      if (!AddChildren(object.get(), FChildren[aIndex], aDepth)) return nullptr;
    } else if (part.IsAttachment()) {
      object = Attachment(part);
      if (!object) return nullptr;
    } else {
      object = TextLeaf(part.ContentType.empty() ? "text/plain" : part.ContentType, part.CharSet,
                        part.ContentTransfer, part.Body);
    }
    // An attachment gets a disposition in any case, "attachment" if none is named; another part
    // gets one only if the model has it.
    if (!part.ContentDisposition.empty() || part.IsAttachment()) {
      std::string disposition = vostra::Trim(part.ContentDisposition);
      if (disposition.empty()) disposition = "attachment";
      g_mime_object_set_disposition(object.get(), disposition.c_str());
    }
    // DisplayName is used only when FileName is empty. A multipart carries no file name, hence the
    // GMIME_IS_PART test.
    std::string name = part.FileName.empty() ? part.DisplayName : part.FileName;
    if (!name.empty() && GMIME_IS_PART(object.get())) SetFileName(GMIME_PART(object.get()), name);
    // Controls go first, so that the trimming and the bracket test see the text that is really
    // sent.
    std::string id = WithBrackets(WithoutControls(part.ContentID));
    if (!id.empty()) g_mime_object_append_header(object.get(), "Content-ID", id.c_str(), nullptr);
    // The content headers are held back because GMime and the lines above write them.
    for (const auto& line : part.ExtraHeaders)
      if (IsValidHeaderName(line.Name) && !IsContentHeader(line.Name))
        AppendHeader(object.get(), line.Name, line.Value);
    return object;
  }

  // Our own encoding, so that every value goes out as the rest of the
  // mail's headers do and none can end its line early.
  static void AppendHeader(GMimeObject* aObject, const std::string& aName,
                           const std::string& aValue) {
    // Appended empty and then filled with a raw value, because GMime would encode a normal value
    // in its own way. The new header is fetched as the last one and not by name: with two headers
    // of the same name a search would find the first.
    g_mime_object_append_header(aObject, aName.c_str(), "", nullptr);
    GMimeHeaderList* headers = g_mime_object_get_header_list(aObject);
    GMimeHeader* header =
        g_mime_header_list_get_header_at(headers, g_mime_header_list_get_count(headers) - 1);
    // Folded with a bare LF because the value passes through GMime's writer, where the DOS newline
    // format set in Write makes CR LF of it.
    std::string raw = internal::EncodeUnstructuredValue(aName, aValue, "\n");
    g_mime_header_set_raw_value(header, raw.c_str());
  }

  // Non-ASCII names go out as RFC 2047 words inside the quoted name= and
  // filename=, which the mail clients of the buyers read.
  static void SetFileName(GMimePart* aPart, const std::string& aName) {
    // GMime stores the name twice, as name= of Content-Type and as filename= of
    // Content-Disposition. The encoding is a property of the single parameter, so both lists are
    // gone through below.
    g_mime_part_set_filename(aPart, aName.c_str());
    auto method = [](GMimeParamList* aList) {
      if (!aList) return;
      for (int i = 0; i < g_mime_param_list_length(aList); ++i) {
        GMimeParam* param = g_mime_param_list_get_parameter_at(aList, i);
        std::string_view n = g_mime_param_get_name(param);
        if (vostra::SameText(n, "name") || vostra::SameText(n, "filename")) {
          g_mime_param_set_encoding_method(param, GMIME_PARAM_ENCODING_METHOD_RFC2047);
          g_mime_param_set_charset(param, "utf-8");
        }
      }
    };
    auto* object = GMIME_OBJECT(aPart);
    method(g_mime_content_type_get_parameters(g_mime_object_get_content_type(object)));
    if (auto* disposition = g_mime_object_get_content_disposition(object))
      method(g_mime_content_disposition_get_parameters(disposition));
  }

  static GPtr<GMimeContentType> ContentType(const std::string& aText) {
    GParserOptions options(g_mime_parser_options_new());
    GMimeContentType* type = g_mime_content_type_parse(options.get(), aText.c_str());
    return GPtr<GMimeContentType>(type);
  }

  // Copies the parameters of aText except the ones GMime or we set ourselves.
  static void CopyParameters(GMimeObject* aObject, const std::string& aText) {
    // A parameter such as type= of multipart/related or format= of text/plain survives this way.
    auto type = ContentType(aText);
    GMimeParamList* params = g_mime_content_type_get_parameters(type.get());
    for (int i = 0; params && i < g_mime_param_list_length(params); ++i) {
      GMimeParam* param = g_mime_param_list_get_parameter_at(params, i);
      std::string_view n = g_mime_param_get_name(param);
      // GMime makes a new boundary, TextLeaf sets the charset that the bytes really have, and
      // SetFileName writes the name. A copy of the old values could contradict those.
      if (vostra::SameText(n, "boundary") || vostra::SameText(n, "charset") ||
          vostra::SameText(n, "name"))
        continue;
      g_mime_object_set_content_type_parameter(aObject, g_mime_param_get_name(param),
                                               g_mime_param_get_value(param));
    }
  }

  static GPtr<GMimeObject> Multipart(const std::string& aContentType) {
    auto type = ContentType(aContentType);
    std::string subtype = Str(g_mime_content_type_get_media_subtype(type.get()));
    // "multipart" without a subtype, or a type that is not multipart at all, becomes
    // multipart/mixed.
    if (subtype.empty() || !IsTopMediaType(aContentType, "multipart")) subtype = "mixed";
    GPtr<GMimeObject> object(GMIME_OBJECT(g_mime_multipart_new_with_subtype(subtype.c_str())));
    CopyParameters(object.get(), aContentType);
    return object;
  }

  static GPtr<GMimePart> NewPart(const std::string& aContentType) {
    auto type = ContentType(aContentType);
    std::string media = Str(g_mime_content_type_get_media_type(type.get()));
    std::string subtype = Str(g_mime_content_type_get_media_subtype(type.get()));
    // A type text that yields no full type/subtype pair is sent as plain bytes.
    if (media.empty() || subtype.empty()) {
      media = "application";
      subtype = "octet-stream";
    }
    GPtr<GMimePart> part(g_mime_part_new_with_type(media.c_str(), subtype.c_str()));
    CopyParameters(GMIME_OBJECT(part.get()), aContentType);
    return part;
  }

  static void SetContent(GMimePart* aPart, GPtr<GMimeStream> aStream) {
    // DEFAULT says that the stream holds the content undecoded by nobody and encoded by nobody;
    // the encoding set on the part is applied only when it is written. Another value here would
    // make GMime decode the bytes first.
    GPtr<GMimeDataWrapper> wrapper(
        g_mime_data_wrapper_new_with_stream(aStream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(aPart, wrapper.get());
  }

  // GMime copies the buffer, so the text behind aBytes may be destroyed once this returns.
  static GPtr<GMimeStream> MemoryStream(std::string_view aBytes) {
    return GPtr<GMimeStream>(g_mime_stream_mem_new_with_buffer(aBytes.data(), aBytes.size()));
  }

  // Makes a text part: line ends, then charset, then transfer encoding. Line ends are unified
  // while the text is still UTF-8, since in the target charset a line end need not be the single
  // bytes 0x0D and 0x0A.
  static GPtr<GMimeObject> TextLeaf(const std::string& aContentType, const std::string& aCharSet,
                                    const std::string& aTransfer, const std::string& aText) {
    GPtr<GMimePart> part = NewPart(aContentType);
    std::string text = NormaliseLineEnds(aText);
    std::string charset = vostra::Trim(aCharSet);
    // Stays unset in two cases, no charset named or EncodeText without a result; the block below
    // handles both.
    std::optional<std::string> bytes;
    if (!charset.empty()) bytes = internal::EncodeText(text, charset);
    if (!bytes) {
      // Nothing is lost when the named charset cannot hold the text: it goes as UTF-8.
      bool ascii = std::all_of(text.begin(), text.end(),
                               [](char c) { return static_cast<unsigned char>(c) < 0x80; });
      // Without a named charset "Hello" goes as us-ascii and "é" as utf-8. If a charset was named
      // but could not be used, it is utf-8 even for plain ASCII.
      charset = ascii && charset.empty() ? "us-ascii" : "utf-8";
      bytes = std::move(text);
    }
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(part.get()), "charset", charset.c_str());
    GMimeContentEncoding encoding = EncodingFromText(aTransfer);
    bool sevenBit = FitsSevenBit(*bytes);
    // The wished encoding is overruled only where it is missing or unknown, or where the bytes
    // would break it: 7bit with high bytes, NULs or overlong lines, and 8bit with a NUL. Base64
    // and quoted-printable can carry anything and stay as asked.
    if (encoding == GMIME_CONTENT_ENCODING_DEFAULT ||
        (encoding == GMIME_CONTENT_ENCODING_7BIT && !sevenBit) ||
        (encoding == GMIME_CONTENT_ENCODING_8BIT && bytes->find('\0') != std::string::npos)) {
      // For text that does not fit 7bit GMime weighs quoted-printable against base64. An ASCII
      // text with one line of 2000 characters comes here too, because of its length.
      encoding = sevenBit
                     ? GMIME_CONTENT_ENCODING_7BIT
                     : g_mime_utils_best_encoding(
                           reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size());
    }
    SetContent(part.get(), MemoryStream(*bytes));
    g_mime_part_set_content_encoding(part.get(), encoding);
    // release passes the one reference on to the pointer of the base type, with no extra ref or
    // unref.
    return GPtr<GMimeObject>(GMIME_OBJECT(part.release()));
  }

  GPtr<GMimeObject> Attachment(const TIdMessagePart& aPart) {
    // Kept in a variable because the choice of the encoding below needs the same type again, also
    // when it came from the file name.
    std::string contentType =
        aPart.ContentType.empty() ? ContentTypeOfFileName(aPart.FileName) : aPart.ContentType;
    GPtr<GMimePart> part = NewPart(contentType);
    if (aPart.Kind == TIdMessagePartKind::AttachmentFile) {
      std::u8string path = aPart.StoredPathName.u8string();
      std::string pathText(path.begin(), path.end());
      // The file is opened now but streamed only when the tree is written, so a large attachment
      // is not loaded into memory as a whole. A missing file is noticed here, before Write has put
      // out a single byte.
      GMimeStream* file = g_mime_stream_file_open(pathText.c_str(), "rb", nullptr);
      if (!file) {
        // Tells AddChildren to give up the whole mail, not just this part.
        FFailed = true;
        vostra::TError::SetError(
            FError, vostra::TError::Make(vostra::ecOtherError,
                                         fmt::sprintf(kTextMimeFileUnreadable, pathText)));
        return nullptr;
      }
      SetContent(part.get(), GPtr<GMimeStream>(file));
    } else {
      // An attachment without Data is written as an empty one.
      SetContent(part.get(), MemoryStream(aPart.Data ? std::string_view(*aPart.Data) : ""));
    }
    GMimeContentEncoding encoding = EncodingFromText(aPart.ContentTransfer);
    // An encoding named by the part is taken as it is. The content has to be set before this
    // point, since GMime reads it to find the best encoding.
    if (encoding == GMIME_CONTENT_ENCODING_DEFAULT) {
      // A mail inside a mail may not be encoded (RFC 2046), its readers
      // would not see it as one; everything else goes as base64.
      encoding =
          IsTopMediaType(contentType, "message")
              ? g_mime_part_get_best_content_encoding(part.get(), GMIME_ENCODING_CONSTRAINT_8BIT)
              : GMIME_CONTENT_ENCODING_BASE64;
    }
    g_mime_part_set_content_encoding(part.get(), encoding);
    return GPtr<GMimeObject>(GMIME_OBJECT(part.release()));
  }

  const TMyIdMessage& FMsg;
  vostra::PtrError FError;
  // Set when an attachment's file cannot be opened; tells that null result from the one for too
  // deep nesting.
  bool FFailed = false;
  // For each part, the indices of the parts directly inside it; empty for leaves.
  std::vector<std::vector<std::size_t>> FChildren;
  // Indices of the parts without a usable parent, in list order.
  std::vector<std::size_t> FTop;
};

// ---------------------------------------------------------------------------
// Reading.

GParserOptions BaseParserOptions() {
  // Loose modes accept the malformed headers that real mail is full of, and a mailbox without a
  // domain still counts as an address.
  GParserOptions options(g_mime_parser_options_new());
  g_mime_parser_options_set_rfc2047_compliance_mode(options.get(), GMIME_RFC_COMPLIANCE_LOOSE);
  g_mime_parser_options_set_parameter_compliance_mode(options.get(), GMIME_RFC_COMPLIANCE_LOOSE);
  g_mime_parser_options_set_address_compliance_mode(options.get(), GMIME_RFC_COMPLIANCE_LOOSE);
  g_mime_parser_options_set_allow_addresses_without_domain(options.get(), TRUE);
  // The list ends with a null pointer. GMime copies the names, so a local array is enough.
  const char* fallback[] = {"UTF-8", "GB18030", nullptr};
  g_mime_parser_options_set_fallback_charsets(options.get(), fallback);
  return options;
}

// A header's raw value unfolded, blanks trimmed.
std::string RawValue(GMimeHeader* aHeader) {
  // Only the line ends are removed. The blank that starts a continuation line stays and separates
  // the words: "a\r\n b" becomes "a b".
  std::string unfolded;
  for (const char* c = g_mime_header_get_raw_value(aHeader); c && *c; ++c)
    if (*c != '\r' && *c != '\n') unfolded += *c;
  return vostra::Trim(unfolded);
}

// Raw value of the first header of that name.
std::optional<std::string> RawHeader(GMimeObject* aObject, std::string_view aName) {
  // Nothing means that the header is absent, while a header that is present but blank gives an
  // empty string.
  GMimeHeaderList* headers = g_mime_object_get_header_list(aObject);
  int count = g_mime_header_list_get_count(headers);
  for (int i = 0; i < count; ++i) {
    GMimeHeader* header = g_mime_header_list_get_header_at(headers, i);
    if (vostra::SameText(Str(g_mime_header_get_name(header)), aName)) return RawValue(header);
  }
  return std::nullopt;
}

// Fills one message from raw text. Read has to set FOptions and FFallbacks through OptionsFor
// before anything is decoded, as the decoding helpers rely on them. Pointers to GMime objects used
// here are borrowed from the parsed message that Read holds.
class TMessageReader {
 public:
  explicit TMessageReader(TMyIdMessage& aMsg) : FMsg(aMsg) {}

  bool Read(std::string_view aRaw, bool aHeadersOnly) {
    EnsureGMimeInit();
    // Done before parsing, so after a failure the message is empty and holds nothing from an
    // earlier mail.
    FMsg.Clear();
    // These options serve only to find the structure. The better ones depend on the charset of a
    // text part, which is known only after this first parse.
    GParserOptions baseOptions = BaseParserOptions();
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(aRaw.data(), aRaw.size()));
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MESSAGE);
    GPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), baseOptions.get()));
    if (!message) {
      vostra::TLog::O(vostra::lolWorn, kLogMimeUnreadable);
      return false;
    }
    // Must come before the headers are read, because their decoding uses the fallbacks chosen
    // here.
    FOptions = OptionsFor(g_mime_message_get_mime_part(message.get()));
    ReadMessageHeaders(GMIME_OBJECT(message.get()));
    // The content headers are not stored in this case, so ContentType, CharSet and
    // ContentTransferEncoding stay empty.
    if (aHeadersOnly) return true;
    GMimeObject* top = g_mime_message_get_mime_part(message.get());
    // A mail without a body is still a mail that was read.
    if (!top) return true;
    if (GMIME_IS_MULTIPART(top)) {
      // The top container is not a part of its own: its type goes to the message and its children
      // get ParentPart -1.
      FMsg.ContentType = ContentTypeText(top, SendersContentType(top).get());
      ReadChildren(top);
    } else {
      TIdMessagePart part = ReadPart(top, -1);
      if (part.IsAttachment()) {
        // Copied, not moved, because the part itself is still added. Type, charset and encoding
        // are then found both on the message and on its only part.
        FMsg.ContentType = part.ContentType;
        FMsg.CharSet = part.CharSet;
        FMsg.ContentTransferEncoding = part.ContentTransfer;
        FMsg.AddPart(std::move(part));
      } else {
        // A plain text mail has no parts at all; the part was only a carrier for the message's own
        // fields.
        FMsg.ContentType = std::move(part.ContentType);
        FMsg.CharSet = std::move(part.CharSet);
        FMsg.ContentTransferEncoding = std::move(part.ContentTransfer);
        FMsg.Body = std::move(part.Body);
      }
    }
    return true;
  }

 private:
  // Bytes in a header without a usable label are tried as UTF-8, then as the
  // charset of the mail's first text part (or the mail's own), then GB18030.
  GParserOptions OptionsFor(GMimeObject* aTop) {
    // Looks for the first text part that names a charset, in document order. A text part without
    // one does not end the search.
    std::string first;
    if (aTop) {
      std::vector<GMimeObject*> stack{aTop};
      while (!stack.empty() && first.empty()) {
        GMimeObject* o = stack.back();
        stack.pop_back();
        if (GMIME_IS_MULTIPART(o)) {
          int n = g_mime_multipart_get_count(GMIME_MULTIPART(o));
          // Pushed from last to first, so the first child is popped first. The limit keeps the
          // stack bounded for a mail with a huge number of parts.
          for (int i = n - 1; i >= 0 && stack.size() < 4096; --i)
            stack.push_back(g_mime_multipart_get_part(GMIME_MULTIPART(o), i));
        } else if (GMIME_IS_PART(o) &&
                   g_mime_content_type_is_type(g_mime_object_get_content_type(o), "text", "*")) {
          first = Str(g_mime_object_get_content_type_parameter(o, "charset"));
        }
      }
      // No text part named a charset, so the one on the top object is tried.
      if (first.empty()) first = Str(g_mime_object_get_content_type_parameter(aTop, "charset"));
    }
    FFallbacks = {"UTF-8"};
    std::string mapped = internal::DecodingCharset(first);
    // UTF-8 and GB18030 are in the list anyway and us-ascii would add nothing. A mapped charset of
    // "big5" gives the order UTF-8, big5, GB18030.
    if (!mapped.empty() && !vostra::SameText(mapped, "UTF-8") &&
        !vostra::SameText(mapped, "GB18030") && !vostra::SameText(mapped, "us-ascii"))
      FFallbacks.push_back(mapped);
    FFallbacks.push_back("GB18030");
    GParserOptions options = BaseParserOptions();
    std::vector<const char*> names;
    // The pointers lead into the strings of FFallbacks, which must not change until GMime has
    // taken the list.
    for (const auto& f : FFallbacks) names.push_back(f.c_str());
    names.push_back(nullptr);
    g_mime_parser_options_set_fallback_charsets(options.get(), names.data());
    return options;
  }

  std::string DecodeUnstructured(const std::string& aRaw) {
    // The raw text is prepared first, since after decoding its encoded words and their charset
    // labels are gone. The UTF-8 repair comes last, so it covers whatever the decoding produced.
    std::string mapped = internal::PrepareRawHeader(aRaw);
    return internal::MakeValidUtf8(
        vostra::Trim(TakeString(g_mime_utils_header_decode_text(FOptions.get(), mapped.c_str()))));
  }

  TMailAddressList DecodeAddresses(const std::string& aRaw) {
    TMailAddressList result;
    std::string mapped = internal::PrepareRawHeader(aRaw);
    GPtr<InternetAddressList> list(internet_address_list_parse(FOptions.get(), mapped.c_str()));
    // A value that cannot be parsed as addresses gives an empty list, not an error.
    if (!list) return result;
    std::vector<InternetAddressList*> pending{list.get()};
    // Groups hold mailboxes; a group inside a group is not valid mail, so
    // one level is read.
    for (std::size_t k = 0; k < pending.size() && k < 2; ++k) {
      // Taken out before the inner loop, because push_back may move the vector's storage.
      InternetAddressList* l = pending[k];
      for (int i = 0; i < internet_address_list_length(l); ++i) {
        InternetAddress* a = internet_address_list_get_address(l, i);
        if (INTERNET_ADDRESS_IS_GROUP(a)) {
          pending.push_back(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(a)));
          continue;
        }
        if (!INTERNET_ADDRESS_IS_MAILBOX(a)) continue;
        result.push_back({Decode8bit(Str(internet_address_get_name(a))),
                          internal::MakeValidUtf8(Str(
                              internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a))))});
      }
    }
    return result;
  }

  // Repeated headers behave differently: address headers add up, so two To lines give one joined
  // list, while of Subject, Date and Message-ID the last one wins. Content headers are left to the
  // reading of the body, and everything else goes to ExtraHeaders in the order of the mail.
  void ReadMessageHeaders(GMimeObject* aMessage) {
    GMimeHeaderList* headers = g_mime_object_get_header_list(aMessage);
    int count = g_mime_header_list_get_count(headers);
    for (int i = 0; i < count; ++i) {
      GMimeHeader* header = g_mime_header_list_get_header_at(headers, i);
      std::string name = internal::MakeValidUtf8(Str(g_mime_header_get_name(header)));
      std::string raw = RawValue(header);
      if (vostra::SameText(name, "Subject"))
        FMsg.Subject = DecodeUnstructured(raw);
      else if (vostra::SameText(name, "From"))
        Append(FMsg.From, DecodeAddresses(raw));
      else if (vostra::SameText(name, "To"))
        Append(FMsg.To, DecodeAddresses(raw));
      else if (vostra::SameText(name, "Cc"))
        Append(FMsg.Cc, DecodeAddresses(raw));
      else if (vostra::SameText(name, "Bcc"))
        Append(FMsg.Bcc, DecodeAddresses(raw));
      else if (vostra::SameText(name, "Reply-To"))
        Append(FMsg.ReplyTo, DecodeAddresses(raw));
      else if (vostra::SameText(name, "Date"))
        FMsg.Date = ParseDate(raw);
      else if (vostra::SameText(name, "Message-ID"))
        FMsg.MsgId = internal::MakeValidUtf8(raw);
      else if (!IsContentHeader(name))
        FMsg.ExtraHeaders.Add(name, DecodeUnstructured(raw));
    }
  }

  static void Append(TMailAddressList& aTo, TMailAddressList aFrom) {
    for (auto& a : aFrom) aTo.push_back(std::move(a));
  }

  // The Content-Type header as its sender meant it (charset labels mapped,
  // 8-bit bytes by fallback); nil without a readable one.
  GPtr<GMimeContentType> SendersContentType(GMimeObject* aObject) {
    auto raw = RawHeader(aObject, "Content-Type");
    if (!raw) return nullptr;
    // Parsed again from the raw header, because GMime's own object was made with the first
    // options, before the fallback charsets were known.
    std::string mapped = internal::PrepareRawHeader(*raw);
    return GPtr<GMimeContentType>(g_mime_content_type_parse(FOptions.get(), mapped.c_str()));
  }

  // The media type with the parameters the model keeps in ContentType;
  // aSenders: SendersContentType of the object.
  std::string ContentTypeText(GMimeObject* aObject, GMimeContentType* aSenders) {
    // Without a header of the sender's the type that GMime assumed is used.
    GMimeContentType* type = aSenders ? aSenders : g_mime_object_get_content_type(aObject);
    std::string text = vostra::LowerCase(TakeString(g_mime_content_type_get_mime_type(type)));
    GMimeParamList* params = g_mime_content_type_get_parameters(type);
    for (int i = 0; params && i < g_mime_param_list_length(params); ++i) {
      GMimeParam* param = g_mime_param_list_get_parameter_at(params, i);
      std::string name = Str(g_mime_param_get_name(param));
      // The model keeps charset and name in fields of their own, and a boundary means nothing once
      // the mail is taken apart.
      if (vostra::SameText(name, "boundary") || vostra::SameText(name, "charset") ||
          vostra::SameText(name, "name"))
        continue;
      // Quoting keeps a value with a blank or a semicolon in one piece when CopyParameters parses
      // this text again on writing.
      text += "; " + name + "=" +
              TakeString(g_mime_utils_quote_string(
                  Decode8bit(Str(g_mime_param_get_value(param))).c_str()));
    }
    return internal::MakeValidUtf8(text);
  }

  // A parameter of the Content-Disposition header as the mail's sender meant
  // it (charset labels mapped, 8-bit bytes by fallback).
  std::string DispositionParam(GMimeObject* aObject, const char* aParam) {
    auto raw = RawHeader(aObject, "Content-Disposition");
    if (!raw) return {};
    std::string mapped = internal::PrepareRawHeader(*raw);
    GPtr<GMimeContentDisposition> disposition(
        g_mime_content_disposition_parse(FOptions.get(), mapped.c_str()));
    if (!disposition) return {};
    return vostra::Trim(
        Decode8bit(Str(g_mime_content_disposition_get_parameter(disposition.get(), aParam))));
  }

  // The same of aSenders (SendersContentType), which may be nil.
  std::string TypeParam(GMimeContentType* aSenders, const char* aParam) {
    if (!aSenders) return {};
    return vostra::Trim(Decode8bit(Str(g_mime_content_type_get_parameter(aSenders, aParam))));
  }

  // GMime leaves 8-bit bytes in parameter values as they came.
  std::string Decode8bit(const std::string& aText) {
    // Covers plain ASCII and values that are already UTF-8; only other bytes go through the
    // fallback charsets.
    if (vostra::IsValidUtf8(aText)) return aText;
    return internal::MakeValidUtf8(
        TakeString(g_mime_utils_decode_8bit(FOptions.get(), aText.data(), aText.size())));
  }

  static std::string DecodedContent(GMimeObject* aObject) {
    GPtr<GMimeStream> memory(g_mime_stream_mem_new());
    // An embedded mail was parsed into objects and has no content bytes left, so it is written out
    // anew with CR LF line ends. The result need not match the received bytes exactly.
    if (GMIME_IS_MESSAGE_PART(aObject)) {
      GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(aObject));
      if (inner) {
        GFormatOptions format(g_mime_format_options_new());
        g_mime_format_options_set_newline_format(format.get(), GMIME_NEWLINE_FORMAT_DOS);
        g_mime_object_write_to_stream(GMIME_OBJECT(inner), format.get(), memory.get());
      }
    } else if (GMIME_IS_PART(aObject)) {
      // Writing the wrapper undoes base64 or quoted-printable, so the memory stream receives the
      // real content.
      if (GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(aObject)))
        g_mime_data_wrapper_write_to_stream(content, memory.get());
    }
    // The array belongs to the memory stream, so its bytes are copied out before that stream goes.
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
    return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
  }

  // Reads one GMime object into a part without its children; ReadChildren adds those. FileName has
  // to be known before the content is looked at, as it helps to decide between body text and
  // attachment.
  TIdMessagePart ReadPart(GMimeObject* aObject, int aParent) {
    TIdMessagePart part;
    part.ParentPart = aParent;
    const GPtr<GMimeContentType> senders = SendersContentType(aObject);
    part.ContentType = ContentTypeText(aObject, senders.get());
    part.CharSet =
        internal::MakeValidUtf8(Str(g_mime_object_get_content_type_parameter(aObject, "charset")));
    if (GMIME_IS_PART(aObject)) {
      GMimeContentEncoding encoding = g_mime_part_get_content_encoding(GMIME_PART(aObject));
      // An absent or unknown encoding leaves the field empty, which makes the writer choose one.
      if (encoding != GMIME_CONTENT_ENCODING_DEFAULT)
        part.ContentTransfer = Str(g_mime_content_encoding_to_string(encoding));
    }
    if (GMimeContentDisposition* d = g_mime_object_get_content_disposition(aObject))
      part.ContentDisposition =
          vostra::LowerCase(Str(g_mime_content_disposition_get_disposition(d)));
    if (auto id = RawHeader(aObject, "Content-ID")) part.ContentID = internal::MakeValidUtf8(*id);
    part.FileName = DispositionParam(aObject, "filename");
    // Older mail programs give the name only in Content-Type, so name= is the second choice.
    if (part.FileName.empty()) part.FileName = TypeParam(senders.get(), "name");
    GMimeHeaderList* headers = g_mime_object_get_header_list(aObject);
    int count = g_mime_header_list_get_count(headers);
    for (int i = 0; i < count; ++i) {
      GMimeHeader* header = g_mime_header_list_get_header_at(headers, i);
      std::string name = internal::MakeValidUtf8(Str(g_mime_header_get_name(header)));
      if (!IsContentHeader(name)) part.ExtraHeaders.Add(name, DecodeUnstructured(RawValue(header)));
    }
    // A container has no content of its own.
    if (GMIME_IS_MULTIPART(aObject)) return part;
    std::string content = DecodedContent(aObject);
    // Text becomes Body only if it has no file name and is not marked as an attachment. An unnamed
    // text/html part is decoded to UTF-8, while text/csv with name=a.csv keeps its original bytes,
    // so a file is stored just as it was sent.
    bool text = IsTopMediaType(part.ContentType, "text") || part.ContentType.empty();
    if (text && part.FileName.empty() && !vostra::SameText(part.ContentDisposition, "attachment")) {
      part.Body = internal::DecodeText(content, part.CharSet, FFallbacks);
    } else {
      part.Kind = TIdMessagePartKind::AttachmentMemory;
      // Moved, not copied, into shared constant data; copies of the part then share the same
      // bytes.
      part.Data = std::make_shared<const std::string>(std::move(content));
    }
    return part;
  }

  // The parts below the top multipart, depth first, each after its container.
  void ReadChildren(GMimeObject* aTop) {
    struct TPending {
      // Borrowed from the parsed message, which Read keeps until the walk is over.
      GMimeObject* Object;
      int Parent;
      int Depth;
    };
    // An explicit stack instead of recursion. For a mixed mail with an alternative (text, html)
    // and a pdf the list becomes 0 alternative with parent -1, 1 text and 2 html with parent 0, 3
    // pdf with parent -1.
    std::vector<TPending> stack;
    auto pushChildren = [&](GMimeObject* aMultipart, int aParent, int aDepth) {
      // The container itself is already in the list; only what lies inside it is left out. The
      // flag limits the warning to one per mail.
      if (aDepth > kMaxMimeDepth) {
        if (!FTooDeepLogged) vostra::TLog::O(vostra::lolWorn, kLogMimeTooDeep);
        FTooDeepLogged = true;
        return;
      }
      int n = g_mime_multipart_get_count(GMIME_MULTIPART(aMultipart));
      for (int i = n - 1; i >= 0; --i)
        stack.push_back(
            {g_mime_multipart_get_part(GMIME_MULTIPART(aMultipart), i), aParent, aDepth});
    };
    pushChildren(aTop, -1, 1);
    while (!stack.empty()) {
      TPending next = stack.back();
      stack.pop_back();
      // The part is added first, because its children need the index it gets here as their parent.
      int index = FMsg.AddPart(ReadPart(next.Object, next.Parent));
      if (GMIME_IS_MULTIPART(next.Object)) pushChildren(next.Object, index, next.Depth + 1);
    }
  }

  TMyIdMessage& FMsg;
  // Null until Read has called OptionsFor.
  GParserOptions FOptions;
  // The same charsets that FOptions got, kept for decoding the body texts.
  std::vector<std::string> FFallbacks;
  bool FTooDeepLogged = false;
};

}  // namespace

// ---------------------------------------------------------------------------

std::string TIdMessagePart::MediaType() const { return MediaTypeOf(ContentType); }

// The Kind counts too: an attachment whose type says multipart is a block of bytes and cannot have
// children.
bool TIdMessagePart::IsMultipart() const {
  return Kind == TIdMessagePartKind::Text && IsTopMediaType(ContentType, "multipart");
}

// Size of the content as stored, before any transfer encoding, so a base64 attachment takes about
// a third more in the mail. A file is measured anew on each call.
std::int64_t TIdMessagePart::ContentSize() const {
  switch (Kind) {
    case TIdMessagePartKind::Text: return static_cast<std::int64_t>(Body.size());
    case TIdMessagePartKind::AttachmentMemory:
      return Data ? static_cast<std::int64_t>(Data->size()) : 0;
    case TIdMessagePartKind::AttachmentFile: {
      std::error_code ec;
      // The overload with an error code does not throw; a file that is missing or cannot be read
      // counts as 0.
      auto size = std::filesystem::file_size(StoredPathName, ec);
      return ec ? 0 : static_cast<std::int64_t>(size);
    }
  }
  // Reached only if Kind holds a value outside the enumeration.
  return 0;
}

void TMyIdMessage::Clear() {
  ClearHeader();
  ClearBody();
}

void TMyIdMessage::ClearHeader() {
  Subject.clear();
  From.clear();
  To.clear();
  Cc.clear();
  Bcc.clear();
  ReplyTo.clear();
  Date.reset();
  MsgId.clear();
  ExtraHeaders.Clear();
}

// Type, charset and encoding go as well, since they describe the body and would be wrong for the
// next one.
void TMyIdMessage::ClearBody() {
  ContentType.clear();
  CharSet.clear();
  ContentTransferEncoding.clear();
  Body.clear();
  MessageParts.clear();
}

// The returned index is what children put into their ParentPart. Removing or reordering entries
// later would break these links.
int TMyIdMessage::AddPart(TIdMessagePart aPart) {
  MessageParts.push_back(std::move(aPart));
  return static_cast<int>(MessageParts.size()) - 1;
}

std::string TMyIdMessage::MediaType() const { return MediaTypeOf(ContentType); }

bool TMyIdMessage::Write(std::ostream& aStream, vostra::PtrError aError) const {
  EnsureGMimeInit();
  TBodyWriter writer(*this, aError);
  // Built before the first output, so an attachment that cannot be read leaves the stream
  // untouched, with the error already set.
  GPtr<GMimeObject> body = writer.Build();
  if (!body) return false;
  // A message without a date is sent with the present time, which is not stored in the message;
  // writing it again later gives another Date.
  aStream << MessageHeaderBlock(*this, DateText(Date ? *Date : vostra::TDateTime::Now()));
  GFormatOptions format(g_mime_format_options_new());
  g_mime_format_options_set_newline_format(format.get(), GMIME_NEWLINE_FORMAT_DOS);
  GPtr<GMimeStream> out = NewOstreamStream(aStream);
  // The test of aStream also catches a failure while the header block was written, which is not
  // checked above.
  if (g_mime_object_write_to_stream(body.get(), format.get(), out.get()) < 0 ||
      g_mime_stream_flush(out.get()) < 0 || !aStream) {
    vostra::TError::SetError(aError,
                             vostra::TError::Make(vostra::ecOtherError, kTextMimeWriteFailed));
    return false;
  }
  return true;
}

// Unlike Write it adds no date when none is set, and it reports no error; the caller has to look
// at the stream.
void TMyIdMessage::WriteHeaders(std::ostream& aStream) const {
  EnsureGMimeInit();
  aStream << MessageHeaderBlock(*this, Date ? DateText(*Date) : std::string());
}

// Each call gets a new reader, so no charset or flag carries over from one mail to the next.
bool TMyIdMessage::Parse(std::string_view aRaw) { return TMessageReader(*this).Read(aRaw, false); }

bool TMyIdMessage::ParseHeaders(std::string_view aRaw) {
  // A copy, because the view cannot be extended.
  std::string block(aRaw);
  // GMime takes a block that does not end in an empty line for a body.
  block += "\r\n\r\n";
  return TMessageReader(*this).Read(block, true);
}

namespace {

// Returns a view into aText. The casts matter: where char is signed, UTF-8 bytes are negative and
// would be cut off as if they were blanks.
std::string_view TrimmedView(std::string_view aText) {
  while (!aText.empty() && static_cast<unsigned char>(aText.front()) <= 32) aText.remove_prefix(1);
  while (!aText.empty() && static_cast<unsigned char>(aText.back()) <= 32) aText.remove_suffix(1);
  return aText;
}

}  // namespace

// "x1" becomes "<x1>". A text that already starts with "<" is only trimmed, and a blank one gives
// an empty result, so that no Message-ID line is written.
std::string MessageIdField(std::string_view aId) {
  const std::string_view id = TrimmedView(aId);
  if (id.empty() || id.front() == '<') return std::string(id);
  return "<" + std::string(id) + ">";
}

// " <x1> " and "x1" both give "x1". The result points into aId and is valid only as long as that
// text.
std::string_view BareMessageId(std::string_view aId) {
  std::string_view id = TrimmedView(aId);
  // Both brackets have to be there; a single one is left as part of the id. "<>" gives an empty
  // view.
  if (id.size() >= 2 && id.front() == '<' && id.back() == '>')
    id = TrimmedView(id.substr(1, id.size() - 2));
  return id;
}

// Compares byte for byte, so case matters. Two blank ids count as the same, as do a blank one and
// "<>".
bool SameMessageId(std::string_view aLeft, std::string_view aRight) {
  return BareMessageId(aLeft) == BareMessageId(aRight);
}

}  // namespace inquiry
