// The project's own dialog controls: name and folder, creation and last
// change, the number (typed or given automatically), the status, the
// members' notes and the project token.
#include "zel_ProjectInfo.h"

#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "giu_SuiteDialogs.h"
#include "kit_Window.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_KernelState.h"
#include "ui_Core.h"
#include "zel_AddOnData.h"
#include "zel_LangInterface.h"
#include "zel_Object.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_StepLine.h"
#include "zel_UcString.h"
#include "zel_UpdateManagerInfo.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <string>
#include <vector>

namespace zel_ProjectInfo_controls_cpp {

constexpr const char* kUnit = "IPROJECT";

// The project's stored flag of the automatic number, which no operation of
// the project reads or writes.
struct ProjectFields : zel_Project {
    static constexpr auto autoNumber = &ProjectFields::pAutoNumber;
    static constexpr auto number = &ProjectFields::pProjectNumber;
};

bool readOnly()
{
    return ow_KernelState::instance().isReadOnly();
}

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

const wchar_t* const kStatusKeys[] = {L"STATUS_UNDER_CONSTRUCTION", L"STATUS_NOT_PROCESSED", L"STATUS_UNDER_CONROL",
                                      L"STATUS_OUTSIDE", L"STATUS_ENDED"};

ui::Core& core()
{
    return ui::Core::instance();
}

std::vector<std::wstring> listEntries(VWindow* list)
{
    std::vector<std::wstring> entries;
    if (list == nullptr)
        return entries;
    if (const ui::WindowInfo* info = core().info(list->handle()))
        for (const auto& row : info->rows)
            entries.push_back(row.empty() ? std::wstring() : row.front());
    return entries;
}

int chosenEntry(VWindow* list)
{
    const ui::WindowInfo* info = list != nullptr ? core().info(list->handle()) : nullptr;
    return info != nullptr ? info->chosenRow : -1;
}

void setEntries(VWindow* list, const std::vector<std::wstring>& entries)
{
    std::vector<std::vector<std::wstring>> rows;
    for (const auto& e : entries)
        rows.push_back({e});
    core().setRows(list->handle(), {L""}, {0}, rows);
}

bool isChecked(VWindow* box)
{
    auto* check = kit_cast<VCheckBox>(box);
    return check != nullptr && check->isChecked();
}

void enableIf(VWindow* window, bool on)
{
    if (window == nullptr)
        return;
    if (on)
        window->enable();
    else
        window->disable();
}

void setNumber(VWindow* window, int value)
{
    if (auto* step = kit_cast<zel_StepLine>(window))
        step->setInt(value);
    else if (window != nullptr)
        window->setText(std::to_wstring(value));
}

int numberOf(VWindow* window)
{
    if (auto* step = kit_cast<zel_StepLine>(window))
        return step->getInt();
    return window != nullptr ? static_cast<int>(std::wcstol(window->text().c_str(), nullptr, 10)) : 0;
}

zel_ProjectInfo::FolderChooser& folderChooser()
{
    // Null: the suite's folder selection dialog.
    static zel_ProjectInfo::FolderChooser chooser = nullptr;
    return chooser;
}

int suiteFolderDialog(const std::wstring& title, const std::wstring& start, std::wstring& chosen)
{
    vc_String result(start.c_str());
    if (giu_SuiteDialogs::instance().selectDirectory(vc_String(title.c_str()), vc_String(start.c_str()), result) == 0)
        return 0;
    // The project keeps the name of its folder; the dialog answers a path
    // of this system, whose last folder is that name.
    std::filesystem::path folder = std::filesystem::path(result.wstr()).lexically_normal();
    if (folder.filename().empty())
        folder = folder.parent_path();
    chosen = folder.filename().wstring();
    return chosen.empty() ? 0 : 1;
}

}  // namespace zel_ProjectInfo_controls_cpp

namespace zpc = zel_ProjectInfo_controls_cpp;

void zel_ProjectInfo::setFolderChooser(FolderChooser chooser)
{
    zpc::folderChooser() = chooser;
}

