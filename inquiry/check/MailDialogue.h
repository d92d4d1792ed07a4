#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "inquiry/check/MailTls.h"

namespace inquiry {

// The steps of a POP3 or SMTP session, as far as the account check tells them
// apart. Connect runs from the first packet to the login (greeting and
// capabilities); Tls is an STLS/STARTTLS exchange and its handshake.
enum class TMailCheckStage { Connect, Tls, User, Password, Receive, Send };

const char* MailCheckStageName(TMailCheckStage aStage);

// Follows the lines of one POP3 or SMTP session as the client library sends
// and receives them, and knows from the commands which stage the session is
// in. It keeps a transcript for the log in which every credential the client
// sent (user names, passwords, SASL responses) is masked, and the server's
// lines of the current stage. Everything it keeps is bounded, whatever the
// peer sends.
class TMailDialogue {
 public:
  static constexpr std::size_t kMaxLineBytes = 1024;  // longer lines are cut
  static constexpr std::size_t kMaxStageLines = 64;   // the first ones of a stage are kept
  static constexpr std::size_t kMaxTranscriptLines = 256;
  static constexpr const char* kMask = "******";

  explicit TMailDialogue(TMailProtocol aProtocol);

  // Bytes the client sent (commands) or received (replies); lines may come in pieces.
  void ClientSent(std::string_view aData);
  void ServerSent(std::string_view aData);

  // Puts the session into the stage of a failure that no command shows: a
  // check before anything was sent, a handshake that failed.
  void MarkFailedIn(TMailCheckStage aStage);

  TMailCheckStage Stage() const { return FStage; }
  // Every stage entered, in order, the first (Connect) included.
  const std::vector<TMailCheckStage>& EnteredStages() const { return FEntered; }
  // The server's lines since the current stage began.
  const std::vector<std::string>& StageLines() const { return FStageLines; }
  // "C: ..." and "S: ..." lines, credentials masked.
  const std::vector<std::string>& Transcript() const { return FTranscript; }
  std::size_t DroppedTranscriptLines() const { return FDroppedTranscript; }

 private:
  struct TLineBuffer {
    std::string Line;
    bool Cut = false;
  };
  template <class F>
  static void Split(TLineBuffer& aBuffer, std::string_view aData, F&& aOnLine);
  void OnClientLine(std::string_view aLine);
  void OnServerLine(std::string_view aLine);
  void Enter(TMailCheckStage aStage);
  void Record(std::string aLine);

  TMailProtocol FProtocol;
  TMailCheckStage FStage = TMailCheckStage::Connect;
  std::vector<TMailCheckStage> FEntered{TMailCheckStage::Connect};
  std::vector<std::string> FStageLines;
  std::vector<std::string> FTranscript;
  std::size_t FDroppedTranscript = 0;
  TLineBuffer FClientBuffer, FServerBuffer;
  bool FInSasl = false;           // an AUTH exchange runs
  bool FSaslResponseDue = false;  // the server asked for the next SASL response
};

}  // namespace inquiry
