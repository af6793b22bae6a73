#pragma once
// ErpWaitDisplay: the wait display and the messages of the ERP and SAP
// exchange runs, shown on the error manager registered in the global
// context; each call is skipped when none is registered, and the run goes
// on unseen. Texts are given as language keys.

class vc_String;

namespace ErpWaitDisplay {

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

}  // namespace ErpWaitDisplay
