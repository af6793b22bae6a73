#include "cm_SearchDialog.h"

#include "kit.h"
#include "zel_LangInterface.h"

#include <string>
#include <vector>

V_CLASS_DEFINE(cm_SearchDialog, zel_InfoObject)

mfc_SearchDialog*& mfc_SearchDialog::installed()
{
    static mfc_SearchDialog* dialog = nullptr;
    return dialog;
}

namespace cm_SearchDialog_cpp {

std::wstring lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// What the lists show of type codes and property names: their texts, as
// everywhere else (a code without a text shows as it is). The dialog keeps
// the codes themselves for the search.
mfc_SearchDialog::Names displayTexts(const mfc_SearchDialog::Names& codes)
{
    mfc_SearchDialog::Names texts;
    texts.reserve(codes.size());
    for (const vc_String& code : codes)
        texts.push_back(zel_LangInterface::langStr(code));
    return texts;
}

int indexOf(const mfc_SearchDialog::Names& names, const vc_String& name)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

}  // namespace cm_SearchDialog_cpp

cm_SearchDialog::cm_SearchDialog() : zel_InfoObject(nullptr) {}

cm_SearchDialog::cm_SearchDialog(VWindow* owner) : zel_InfoObject(owner) {}

cm_SearchDialog::~cm_SearchDialog() = default;

const std::vector<std::wstring>& cm_SearchDialog::operators()
{
    static const std::vector<std::wstring> all{L"=", L"<>", L"<", L">", L"<=", L">="};
    return all;
}

VListBox* cm_SearchDialog::list(const wchar_t* name)
{
    return loadedDialog() != nullptr ? kit_cast<VListBox>(findControl(vc_String(name))) : nullptr;
}

void cm_SearchDialog::fillList(VListBox* list, const wchar_t* titleKey, const Names& rows, int width)
{
    if (list == nullptr)
        return;
    std::vector<std::vector<std::wstring>> texts;
    for (const vc_String& row : rows)
        texts.push_back({row.wstr()});
    list->setRows({cm_SearchDialog_cpp::lang(titleKey)}, {width}, std::move(texts));
}

int cm_SearchDialog::run(const vc_String& title, const Names& databases, const Lists& lists, Choice& choice)
{
    m_lists = lists;
    m_databases = databases;
    m_libraryMode = false;
    return runLoaded(title, choice);
}

int cm_SearchDialog::run(const vc_String& title, const vc_String& database, const Lists& lists, Choice& choice,
                         int presetDatabase, int libraryMode, vc_String libraryName)
{
    m_lists = lists;
    m_databases = {database};
    if (presetDatabase != 0)
        m_chosenDatabase = database;
    m_libraryMode = libraryMode != 0;
    m_libraryName = libraryName;
    return runLoaded(title, choice);
}

int cm_SearchDialog::run(const vc_String& title, const vc_String& database, const vc_String& project,
                         const Lists& lists, Choice& choice, int presetProject)
{
    m_lists = lists;
    m_databases = {database};
    m_chosenDatabase = database;
    if (presetProject != 0)
        m_chosenProject = project;
    m_libraryMode = false;
    return runLoaded(title, choice);
}

int cm_SearchDialog::runLoaded(const vc_String& title, Choice& choice)
{
    m_choice = &choice;
    loadDialog(vc_String(L"cdbsearch.vrf"), vc_String(L"SearchDialog"));
    if (!loadedDialog())
        return 0;
    bindStandardControls(nullptr);
    setText(title.wstr());
    m_value = kit_cast<VEditLine>(findControl(vc_String(L"value")));
    if (VListBox* control = list(L"databases"))
        control->uponRowChosen([this] {
            const int row = list(L"databases")->chosenRow();
            m_chosenDatabase = row >= 0 ? m_databases[std::size_t(row)] : vc_String();
            m_chosenProject.clear();
            databaseChosen();
        });
    if (VListBox* control = list(L"projects"))
        control->uponRowChosen([this] {
            const int row = list(L"projects")->chosenRow();
            m_chosenProject = row >= 0 ? m_projects[std::size_t(row)] : vc_String();
            projectChosen();
        });
    if (VListBox* control = list(L"types"))
        control->uponRowChosen([this] {
            const int row = list(L"types")->chosenRow();
            m_chosenType = row >= 0 ? m_types[std::size_t(row)] : vc_String();
            typeChosen();
        });
    if (auto* add = kit_cast<VButton>(findControl(vc_String(L"addcondition"))))
        add->uponClick([this] { addCondition(); });
    if (auto* remove = kit_cast<VButton>(findControl(vc_String(L"removecondition"))))
        remove->uponClick([this] { removeCondition(); });
    Names operatorRows;
    for (const std::wstring& op : operators())
        operatorRows.emplace_back(op);
    fillList(list(L"operators"), L"TEXT_SEARCH_OPERATOR", operatorRows, 70);
    if (VListBox* ops = list(L"operators"))
        ops->setChosenRow(0);
    showDatabases();
    showConditions();
    showModal();
    m_choice = nullptr;
    return wasAccepted() != 0 ? 1 : 0;
}

