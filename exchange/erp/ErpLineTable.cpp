#include "ErpLineTable.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "vc_FileReader.h"
#include "vc_FileWriter.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_Magnitude.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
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
    zel_OwnedProperty property(reference, zel_UcString(propertyName.asWChar()));
    if (!property)
        return true;
    const bool holds = vc_String(property->displayText().asWChar()) == words.word(3);
    return holds;
}

std::vector<vc_String> wordsOf(const vc_String& text, const wchar_t* separator)
{
    std::vector<vc_String> words;
    for (std::wstring& word : vc_split(text.wstr(), separator, vc_Pieces::allOrNone))
        words.emplace_back(std::move(word));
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

ErpPair* findPair(const ErpRecord& record, const vc_String& field)
{
    for (uint32_t i = 0; i < record.count(); ++i) {
        ErpPair* pair = record.at(i);
        if (pair && pair->field == field)
            return pair;
    }
    return nullptr;
}

vc_TokenString* peerEntry(const std::vector<vc_String>& words)
{
    const auto heldByAny = [&words](wchar_t c) {
        for (const vc_String& word : words)
            if (word.wstr().find(c) != std::wstring::npos)
                return true;
        return false;
    };
    // ";" while no word holds one; else the first character no word holds
    // of the control characters U+001F down to U+0001, then of the
    // private-use characters from U+E000 on. Each character passed over is
    // one the words hold, so the search ends within their length.
    wchar_t separator = L';';
    wchar_t next = 0x1F;
    while (heldByAny(separator)) {
        separator = next;
        next = next == 0x01 ? wchar_t(0xE000) : next > 0x1F ? wchar_t(next + 1) : wchar_t(next - 1);
    }
    const wchar_t joiner[] = {separator, 0};
    return new vc_TokenString(joined(words, joiner), vc_String(joiner));
}

ErpPair* pairOfPeerEntry(const vc_TokenString& entry)
{
    return new ErpPair(entry.word(0), entry.word(1), entry.word(3));
}

vc_TokenString* peerEntryOfPair(const ErpPair& pair)
{
    if (pair.unit.isEmpty())
        return peerEntry({pair.value, pair.field});
    return peerEntry({pair.value, pair.field, vc_String(), pair.unit});
}

void writeLineBack(const ErpRecord& line, const std::function<bool(uint32_t index, const ErpPair& pair)>& taken,
                   bool storedOnly)
{
    ow_Database* database = getDatabaseMgr()->getDatabase();
    if (!database || line.count() == 0 || !line.at(0))
        return;
    for (vc_String loid : wordsOf(line.at(0)->value, L",")) {
        loid.trim();
        if (loid.isEmpty())
            continue;
        zel_PropertyObject* object = nullptr;
        try {
            object = dynamic_cast<zel_PropertyObject*>(database->objectFromLoid(zel_String(loid.asChar())));
        } catch (const PError&) {
            object = nullptr;
        }
        if (!object)
            continue;
        for (uint32_t e = 0; e < line.count(); ++e) {
            const ErpPair* pair = line.at(e);
            if (!pair || !taken(e, *pair))
                continue;
            const vc_String& name = pair->field;
            zel_OwnedProperty property(object, storedOnly ? object->getStoredProperty(zel_String(name.asChar()))
                                                          : object->getProperty(zel_UcString(name.asWChar())));
            if (!property)
                continue;
            const vc_String& value = pair->value;
            if (!pair->unit.isEmpty())
                property->setMagnitudeValue(
                    zel_Magnitude(zel_UcString(value.asWChar()), zel_UcString(pair->unit.asWChar())));
            else
                property->setValue(zel_UcString(value.asWChar()));
            object->setProperty(property.get(), true);
        }
    }
}

}  // namespace ErpLineTable

bool ErpLineTable::integerValue(zel_PropertyObject* object, const wchar_t* name, int& number)
{
    zel_OwnedProperty property(object, zel_UcString(name));
    if (!property)
        return false;
    number = zel_UcString(property->displayText()).asInt();
    return true;
}

bool ErpLineTable::makeEmptyFile(const vc_String& path, bool unicode)
{
    vc_FileWriter writer;
    return writer.openReplacing(path, unicode) && writer.close();
}

bool ErpLineTable::prepareExchangeFiles(const vc_String& requestFile, const vc_String& resultFile)
{
    if (!makeEmptyFile(resultFile, false) || !makeEmptyFile(requestFile, false))
        return false;
    win::DeleteFile(win::ToNativePath(resultFile.wstr()));
    return true;
}
