#include "giu_SuiteDialogs_kit.h"

#include "giu_GuiContext.h"
#include "gui_ConfigSetUtil.h"
#include "vc_Split.h"
#include "zel_LangInterface.h"
#include "zel_NumberingToolInfo_memo.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

V_CLASS_DEFINE(giu_FolderTree, VControl)
V_CLASS_DEFINE(giu_FolderDialog, zel_InfoObject)
V_CLASS_DEFINE(giu_ConfigurationDialog, zel_InfoObject)

namespace giu_SuiteDialogs_kit_cpp {

constexpr wchar_t kLayouts[] = L"igsuite.vrf";

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

std::wstring join(const std::vector<std::wstring>& parts, const std::wstring& separator)
{
    std::wstring joined;
    for (std::size_t i = 0; i < parts.size(); ++i)
        joined += (i == 0 ? L"" : separator) + parts[i];
    return joined;
}

// A value may hold none of the characters that separate the description's
// words and values and the answer's values: each becomes a blank.
std::wstring plainValue(std::wstring value, const std::wstring& separator)
{
    for (wchar_t& c : value)
        if (c == L',' || c == L':' || separator.find(c) != std::wstring::npos)
            c = L' ';
    return value;
}

std::vector<std::wstring> toTexts(const std::vector<vc_String>& list)
{
    std::vector<std::wstring> texts;
    texts.reserve(list.size());
    for (const vc_String& s : list)
        texts.push_back(s.wstr());
    return texts;
}

}  // namespace giu_SuiteDialogs_kit_cpp

namespace gskit = giu_SuiteDialogs_kit_cpp;

// ===== the folder tree ===========================================================================

giu_FolderTree::giu_FolderTree()
{
    setKind(ui::ControlKind::Tree);
}

giu_FolderTree::~giu_FolderTree()
{
    m_nodes.reset();
}

void giu_FolderTree::created()
{
    m_nodes = std::make_unique<ui::TreeNodes>(handle());
    m_nodes->setListener(this);
    m_nodes->setVisibleCount(frame().height / std::max(m_nodes->metrics().rowHeight, 1));
    ui::TreeNodes::Node root;
    root.text = L"/";
    root.hasButton = true;
    const ui::TreeNode made = m_nodes->insert(0, ui::TreeInsert::Last, root);
    m_paths[made] = L"/";
    announceData();
}

std::wstring giu_FolderTree::pathOf(ui::TreeNode node) const
{
    const auto found = m_paths.find(node);
    return found == m_paths.end() ? std::wstring() : found->second;
}

std::wstring giu_FolderTree::selectedFolder() const
{
    return m_nodes ? pathOf(m_nodes->selected()) : std::wstring();
}

void giu_FolderTree::fill(ui::TreeNode node)
{
    if (!m_nodes || !m_read.insert(node).second)
        return;
    const std::filesystem::path folder(pathOf(node));
    std::vector<std::wstring> names;
    std::error_code failed;
    for (std::filesystem::directory_iterator
             it(folder, std::filesystem::directory_options::skip_permission_denied, failed),
         end;
         !failed && it != end; it.increment(failed)) {
        std::error_code notFolder;
        if (it->is_directory(notFolder))
            names.push_back(it->path().filename().wstring());
    }
    std::sort(names.begin(), names.end());
    for (const std::wstring& name : names) {
        ui::TreeNodes::Node child;
        child.text = name;
        child.hasButton = true;
        const ui::TreeNode made = m_nodes->insert(node, ui::TreeInsert::Last, child);
        m_paths[made] = (folder / name).wstring();
    }
    if (names.empty())
        m_nodes->setHasButton(node, false);
}

void giu_FolderTree::nodeExpanding(ui::TreeNode node)
{
    fill(node);
}

void giu_FolderTree::selectionChanged(ui::TreeNode, ui::TreeNode newNode, bool)
{
    if (m_onChosen && newNode != 0)
        m_onChosen(pathOf(newNode));
}

