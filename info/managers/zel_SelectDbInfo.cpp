// The choice of databases of the database network: the table of their
// names and creation times, filtered by kind or by a list of names.
#include "zel_SelectDbInfo.h"

#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "kit_Window.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "vc_DateTime.h"
#include "vc_Text.h"
#include "vc_TokenString.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_TableLine.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include <ctime>
#include <cwctype>
#include <string>

V_CLASS_DEFINE(zel_SelectDbInfo, zel_InfoObject)

namespace zel_SelectDbInfo_cpp {

constexpr const char* kColumns = "P_dbname:P_dbcreationtime";

// The database list gives a database's creation time in the C library's
// form ("Wed Dec 30 19:41:01 2026"): the user reads it in the program's own
// form of a time stamp. A text of another form stays as it is.
void showCreationTimeAsStamp(zel_TableLine* line)
{
    zel_Property* created = line->getProperty(zel_UcString(L"P_dbcreationtime"));
    if (created == nullptr)
        return;
    const std::string text = vc_String(created->value().asWChar()).copyAsUTF8();
    std::tm parsed{};
    const char* end = ::strptime(text.c_str(), "%a %b %d %H:%M:%S %Y", &parsed);
    if (text.empty() || end == nullptr || *end != 0)
        return;
    parsed.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&parsed);
    if (seconds == static_cast<std::time_t>(-1))
        return;
    // The line's own value: the list keeps the time it shows.
    created->setValue(zel_UcString(vc_DateTime::getTimeStampString(static_cast<std::int64_t>(seconds)).asWChar()));
    line->setChanged(false);
}

std::wstring nameOf(const zel_TableLine* line)
{
    const wchar_t* name = line->name().asWChar();
    return name != nullptr ? std::wstring(name) : std::wstring();
}

}  // namespace zel_SelectDbInfo_cpp

zel_SelectDbInfo::zel_SelectDbInfo() = default;

zel_SelectDbInfo::zel_SelectDbInfo(VWindow* owner) : zel_InfoObject(owner) {}

zel_SelectDbInfo::~zel_SelectDbInfo()
{
    // The table shows the lines: it ends an open cell edit and forgets them
    // before they go.
    if (m_tableView != nullptr) {
        m_tableView->endCellEdit(true);
        if (m_tableView->tableModel() != nullptr)
            m_tableView->tableModel()->setObjects(nullptr, false);
    }
    deleteEntries();
    m_chosenNames.clearAndDestroy();
}

void zel_SelectDbInfo::deleteEntries()
{
    m_rows.clear();
    m_entries.clearAndDestroy();
}

void zel_SelectDbInfo::setUpControls()
{
    bindStandardControls(nullptr);
    m_tableView = kit_cast<zel_TableView>(findControl(L"tableview"));
    if (m_tableView != nullptr) {
        m_tableView->setUp();
        m_tableView->setMultiSelect(m_multipleSelection ? 1 : 0);
        // A double click takes the row and accepts.
        m_tableView->setHandlers(
            nullptr,
            [this](int row, int) {
                if (row >= 0)
                    m_tableView->setCurrentRow(row);
                okPressed();
            },
            nullptr);
    }
    if (auto* button = kit_cast<VButton>(findControl(L"exporttocsv")))
        button->uponClick([this] { onExportCsv(); });
    if (auto* button = kit_cast<VButton>(findControl(L"searchbutton")))
        button->uponClick([this] { onSearch(); });
}

void zel_SelectDbInfo::onExportCsv()
{
    if (m_tableView != nullptr)
        m_tableView->exportCsv();
}

void zel_SelectDbInfo::onSearch()
{
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->runCommand("cm_SearchInDatabases", nullptr, nullptr);
}

