#pragma once
// Call stacks of the calling thread with symbol names, modules and source
// lines: what Windows' DbgHelp (StackWalk64, SymFromAddr,
// SymGetLineFromAddr64, SymGetModuleInfo64) gives the error reports.
//
// Here the stack is walked with the unwinder of the C++ run time; symbols and
// source lines come from the binaries' own tables (and their debug
// information when present), names are demangled to the readable form
// "ns::f(int, int)".

#include <cstdint>
#include <string>
#include <vector>

namespace win {

struct StackFrame {
    uintptr_t address = 0;  // the return address into the frame's function
    uintptr_t frame = 0;    // the frame's address on the stack (its canonical frame address)
};

// The frames of the calling thread, innermost first, beginning with the caller
// of CaptureStackFrames itself after `skip` further frames. The walk stops at
// the first frame without an address or a frame address, or after `limit` frames.
std::vector<StackFrame> CaptureStackFrames(unsigned skip, unsigned limit);

// Loads the symbol tables of the process (SymInitialize). False when they
// cannot be had; the lookups below then find nothing.
bool SymInitialize();
// Forgets the loaded tables (SymCleanup); the next SymInitialize loads them again.
void SymCleanup();

// The demangled name of the function that holds address; false when unknown.
bool SymFromAddr(uintptr_t address, std::string& name);
// The source file and line of address; false when unknown.
bool SymGetLineFromAddr(uintptr_t address, std::string& file, int& line);
// The file name (without folders) of the module that holds address.
bool SymGetModuleName(uintptr_t address, std::string& module);

// The 32-bit word at address when it lies on the calling thread's stack;
// false (and 0) otherwise, so a walk never reads memory it does not own.
bool ReadStackWord(uintptr_t address, uint32_t& word);

}  // namespace win
