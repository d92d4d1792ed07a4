/*
 * Reads a raw mail with GMime directly, so that tests can check written mails independently of the
 * program's own parser. Both entry points go through ParseRaw and own the message it returns; the
 * objects reached inside it are borrowed and stay valid only until that message is released.
 */
#include "tests/mail/mime/MimeTree.h"

#include <gmime/gmime.h>

#include <initializer_list>

#include "inquiry/mime/GMimeInit.h"

namespace orvane::test {

namespace {

// GMime returns null for missing values; as an empty string they are skipped by add.
std::string Str(const char* aText) { return aText ? aText : ""; }

// Calls itself for each child of a multipart. An attached mail is no multipart, so it is shown as
// a leaf and not opened.
void Describe(GMimeObject* aObject, std::string& aOut) {
  GMimeContentType* type = g_mime_object_get_content_type(aObject);
  // This string is allocated for the caller, unlike the other values read here.
  char* mime = g_mime_content_type_get_mime_type(type);
  aOut += mime;
  g_free(mime);
  if (GMIME_IS_MULTIPART(aObject)) {
    std::string params;
    for (const char* name : {"type", "report-type"})
      if (const char* v = g_mime_content_type_get_parameter(type, name))
        params += (params.empty() ? "" : ",") + std::string(name) + "=" + v;
    if (!params.empty()) aOut += "(" + params + ")";
    aOut += "{";
    int n = g_mime_multipart_get_count(GMIME_MULTIPART(aObject));
    for (int i = 0; i < n; ++i) {
      if (i) aOut += ", ";
      Describe(g_mime_multipart_get_part(GMIME_MULTIPART(aObject), i), aOut);
    }
    aOut += "}";
    return;
  }
  std::string attrs;
  // The order of the add calls below is the order in the expected strings; a missing value leaves
  // no empty place.
  auto add = [&](const std::string& aValue) {
    if (aValue.empty()) return;
    attrs += (attrs.empty() ? "" : ",") + aValue;
  };
  add(Str(g_mime_content_type_get_parameter(type, "charset")));
  if (GMIME_IS_PART(aObject))
    add(Str(
        g_mime_content_encoding_to_string(g_mime_part_get_content_encoding(GMIME_PART(aObject)))));
  add(Str(g_mime_object_get_disposition(aObject)));
  add(Str(g_mime_object_get_header(aObject, "Content-ID")));
  if (GMIME_IS_PART(aObject)) add(Str(g_mime_part_get_filename(GMIME_PART(aObject))));
  if (const char* nt = g_mime_object_get_header(aObject, "X-Quellin-NeedTranslate"))
    add(std::string("nt=") + nt);
  aOut += "[" + attrs + "]";
}

// Returns null if no message can be built; otherwise the caller must unref it. GMime must be
// started before the first call.
GMimeMessage* ParseRaw(std::string_view aRaw) {
  inquiry::EnsureGMimeInit();
  GMimeStream* stream = g_mime_stream_mem_new_with_buffer(aRaw.data(), aRaw.size());
  GMimeParser* parser = g_mime_parser_new_with_stream(stream);
  GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
  g_object_unref(parser);
  g_object_unref(stream);
  return message;
}

}  // namespace

std::string DescribeMime(std::string_view aRaw) {
  GMimeMessage* message = ParseRaw(aRaw);
  if (!message) return "<unreadable>";
  std::string out;
  Describe(g_mime_message_get_mime_part(message), out);
  g_object_unref(message);
  return out;
}

// {1, 1} means the second child of the second child of the top. A step that leads past the last
// child or below a leaf gives an empty string.
std::string LeafContent(std::string_view aRaw, std::initializer_list<int> aPath) {
  GMimeMessage* message = ParseRaw(aRaw);
  if (!message) return {};
  GMimeObject* object = g_mime_message_get_mime_part(message);
  for (int index : aPath) {
    if (!GMIME_IS_MULTIPART(object) || index >= g_mime_multipart_get_count(GMIME_MULTIPART(object)))
      return g_object_unref(message), std::string();
    object = g_mime_multipart_get_part(GMIME_MULTIPART(object), index);
  }
  std::string out;
  if (GMIME_IS_PART(object)) {
    if (GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(object))) {
      GMimeStream* memory = g_mime_stream_mem_new();
      // Writing the wrapper to a stream undoes the transfer encoding.
      g_mime_data_wrapper_write_to_stream(content, memory);
      GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory));
      out.assign(reinterpret_cast<const char*>(bytes->data), bytes->len);
      // The byte array belongs to the stream, so it is copied out first.
      g_object_unref(memory);
    }
  }
  g_object_unref(message);
  return out;
}

}  // namespace orvane::test