bool zel_SelectDbInfo::offered(const vc_String& name) const
{
    using namespace zel_SelectDbInfo_cpp;
    const std::wstring full = name.wstr();
    if (!m_onlyNames.isEmpty()) {
        // The name without its host, one of the listed names; the kind is
        // not applied.
        const std::wstring bare = full.substr(0, full.find(L'@'));
        const vc_TokenString words(m_onlyNames, ";");
        for (int i = 0; i < words.wordNumber(); ++i)
            if (words.word(i).wstr() == bare)
                return true;
        return false;
    }
    if (m_kind.isEmpty())
        return true;
    // "*.<kind>@*": the kind's extension followed by the host.
    return vc_upper(full).find(vc_upper(L"." + m_kind.wstr() + L"@")) != std::wstring::npos;
}

void zel_SelectDbInfo::fillTable()
{
    using namespace zel_SelectDbInfo_cpp;
    m_tableView->endCellEdit(true);
    if (m_tableView->tableModel() != nullptr)
        m_tableView->tableModel()->setObjects(nullptr, false);
    deleteEntries();
    vc_Collection<zel_TableLine> all;
    if (ow_Database* database = getDatabaseMgr()->getDatabase())
        database->listDatabases(all);
    for (std::uint32_t i = 0; i < all.count(); ++i) {
        zel_TableLine* line = all.at(i);
        if (offered(vc_String(nameOf(line).c_str()))) {
            showCreationTimeAsStamp(line);
            m_entries.append(line);
            m_rows.append(line);
        } else
            delete line;
    }
    if (zel_TableModel* model = m_tableView->tableModel())
        model->setObjects(&m_rows, true);
}

zel_UcString zel_SelectDbInfo::selectDatabase(const vc_String& kind, bool multiple)
{
    using namespace zel_SelectDbInfo_cpp;
    m_kind = kind;
    m_multipleSelection = multiple;
    giu_GuiContext& gui = giu_GuiContext::instance();
    gui.beginBusy();
    loadDialog(vc_String(L"igendlgd.vrf"), vc_String(L"Databaseselection"));
    setUpControls();
    if (m_tableView == nullptr || m_tableView->tableModel() == nullptr) {
        gui.endBusy();
        return zel_UcString();
    }
    zel_TableModel* model = m_tableView->tableModel();
    const zel_TokenString columns(kColumns, ":");
    model->setColumnProperties(columns);
    zel_UcTokenString titles(L"", L":");
    for (int i = 0; i < columns.wordNumber(); ++i)
        titles.addWord(zel_UcString(zel_LangInterface::langStr(vc_String(columns.word(i).asChar())).wstr().c_str()));
    model->setColumnTitles(titles, 0);
    fillTable();
    m_tableView->refresh(false, false);
    if (m_entries.count() > 0)
        m_tableView->setCurrentRow(0);
    m_tableView->setConfigEnabled(false);
    m_tableView->setCutEnabled(false);
    m_tableView->setCopyEnabled(false);
    gui.endBusy();
    m_tableView->fitColumnWidths(true);
    showModal();
    if (!wasAccepted())
        return zel_UcString();
    zel_PropertyObject* current = m_tableView->currentObject();
    if (multiple) {
        vc_Collection<zel_PropertyObject> selected;
        m_tableView->selectedObjects(selected);
        for (std::uint32_t i = 0; i < selected.count(); ++i)
            m_chosenNames.append(new vc_String(nameOf(static_cast<zel_TableLine*>(selected.at(i))).c_str()));
    }
    if (current == nullptr)
        return zel_UcString();
    return zel_UcString(nameOf(static_cast<zel_TableLine*>(current)).c_str());
}

zel_UcString zel_SelectDbInfo::selectDatabasesOf(const vc_String& kind, const vc_String& names, bool multiple)
{
    m_onlyNames = names;
    selectDatabase(kind, multiple);
    return zel_UcString();
}

void zel_SelectDbInfo::selectedNames(vc_Collection<vc_String>& names) const
{
    for (std::uint32_t i = 0; i < m_chosenNames.count(); ++i)
        names.append(new vc_String(*m_chosenNames.at(i)));
}
