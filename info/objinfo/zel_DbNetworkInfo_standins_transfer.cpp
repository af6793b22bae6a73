// Stand-ins: the handlers of the network popup for network entries, folders
// and the recycle bin, documents and drawings, the engineering module and
// new projects are not part of the system yet. Each entry is offered with
// its enabling rule; choosing it does nothing until its command is built.
#include "zel_DbNetworkInfo.h"

void zel_DbNetworkInfo::openDocument(VMenuItem&) {}
void zel_DbNetworkInfo::assignDrawingFile(VMenuItem&) {}
