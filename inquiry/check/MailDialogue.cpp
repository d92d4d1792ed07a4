/*
 * Cuts the traffic of both directions into lines and derives the session's stage from the client's
 * commands. ClientSent and ServerSent share Split, which hands each finished line to OnClientLine
 * or OnServerLine. A command may move the stage through Enter, and the replies after it are
 * collected for that stage, while Record keeps the transcript. The SASL flags are set by one
 * direction and read by the other, so data must be fed in the order it crossed the connection, or
 * masking goes wrong.
 */
#include "inquiry/check/MailDialogue.h"

#include <array>
#include <optional>

#include "framework/core/Text.h"

namespace inquiry {

namespace {

struct TCommandStage {
  const char* Command;
  std::optional<TMailCheckStage> Stage;  // none: the stage stays
  bool Secret;                           // the arguments are credentials
};

// Commands the check's client library sends, and the stage each one opens.
constexpr std::array kPop3Commands{
    TCommandStage{"CAPA", std::nullopt, false},
    TCommandStage{"STLS", TMailCheckStage::Tls, false},
    TCommandStage{"USER", TMailCheckStage::User, true},
    TCommandStage{"PASS", TMailCheckStage::Password, true},
    TCommandStage{"APOP", TMailCheckStage::Password, true},
    TCommandStage{"AUTH", TMailCheckStage::Password, true},
    TCommandStage{"STAT", TMailCheckStage::Receive, false},
    TCommandStage{"LIST", TMailCheckStage::Receive, false},
    TCommandStage{"QUIT", std::nullopt, false},
};
// No row opens the User stage, because AUTH covers name and password together; SMTP commands lead
// straight to Password.
constexpr std::array kSmtpCommands{
    TCommandStage{"EHLO", std::nullopt, false},
    TCommandStage{"HELO", std::nullopt, false},
    TCommandStage{"STARTTLS", TMailCheckStage::Tls, false},
    TCommandStage{"AUTH", TMailCheckStage::Password, true},
    TCommandStage{"MAIL", TMailCheckStage::Send, false},
    TCommandStage{"RCPT", TMailCheckStage::Send, false},
    TCommandStage{"DATA", TMailCheckStage::Send, false},
    TCommandStage{"RSET", std::nullopt, false},
    TCommandStage{"QUIT", std::nullopt, false},
};

// A line without a space is returned whole. The result is a view into aLine and lives no longer
// than its text.
std::string_view FirstWord(std::string_view aLine) {
  std::size_t end = aLine.find(' ');
  return end == std::string_view::npos ? aLine : aLine.substr(0, end);
}

const TCommandStage* FindCommand(TMailProtocol aProtocol, std::string_view aWord) {
  auto find = [&](const auto& aTable) -> const TCommandStage* {
    for (const TCommandStage& c : aTable)
      if (vostra::SameText(c.Command, aWord)) return &c;
    return nullptr;
  };
  return aProtocol == TMailProtocol::Pop3 ? find(kPop3Commands) : find(kSmtpCommands);
}

// "AUTH PLAIN <initial response>" keeps its mechanism; any other secret
// command keeps only its name.
std::string MaskedCommand(std::string_view aLine, std::string_view aWord) {
  // The mask has a fixed length, so it doesn't show how long the secret was. "USER bob" becomes
  // "USER ******".
  std::string masked(aWord);
  std::string_view rest = aLine.substr(aWord.size());
  if (vostra::SameText(aWord, "AUTH")) {
    std::string_view args = rest;
    while (!args.empty() && args.front() == ' ') args.remove_prefix(1);
    std::string_view mechanism = FirstWord(args);
    if (!mechanism.empty()) masked += " " + std::string(mechanism);
    // For "AUTH PLAIN abc" args has 9 characters and the mechanism 5, so a mask follows; a bare
    // "AUTH PLAIN" gets none.
    if (args.size() > mechanism.size()) masked += std::string(" ") + TMailDialogue::kMask;
    return masked;
  }
  if (!rest.empty()) masked += std::string(" ") + TMailDialogue::kMask;
  return masked;
}

// A reply that asks for the next SASL response: "+" (POP3) or "334" (SMTP).
bool IsSaslChallenge(TMailProtocol aProtocol, std::string_view aLine) {
  // The space matters: "+OK" also starts with a plus but is a final reply, not a challenge.
  if (aProtocol == TMailProtocol::Pop3) return aLine == "+" || aLine.substr(0, 2) == "+ ";
  return aLine.substr(0, 3) == "334";
}

// An SMTP reply line with a hyphen after the code goes on in the next line.
bool IsContinuedReply(TMailProtocol aProtocol, std::string_view aLine) {
  // "250-SIZE" goes on, "250 OK" ends the reply. The size test keeps the index inside short lines.
  return aProtocol == TMailProtocol::Smtp && aLine.size() > 3 && aLine[3] == '-';
}

}  // namespace

const char* MailCheckStageName(TMailCheckStage aStage) {
  switch (aStage) {
    case TMailCheckStage::Connect: return "connect";
    case TMailCheckStage::Tls: return "TLS";
    case TMailCheckStage::User: return "user";
    case TMailCheckStage::Password: return "password";
    case TMailCheckStage::Receive: return "receive";
    case TMailCheckStage::Send: return "send";
  }
  return "?";
}

TMailDialogue::TMailDialogue(TMailProtocol aProtocol) : FProtocol(aProtocol) {}

template <class F>
void TMailDialogue::Split(TLineBuffer& aBuffer, std::string_view aData, F&& aOnLine) {
  while (!aData.empty()) {
    std::size_t lf = aData.find('\n');
    std::string_view piece = aData.substr(0, lf);
    if (!aBuffer.Cut) {
      // Line never grows beyond kMaxLineBytes, so this can't wrap. With 1000 bytes held, a piece
      // of 50 adds 24 and sets Cut; the rest is skipped up to the next line feed.
      std::size_t room = kMaxLineBytes - aBuffer.Line.size();
      aBuffer.Line.append(piece.substr(0, room));
      if (piece.size() > room) aBuffer.Cut = true;
    }
    // An unfinished line stays in the buffer until a later call brings its line feed.
    if (lf == std::string_view::npos) return;
    std::string_view line = aBuffer.Line;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The view points into the buffer, so the callback must finish before the buffer is cleared.
    aOnLine(line);
    aBuffer.Line.clear();
    aBuffer.Cut = false;
    aData.remove_prefix(lf + 1);
  }
}

void TMailDialogue::ClientSent(std::string_view aData) {
  Split(FClientBuffer, aData, [this](std::string_view aLine) { OnClientLine(aLine); });
}

void TMailDialogue::ServerSent(std::string_view aData) {
  Split(FServerBuffer, aData, [this](std::string_view aLine) { OnServerLine(aLine); });
}

// Marking the current stage keeps its collected lines; marking another one discards them.
void TMailDialogue::MarkFailedIn(TMailCheckStage aStage) { Enter(aStage); }

void TMailDialogue::OnClientLine(std::string_view aLine) {
  // This test comes before the command lookup, since a response could happen to begin with a
  // command word.
  if (FSaslResponseDue) {
    // A response to the server's challenge: credentials, whatever it looks like.
    FSaslResponseDue = false;
    Record(std::string("C: ") + kMask);
    return;
  }
  std::string_view word = FirstWord(aLine);
  const TCommandStage* command = FindCommand(FProtocol, word);
  if (!command) {
    // Inside a login an unknown line can only be part of it.
    Record(std::string("C: ") +
           (FStage == TMailCheckStage::Password ? std::string(kMask) : std::string(aLine)));
    return;
  }
  // Any other known command ends a running exchange.
  FInSasl = vostra::SameText(word, "AUTH");
  if (command->Stage) {
    Enter(*command->Stage);
  } else if (FStage == TMailCheckStage::Tls) {
    // The first command after STLS/STARTTLS runs over the finished handshake.
    Enter(TMailCheckStage::Connect);
  }
  Record("C: " + (command->Secret ? MaskedCommand(aLine, word) : std::string(aLine)));
}

void TMailDialogue::OnServerLine(std::string_view aLine) {
  // Only the last line of a reply decides. "334" keeps the exchange open and makes the next client
  // line a secret; "235" closes it, so later lines are read as commands again.
  if (FInSasl && !IsContinuedReply(FProtocol, aLine)) {
    FSaslResponseDue = IsSaslChallenge(FProtocol, aLine);
    FInSasl = FSaslResponseDue;
  }
  if (FStageLines.size() < kMaxStageLines) FStageLines.emplace_back(aLine);
  Record("S: " + std::string(aLine));
}

void TMailDialogue::Enter(TMailCheckStage aStage) {
  // RCPT after MAIL stays in Send and so keeps the replies collected since MAIL.
  if (aStage == FStage) return;
  FStage = aStage;
  // Once the list is full the stage still changes; it just isn't listed.
  if (FEntered.size() < kMaxStageLines) FEntered.push_back(aStage);
  FStageLines.clear();
}

void TMailDialogue::Record(std::string aLine) {
  // The earliest lines are kept, and those beyond the limit are only counted.
  if (FTranscript.size() < kMaxTranscriptLines)
    FTranscript.push_back(std::move(aLine));
  else
    ++FDroppedTranscript;
}

}  // namespace inquiry
