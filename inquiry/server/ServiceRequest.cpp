/*
 * Posts text fields as a multipart form and sorts the outcome into JSON, not JSON or failed. Post
 * registers its local HTTP client with the optional TServiceCancel while the request runs, so
 * another thread can stop it. The cancel state is final: once set, later posts under the same
 * handle do not start.
 */
#include "inquiry/server/ServiceRequest.h"

#include "framework/server/HttpClient.h"
#include "framework/server/JsonObj.h"
#include "framework/server/ServerAccess.h"

namespace inquiry {

void TServiceCancel::Cancel() {
  std::lock_guard lock(FLock);
  FCancelled = true;
  // Called with the lock held, so Detach has to wait and Post cannot destroy the client in the
  // middle of this call.
  if (FClient != nullptr) FClient->Cancel();
}

bool TServiceCancel::IsCancelled() const {
  std::lock_guard lock(FLock);
  return FCancelled;
}

bool TServiceCancel::Attach(vostra::THttpClient* aClient) {
  std::lock_guard lock(FLock);
  // Test and registration share one lock. A cancel thus comes either before, and the post does not
  // start, or after, and finds the client.
  if (FCancelled) return false;
  FClient = aClient;
  return true;
}

void TServiceCancel::Detach() {
  std::lock_guard lock(FLock);
  FClient = nullptr;
}

bool TServiceReply::Result() const {
  return IsJson() && vostra::TJsonObj::OptBoolean(Json, "result");
}

std::string TServiceReply::Member(std::string_view aKey) const {
  return IsJson() ? vostra::TJsonObj::OptString(Json, aKey) : std::string();
}

TServiceRequest& TServiceRequest::Add(std::string aName, std::string aValue) {
  FFields.emplace_back(std::move(aName), std::move(aValue));
  return *this;
}

TServiceReply TServiceRequest::Post(TServiceCancel* aCancel) const {
  std::vector<vostra::THttpFormPart> parts;
  parts.reserve(FFields.size());
  for (const auto& [name, value] : FFields) {
    vostra::THttpFormPart part;
    // Copied, not moved: Post is const, and the request keeps its fields.
    part.Name = name;
    part.Data = value;
    parts.push_back(std::move(part));
  }
  vostra::THttpClient client;
  client.SetConnectTimeOut(kConnectTimeOut);
  client.SetReadTimeOut(kReadTimeOut);
  client.SetMaxBodySize(vostra::TServerAccess::MaxReplySize);

  TServiceReply reply;
  // The reply starts as Failed, so this and the later failure exits just fill in the error.
  if (aCancel != nullptr && !aCancel->Attach(&client)) {
    reply.Error = vostra::HttpOutcomeName(vostra::THttpOutcome::Cancelled);
    return reply;
  }
  vostra::THttpResponse response = client.PostMultipart(FUrl, std::move(parts));
  // The client is a local of this method, so the handle must drop its pointer before the method
  // returns.
  if (aCancel != nullptr) aCancel->Detach();

  // Tested before IsCompleted, so that an oversized reply counts as NotJson and not as a failed
  // request. Its text stays empty.
  if (response.BodyTooLarge) {
    reply.Kind = TServiceReply::TKind::NotJson;
    return reply;
  }
  if (!response.IsCompleted()) {
    reply.Error = response.ErrorMessage.empty() ? vostra::HttpOutcomeName(response.Outcome)
                                                : response.ErrorMessage;
    return reply;
  }
  if (response.Status >= 400) {
    reply.Error = "HTTP/1.1 " + std::to_string(response.Status) + " " + response.StatusText;
    return reply;
  }
  // Stored before parsing, so a reply that is not JSON can still be logged.
  reply.Text = std::move(response.Body);
  auto json = vostra::TServerAccess::JsonReplyOf(reply.Text);
  if (!json) {
    reply.Kind = TServiceReply::TKind::NotJson;
    return reply;
  }
  reply.Kind = TServiceReply::TKind::Json;
  reply.Json = std::move(json->Obj());
  return reply;
}

}  // namespace inquiry
