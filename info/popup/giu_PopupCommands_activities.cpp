// Activities and table-configuration files: the column layouts of every
// table label, saved as a text file in the configuration folder and loaded
// again to switch all layouts at once.
//
// The file: the header line "#TABLELABELID;TABLELABELCONFIG", then one line
// per label: its name, ";", its columns as "name.width" joined by ":". An
// activity (".cac") holds every label; a table configuration (".ctc") leaves
// out the labels of the fixed contexts.
//
// The name the user types must lead to a file inside the configuration
// folder: one that leads out of it (through "..", an absolute path or a link)
// is refused as a file that cannot be written. A label whose name holds ";"
// or a line break cannot be read back as the same label; such labels are
// left out of the file.
#include "giu_PopupCommands_frame.h"
#include "giu_PopupUtil.h"

#include "PClass.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_FileUtil.h"
#include "ow_GlobalElements.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_FileWriter.h"
#include "vc_String.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_TableLabel.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_TreeDialog.h"
#include "zel_TreeView.h"
#include "zel_UcString.h"
#include "zel_UpdateManagerInfo.h"

#include <cwctype>
#include <string>
#include <vector>

namespace giu_PopupCommands_activities_cpp {

constexpr const char* kUnit = "giu_PopupUtil";
constexpr const wchar_t* kHeader = L"#TABLELABELID;TABLELABELCONFIG";

vc_String text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

// Whether a table-configuration file leaves the label out: the labels of the
// article tables, the inspector, the non-placed list, the object manager and
// the tree texts, whatever the case of their letters.
bool fixedContext(const std::wstring& name)
{
    std::wstring upper;
    for (wchar_t c : name)
        upper += wchar_t(std::towupper(c));
    for (const wchar_t* prefix : {L"ARTICLE", L"INSPECTOR", L"NONPLACED", L"OBJECTMANAGER", L"TREE"})
        if (upper.rfind(prefix, 0) == 0)
            return true;
    return false;
}

bool writable(const std::wstring& name)
{
    return name.find_first_of(L";\r\n") == std::wstring::npos;
}

ow_GlobalElements* elementsOf(ow_Database& db, const vc_String& name)
{
    ow_accessData* record = db.accessData(name);
    return record != nullptr ? record->globalElements : nullptr;
}

// The labels of the definition database, then those of the default database.
std::vector<zel_TableLabel*> allLabels()
{
    std::vector<zel_TableLabel*> labels;
    ow_Database& db = theDatabase();
    for (const vc_String& name : {db.definitionDbName(), db.defaultDatabaseName()}) {
        ow_GlobalElements* elements = elementsOf(db, name);
        if (elements == nullptr)
            continue;
        vc_Collection<zel_TableLabel> list;
        elements->tableLabels(list);
        for (std::uint32_t i = 0; i < list.count(); ++i)
            if (list.at(i) != nullptr)
                labels.push_back(list.at(i));
    }
    return labels;
}

std::wstring labelName(zel_TableLabel* label)
{
    return label->name().asWChar();
}

}  // namespace giu_PopupCommands_activities_cpp

namespace gpa = giu_PopupCommands_activities_cpp;

vc_String giu_activityFilePath(const vc_String& name, const wchar_t* extension)
{
    const std::wstring typed = name.wstr() + extension;
    return vc_String(win::ConfinePath(vc_Environment::configPath().wstr(), typed));
}

void giu_PopupUtil::saveLabelFile(bool tableConfigs)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return;
    bool confirmed = false;
    const vc_String prompt = gpa::text(tableConfigs ? L"TEXT_SAVETABLECONFIGS" : L"TEXT_SAVEACTIVITY");
    const zel_UcString typed = view->askText(confirmed, nullptr, nullptr, prompt.asWChar());
    if (!confirmed)
        return;
    const vc_String name(typed.asWChar());
    const vc_String path = giu_activityFilePath(name, tableConfigs ? L".ctc" : L".cac");
    if (!path.isEmpty() && fileExists(path)) {
        const vc_String question(gpa::text(L"Q1011_YESNO_OVERWRITEACTIVITY_1").wstr() + name.wstr() +
                                 gpa::text(L"Q1011_YESNO_OVERWRITEACTIVITY_2").wstr());
        if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
            updates->flushPending();
        if (!view->askYesNoPlain(question.asWChar(), zel_MessageArgs()))
            return;
    }
    vc_FileWriter writer;
    if (path.isEmpty() || !writer.openReplacing(path, true)) {
        view->errorBoxCaption(gpa::text(L"TEXT_CHECKERROR").asWChar(), gpa::text(L"WARNING_ERRORONOPENFILE").asWChar(),
                              path.isEmpty() ? name : path);
        return;
    }
    giu_BusyPhase busy;
    bool written = writer.writeLine(gpa::kHeader);
    for (zel_TableLabel* label : gpa::allLabels()) {
        const std::wstring labelName = gpa::labelName(label);
        if (!gpa::writable(labelName) || (tableConfigs && gpa::fixedContext(labelName)))
            continue;
        written =
            writer.writeLine(vc_String(labelName + L";" + vc_String(label->columnsText().asChar()).wstr())) && written;
    }
    if (!writer.close() || !written) {
        view->errorBoxCaption(gpa::text(L"TEXT_CHECKERROR").asWChar(), gpa::text(L"WARNING_ERRORONOPENFILE").asWChar(),
                              path);
        return;
    }
    // The path as the environment lists the file, so that the submenu finds
    // it as the active one.
    giu_activeActivityFile =
        vc_String(win::JoinPath(vc_Environment::configPath().wstr(), name.wstr() + (tableConfigs ? L".ctc" : L".cac")));
}

