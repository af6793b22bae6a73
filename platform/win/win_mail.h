#pragma once
// Mail: the one way the system sends a message. By default each message is
// written as a standard Internet message (an ".eml" file, RFC 5322 with
// UTF-8 text) into an outbox folder, for a mail client or a relay to pick up.
// When a sendmail-compatible program is configured, the message goes to it
// on standard input instead; the program is started from an argument vector
// ("program -i -- recipient..."), never through a shell.
//
// Every recipient must be a plain mail address (IsValidMailAddress); a
// message with any other recipient is not sent at all. Header texts never
// carry line breaks of their own, so no text can add a header.

#include <cstdint>
#include <string>
#include <vector>

namespace win {

struct MailMessage {
    std::vector<std::wstring> to;
    std::wstring subject;
    std::wstring body;
    // Empty: the sender's header is left out.
    std::wstring from;
};

struct MailSettings {
    // Where messages are written when no program is set; made when missing.
    std::wstring outboxFolder;
    // A sendmail-compatible program (path or name); empty: the outbox.
    std::wstring program;
    // The message date (seconds since 1970); 0: the time of sending. A fixed
    // date makes the messages of a run comparable byte for byte.
    int64_t date = 0;
};

// One address "local@domain" and nothing else: printable ASCII without
// blanks, quotes, brackets, commas, semicolons or backslashes, one "@" with
// text on both sides, a domain of dot-separated labels of letters, digits
// and "-", and no leading "-" (which a program would take for an option).
bool IsValidMailAddress(const std::wstring& address);

// The message as the bytes of an Internet message with CR LF line ends; the
// date is the given time (seconds since 1970). Non-ASCII header texts are
// encoded words; line breaks in header texts become blanks.
std::string FormatMail(const MailMessage& message, int64_t date);

// Sends the message as the settings say (dated settings.date, or now). The
// outbox files are named so that their names sort in the order of sending
// within one process. False, with the reason in error,
// when a recipient is not a valid address (nothing is sent), there is no
// recipient, the outbox cannot be written, or the program cannot be started
// or reports failure.
bool SendMail(const MailMessage& message, const MailSettings& settings, std::string& error);

// An unsent message for the user to address and send in a mail program:
// the message without a "To:" line, marked "X-Unsent: 1" (mail programs
// open such a file as a draft). The recipients of the message are left out.
std::string FormatDraft(const MailMessage& message, int64_t date);
// Writes the draft (dated settings.date, or now) into the outbox folder,
// whatever program is set: the user adds the recipients. The file's path
// in path. False, with the reason in error, when the outbox cannot be
// written.
bool SaveDraft(const MailMessage& message, const MailSettings& settings, std::wstring& path, std::string& error);

}  // namespace win
