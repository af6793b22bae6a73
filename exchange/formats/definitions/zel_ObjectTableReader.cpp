#include "zel_ObjectTableReader.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalElements.h"
#include "ow_accessData.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectTable.h"
#include "zel_String.h"
#include "zel_TableReader.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <cwctype>

zel_ObjectTableReader::zel_ObjectTableReader(const vc_String& path)
    : zel_FileReader(zel_UcString(path.asWChar())), m_path(path.wstr())
{}

void zel_ObjectTableReader::read(const vc_String& database)
{
    if (!isOpen())
        return;
    ow_Database* db = getDatabaseMgr()->getDatabase();
    if (!db)
        return;
    ow_accessData* data = db->accessData(database.wstr().empty() ? db->definitionDbName() : database);
    m_target = data ? data->globalElements : nullptr;
    if (!m_target)
        return;
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(m_target->databaseName());
    m_lineCount = 0;
    m_table = nullptr;
    m_fileLine = 0;
    try {
        while (!eof()) {
            const std::wstring line = zel_FileReader::readLine();
            if (line.empty() && eof())
                break;
            ++m_fileLine;
            readLine(line);
        }
    } catch (...) {
        db->setDefaultDatabase(previous);
        throw;
    }
    db->setDefaultDatabase(previous);
}

int zel_ObjectTableReader::readLine(const std::wstring& line)
{
    if (isCommentLine(zel_UcString(line.c_str())))
        return 0;
    const Words words = zel_TableReader::split(line);
    if (m_lineCount == 0) {
        std::wstring first = zel_TableReader::field(words, 0);
        for (wchar_t& c : first)
            c = wchar_t(std::towupper(wint_t(c)));
        if (first == L"TABLENAME" && m_target) {
            const std::wstring name = m_tableName.empty() ? zel_TableReader::field(words, 1) : m_tableName;
            auto* table = new (PClassObject<zel_ObjectTable>::Pointer()) zel_ObjectTable(zel_String(name.c_str()));
            if (m_target->addObjectTable(table, m_replace)) {
                // The elements may list a copy made in their own database.
                m_table = m_target->objectTable(zel_String(name.c_str()));
                if (!m_table)
                    m_table = table;
                else if (m_table != table)
                    table->deleteObject();
            } else {
                table->deleteObject();
                m_table = nullptr;
            }
        }
    } else if (m_table) {
        const zel_TokenString tokens(zel_String(line.c_str()).asChar(), ";");
        if (m_lineCount == 1)
            m_table->setHeaderLine(tokens);
        else
            m_table->addLine(new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString(tokens));
    } else {
        zel_ReportScope scope(false);
        if (scope) {
            const std::wstring text = zel_LangInterface::langStr(vc_String(L"ERROR_WRONGFILEENTRY")).wstr() + L"  ( " +
                                      m_path + L" / " + std::to_wstring(m_fileLine) + L" )";
            scope->showMessage(text.c_str());
        }
    }
    return ++m_lineCount;
}
