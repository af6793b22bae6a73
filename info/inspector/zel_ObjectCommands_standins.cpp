// The stand-ins of the object commands are header-only.
#include "zel_ObjectCommands_standins.h"
