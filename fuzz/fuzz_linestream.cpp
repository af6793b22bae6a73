// The line stream under the neutral dump: any file read as plain lines, as
// 16-bit inflated lines and as 8-bit inflated lines gives its lines without a
// fault and comes to an end.

#include "CFileComp.h"
#include "fuzz_support.h"
#include "vc_String.h"

#include <zlib.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = fuzz::scratchFolder() + "/input.bin";
    fuzz::writeFile(file, data, size);
    for (int mode = 0; mode < 3; ++mode) {
        CFileComp reader(vc_String(file.c_str()), false);
        fuzz::require(reader.isOpen(), "a regular file was not opened");
        if (mode > 0) {
            reader.setUnicode(mode == 1);
            fuzz::require(reader.setCompression(true) == Z_OK, "inflate did not start");
        }
        // Plain text gives at most one line per byte and one more; inflate
        // makes at most about a thousand bytes of one.
        const size_t bound = mode == 0 ? size + 1 : (size + 1) * 1100;
        size_t lines = 0;
        size_t characters = 0;
        while (!reader.isEof()) {
            fuzz::require(++lines <= bound + 1, "the stream read on past the end of its data");
            vc_String line;
            reader.readLine(line);
            characters += static_cast<size_t>(line.length());
        }
        if (mode == 0)
            fuzz::require(characters <= size, "plain lines hold more characters than the file has bytes");
    }
    return 0;
}
