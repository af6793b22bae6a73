#include "zel_LinkReaderCmd.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_accessData.h"
#include "zel_ErrorManager.h"
#include "zel_FileReader.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_String.h"
#include "zel_TableReader.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <cwctype>
#include <functional>

namespace zel_LinkReaderCmd_cpp {

using Fields = std::vector<std::wstring>;

std::wstring keywordOf(const Fields& fields)
{
    std::wstring word = zel_TableReader::field(fields, 0);
    for (wchar_t& c : word)
        c = wchar_t(std::towupper(wint_t(c)));
    return word;
}

void warnUnknown(const vc_String& path, int line)
{
    zel_ReportScope scope(false);
    if (!scope)
        return;
    const std::wstring text = zel_LangInterface::langStr(vc_String(L"W2002")).wstr() + L"  ( " + path.wstr() + L" / " +
                              std::to_wstring(line) + L" )";
    scope->reportWarning(text.c_str());
}

// Every line of the file once, with its number; the last also without line end.
void eachLine(const vc_String& path, const std::function<void(const std::wstring&, int)>& handle)
{
    zel_FileReader reader(zel_UcString(path.asWChar()));
    if (!reader.isOpen())
        return;
    int number = 0;
    while (!reader.eof()) {
        const std::wstring line = reader.readLine();
        if (line.empty() && reader.eof())
            return;
        handle(line, ++number);
    }
}

// Adds the record to the object manager with the definition database as the
// default one, then makes the project database the default (the definition
// database stays when none is open).
void addRecord(const std::wstring& record, void (zel_ObjectManager::*add)(const zel_TokenString&))
{
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    ow_Database* db = getDatabaseMgr()->getDatabase();
    if (!manager || !db)
        return;
    db->setDefaultDatabase(db->definitionDbName());
    (manager->*add)(zel_TokenString(zel_String(record.c_str()).asChar(), ";"));
    if (!db->projectDbName().wstr().empty())
        db->setDefaultDatabase(db->projectDbName());
}

}  // namespace zel_LinkReaderCmd_cpp

std::wstring zel_LinkReaderCmd::linkRecord(const std::vector<std::wstring>& fields)
{
    const auto field = &zel_TableReader::field;
    const std::vector<std::wstring> third = zel_TableReader::split(field(fields, 3), L',');
    return field(fields, 1) + L";" + field(fields, 2) + L";" + field(third, 0) + L";" + field(fields, 4) + L";" +
           field(third, 1);
}

int zel_LinkReaderCmd::step()
{
    using namespace zel_LinkReaderCmd_cpp;
    eachLine(m_path, [&](const std::wstring& line, int number) {
        const Fields fields = zel_TableReader::split(line);
        const std::wstring keyword = keywordOf(fields);
        if (keyword == L"LINK")
            addRecord(linkRecord(fields), &zel_ObjectManager::addLinkType);
        else if (keyword == L"GRAPHICLINK")
            addRecord(linkRecord(fields), &zel_ObjectManager::addGraphicLinkType);
        else if (!zel_FileReader::isCommentLine(zel_UcString(line.c_str())))
            warnUnknown(m_path, number);
    });
    return 1;
}

int zel_ConnectionReader::step()
{
    using namespace zel_LinkReaderCmd_cpp;
    eachLine(m_path, [&](const std::wstring& line, int number) {
        const Fields fields = zel_TableReader::split(line);
        if (keywordOf(fields) == L"CONNECTION")
            addRecord(zel_TableReader::field(fields, 1) + L";" + zel_TableReader::field(fields, 2),
                      &zel_ObjectManager::addConnectionType);
        else if (!zel_FileReader::isCommentLine(zel_UcString(line.c_str())))
            warnUnknown(m_path, number);
    });
    return 1;
}

int zel_ConnectionPointDefinitionReader::read(const vc_String& path)
{
    using namespace zel_LinkReaderCmd_cpp;
    ow_Database* db = getDatabaseMgr()->getDatabase();
    ow_accessData* data = db ? db->accessData(db->definitionDbName()) : nullptr;
    ow_GlobalElements* elements = data ? data->globalElements : nullptr;
    if (!elements)
        return 0;
    int added = 0;
    eachLine(path, [&](const std::wstring& line, int) {
        const Fields fields = zel_TableReader::split(line);
        if (fields.size() < 2 || zel_FileReader::isCommentLine(zel_UcString(line.c_str())))
            return;
        const std::string key = zel_String((fields[0] + L"_" + fields[1]).c_str()).asChar();
        if (elements->connectionPointType(zel_String(key.c_str())))
            return;
        const zel_TokenString tokens(zel_String(line.c_str()).asChar(), ";");
        elements->addTypeNameFromTokens(tokens);
        if (elements->connectionPointType(zel_String(key.c_str())))
            ++added;
    });
    return added;
}
