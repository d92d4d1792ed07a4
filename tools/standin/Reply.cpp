/*
 * Turns what a route has to say into a finished answer with status, content type and body. JSON
 * answers pass through one serializer, and the success and refusal forms only add their leading
 * members first. KeepChanges carries the second half of the result: whether the route's changes to
 * the model stand.
 */
#include "tools/standin/Reply.h"

#include "tools/standin/StandinTexts.h"

namespace standin {

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";

// Members of aMembers win over those of aHead with the same name, so a caller can even replace
// "result".
TJSONValue WithMembers(TJSONValue aHead, TJSONValue&& aMembers) {
  for (auto it = aMembers.begin(); it != aMembers.end(); ++it) aHead[it.key()] = std::move(*it);
  return aHead;
}

}  // namespace

TReply TReply::Ok(TJSONValue aMembers) {
  return Json(WithMembers({{"result", true}}, std::move(aMembers)));
}

TReply TReply::Refuse(std::string_view aCode, TJSONValue aMembers) {
  TReply reply =
      Json(WithMembers({{"result", false}, {"errCode", std::string(aCode)}}, std::move(aMembers)));
  // A refusal still goes out with status 200, so this flag, not the status, marks the changes as
  // not to be kept.
  reply.KeepChanges = false;
  return reply;
}

TReply TReply::Json(const TJSONValue& aValue, int aStatus) {
  TReply reply;
  reply.Status = aStatus;
  reply.ContentType = kJsonType;
  // Texts from clients may hold anything; invalid UTF-8 goes out replaced.
  reply.Body = aValue.dump(-1, ' ', false, TJSONValue::error_handler_t::replace);
  return reply;
}

TReply TReply::Html(std::string aBody, int aStatus) {
  TReply reply;
  reply.Status = aStatus;
  reply.ContentType = "text/html; charset=utf-8";
  reply.Body = std::move(aBody);
  return reply;
}

TReply TReply::Text(int aStatus, std::string aBody) {
  TReply reply;
  reply.Status = aStatus;
  reply.ContentType = "text/plain; charset=utf-8";
  reply.Body = std::move(aBody);
  // 404 takes changes back and 302 keeps them; Json and Html leave the flag true whatever their
  // status.
  reply.KeepChanges = aStatus < 400;
  return reply;
}

TReply TReply::Bytes(std::string aBody, std::string aContentType) {
  TReply reply;
  reply.ContentType = std::move(aContentType);
  reply.Body = std::move(aBody);
  return reply;
}

TReply TReply::NotFound() { return Text(404, std::string(kNotFoundText)); }

}  // namespace standin