ui::TreeNode giu_FolderTree::nodeOf(const std::wstring& folder)
{
    if (!m_nodes)
        return 0;
    ui::TreeNode node = m_nodes->firstTopLevel();
    const std::filesystem::path wanted = std::filesystem::path(folder).lexically_normal();
    if (!wanted.is_absolute())
        return node;
    for (const std::filesystem::path& part : wanted.relative_path()) {
        if (part.empty())
            continue;
        fill(node);
        ui::TreeNode next = 0;
        for (ui::TreeNode child : m_nodes->children(node))
            if (m_nodes->text(child) == part.wstring())
                next = child;
        if (next == 0)
            break;  // the nearest existing folder
        m_nodes->expand(node);
        node = next;
    }
    return node;
}

void giu_FolderTree::showFolder(const std::wstring& folder)
{
    const ui::TreeNode node = nodeOf(folder);
    if (node == 0)
        return;
    m_nodes->ensureVisible(node);
    m_nodes->select(node);
}

// ===== the folder dialog =========================================================================

giu_FolderDialog::giu_FolderDialog() = default;

giu_FolderDialog::giu_FolderDialog(VWindow* owner) : zel_InfoObject(owner) {}

int giu_FolderDialog::run(const vc_String& title, const vc_String& startFolder, vc_String& result)
{
    loadDialog(gskit::kLayouts, L"SelectFolder");
    bindStandardControls(nullptr);
    m_tree = dynamic_cast<giu_FolderTree*>(findControl(L"foldertree"));
    m_folder = dynamic_cast<VEditLine*>(findControl(L"folder"));
    if (!title.isEmpty())
        setText(title.wstr());
    if (m_folder != nullptr)
        m_folder->setText(startFolder.wstr());
    if (m_tree != nullptr) {
        m_tree->showFolder(startFolder.wstr());
        // Choosing in the tree names the folder; a typed path stays until then.
        m_tree->uponFolderChosen([this](const std::wstring& path) {
            if (m_folder != nullptr)
                m_folder->setText(path);
        });
    }
    showModal();
    if (wasAccepted() == 0)
        return 0;
    result = vc_String(m_chosen.c_str());
    return 1;
}

void giu_FolderDialog::okPressed()
{
    const std::wstring named = m_folder != nullptr ? m_folder->text() : std::wstring();
    if (named.empty())
        return;
    m_chosen = named;
    zel_InfoObject::okPressed();
}

// ===== the configuration dialog ==================================================================

giu_ConfigurationDialog::giu_ConfigurationDialog() = default;

giu_ConfigurationDialog::giu_ConfigurationDialog(VWindow* owner) : zel_InfoObject(owner) {}

std::vector<giu_ConfigurationDialog::Entry> giu_ConfigurationDialog::entriesOf(const std::wstring& description)
{
    const std::vector<std::wstring> words = vc_split(description, L':', vc_Pieces::allOrNone);
    const std::vector<std::wstring> keys =
        words.empty() ? std::vector<std::wstring>() : vc_split(words[0], L',', vc_Pieces::allOrNone);
    const std::vector<std::wstring> values =
        words.size() < 2 ? std::vector<std::wstring>() : vc_split(words[1], L',', vc_Pieces::allOrNone);
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::vector<std::wstring> parts = vc_split(keys[i], L'.', vc_Pieces::allOrNone);
        const std::wstring head = parts.empty() ? std::wstring() : parts[0];
        const std::size_t at = head.find(L'@');
        Entry entry;
        entry.property = head.substr(0, at);
        entry.type = at == std::wstring::npos ? std::wstring() : head.substr(at + 1);
        entry.syncId = parts.size() > 1 ? parts[1] : std::wstring();
        entry.value = i < values.size() ? values[i] : std::wstring();
        entries.push_back(entry);
    }
    return entries;
}

std::wstring giu_ConfigurationDialog::describe(const std::vector<Entry>& entries, const std::wstring& rest)
{
    std::vector<std::wstring> keys;
    std::vector<std::wstring> values;
    for (const Entry& e : entries) {
        keys.push_back(e.property + L"@" + e.type + L"." + e.syncId);
        values.push_back(e.value);
    }
    std::vector<std::wstring> words = vc_split(rest, L':', vc_Pieces::allOrNone);
    if (words.size() < 2)
        words.resize(2);
    words[0] = gskit::join(keys, L",");
    words[1] = gskit::join(values, L",");
    while (!words.empty() && words.back().empty())
        words.pop_back();
    return gskit::join(words, L":");
}