std::wstring zel_ProjectInfo::shortFolderName(const std::wstring& projectName)
{
    std::wstring name =
        projectName.size() <= 8 ? projectName : projectName.substr(0, 6) + projectName.substr(projectName.size() - 2);
    for (wchar_t& c : name)
        if (!std::iswalnum(static_cast<wint_t>(c)))
            c = L'_';
    return name;
}

int zel_ProjectInfo::nextProjectNumber(const zel_Project* own)
{
    int largest = 0;
    ow_DirtyHelper guard;
    const PLinkVstr found =
        PClassObject<zel_Project>::Pointer()->select(theDatabase().projectDbName().asAsciiChar(), 1, PPredicate());
    for (std::size_t i = 0; i < found.size(); ++i) {
        auto* p = static_cast<zel_Project*>(found[i].get());
        if (p == nullptr || p == own)
            continue;
        largest = std::max<int>(largest, p->*zpc::ProjectFields::number);
    }
    return largest + 1;
}

int zel_ProjectInfo::findMemberEntry(VWindow* list, const std::wstring& text)
{
    const std::vector<std::wstring> entries = zpc::listEntries(list);
    for (std::size_t i = entries.size(); i-- > 0;)
        if (entries[i] == text)
            return static_cast<int>(i);
    return -1;
}

void zel_ProjectInfo::bindControls(zel_Project* project)
{
    m_project = project;
    struct {
        const wchar_t* name;
        VWindow** kept;
    } const controls[] = {
        {L"name", &m_name},
        {L"projectname", &m_projectName},
        {L"autonum", &m_autoNum},
        {L"number", &m_number},
        {L"projectstatus", &m_projectStatus},
        {L"projectmember", &m_projectMember},
        {L"delprojectmember", &m_delProjectMember},
        {L"addprojectmember", &m_addProjectMember},
        {L"memberdata", &m_memberData},
        {L"wholepath", &m_wholePath},
        {L"createproject", &m_createProject},
        {L"lastwork", &m_lastWork},
        {L"filename", &m_fileName},
        {L"newpath", &m_newPath},
        {L"projectsign", &m_projectSign},
    };
    for (const auto& c : controls)
        *c.kept = findControl(vc_String(c.name));

    if (project != nullptr) {
        // The object dialog's own name field, where the layout has one
        // beside "projectname", takes what the user types there: the
        // project's name is stored from it with the plant object's values.
        if (auto* edit = kit_cast<VEditLine>(m_projectName))
            edit->uponTextChange([this, edit] {
                if (m_name != nullptr && m_name != m_projectName && !m_filling)
                    m_name->setText(edit->text());
                onProjectNameChanged();
            });
        auto press = [this](VWindow* w, void (zel_ProjectInfo::*handler)()) {
            if (auto* button = kit_cast<VButton>(w))
                button->uponClick([this, handler] { (this->*handler)(); });
        };
        press(m_newPath, &zel_ProjectInfo::onSelectFolder);
        press(m_autoNum, &zel_ProjectInfo::onAutoNumber);
        press(m_delProjectMember, &zel_ProjectInfo::onDeleteMember);
        press(m_addProjectMember, &zel_ProjectInfo::onAddMember);
        if (auto* list = kit_cast<VListBox>(m_projectMember))
            list->uponRowChosen([this] { onMemberSelected(); });

        auto stamp = [project](VWindow* field, bool creation, const wchar_t* user) {
            if (field == nullptr)
                return;
            zel_String when;
            if (creation)
                project->getCreationDateTimeText(when);
            else
                project->getUpdateDateTimeText(when);
            std::wstring shown = vc_String(when.asChar()).wstr() + L"   ";
            if (zel_OwnedProperty(project, zel_UcString(user)))
                shown += project->getPropertyValue(user).wstr();
            field->setText(shown);
        };
        stamp(m_createProject, true, L"P_creationuser");
        stamp(m_lastWork, false, L"P_updateuser");

        if (m_projectStatus != nullptr) {
            std::vector<std::wstring> entries;
            for (const wchar_t* key : zpc::kStatusKeys)
                entries.push_back(zpc::text(key));
            core().setItems(m_projectStatus->handle(), entries);
            const std::wstring state = project->getPropertyValue(L"P_prjstate").wstr();
            m_projectStatus->setText(state.empty() ? entries.front() : state);
        }
        if (m_projectMember != nullptr)
            zpc::setEntries(m_projectMember, {});
    }
    if (zpc::readOnly())
        for (VWindow* w : {m_projectName, m_fileName, m_newPath, m_autoNum, m_number, m_projectStatus,
                           m_delProjectMember, m_addProjectMember, m_memberData, m_projectSign})
            if (w != nullptr)
                w->disable();
    if (VWindow* save = findControl(vc_String(L"savetodatabase")))
        save->disable();
    zel_WorldObjectInfo::prepareObjectDialog(project);
}

