// The export files written for the electrical engineering product and the
// export and import files read back.

#include "qbr_AucotecInterfaceManager.h"

#include "vc_FileReader.h"
#include "vc_FileWriter.h"

#include <cwctype>

namespace qbr_AucotecInterfaceManager_files_cpp {

// A line of nothing but blanks and separators carries no record: it would
// otherwise count as a line without LOID, that is as a new object.
bool isBlankRecord(const vc_String& line)
{
    for (const wchar_t c : line.wstr())
        if (c != L';' && !std::iswspace(static_cast<wint_t>(c)))
            return false;
    return true;
}

// Reads the lines of a file that are no comment and no blank record; false
// when the file cannot be opened.
template <class Take>
bool readRecords(const vc_String& path, Take take)
{
    if (path.isEmpty())
        return false;
    vc_FileReader reader;
    if (!reader.open(path))
        return false;
    while (!reader.eof()) {
        const vc_String line = reader.getLine();
        if (line.charAt(0) == L'#' || isBlankRecord(line))
            continue;
        take(line);
    }
    return true;
}

}  // namespace qbr_AucotecInterfaceManager_files_cpp

bool qbr_AucotecInterfaceManager::writeExportFile(const vc_String& typeCode, const Objects& objects)
{
    const AucotecExchangeDefinition* found = findDefinition(typeCode, true);
    if (!found)
        return false;
    const AucotecExchangeDefinition definition = *found;
    const vc_String path = exchangeFilePath(definition);
    if (path.isEmpty())
        return false;
    vc_FileWriter writer;
    if (!writer.openReplacing(path, false))
        return false;
    bool written = true;
    for (uint32_t i = 0; i < objects.count() && written; ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object)
            continue;
        vc_String line;
        formatObjectLine(line, object, definition.attributes, true);
        written = writer.writeLine(line);
    }
    // Closing puts the new file in place only when every line was stored.
    return writer.close() && written;
}

int qbr_AucotecInterfaceManager::readExportFiles(LinesByLoid& linesByLoid, Lines& linesWithoutLoid)
{
    const std::vector<AucotecExchangeDefinition> list = definitions;
    for (const AucotecExchangeDefinition& definition : list) {
        if (!definition.isExport)
            continue;
        qbr_AucotecInterfaceManager_files_cpp::readRecords(exchangeFilePath(definition), [&](const vc_String& line) {
            const vc_String key = vc_TokenString(line, vc_String(L";")).word(0);
            if (key.isEmpty())
                linesWithoutLoid.push_back(line);
            else
                linesByLoid.emplace(key, line);
        });
    }
    return 1;
}

template <class AddLine>
void qbr_AucotecInterfaceManager::readImportLines(LinesByLoid& linesByLoid, AddLine add)
{
    const std::vector<AucotecExchangeDefinition> list = definitions;
    for (const AucotecExchangeDefinition& definition : list) {
        if (definition.isExport)
            continue;
        const int position = vc_TokenString(definition.attributes, vc_String(L":")).findWord(vc_String(L"P_loid.160"));
        bool opened = qbr_AucotecInterfaceManager_files_cpp::readRecords(
            exchangeFilePath(definition), [&](const vc_String& line) {
                const vc_String loid = filterValue(
                    vc_String(L"P_loid"), vc_TokenString(line, vc_String(L";")).word(position), definition.typeCode);
                if (loid.isEmpty())
                    add(definition.typeCode, &line);
                else
                    linesByLoid.emplace(loid, line);
            });
        if (opened)
            add(definition.typeCode, nullptr);
    }
}

int qbr_AucotecInterfaceManager::readImportFiles(LinesByLoid& linesByLoid, Lines& linesWithoutLoid)
{
    readImportLines(linesByLoid, [&](const vc_String&, const vc_String* line) {
        if (line)
            linesWithoutLoid.push_back(*line);
    });
    return 1;
}

int qbr_AucotecInterfaceManager::readImportFiles(LinesByLoid& linesByLoid, LinesByType& linesWithoutLoid)
{
    readImportLines(linesByLoid, [&](const vc_String& typeCode, const vc_String* line) {
        Lines& lines = linesWithoutLoid[typeCode];
        if (line)
            lines.push_back(*line);
    });
    return 1;
}