void cm_SearchDialog::showDatabases()
{
    fillList(list(L"databases"), L"TEXT_SEARCH_DATABASES", m_databases);
    if (VListBox* databases = list(L"databases"))
        databases->setChosenRow(cm_SearchDialog_cpp::indexOf(m_databases, m_chosenDatabase));
    databaseChosen();
}

void cm_SearchDialog::databaseChosen()
{
    m_projects.clear();
    if (m_libraryMode) {
        m_projects.push_back(m_libraryName);
    } else if (!m_chosenDatabase.isEmpty() && m_lists.projects != nullptr) {
        m_lists.projects(m_chosenDatabase, m_projects);
    }
    if (!m_chosenProject.isEmpty() && cm_SearchDialog_cpp::indexOf(m_projects, m_chosenProject) < 0)
        m_projects.push_back(m_chosenProject);
    fillList(list(L"projects"), L"TEXT_SEARCH_PROJECTS", m_projects);
    if (VListBox* projects = list(L"projects"))
        projects->setChosenRow(m_libraryMode ? 0 : cm_SearchDialog_cpp::indexOf(m_projects, m_chosenProject));
    projectChosen();
}

void cm_SearchDialog::projectChosen()
{
    m_types.clear();
    m_chosenType.clear();
    const vc_String project = m_libraryMode ? vc_String() : m_chosenProject;
    if ((m_libraryMode || !m_chosenProject.isEmpty()) && m_lists.types != nullptr)
        m_lists.types(m_chosenDatabase, project, m_types);
    fillList(list(L"types"), L"TEXT_SEARCH_TYPES", cm_SearchDialog_cpp::displayTexts(m_types));
    typeChosen();
}

void cm_SearchDialog::typeChosen()
{
    m_properties.clear();
    const vc_String project = m_libraryMode ? vc_String() : m_chosenProject;
    if (!m_chosenType.isEmpty() && m_lists.properties != nullptr)
        m_lists.properties(m_chosenDatabase, project, m_chosenType, m_properties);
    fillList(list(L"properties"), L"TEXT_SEARCH_PROPERTIES", cm_SearchDialog_cpp::displayTexts(m_properties));
}

void cm_SearchDialog::addCondition()
{
    VListBox* properties = list(L"properties");
    VListBox* ops = list(L"operators");
    const int property = properties != nullptr ? properties->chosenRow() : -1;
    const int op = ops != nullptr ? ops->chosenRow() : -1;
    if (property < 0 || std::size_t(property) >= m_properties.size() || op < 0 || std::size_t(op) >= operators().size())
        return;
    // Separated by tabs: a typed value may hold any other character.
    const std::wstring value = m_value != nullptr ? m_value->text() : std::wstring();
    m_conditions.emplace_back(
        vc_String(m_properties[std::size_t(property)].wstr() + L"\t" + operators()[std::size_t(op)] + L"\t" + value),
        vc_String(L"\t"));
    showConditions();
}

void cm_SearchDialog::removeCondition()
{
    VListBox* conditions = list(L"conditions");
    const int row = conditions != nullptr ? conditions->chosenRow() : -1;
    if (row < 0 || std::size_t(row) >= m_conditions.size())
        return;
    m_conditions.erase(m_conditions.begin() + row);
    showConditions();
}

void cm_SearchDialog::showConditions()
{
    VListBox* conditions = list(L"conditions");
    if (conditions == nullptr)
        return;
    std::vector<std::vector<std::wstring>> rows;
    for (const vc_TokenString& condition : m_conditions)
        rows.push_back(
            {zel_LangInterface::langStr(condition.word(0)).wstr(), condition.word(1).wstr(), condition.word(2).wstr()});
    using cm_SearchDialog_cpp::lang;
    conditions->setRows({lang(L"TEXT_SEARCH_PROPERTY"), lang(L"TEXT_SEARCH_OPERATOR"), lang(L"TEXT_SEARCH_VALUE")},
                        {200, 70, 200}, std::move(rows));
}

void cm_SearchDialog::applyValues()
{
    if (m_choice == nullptr)
        return;
    Choice& choice = *m_choice;
    if (!m_chosenDatabase.isEmpty())
        choice.databases.push_back(m_chosenDatabase);
    if (!m_libraryMode && !m_chosenDatabase.isEmpty() && !m_chosenProject.isEmpty())
        choice.projects.emplace_back(vc_String(m_chosenProject.wstr() + L"\t" + m_chosenDatabase.wstr()),
                                     vc_String(L"\t"));
    if (!m_chosenType.isEmpty())
        choice.types.push_back(m_chosenType);
    for (const vc_TokenString& condition : m_conditions)
        choice.conditions.push_back(condition);
}
