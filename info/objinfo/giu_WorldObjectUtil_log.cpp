// The steps around attaching and removing a catalogue entry: the question
// whether composite components are to go first, the branch table of a pipe
// spec sheet, the catalogue usage log and the action files whose properties
// are reset.
#include "giu_WorldObjectUtil.h"

#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_TypeManager.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "zel_ErrorManager.h"
#include "zel_FileWriter.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectTableReader.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableDialog.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include <string>

namespace giu_WorldObjectUtil_log_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

// A file name from the settings that stays one plain name: no folder part
// that could lead out of the folder it is looked up in.
bool isPlainName(const std::wstring& name)
{
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/:") == std::wstring::npos;
}

// The path of the object's catalogue data sheets ("MPDOCUFILE", "|"-separated
// names): catalogue path, "\Kelvorn\", the catalogue ("CATALOG_ID"; for
// "INDEX" the "PIPE_SPEC"), "\DataSheet\" and the name, joined by "|". Names
// and catalogues that are no plain names are left out rather than followed
// out of the catalogue folder.
std::wstring catalogDocumentFile(zel_PropertyObject* object)
{
    const std::wstring files = object->getPropertyValue(L"MPDOCUFILE").wstr();
    if (files.empty())
        return std::wstring();
    std::wstring catalog = object->getPropertyValue(L"CATALOG_ID").wstr();
    if (catalog == L"INDEX")
        catalog = object->getPropertyValue(L"PIPE_SPEC").wstr();
    if (!isPlainName(catalog))
        return std::wstring();
    const std::wstring base = vc_Environment::catalogPath().wstr() + L"\\Kelvorn\\" + catalog + L"\\DataSheet\\";
    std::wstring result;
    for (const std::wstring& file : vc_split(files, L'|'))
        if (isPlainName(file))
            result += (result.empty() ? L"" : L"|") + base + file;
    return result;
}

zel_ErrorManager* errors()
{
    return ow_GlobalContext::instance().errorManager();
}

}  // namespace giu_WorldObjectUtil_log_cpp

namespace wou_log = giu_WorldObjectUtil_log_cpp;

vc_Collection<zel_PropertyObject> giu_WorldObjectUtil::runObjectTable(const wchar_t* titleKey,
                                                                      vc_Collection<zel_PropertyObject>& rows,
                                                                      const char* columns)
{
    const std::wstring title = wou_log::text(titleKey);
    const zel_UcTokenString titles(columns, ";");
    const zel_TokenString properties(columns, ";");
    vc_Collection<zel_PropertyObject> chosen;
    const bool accepted =
        zel_TableDialog::runShared(giu_GuiContext::instance().dialogParent(), [&](zel_TableDialog& dialog) {
            dialog.runSelection(chosen, title.c_str(), rows, titles, properties, 1, -1, false, false);
        });
    if (!accepted)
        chosen.clear();
    return chosen;
}

bool giu_WorldObjectUtil::askRemoveComponents(zel_PropertyObject* object, bool allowCancel, bool offerStore)
{
    if (silent || object == nullptr)
        return true;
    vc_Collection<zel_PropertyObject> components;
    ow_TypeManager* types = object->typeManager();
    if (types != nullptr) {
        object->collectSubObjectsBySpec(components, ow_LinkKind::COMPOSITE, zel_TokenString("", ","),
                                        zel_TokenString("", ","));
        // Modifications and tracking records are no components to choose.
        const o_2b modification = types->typeNumber(zel_String("VCS-MODI"));
        const o_2b tracking = types->typeNumber(zel_String("QBR-TREC"));
        for (std::uint32_t i = components.count(); i-- > 0;) {
            const o_2b number = components.at(i)->typeNumber();
            if (number == modification || number == tracking)
                components.removeAt(i);
        }
    }
    if (components.count() == 0)
        return true;
    int answer = storedAnswer;
    if (answer == -1) {
        answer = 0;
        if (zel_InfoManager* view = giu_GuiContext::instance().mainView()) {
            const std::wstring cancel = wou_log::text(L"BUTTON_CANCEL");
            const std::wstring check = wou_log::text(L"TEXT_STORE_ANSWER");
            answer = view->messageBoxButtonsWithCheck(
                wou_log::text(L"ASK_REMOVECOMPONENTS").c_str(), wou_log::text(L"TITLE_REMOVECOMPONENTS").c_str(),
                wou_log::text(L"BUTTON_YES").c_str(), wou_log::text(L"BUTTON_NO").c_str(),
                allowCancel ? cancel.c_str() : nullptr, offerStore ? check.c_str() : nullptr);
        }
        if (answer > 10)
            answer -= 10;
        storedAnswer = answer;
    }
    if (answer == 3)
        return false;
    if (answer == 1) {
        vc_Collection<zel_PropertyObject> chosen = runObjectTable(L"TITLE_REMOVECOMPONENTS", components, "P_name");
        // The delete command checks the rights and the open documents itself.
        if (chosen.count() > 0)
            if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
                commands->runCommand("zel_DeleteCmd", nullptr, &chosen);
    }
    return true;
}

