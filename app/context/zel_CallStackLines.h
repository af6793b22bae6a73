#pragma once
// The lines of a call-stack dump, apart from the walk itself (for the dump
// and its tests).

#include <cstdint>
#include <string>

class vc_String;

// The function text of a frame: the readable name with the value of each
// parameter, "=0x" and the 32-bit word that lies on the stack at the frame
// address plus 8 + 4k for parameter k; names with an empty parameter list
// ("()" or "(void)") stay as they are. At most 511 characters.
vc_String callStackFunctionText(const std::string& name, uintptr_t frame);
// The location text of an address: "file(line)" when the source line is
// known, else "module!0x%08X", else "0x%08X" (the address's low 32 bits).
vc_String callStackLocationText(uintptr_t address);
