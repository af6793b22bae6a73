// owu_JetHelper: default database file, DAO column names and column types.

#include "owu_JetHelper.h"

#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_Settings.h"
#include "vc_TokenString.h"
#include "win_path.h"
#include "zel_JetInterface.h"
#include "zel_Project.h"
#include "zel_UcString.h"

#include <cstdlib>

namespace owu_JetHelper_cpp {

// The lines of the DAO assignment file: word 0 a property name, word 1 a
// column name. Created empty at start, its lines destroyed at exit.
struct AssignList : vc_Collection<vc_TokenString> {
    ~AssignList() override { clearAndDestroy(); }
};

AssignList& assignList()
{
    static AssignList list;
    return list;
}

// Word `want` of the first line whose word `key` equals the text exactly;
// the text itself without such a line. The file is read when the list is
// empty, so a missing file is looked for again at every call.
vc_String lookUp(owu_JetHelper& helper, int key, int want, const vc_String& text)
{
    AssignList& list = assignList();
    if (list.count() == 0)
        helper.readAssignFile();
    for (uint32_t i = 0; i < list.count(); ++i) {
        const vc_TokenString* line = list.at(i);
        if (line && line->word(key) == text)
            return line->word(want);
    }
    return text;
}

}  // namespace owu_JetHelper_cpp

owu_JetHelper::owu_JetHelper()
{
    enableAdo64Com32();
}

void owu_JetHelper::enableAdo64Com32()
{
    if (settings::Ado64Com32.on())
        ::setenv("VSKR_ADO64COM32", "ON", 1);
}

vc_String owu_JetHelper::defaultDatabasePath()
{
    // The database the user worked with last comes first.
    const std::wstring last = zel_JetInterface::jetInter()->lastDbName();
    if (!last.empty())
        return vc_String(win::ToNativePath(last));
    vc_String folder;
    auto* project = dynamic_cast<zel_Project*>(ow_GlobalContext::instance().currentProject());
    if (project)
        folder = vc_String(project->getProjectPath().asWChar());
    else
        folder = vc_Environment::prjPath();
    // A proposal for the file dialogs, which take paths of this system.
    return vc_String(win::ToNativePath(win::JoinPath(folder.wstr(), L"voskare.mdb")));
}

vc_String owu_JetHelper::columnName(const vc_String& propertyName)
{
    return owu_JetHelper_cpp::lookUp(*this, 0, 1, propertyName);
}

vc_String owu_JetHelper::propertyName(const vc_String& columnTitle)
{
    vc_TokenString parts(columnTitle, vc_String(L"()"));
    parts.multiToken(true);
    if (parts.wordNumber() >= 2)
        return parts.word(1);
    return owu_JetHelper_cpp::lookUp(*this, 1, 0, columnTitle);
}

void owu_JetHelper::readAssignFile()
{
    owu_JetHelper_cpp::AssignList& list = owu_JetHelper_cpp::assignList();
    list.clearAndDestroy();
    vc_FileReader reader;
    if (!reader.open(settings::DaoAssignFile.text()))
        return;
    while (!reader.eof()) {
        const vc_String line = reader.getLine();
        if (vc_String(line).trim().isEmpty() || vc_FileReader::isCommentLine(line))
            continue;
        list.append(new vc_TokenString(line, vc_String(L";")));
    }
    reader.close();
}

int owu_JetHelper::columnType(int dataType, bool magnitudeAsNumber)
{
    switch (dataType) {
    case ow_PropertyDataType::INTEGER:
        return zel_JetInterface::Integer;
    case ow_PropertyDataType::REAL:
        return zel_JetInterface::Number;
    case ow_PropertyDataType::MAGNITUDE:
        return magnitudeAsNumber ? zel_JetInterface::Number : zel_JetInterface::Text;
    case ow_PropertyDataType::BOOL:
        return zel_JetInterface::Boolean;
    case ow_PropertyDataType::DATE:
    case ow_PropertyDataType::TIME:
        return zel_JetInterface::DateTime;
    case ow_PropertyDataType::MEMO:
        return zel_JetInterface::Memo;
    default:
        return zel_JetInterface::Text;
    }
}

int owu_JetHelper::dataType(int columnType)
{
    switch (columnType) {
    case 1:
    case zel_JetInterface::Integer:
        return ow_PropertyDataType::INTEGER;
    case 3:
    case zel_JetInterface::Number:
        return ow_PropertyDataType::REAL;
    case zel_JetInterface::Boolean:
        return ow_PropertyDataType::BOOL;
    case zel_JetInterface::DateTime:
        return ow_PropertyDataType::DATE;
    case zel_JetInterface::Memo:
        return ow_PropertyDataType::MEMO;
    default:
        return ow_PropertyDataType::TEXT;
    }
}