void giu_WorldObjectUtil::readBranchTable(zel_PropertyObject* object)
{
    zel_OwnedProperty branch(object, zel_UcString(L"BRANCHTABLE"));
    if (!branch)
        return;
    const vc_String branchTable(branch->value().asWChar());
    branch.reset();
    const std::wstring path = wou_log::catalogDocumentFile(object);
    if (!path.empty() && ow_FileUtil().fileExists(path.c_str())) {
        zel_ObjectTableReader reader{vc_String(path.c_str())};
        reader.setReplaceFlag(true);
        reader.setTableName(object->getPropertyValue(L"CATALOG_ID").wstr());
        reader.read(theDatabase().databaseNameOf(object));
        return;
    }
    if (branchTable.isEmpty() || silent)
        return;
    // The attach went through without its branch table: the user is told,
    // not only the console.
    if (zel_ErrorManager* manager = wou_log::errors())
        manager->showMessage(
            placeArgument(vc_String(wou_log::text(L"INFO_BRANCHTABLENOTFOUND").c_str()), branchTable).wstr().c_str());
}

vc_String giu_WorldObjectUtil::usageLogLine(zel_PropertyObject* object) const
{
    const vc_TokenString words(settings::LogAttachCatUsage.text());
    if (words.wordNumber() == 0)
        return vc_String();
    std::wstring line = silent ? L"Silent" : L"UI";
    for (int i = 0; i < words.wordNumber(); ++i) {
        const vc_String word = words.word(i);
        line += L";";
        if (word == vc_String(L"USER"))
            line += vc_Environment::userName().wstr();
        else if (word == vc_String(L"DATE"))
            line += vc_DateTime::formatedActualDate().wstr();
        else
            line += object->getPropertyValue(word).wstr();
    }
    return vc_String(line.c_str());
}

void giu_WorldObjectUtil::appendUsageLog(const vc_String& line)
{
    // The log lives in the project folder under its fixed name; a link put in
    // its place is not followed, and anything but a regular file is refused.
    const vc_String path = vc_Environment::prjPath() + L"\\CATALOG.LOG";
    if (ow_FileUtil::isSymbolicLink(path))
        return;
    zel_FileWriter writer;
    if (!writer.openForAppend(path.wstr().c_str(), false))
        return;
    writer.writeLine(line.wstr().c_str());
    writer.close();
}

void giu_WorldObjectUtil::finishAttach(zel_PropertyObject* object, const vc_String& typeCode)
{
    if (object == nullptr)
        return;
    if (typeCode == vc_String(L"ZEL-PSPC"))
        readBranchTable(object);
    const vc_String line = usageLogLine(object);
    if (!line.isEmpty())
        appendUsageLog(line);
}

void giu_WorldObjectUtil::resetActionProperties(vc_Collection<vc_String>& cache, zel_PropertyObject* object,
                                                vc_String key)
{
    if (cache.count() == 0)
        readActionFile(cache, key);
    if (object == nullptr)
        return;
    for (std::uint32_t i = cache.count(); i-- > 0;) {
        zel_OwnedProperty value(object, zel_UcString(cache.at(i)->wstr().c_str()));
        if (!value)
            continue;
        object->resetProperty(value.get());
    }
}

void giu_WorldObjectUtil::readActionFile(vc_Collection<vc_String>& cache, const vc_String& key)
{
    std::wstring name = vc_Environment::getEnvironment(key).wstr();
    while (!name.empty() && (name.front() == L'\\' || name.front() == L'/'))
        name.erase(0, 1);
    std::wstring folder = vc_Environment::globalCfgPath().wstr();
    if (name.empty() || folder.empty())
        return;
    // The file named by the setting, but never one outside the configuration
    // folder.
    const std::wstring path = ow_FileUtil::confinedPath(folder, folder + L"\\" + name);
    if (path.empty())
        return;
    vc_FileReader reader;
    if (!reader.open(vc_String(path.c_str())))
        return;
    while (!reader.eof()) {
        vc_String line = reader.getLine();
        line.trim();
        if (!line.isEmpty())
            cache.append(new vc_String(line));
    }
}