void giu_PopupUtil::onSaveActivity(VMenuItem&)
{
    saveLabelFile(false);
}

void giu_PopupUtil::onSaveTableConfigs(VMenuItem&)
{
    saveLabelFile(true);
}

void giu_PopupUtil::onDeleteActivity(VMenuItem&)
{
    if (giu_activeActivityFile.isEmpty())
        return;
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return;
    const std::wstring& path = giu_activeActivityFile.wstr();
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring file = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::wstring base = file.substr(0, file.find(L'.'));
    const vc_String question(gpa::text(L"Q1002_YESNO_DELETEACTIVITY_1").wstr() + base +
                             gpa::text(L"Q1002_YESNO_DELETEACTIVITY_2").wstr());
    if (!view->askYesNo(true, gpa::text(L"TEXT_QUESTION").asWChar(), question.asWChar(), zel_MessageArgs()))
        return;
    giu_BusyPhase busy;
    if (win::DeleteFile(path))
        giu_activeActivityFile = vc_String();
}

void giu_PopupUtil::onSelectActivity(VMenuItem& item)
{
    giu_BusyPhase busy;
    const std::vector<vc_String> files = vc_Environment::getCatFiles();
    const int index = item.itemData();
    if (index < 0 || std::size_t(index) >= files.size())
        return;
    const vc_String path = files[std::size_t(index)];
    ow_Database& db = theDatabase();
    ow_GlobalElements* elements = gpa::elementsOf(db, db.defaultDatabaseName());
    if (elements == nullptr)
        return;
    // The file's label choice (its "Default" line) is for the view the
    // popup came from; choosing the active file again drops the activity
    // and leaves the choice empty.
    vc_String choice;
    if (path == giu_activeActivityFile) {
        giu_activeActivityFile = vc_String();
        applyActivityLabel(choice);
        return;
    }
    giu_activeActivityFile = path;
    readActivityFile(path, *elements, choice);
    applyActivityLabel(choice);
}

void giu_PopupUtil::readActivityFile(const vc_String& path, ow_GlobalElements& elements, vc_String& choice)
{
    vc_FileReader reader(path);
    if (reader.eof())
        return;
    reader.getLine();
    while (!reader.eof()) {
        const std::wstring line = reader.getLine().wstr();
        // The file's own lines are never empty; an empty one names no label.
        if (line.empty())
            continue;
        const std::size_t semicolon = line.find(L';');
        const std::wstring name = line.substr(0, semicolon);
        std::wstring columns = semicolon == std::wstring::npos ? std::wstring() : line.substr(semicolon + 1);
        columns = columns.substr(0, columns.find(L';'));
        if (name == L"Default")
            choice = vc_String(columns);
        const zel_TokenString columnList(vc_String(columns).asChar(), ":");
        if (zel_TableLabel* label = elements.tableLabel(zel_UcString(name.c_str()))) {
            if (vc_String(label->getTableProperties().asChar()).wstr() != columns)
                label->setTableProperties(columnList);
            continue;
        }
        try {
            auto* label = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel;
            label->setName(zel_UcString(name.c_str()));
            label->setTableProperties(columnList);
            elements.addTableLabel(label);
        } catch (const PError& error) {
            const std::wstring report = dateTimeText().wstr() + L"   " + L"giu_PopupUtil(" + std::to_wstring(__LINE__) +
                                        L")caught database exception: " +
                                        vc_String(error.description()).wstr().substr(0, 256);
            zel_ReportScope scope;
            if (scope)
                scope->writeErrorFile(report.c_str());
        }
    }
}

void giu_PopupUtil::applyActivityLabel(const vc_String& choice)
{
    if ((m_infoState != 2 && m_infoState != 3) || m_infoObject == nullptr)
        return;
    VWindow* window = m_infoObject->owner();
    // A tree view hands the choice to the list beside it.
    if (auto* tree = dynamic_cast<zel_TreeView*>(window)) {
        tree->applyTableLabel(choice);
        return;
    }
    // The table of the tree window or tree dialog the popup came from
    // forgets the user's own label and takes the choice ("Default" when no
    // label has that name).
    for (; window != nullptr; window = window->parentWindow()) {
        zel_TableView* table = nullptr;
        if (auto* treeWindow = dynamic_cast<zel_MdiTreeDialog*>(window))
            table = treeWindow->tableView();
        else if (auto* dialog = dynamic_cast<zel_TreeDialog*>(window))
            table = dialog->listView();
        else
            continue;
        if (table != nullptr) {
            table->resetUserLabel();
            table->setLabelByName(zel_UcString(choice.wstr().c_str()), true);
            table->refresh(true, false);
        }
        return;
    }
}
