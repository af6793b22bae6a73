#include "owu_ReportTools.h"

#include "GraphicDefinitionFiles.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "owu_CadAutomation.h"
#include "owu_DefaultObjectUtil.h"
#include "owu_RevisionReport.h"

#include "rtfDocumentEngine.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "win_path.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"

namespace owu_ReportTools_cpp {

const wchar_t* kindText(int kind)
{
    switch (kind) {
    case 0:
        return L"DRAWING";
    case 2:
        return L"FORMS";
    case 3:
        return L"VODUZU";
    default:
        return L"REPORT";
    }
}

}  // namespace owu_ReportTools_cpp

owu_ReportTools::owu_ReportTools(zel_PropertyObject* project) : m_project(project)
{
    load();
}

owu_ReportTools::~owu_ReportTools()
{
    m_lines.clearAndDestroy();
}

std::wstring owu_ReportTools::exchangeFile(const vc_String& value)
{
    if (value.isEmpty())
        return std::wstring();
    // The name comes from project data: it may name a file of the
    // configuration folder or of a folder below it, nothing else.
    const std::wstring root = vc_Environment::globalCfgPath().wstr();
    const std::wstring confined = win::ConfinePath(root, value.wstr() + L".aex");
    if (confined.empty())
        return std::wstring();
    const std::wstring onDisk = win::PathOnDiskNoCase(confined);
    // The letter-case look-up may not lead out of the folder either.
    return win::ConfinePath(root, onDisk);
}

bool owu_ReportTools::readExchangeFile(zel_PropertyObject* project, vc_Collection<vc_TokenString>& lines)
{
    const std::wstring path = exchangeFile(project->getPropertyValue(L"ATTEXCHANGE"));
    if (path.empty())
        return false;
    vc_FileReader reader;
    if (!reader.open(vc_String(path)))
        return false;
    while (!reader.eof()) {
        const vc_String line = reader.getLine();
        if (line.isEmpty() || vc_FileReader::isCommentLine(line))
            continue;
        lines.append(new vc_TokenString(line, vc_String(L";")));
    }
    reader.close();
    return true;
}

bool owu_ReportTools::load()
{
    m_lines.clearAndDestroy();
    // The project may have gone with the session since it was given.
    if (!m_project || !theDatabase().isValidObject(m_project, true)) {
        m_project = nullptr;
        return false;
    }
    return readExchangeFile(m_project, m_lines);
}

void owu_ReportTools::setProject(zel_PropertyObject* project)
{
    if (project == m_project)
        return;
    m_project = project;
    load();
}

vc_String owu_ReportTools::exchangeName(const vc_String& name, const vc_String& objectType, const vc_String& context,
                                        int kind)
{
    if (m_lines.count() == 0)
        load();
    return exchangeNameIn(m_lines, vc_String(owu_ReportTools_cpp::kindText(kind)), name, objectType, &context);
}

vc_String owu_ReportTools::exchangeNameIn(const vc_Collection<vc_TokenString>& lines, const vc_String& kind,
                                          const vc_String& name, const vc_String& objectType, const vc_String* context)
{
    vc_String general;
    for (std::uint32_t i = 0; i < lines.count(); ++i) {
        const vc_TokenString& line = *lines.at(i);
        if (line.word(0) != kind || line.word(3) != name)
            continue;
        if (!objectType.wildCardCheck(line.word(2), true) || (context && !context->wildCardCheck(line.word(1), true)))
            continue;
        if (line.word(5) == vc_String(L"HIDE"))
            return vc_String();
        if (line.word(1) != vc_String(L"*"))
            return line.word(4);
        general = line.word(4);
    }
    return general.isEmpty() ? name : general;
}

std::wstring owu_ReportTools::exchangeName(const std::wstring& property, const zel_String& typeCode,
                                           const std::wstring& context, Kind kind)
{
    return exchangeName(vc_String(property), vc_String(typeCode.asChar()), vc_String(context), int(kind)).wstr();
}

namespace owu_ReportTools_cpp {

// Made before the program's main code and destroyed at exit; it reads no
// file until it is given a project.
owu_ReportTools g_exchange;
// The engine of the RTF document interface; it is used only while a driver
// is set.
rtfDocumentEngine g_documents;
// The report a revision of a report document makes again.
owu_RevisionReport g_revisionReports;

}  // namespace owu_ReportTools_cpp

void zel_startUpExchange()
{
    ReportAttributeExchange::install(&owu_ReportTools_cpp::g_exchange);
    rtfInterface::install(&owu_ReportTools_cpp::g_documents);
    GraphicDefinitionFiles::install(&owu_DefaultObjectUtil::graphicDefinitionFiles());
    zel_RevisionReport::install(&owu_ReportTools_cpp::g_revisionReports);
    ow_RunningDrawingPrograms::install(&owu_RunningDrawingPrograms::instance());
}
