// The text-file line reader: any file reads to its end in lines.

#include "fuzz_support.h"
#include "vc_FileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::scratchFolder() + "/text.txt";
    fuzz::writeFile(path, data, size);
    vc_FileReader reader;
    fuzz::require(reader.open(vc_String(path.c_str())), "a regular file does not open");
    size_t lines = 0;
    size_t length = 0;
    while (!reader.eof()) {
        const vc_String line = reader.getLine();
        length += size_t(line.length());
        (void)vc_FileReader::isCommentLine(line);
        fuzz::require(++lines <= size + 1, "more lines than bytes");
    }
    fuzz::require(length <= size, "more characters than bytes");
    return 0;
}