void giu_ConfigurationDialog::bind()
{
    bindStandardControls(nullptr);
    m_objects = dynamic_cast<VListBox*>(findControl(L"objects"));
    m_properties = dynamic_cast<VListBox*>(findControl(L"properties"));
    m_values = dynamic_cast<VListBox*>(findControl(L"values"));
    m_entryList = dynamic_cast<VListBox*>(findControl(L"configuration"));
    m_value = dynamic_cast<VEditLine*>(findControl(L"value"));
    if (m_objects)
        m_objects->uponRowChosen([this] { objectChosen(); });
    if (m_properties)
        m_properties->uponRowChosen([this] { propertyChosen(); });
    if (m_values)
        m_values->uponRowChosen([this] { valueChosen(); });
    if (auto* add = dynamic_cast<VButton*>(findControl(L"addbutton")))
        add->uponClick([this] { addEntry(); });
    if (auto* remove = dynamic_cast<VButton*>(findControl(L"removebutton")))
        remove->uponClick([this] { removeEntry(); });
}

vc_String giu_ConfigurationDialog::run(vc_String& description,
                                       const giu_SuiteDialogs::ConfigurationCallbacks& callbacks,
                                       const vc_String& separator)
{
    m_callbacks = &callbacks;
    m_entries = entriesOf(description.wstr());
    loadDialog(gskit::kLayouts, L"SelectConfiguration");
    bind();

    std::vector<vc_String> listed;
    if (callbacks.listObjects != nullptr)
        callbacks.listObjects(listed);
    std::vector<std::vector<std::wstring>> rows;
    for (const std::wstring& object : gskit::toTexts(listed)) {
        const std::size_t dot = object.find(L'.');
        m_setObjects.emplace_back(object.substr(0, dot), dot == std::wstring::npos ? L"" : object.substr(dot + 1));
        rows.push_back({m_setObjects.back().first, m_setObjects.back().second});
    }
    if (m_objects)
        m_objects->setRows({gskit::text(L"COL_CONFIG_TYPE"), gskit::text(L"COL_CONFIG_SYNCID")}, {140, 100}, rows);
    if (m_properties)
        m_properties->setRows({gskit::text(L"COL_CONFIG_PROPERTY")}, {240}, {});
    if (m_values)
        m_values->setRows({gskit::text(L"COL_CONFIG_VALUE")}, {240}, {});
    showEntries();

    showModal();
    m_callbacks = nullptr;
    if (wasAccepted() == 0)
        return vc_String();
    const std::wstring apart = separator.wstr();
    std::vector<std::wstring> values;
    for (Entry& e : m_entries) {
        e.value = gskit::plainValue(e.value, apart);
        values.push_back(e.value);
    }
    description = vc_String(describe(m_entries, description.wstr()).c_str());
    return vc_String(gskit::join(values, apart.empty() ? L"," : apart).c_str());
}

void giu_ConfigurationDialog::showEntries()
{
    if (m_entryList == nullptr)
        return;
    std::vector<std::vector<std::wstring>> rows;
    for (const Entry& e : m_entries) {
        vc_String shown;
        if (m_callbacks != nullptr && m_callbacks->displayText != nullptr)
            m_callbacks->displayText(vc_String(e.property.c_str()), vc_String(e.type.c_str()), shown);
        rows.push_back({shown.isEmpty() ? e.property + L" " + e.type : shown.wstr(), e.syncId, e.value});
    }
    m_entryList->setRows(
        {gskit::text(L"COL_CONFIG_ENTRY"), gskit::text(L"COL_CONFIG_SYNCID"), gskit::text(L"COL_CONFIG_VALUE")},
        {150, 70, 70}, rows);
}

