// STAND-IN: the check-out run (start, tick, abort, end) and the release of
// the copy run's paste container come with the run's own files; until then
// the start button does nothing. Whoever builds the run defines these
// operations there and deletes this file.
#include "gi_CheckOut.h"

void gi_CheckOut::onStart() {}
void gi_CheckOut::onTick() {}
void gi_CheckOut::onAbort() {}
void gi_CheckOut::endRun(bool) {}
void gi_CheckOut::releasePasteContainer() { pasteContainer = nullptr; }