void zel_ProjectInfo::showValues()
{
    // The plant object's fields first (comments, switches, table), then the
    // project's own.
    zel_WorldObjectInfo::showValues();
    zel_Project* p = m_project;
    if (p == nullptr)
        return;
    const bool readOnly = zpc::readOnly();
    if (m_projectName != nullptr) {
        m_filling = true;
        m_projectName->setText(p->name().asWChar());
        m_filling = false;
    }
    if (m_wholePath != nullptr)
        m_wholePath->setText(p->getProjectPath().asWChar());
    zpc::enableIf(m_newPath, !readOnly && !p->isFolderLocked());
    const bool automatic = p->*zpc::ProjectFields::autoNumber != 0;
    if (auto* box = kit_cast<VCheckBox>(m_autoNum))
        box->setChecked(automatic);
    if (m_number != nullptr) {
        zpc::setNumber(m_number, p->*zpc::ProjectFields::number);
        zpc::enableIf(m_number, !automatic && !readOnly);
    }
    if (m_projectMember != nullptr)
        core().setChosenRow(m_projectMember->handle(), 0);
    if (m_memberData != nullptr) {
        m_currentAddOn = nullptr;
        onMemberSelected();
    }
    if (m_projectSign != nullptr)
        m_projectSign->setText(zel_OwnedProperty(p, zel_UcString(L"P_projecttoken"))
                                   ? p->getPropertyValue(L"P_projecttoken").wstr()
                                   : std::wstring());
}

void zel_ProjectInfo::storeValues()
{
    // What the object dialog shows of every plant object (name, comments,
    // switches, the table's values), then the project's own fields.
    zel_WorldObjectInfo::storeValues();
    zel_Project* p = m_project;
    if (p == nullptr)
        return;
    if (m_autoNum != nullptr) {
        const char wanted = zpc::isChecked(m_autoNum) ? 1 : 0;
        if (p->*zpc::ProjectFields::autoNumber != wanted && p->prepareChange()) {
            p->*zpc::ProjectFields::autoNumber = wanted;
            p->noteChangeDone();
        }
    }
    if (m_wholePath != nullptr && !m_wholePath->text().empty() && !p->isFolderLocked())
        p->setFolderName(zel_UcString(m_wholePath->text().c_str()));
    if (m_number != nullptr) {
        zel_Property number("P_prjnumber", zpc::numberOf(m_number), p);
        p->setProperty(&number, true);
    }
    if (m_projectStatus != nullptr) {
        zel_Property state("P_prjstate", zel_UcString(m_projectStatus->text().c_str()), p);
        p->setProperty(&state, true);
    }
    if (m_projectSign != nullptr) {
        if (zel_OwnedProperty token{p, zel_UcString(L"P_projecttoken")}) {
            token->setValue(zel_UcString(m_projectSign->text().c_str()));
            p->setProperty(token.get(), true);
        }
    }
}

void zel_ProjectInfo::onAutoNumber()
{
    if (m_number == nullptr || m_autoNum == nullptr || zpc::readOnly())
        return;
    if (!zpc::isChecked(m_autoNum)) {
        m_number->enable();
        return;
    }
    int next = 1;
    try {
        next = nextProjectNumber(m_project);
    } catch (const PError& e) {
        zel_UcString report;
        report.appendDateTime();
        std::wstring line = std::wstring(report.asWChar()) + L"   " + vc_String(zpc::kUnit).wstr() + L"(" +
                            std::to_wstring(__LINE__) + L")caught database exception: " +
                            vc_String(e.what()).wstr().substr(0, 256);
        zel_Object::reportError(zel_UcString(line.c_str()));
        next = 1;
    }
    zpc::setNumber(m_number, next);
    m_number->disable();
}

