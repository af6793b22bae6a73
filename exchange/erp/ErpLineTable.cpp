#include "ErpLineTable.h"

#include "vc_FileReader.h"
#include "vc_String.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

namespace ErpLineTable {

void read(vc_Collection<vc_TokenString>& table, const vc_String& path)
{
    table.clearAndDestroy();
    if (path.isEmpty())
        return;
    vc_FileReader reader;
    if (!reader.open(path))
        return;
    while (!reader.eof()) {
        const vc_String line = reader.getLine();
        if (line.isEmpty() || vc_FileReader::isCommentLine(line))
            continue;
        table.append(new vc_TokenString(line, vc_String(L";")));
    }
    reader.close();
}

vc_TokenString* findLine(const vc_Collection<vc_TokenString>& table, int word, const vc_String& text)
{
    for (uint32_t i = 0; i < table.count(); ++i) {
        vc_TokenString* line = table.at(i);
        if (line && line->word(word) == text)
            return line;
    }
    return nullptr;
}

bool conditionHolds(const vc_String& assignLine, zel_PropertyObject* reference)
{
    if (assignLine.isEmpty() || !reference)
        return true;
    const vc_TokenString words(assignLine, vc_String(L";"));
    const vc_String propertyName = words.word(2);
    if (propertyName.isEmpty())
        return true;
    zel_Property* property = reference->getProperty(zel_UcString(propertyName.asWChar()));
    if (!property)
        return true;
    const bool holds = vc_String(property->displayText().asWChar()) == words.word(3);
    reference->deleteProperty(property);
    return holds;
}

std::vector<vc_String> wordsOf(const vc_String& text, const wchar_t* separator)
{
    const vc_TokenString list(text, vc_String(separator));
    std::vector<vc_String> words;
    const int count = list.wordNumber();
    words.reserve(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i)
        words.push_back(list.word(i));
    return words;
}

vc_String joined(const std::vector<vc_String>& words, const wchar_t* joiner)
{
    vc_String text;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            text += joiner;
        text += words[i];
    }
    return text;
}

}  // namespace ErpLineTable