void giu_ConfigurationDialog::objectChosen()
{
    m_propertyNames.clear();
    m_valueTexts.clear();
    const int row = m_objects ? m_objects->chosenRow() : -1;
    if (row >= 0 && static_cast<std::size_t>(row) < m_setObjects.size() && m_callbacks != nullptr &&
        m_callbacks->listPropertyNames != nullptr) {
        std::vector<vc_String> names;
        m_callbacks->listPropertyNames(vc_String(m_setObjects[std::size_t(row)].first.c_str()), names);
        m_propertyNames = gskit::toTexts(names);
    }
    std::vector<std::vector<std::wstring>> rows;
    for (const std::wstring& name : m_propertyNames)
        rows.push_back({name});
    if (m_properties)
        m_properties->setRows({gskit::text(L"COL_CONFIG_PROPERTY")}, {240}, rows);
    if (m_values)
        m_values->setRows({gskit::text(L"COL_CONFIG_VALUE")}, {240}, {});
}

void giu_ConfigurationDialog::propertyChosen()
{
    m_valueTexts.clear();
    const int object = m_objects ? m_objects->chosenRow() : -1;
    const int property = m_properties ? m_properties->chosenRow() : -1;
    if (object < 0 || property < 0 || static_cast<std::size_t>(object) >= m_setObjects.size() ||
        static_cast<std::size_t>(property) >= m_propertyNames.size())
        return;
    const auto& [type, syncId] = m_setObjects[std::size_t(object)];
    const std::wstring& name = m_propertyNames[std::size_t(property)];
    if (m_callbacks != nullptr && m_callbacks->listValues != nullptr) {
        std::vector<vc_String> values;
        m_callbacks->listValues(vc_String(type.c_str()), vc_String(name.c_str()), values);
        m_valueTexts = gskit::toTexts(values);
    }
    std::vector<std::vector<std::wstring>> rows;
    for (const std::wstring& value : m_valueTexts)
        rows.push_back({value});
    if (m_values)
        m_values->setRows({gskit::text(L"COL_CONFIG_VALUE")}, {240}, rows);
    // An entry the object has for the property shows its value.
    for (const Entry& e : m_entries)
        if (e.property == name && e.type == type && e.syncId == syncId && m_value != nullptr)
            m_value->setText(e.value);
}

void giu_ConfigurationDialog::valueChosen()
{
    const int row = m_values ? m_values->chosenRow() : -1;
    if (row >= 0 && static_cast<std::size_t>(row) < m_valueTexts.size() && m_value != nullptr)
        m_value->setText(m_valueTexts[std::size_t(row)]);
}

void giu_ConfigurationDialog::addEntry()
{
    const int object = m_objects ? m_objects->chosenRow() : -1;
    const int property = m_properties ? m_properties->chosenRow() : -1;
    if (object < 0 || property < 0 || static_cast<std::size_t>(object) >= m_setObjects.size() ||
        static_cast<std::size_t>(property) >= m_propertyNames.size())
        return;
    Entry entry{m_propertyNames[std::size_t(property)], m_setObjects[std::size_t(object)].first,
                m_setObjects[std::size_t(object)].second,
                gskit::plainValue(m_value != nullptr ? m_value->text() : std::wstring(), std::wstring())};
    auto same = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.property == entry.property && e.type == entry.type && e.syncId == entry.syncId;
    });
    if (same != m_entries.end())
        same->value = entry.value;
    else
        m_entries.push_back(entry);
    showEntries();
}

void giu_ConfigurationDialog::removeEntry()
{
    const int row = m_entryList ? m_entryList->chosenRow() : -1;
    if (row < 0 || static_cast<std::size_t>(row) >= m_entries.size())
        return;
    m_entries.erase(m_entries.begin() + row);
    showEntries();
}

// ===== the installed dialogs =====================================================================

int giu_SuiteDialogs_kit::selectDirectory(const vc_String& title, const vc_String& startFolder, vc_String& result)
{
    giu_FolderDialog dialog(giu_GuiContext::instance().dialogParent());
    return dialog.run(title, startFolder, result);
}

vc_String giu_SuiteDialogs_kit::selectConfiguration(vc_String& description, const ConfigurationCallbacks& callbacks,
                                                    const vc_String& separator, const vc_String&)
{
    giu_ConfigurationDialog dialog(giu_GuiContext::instance().dialogParent());
    return dialog.run(description, callbacks, separator);
}

void giu_SuiteDialogs_kit::editMemo(vc_String& text, vc_String&, vc_String&, vc_String&, vc_String&, int&)
{
    giu_MemoEditor editor(giu_GuiContext::instance().dialogParent());
    editor.edit(text);
}