void zel_ProjectInfo::onProjectNameChanged()
{
    if (m_filling || zpc::readOnly() || m_project == nullptr || m_project->isFolderLocked() || m_wholePath == nullptr ||
        m_projectName == nullptr)
        return;
    const std::wstring shortName = shortFolderName(m_projectName->text());
    const std::wstring path = m_project->getProjectPath().asWChar();
    const std::wstring folder = m_project->getFolderName().asWChar();
    std::wstring parent = path;
    if (!folder.empty() && parent.size() >= folder.size() &&
        parent.compare(parent.size() - folder.size(), folder.size(), folder) == 0)
        parent.erase(parent.size() - folder.size());
    while (!parent.empty() && (parent.back() == L'\\' || parent.back() == L'/'))
        parent.pop_back();
    const std::wstring newPath = parent + L"\\" + shortName;
    m_wholePath->setText(newPath);
    m_project->setFolderName(zel_UcString(newPath.c_str()));
}

void zel_ProjectInfo::onSelectFolder()
{
    if (zpc::readOnly() || m_project == nullptr)
        return;
    const std::wstring start = m_project->getProjectPath().asWChar();
    zel_UpdateManagerInfo::instance()->flushPending();
    std::wstring chosen;
    FolderChooser chooser = zpc::folderChooser() != nullptr ? zpc::folderChooser() : &zpc::suiteFolderDialog;
    if (chooser(zpc::text(L"TITLE_SELDIR"), start, chosen) == 0)
        return;
    m_project->setFolderName(zel_UcString(chosen.c_str()));
    if (m_wholePath != nullptr)
        m_wholePath->setText(chosen);
}

void zel_ProjectInfo::onMemberSelected()
{
    if (zpc::readOnly())
        return;
    if (m_currentAddOn != nullptr)
        m_currentAddOn->setDataNote(
            zel_String(vc_String(m_memberData != nullptr ? m_memberData->text().c_str() : L"").asChar()));
    if (m_projectMember != nullptr) {
        const std::vector<std::wstring> entries = zpc::listEntries(m_projectMember);
        const int chosen = zpc::chosenEntry(m_projectMember);
        if (chosen >= 0 && chosen < static_cast<int>(entries.size()))
            core().setChosenRow(m_projectMember->handle(), findMemberEntry(m_projectMember, entries[chosen]));
    }
}

void zel_ProjectInfo::onDeleteMember()
{
    if (zpc::readOnly() || m_projectMember == nullptr)
        return;
    std::vector<std::wstring> entries = zpc::listEntries(m_projectMember);
    const int chosen = zpc::chosenEntry(m_projectMember);
    if (chosen < 0 || chosen >= static_cast<int>(entries.size()))
        return;
    const int last = findMemberEntry(m_projectMember, entries[chosen]);
    if (last >= 0)
        entries.erase(entries.begin() + last);
    zpc::setEntries(m_projectMember, entries);
    core().setChosenRow(m_projectMember->handle(), 0);
    m_currentAddOn = nullptr;
    onMemberSelected();
}

void zel_ProjectInfo::onAddMember()
{
    if (zpc::readOnly())
        return;
    if (m_currentAddOn != nullptr)
        m_currentAddOn->setDataNote(
            zel_String(vc_String(m_memberData != nullptr ? m_memberData->text().c_str() : L"").asChar()));
    m_currentAddOn = nullptr;
    onMemberSelected();
}

void zel_ProjectInfo::prepareObjectDialog(zel_ObjectWithGraphic* object)
{
    auto* project = dynamic_cast<zel_Project*>(object);
    if (project == nullptr) {
        zel_WorldObjectInfo::prepareObjectDialog(object);
        return;
    }
    bindControls(project);
}
