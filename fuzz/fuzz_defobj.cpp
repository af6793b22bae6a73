// Default-object and graphic-entry definition files as lines and words: any
// bytes give lines no longer than a line may be, each split into at least
// one word; every value read decodes from its own encoding unchanged, so a
// writer that encodes what the reader gave writes it back faithfully; the
// time stamp of a graphic-entry definition file is word 1 of its first
// "TIMESTAMP" line, or empty.

#include "fuzz_support.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_String.h"
#include "zel_DefaultObjectFormat.h"

#include <cstdlib>
#include <string>

#define DEFOBJ_REQUIRE(x) fuzz::require((x), #x)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = [] {
        ::setenv("BIB_PATH", fuzz::scratchFolder().c_str(), 1);
        return true;
    }();
    (void)prepared;
    const std::string path = fuzz::scratchFolder() + "/INPUT.EGD";
    fuzz::writeFile(path, data, size);

    zel_DefaultObjectFileReader reader;
    if (!reader.open(vc_String(path.c_str())))
        return 0;
    std::wstring firstStamp;
    bool stampSeen = false;
    int lines = 0;
    zel_DefaultObjectLine line;
    while (reader.next(line)) {
        ++lines;
        // The escapes' mark is a line of the file but none of its lines.
        DEFOBJ_REQUIRE(lines + (reader.escaped() ? 1 : 0) == reader.lineNumber());
        DEFOBJ_REQUIRE(size_t(lines) <= size);
        DEFOBJ_REQUIRE(line.text().size() <= size_t(zel_DefaultObjectFileReader::kMaxLineLength));
        DEFOBJ_REQUIRE(line.wordCount() >= 1);
        for (int i = 0; i < line.wordCount(); ++i) {
            const std::wstring value = line.value(i);
            DEFOBJ_REQUIRE(
                zel_DefaultObjectFormat::decodeWord(zel_DefaultObjectFormat::encodeWord(value, true), true) == value);
            const zel_DefaultObjectLine again(L"W;" + zel_DefaultObjectFormat::encodeWord(value, true) + L";x");
            DEFOBJ_REQUIRE(again.wordCount() == 3 && again.value(1) == value && again.word(2) == L"x");
        }
        (void)line.blockKind();
        (void)line.isComment();
        if (!stampSeen && line.word(0) == L"TIMESTAMP") {
            stampSeen = true;
            firstStamp = line.word(1);
        }
    }
    DEFOBJ_REQUIRE(owu_DefaultObjectUtil::graphicEntryFileTimeStamp(vc_String(L"\\INPUT.EGD")).wstr() == firstStamp);
    return 0;
}
