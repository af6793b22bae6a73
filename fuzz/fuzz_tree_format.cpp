// The tree-format files (".tdf") of the tree definitions: any bytes as a file
// give a definition or nothing; a definition that can be stored is written,
// and what the written file reads as is the definition read first, so that
// the editor's rewrite of a file keeps everything the file held (a file
// whose text could not be written back, such as UTF-16 with an unpaired
// surrogate, is not read at all).

#include "fuzz_support.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "zel_TreeFormatFile.h"

#include <string>
#include <vector>

#define TDF_REQUIRE(x) fuzz::require((x), #x)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = fuzz::scratchFolder() + "/input.tdf";
    const std::string output = fuzz::scratchFolder() + "/output.tdf";
    fuzz::writeFile(input, data, size);

    const std::wstring read = zel_TreeFormatFile::read(vc_String(input.c_str()));
    if (read.empty())
        return 0;
    // A line holding ";" gives more than one word, a comment line in the name's place none: the definition is
    // these words.
    const std::vector<std::wstring> words = vc_split(read, L';');
    for (const std::wstring& word : words)
        for (const wchar_t c : word)
            TDF_REQUIRE(!(c >= 0xD800 && c <= 0xDFFF));
    // The name's application parts, as the read command and the editor take them.
    (void)zel_TreeFormatFile::forApplication(read, "Voskare-Veltrin");
    (void)zel_TreeFormatFile::shownName(words.front());

    std::vector<std::wstring> lines;
    const bool storable = zel_TreeFormatFile::toLines(words, lines);
    const bool written = zel_TreeFormatFile::write(vc_String(output.c_str()), words);
    TDF_REQUIRE(written == storable);
    if (!written)
        return 0;
    TDF_REQUIRE(zel_TreeFormatFile::read(vc_String(output.c_str())) == read);
    return 0;
}
