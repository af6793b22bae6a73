// Stand-in: the help files and their viewer are not built yet; asking for
// help shows nothing.
#include "openHelp.h"

void openHelp(const vc_String&) {}
