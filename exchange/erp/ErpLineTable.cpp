#include "ErpLineTable.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "vc_FileReader.h"
#include "vc_FileWriter.h"
#include "vc_String.h"
#include "zel_Magnitude.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "win_file.h"
#include "win_path.h"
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

void writeLineBack(const vc_Collection<vc_TokenString>& line,
                   const std::function<bool(uint32_t index, const vc_TokenString& entry)>& taken, bool storedOnly)
{
    ow_Database* database = getDatabaseMgr()->getDatabase();
    if (!database || line.count() == 0 || !line.at(0))
        return;
    for (vc_String loid : wordsOf(line.at(0)->word(0), L",")) {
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
            const vc_TokenString* entry = line.at(e);
            if (!entry || !taken(e, *entry))
                continue;
            const vc_String name = entry->word(1);
            zel_Property* property = storedOnly ? object->getStoredProperty(zel_String(name.asChar()))
                                                : object->getProperty(zel_UcString(name.asWChar()));
            if (!property)
                continue;
            const vc_String value = entry->word(0);
            const vc_String unit = entry->word(3);
            if (!unit.isEmpty())
                property->setMagnitudeValue(zel_Magnitude(zel_UcString(value.asWChar()), zel_UcString(unit.asWChar())));
            else
                property->setValue(zel_UcString(value.asWChar()));
            object->setProperty(property, true);
            object->deleteProperty(property);
        }
    }
}

}  // namespace ErpLineTable

bool ErpLineTable::integerValue(zel_PropertyObject* object, const wchar_t* name, int& number)
{
    zel_Property* property = object->getProperty(zel_UcString(name));
    if (!property)
        return false;
    number = zel_UcString(property->displayText()).asInt();
    object->deleteProperty(property);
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
