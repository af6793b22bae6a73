#pragma once
// Tests of memory that a kept pointer designates, as Windows' IsBadReadPtr and
// ReadProcessMemory on the own process answer them: a read that would fault
// fails instead, and the bytes are copied by the kernel, never through the
// pointer itself.

#include <cstddef>

namespace win {

// Copies size bytes at address into buffer; false when any of them cannot be read.
bool ReadProcessMemory(const void* address, void* buffer, std::size_t size);
// True when size bytes at address cannot be read (IsBadReadPtr's answer).
bool IsBadReadPtr(const void* address, std::size_t size);

}  // namespace win
