#pragma once
// ErpWaitDisplay: the wait display and the messages of the ERP and SAP
// exchange runs, shown on the error manager registered in the global
// context; each call is skipped when none is registered, and the run goes
// on unseen. Texts are given as language keys. The Movex and PDV-A bridge
// programs are waited for here, with a limit and the display's cancel.

#include "ProcessRunner.h"

#include <cstdint>
#include <string>
#include <vector>

class vc_String;

namespace ErpWaitDisplay {

// The bridge wait's limit when the settings give none: ten minutes.
inline constexpr uint32_t kDefaultBridgeWaitMs = 600000;

// The text shown for a wait key: its language text, and when that is
// shorter than 40 characters, the text of that text taken as a key once
// more (short language texts name longer ones).
vc_String text(const vc_String& key);

// Opens the wait display with the key's text.
void begin(const wchar_t* key);
// Shows a numbered step.
void step(const wchar_t* key, int step);
// Closes the wait display with a final text.
void end(const wchar_t* key);
// Shows a message: the key's language text as it stands.
void message(const wchar_t* key);

// The longest wait for a Movex or PDV-A bridge program, from the setting's
// text (BRIDGE_WAIT_TIME of section SAP-INITIALISIERUNG, milliseconds): its
// leading digits; kDefaultBridgeWaitMs when there are none or they make 0.
uint32_t bridgeWaitLimit(const vc_String& configured);
// Runs a bridge program of the argument vector through the process runner
// and waits for its end at most limitMs, asking the wait display's cancel
// meanwhile (the error manager's waitCancelled). Past the limit or once the
// user cancels, the program is ended with what it started; the caller must
// then read no answer of it.
ProcessRunner::WaitEnd runBridge(const std::vector<std::wstring>& args, uint32_t limitMs);
// The message key of a bridge run that did not end by itself:
// INFO_ERROR_ON_PROGRAM (not started), INFO_ERP_BRIDGE_TIMEOUT or
// INFO_ERP_BRIDGE_CANCELLED; null for one that Ended.
const wchar_t* bridgeFailure(ProcessRunner::WaitEnd end);

}  // namespace ErpWaitDisplay
