#include "zel_LabelDialog.h"

#include "ITblInterface.h"
#include "giu_PopupCommands_frame.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_PropertySheet.h"
#include "zel_PropertyValueBox.h"
#include "zel_StepLine.h"
#include "zel_TableLabel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <functional>
#include <memory>
#include <set>

V_CLASS_DEFINE(zel_LabelDialog, zel_InfoObject)

namespace zel_LabelDialog_cpp {

const char* const kViewString = "P_viewstring";
const wchar_t* const kGroupModeKey = L"zel_LabelDialog_PropertyGroups";

std::wstring language(const std::string& key)
{
    return zel_LangInterface::langStr(vc_String(key.c_str())).wstr();
}

bool keyHeld(int key)
{
    return ui::Core::instance().keyDown(key);
}

}  // namespace zel_LabelDialog_cpp

// ===== the list of several selected entries =====

bool zel_LabelDialog::List::isSelected(int index) const
{
    return index >= 0 && index < count() && selected[std::size_t(index)] != 0;
}

void zel_LabelDialog::List::select(int index, bool on)
{
    if (index < 0 || index >= count())
        return;
    selected[std::size_t(index)] = on ? 1 : 0;
    show();
}

bool zel_LabelDialog::List::anySelected() const
{
    return firstSelected() >= 0;
}

int zel_LabelDialog::List::firstSelected() const
{
    for (int i = 0; i < count(); ++i)
        if (selected[std::size_t(i)] != 0)
            return i;
    return -1;
}

int zel_LabelDialog::List::find(const std::wstring& text) const
{
    for (int i = 0; i < count(); ++i)
        if (texts[std::size_t(i)] == text)
            return i;
    return -1;
}

void zel_LabelDialog::List::insert(int index, const std::wstring& text)
{
    index = std::clamp(index, 0, count());
    texts.insert(texts.begin() + index, text);
    selected.insert(selected.begin() + index, 0);
    show();
}

void zel_LabelDialog::List::remove(int index)
{
    if (index < 0 || index >= count())
        return;
    texts.erase(texts.begin() + index);
    selected.erase(selected.begin() + index);
    show();
}

void zel_LabelDialog::List::clear()
{
    texts.clear();
    selected.clear();
    show();
}

void zel_LabelDialog::List::insertAll(int index, const std::vector<std::wstring>& more)
{
    index = std::clamp(index, 0, count());
    texts.insert(texts.begin() + index, more.begin(), more.end());
    selected.insert(selected.begin() + index, more.size(), 0);
    show();
}

std::vector<std::wstring> zel_LabelDialog::List::takeSelected()
{
    std::vector<std::wstring> taken, kept;
    for (std::size_t i = 0; i < texts.size(); ++i)
        (selected[i] != 0 ? taken : kept).push_back(std::move(texts[i]));
    texts = std::move(kept);
    selected.assign(texts.size(), 0);
    show();
    return taken;
}

void zel_LabelDialog::List::mergeSorted(const std::vector<std::wstring>& more)
{
    const auto before = [](const std::wstring& a, const std::wstring& b) {
        return compareNatural(a.c_str(), b.c_str(), false) < 0;
    };
    const auto same = [](const std::wstring& a, const std::wstring& b) {
        return compareNatural(a.c_str(), b.c_str(), false) == 0;
    };
    // The list is in order already; the new texts are sorted, and the first
    // of equal texts (the listed one before a new one) stays.
    std::vector<std::wstring> sorted(more);
    std::stable_sort(sorted.begin(), sorted.end(), before);
    std::vector<std::wstring> merged;
    std::vector<char> marks;
    merged.reserve(texts.size() + sorted.size());
    std::size_t i = 0, j = 0;
    while (i < texts.size() || j < sorted.size()) {
        const bool fromList = j == sorted.size() || (i < texts.size() && !before(sorted[j], texts[i]));
        const std::wstring& next = fromList ? texts[i] : sorted[j];
        if (merged.empty() || !same(merged.back(), next)) {
            merged.push_back(next);
            marks.push_back(fromList ? selected[i] : 0);
        }
        (fromList ? i : j) += 1;
    }
    texts = std::move(merged);
    selected = std::move(marks);
    show();
}

zel_LabelDialog::Batch::Batch(zel_LabelDialog& dialog) : m_dialog(dialog)
{
    ++m_dialog.m_chosen.held;
    ++m_dialog.m_available.held;
}

zel_LabelDialog::Batch::~Batch()
{
    if (--m_dialog.m_chosen.held == 0)
        m_dialog.m_chosen.show();
    if (--m_dialog.m_available.held == 0)
        m_dialog.m_available.show();
}

void zel_LabelDialog::List::show() const
{
    if (box == nullptr || held > 0)
        return;
    std::vector<std::vector<std::wstring>> rows;
    rows.reserve(texts.size());
    for (const std::wstring& text : texts)
        rows.push_back({text});
    box->setRows({}, {std::max(box->frame().width - 24, 40)}, std::move(rows));
    box->setChosenRow(firstSelected());
}

// ===== construction =====

zel_LabelDialog::zel_LabelDialog()
{
    initialise();
}

zel_LabelDialog::zel_LabelDialog(VWindow* owner) : zel_InfoObject(owner)
{
    initialise();
}

zel_LabelDialog::~zel_LabelDialog() = default;

VObject* zel_LabelDialog::create()
{
    return new zel_LabelDialog();
}

void zel_LabelDialog::initialise()
{
    m_groupMode =
        vc_Environment::getRegUserVar(vc_String(), vc_String(zel_LabelDialog_cpp::kGroupModeKey)).wstr() == L"1";
}

bool zel_LabelDialog::changeAllChecked() const
{
    return m_changeAllBox != nullptr && m_changeAllBox->isChecked();
}

bool zel_LabelDialog::hasPrefix(const std::wstring& text, const wchar_t* prefix)
{
    return text.compare(0, std::wcslen(prefix), prefix) == 0;
}

int zel_LabelDialog::contextOf(const zel_UcString& labelName)
{
    // In this order: "TREE_" before "TREE".
    static const std::pair<const wchar_t*, int> prefixes[] = {
        {L"TREE_", kTreeUnderscoreLabel},        {L"TREE", kTreeLabel},           {L"ARTICLE", kArticleLabel},
        {L"OBJECTMANAGER", kObjectManagerLabel}, {L"NONPLACED", kNotPlacedLabel}, {L"INSPECTOR", kInspectorLabel},
    };
    const std::wstring name = labelName.asWChar();
    for (const auto& [prefix, context] : prefixes)
        if (hasPrefix(name, prefix))
            return context;
    return kOtherLabel;
}

void zel_LabelDialog::editForObject(zel_UcTokenString& titles, zel_TokenString& names, zel_PropertyObject* object,
                                    int context)
{
    m_table = nullptr;
    m_sourceObject = object;
    m_context = context;
    m_widths.clear();
    run(titles, names);
}

void zel_LabelDialog::editForTable(zel_UcTokenString& titles, zel_TokenString& names, ITblInterface* table)
{
    m_table = table;
    m_sourceObject = nullptr;
    m_widths.clear();
    if (table != nullptr) {
        for (int column = m_fixedColumnCount; column < table->columnCount(); ++column)
            m_widths.push_back(std::to_string(table->columnWidth(column)));
        m_context = contextOf(table->labelName());
    }
    run(titles, names);
}

void zel_LabelDialog::run(zel_UcTokenString& titles, zel_TokenString& names)
{
    m_titlesOut = &titles;
    m_namesOut = &names;
    loadDialog(vc_String(L"igendlga.vrf"), vc_String(L"Tabellenlabel"));
    buildAndRun();
}

// ===== texts =====

int zel_LabelDialog::defaultWidth()
{
    return settings::Quintar.on() ? 30 : 160;
}

zel_UcString zel_LabelDialog::propertyDisplayText(const zel_String& name, zel_Property* property)
{
    const std::string key = name.asChar();
    const auto cached = m_textOfName.find(key);
    if (cached != m_textOfName.end())
        return zel_UcString(cached->second.c_str());
    std::wstring text;
    const zel_UcString wideName(key.c_str());
    if (property != nullptr && property->owner() != nullptr) {
        text = property->label().asWChar();
    } else if (m_table != nullptr && m_table->hasModel()) {
        for (int row = 0; row < m_table->rowCount(); ++row) {
            zel_PropertyObject* object = m_table->rowObject(row);
            if (object == nullptr)
                break;
            if (zel_OwnedProperty value{object, wideName}) {
                text = value->label().asWChar();
                break;
            }
        }
    } else if (m_sourceObject != nullptr) {
        if (zel_OwnedProperty value{m_sourceObject, wideName}) {
            text = value->label().asWChar();
        }
    }
    if (text.empty())
        text = zel_LabelDialog_cpp::language(key);
    m_textOfName.emplace(key, text);
    m_nameOfText.emplace(text, key);
    return zel_UcString(text.c_str());
}

zel_UcString zel_LabelDialog::displayText(const zel_String& name)
{
    const std::string key = name.asChar();
    const auto cached = m_textOfName.find(key);
    if (cached != m_textOfName.end())
        return zel_UcString(cached->second.c_str());
    const std::wstring text = zel_LabelDialog_cpp::language(key);
    m_textOfName.emplace(key, text);
    m_nameOfText.emplace(text, key);
    return zel_UcString(text.c_str());
}

zel_String zel_LabelDialog::propertyNameOf(const zel_UcString& text) const
{
    const auto found = m_nameOfText.find(text.asWChar());
    if (found != m_nameOfText.end())
        return zel_String(found->second.c_str());
    return zel_String(text.asWChar());
}

zel_TokenString zel_LabelDialog::widths() const
{
    std::string text;
    for (std::size_t i = 0; i < m_widths.size(); ++i)
        text += (i == 0 ? "" : ";") + m_widths[i];
    return zel_TokenString(text.c_str(), ";");
}

// ===== building and running =====

void zel_LabelDialog::buildAndRun()
{
    if (loadedDialog() == nullptr) {
        // The run reports the missing layout.
        showModal();
        return;
    }
    const bool restricted = m_context == kTreeLabel || m_context == kInspectorLabel;
    m_chosen.box = kit_cast<VListBox>(findControl(vc_String(L"selectlist")));
    m_available.box = kit_cast<VListBox>(findControl(vc_String(L"propertylist")));
    m_shadeBox = kit_cast<VCheckBox>(findControl(vc_String(L"shade")));
    m_gridBox = kit_cast<VCheckBox>(findControl(vc_String(L"grid")));
    m_changeAllBox = kit_cast<VCheckBox>(findControl(vc_String(L"changeall")));
    m_groupBox = kit_cast<VCheckBox>(findControl(vc_String(L"propertygroup")));
    m_widthField = kit_cast<zel_StepLine>(findControl(vc_String(L"width")));
    m_reverseButton = findControl(vc_String(L"reverse"));
    m_downButton = findControl(vc_String(L"down"));
    m_upButton = findControl(vc_String(L"up"));
    m_leftButton = findControl(vc_String(L"left"));
    m_rightButton = findControl(vc_String(L"right"));
    m_labelChoice = kit_cast<zel_PropertyValueBox>(findControl(vc_String(L"labelname")));
    m_saveButton = findControl(vc_String(L"putstandardlabelbutton"));
    m_deleteButton = findControl(vc_String(L"getstandardlabelbutton"));
    bindStandardControls(nullptr);

    // The wait cursor while the lists and the labels are filled.
    auto busy = std::make_unique<giu_BusyPhase>();
    if (m_chosen.box != nullptr) {
        m_chosen.box->uponRowChosen([this] { listClicked(m_chosen); });
        m_chosen.box->uponDoubleClick([this] { removeColumns(); });
    }
    if (m_available.box != nullptr) {
        m_available.box->uponRowChosen([this] { listClicked(m_available); });
        m_available.box->uponDoubleClick([this] { addColumns(); });
    }
    fillLists();
    m_insertionPoint = -1;
    m_clickSeen = false;

    const auto onClick = [](VWindow* window, std::function<void()> handler) {
        if (auto* button = kit_cast<VButton>(window))
            button->uponClick(std::move(handler));
    };
    onClick(m_saveButton, [this] { saveLabel(); });
    onClick(m_deleteButton, [this] { deleteLabel(); });
    onClick(m_rightButton, [this] { addColumns(); });
    onClick(m_leftButton, [this] { removeColumns(); });
    onClick(m_upButton, [this] { moveUp(); });
    onClick(m_downButton, [this] { moveDown(); });
    onClick(m_reverseButton, [this] { reverseColumns(); });

    if (m_widthField != nullptr) {
        m_widthField->setNotify([this] { widthChanged(); }, 1);
        m_widthField->setMaximum(1e38);
        if (restricted)
            m_widthField->disable();
        else
            m_widthField->enable();
    }
    for (VCheckBox* box : {m_shadeBox, m_gridBox}) {
        if (box == nullptr)
            continue;
        if (m_table != nullptr)
            box->setChecked(box == m_shadeBox ? m_table->shade() != 0 : (m_table->grid() & 1) != 0);
        if (restricted)
            box->disable();
    }
    if (m_changeAllBox != nullptr) {
        m_changeAllBox->setChecked(false);
        if (!m_changeAllOffered)
            m_changeAllBox->disable();
    }
    if (m_groupBox != nullptr) {
        m_groupBox->setChecked(m_groupMode);
        m_groupBox->uponClick([this] { propertyGroupsToggled(); });
    }
    fillLabelNames();
    busy.reset();
    if (restricted)
        for (VWindow* window : {static_cast<VWindow*>(m_labelChoice), m_saveButton, m_deleteButton})
            if (window != nullptr)
                window->disable();

    if (m_table != nullptr && okButton() != nullptr) {
        if (m_chosen.count() > 0) {
            m_chosen.select(0, true);
            chosenColumnClicked(0);
        } else {
            okButton()->disable();
        }
    }
    showModal();
}

void zel_LabelDialog::listClicked(List& list)
{
    if (list.box == nullptr)
        return;
    const int index = list.box->chosenRow();
    if (index < 0 || index >= list.count())
        return;
    if (&list == &m_chosen) {
        // A click toggles the entry, as in a list of several selected
        // entries; chosenColumnClicked keeps a single one without Shift or Ctrl.
        list.select(index, !list.isSelected(index));
        chosenColumnClicked(index);
        return;
    }
    // Shift or Ctrl adds to the selection or takes the entry out of it; a
    // plain click selects the entry alone.
    if (zel_LabelDialog_cpp::keyHeld(ui::kKeyShift) || zel_LabelDialog_cpp::keyHeld(ui::kKeyControl)) {
        list.select(index, !list.isSelected(index));
        return;
    }
    std::fill(list.selected.begin(), list.selected.end(), 0);
    list.select(index, true);
}

std::vector<zel_PropertyObject*> zel_LabelDialog::sourceObjects()
{
    std::vector<zel_PropertyObject*> objects;
    if (m_table != nullptr) {
        for (int row = 0; row < m_table->rowCount(); ++row)
            if (zel_PropertyObject* object = m_table->rowObject(row))
                objects.push_back(object);
    } else if (m_sourceObject != nullptr) {
        objects.push_back(m_sourceObject);
    }
    return objects;
}

std::vector<std::string> zel_LabelDialog::nameWords() const
{
    std::vector<std::string> words;
    if (m_namesOut == nullptr)
        return words;
    for (int i = 0; i < m_namesOut->wordNumber(); ++i)
        words.emplace_back(m_namesOut->word(i).asChar());
    return words;
}

std::vector<zel_LabelDialog::Group> zel_LabelDialog::collectGroups()
{
    // The groups are the property sheets the user may see; a group name is
    // taken from the first object that has it.
    std::vector<Group> groups;
    std::set<std::string> taken;
    for (zel_PropertyObject* object : sourceObjects()) {
        vc_Collection<zel_PropertySheet> sheets;
        object->collectPropertySheets(sheets);
        for (std::uint32_t i = 0; i < sheets.count(); ++i) {
            const zel_PropertySheet* sheet = sheets.at(i);
            const std::string name = vc_narrow(sheet->name().wstr().c_str());
            if (!taken.insert(name).second)
                continue;
            Group group{name, {}, std::make_shared<const zel_PropertySheet>(*sheet)};
            for (int w = 0; w < sheet->properties().wordNumber(); ++w)
                group.members.push_back(vc_narrow(sheet->properties().word(w).wstr().c_str()));
            groups.push_back(std::move(group));
        }
        sheets.clearAndDestroy();
    }
    return groups;
}

void zel_LabelDialog::fillLists()
{
    using namespace zel_LabelDialog_cpp;
    const std::wstring viewText = language(kViewString);
    const std::vector<std::string> words = nameWords();
    const std::set<std::string> chosenNames(words.begin(), words.end());
    Batch batch(*this);
    m_chosen.clear();
    m_available.clear();
    if (m_groupMode) {
        // A group is chosen when some of its members are among the names.
        vc_TokenString names(vc_String(), vc_String(L":"));
        for (const std::string& word : words)
            names.addWord(vc_String(word.c_str()));
        for (const Group& group : collectGroups()) {
            const std::unique_ptr<vc_TokenString> common(group.sheet->commonProperties(names));
            const bool chosen = common->wordNumber() > 0;
            const std::wstring text = displayText(zel_String(group.name.c_str())).asWChar();
            if (text.empty())
                continue;
            if (chosen)
                m_chosen.append(text);
            else
                m_available.append(text);
        }
        updateOkButton();
        return;
    }
    for (const std::string& word : words) {
        if (word.empty() || word == kViewString)
            continue;
        const std::wstring text = propertyDisplayText(zel_String(word.c_str())).asWChar();
        if (text != viewText)
            m_chosen.append(text);
    }
    const ow_UserManager& users = *ow_UserManager::instance();
    std::set<std::string> typesDone;
    std::set<std::wstring> offered;
    std::vector<std::wstring> offers;
    for (zel_PropertyObject* object : sourceObjects()) {
        // One object of each type stands for all of its type.
        if (!typesDone.insert(object->type().asChar()).second)
            continue;
        vc_Collection<zel_Property> values;
        object->getProperties(values, 0xc);
        for (std::uint32_t i = 0; i < values.count(); ++i) {
            zel_Property* value = values.at(i);
            const std::string name = value->name().asChar();
            if (name.empty() || chosenNames.count(name) != 0 || !users.mayReadProperty(value))
                continue;
            const std::wstring text = propertyDisplayText(value->name(), value).asWChar();
            if (text.empty() || name == kViewString || text == viewText || !offered.insert(text).second)
                continue;
            offers.push_back(text);
        }
        object->deletePropertyList(values);
    }
    m_available.mergeSorted(offers);
    updateOkButton();
}

void zel_LabelDialog::insertSorted(const zel_UcString& text)
{
    m_available.mergeSorted({text.asWChar()});
    updateOkButton();
}

void zel_LabelDialog::updateOkButton()
{
    VWindow* ok = okButton();
    if (ok == nullptr)
        return;
    if (m_chosen.count() > 0 || m_table == nullptr || m_context == kTreeLabel)
        ok->enable();
    else
        ok->disable();
}

std::string zel_LabelDialog::chosenNamesText() const
{
    std::string text;
    for (std::size_t i = 0; i < m_chosen.texts.size(); ++i)
        text += (i == 0 ? "" : ":") + std::string(propertyNameOf(zel_UcString(m_chosen.texts[i].c_str())).asChar());
    return text;
}

void zel_LabelDialog::rebuildNames()
{
    if (m_namesOut == nullptr)
        return;
    m_namesOut->setSeparator(":");
    m_namesOut->assign(chosenNamesText().c_str());
}

// ===== moving columns =====

bool zel_LabelDialog::addsAtInsertionPoint() const
{
    return m_chosen.anySelected() && m_insertionPoint >= 0 && m_insertionPoint <= m_chosen.count();
}

void zel_LabelDialog::addColumns()
{
    if (m_chosen.box == nullptr || m_available.box == nullptr || !m_available.anySelected())
        return;
    Batch batch(*this);
    const bool atInsertionPoint = addsAtInsertionPoint();
    const std::vector<std::wstring> moved = m_available.takeSelected();
    // Moved from the last to the first: at the insertion point they keep
    // their order, appended they arrive in reverse order.
    placeColumns(atInsertionPoint ? moved : std::vector<std::wstring>(moved.rbegin(), moved.rend()), atInsertionPoint);
}

void zel_LabelDialog::placeColumns(const std::vector<std::wstring>& moved, bool atInsertionPoint)
{
    const std::vector<std::string> newWidths(moved.size(), std::to_string(defaultWidth()));
    if (atInsertionPoint) {
        m_chosen.insertAll(m_insertionPoint, moved);
        if (m_table != nullptr)
            m_widths.insert(m_widths.begin() + std::min(std::size_t(m_insertionPoint), m_widths.size()),
                            newWidths.begin(), newWidths.end());
        m_insertionPoint += static_cast<int>(moved.size());
    } else {
        m_chosen.insertAll(m_chosen.count(), moved);
        if (m_table != nullptr)
            m_widths.insert(m_widths.end(), newWidths.begin(), newWidths.end());
    }
    updateOkButton();
    if (!m_groupMode) {
        rebuildNames();
        return;
    }
    // A group brings every member not chosen yet, compared as whole words.
    const std::vector<Group> groups = collectGroups();
    const std::vector<std::string> words = nameWords();
    std::set<std::string> chosen(words.begin(), words.end());
    for (const std::wstring& text : moved) {
        const std::string name = propertyNameOf(zel_UcString(text.c_str())).asChar();
        for (const Group& group : groups) {
            if (group.name != name)
                continue;
            for (const std::string& member : group.members)
                if (chosen.insert(member).second)
                    m_namesOut->addWord(zel_String(member.c_str()));
        }
    }
}

void zel_LabelDialog::removeColumns()
{
    if (!m_clickSeen || m_chosen.box == nullptr || m_available.box == nullptr || !m_chosen.anySelected())
        return;
    Batch batch(*this);
    bool widthsRemoved = false;
    if (m_table != nullptr) {
        std::vector<std::string> keptWidths;
        for (std::size_t i = 0; i < m_widths.size(); ++i) {
            if (m_chosen.isSelected(int(i)))
                widthsRemoved = true;
            else
                keptWidths.push_back(m_widths[i]);
        }
        m_widths = std::move(keptWidths);
    }
    const std::vector<std::wstring> removed = m_chosen.takeSelected();
    m_available.mergeSorted(removed);
    if (!removed.empty()) {
        m_insertionPoint = std::max(0, std::min(m_insertionPoint, m_chosen.count() - 1));
        m_chosen.select(m_insertionPoint, true);
    }
    updateOkButton();
    if (!m_groupMode) {
        rebuildNames();
    } else {
        const std::vector<Group> groups = collectGroups();
        std::set<std::string> members;
        for (const std::wstring& text : removed) {
            const std::string name = propertyNameOf(zel_UcString(text.c_str())).asChar();
            for (const Group& group : groups)
                if (group.name == name)
                    members.insert(group.members.begin(), group.members.end());
        }
        std::string kept;
        bool first = true;
        for (const std::string& word : nameWords()) {
            if (members.count(word) != 0)
                continue;
            kept += (first ? "" : ":") + word;
            first = false;
        }
        m_namesOut->assign(kept.c_str());
    }
    if (widthsRemoved)
        showWidthOfSelection();
}

void zel_LabelDialog::moveSelectedBy(int step)
{
    const int at = m_chosen.firstSelected();
    const int to = at + step;
    if (at < 0 || to < 0 || to >= m_chosen.count())
        return;
    const std::wstring text = m_chosen.texts[std::size_t(at)];
    m_chosen.remove(at);
    m_chosen.insert(to, text);
    m_chosen.select(to, true);
    m_insertionPoint = to;
    if (m_table != nullptr && std::size_t(std::max(at, to)) < m_widths.size())
        std::swap(m_widths[std::size_t(at)], m_widths[std::size_t(to)]);
    rebuildNames();
}

void zel_LabelDialog::moveUp()
{
    moveSelectedBy(-1);
}

void zel_LabelDialog::moveDown()
{
    moveSelectedBy(1);
}

void zel_LabelDialog::reverseColumns()
{
    if (m_chosen.box == nullptr)
        return;
    std::reverse(m_chosen.texts.begin(), m_chosen.texts.end());
    std::reverse(m_chosen.selected.begin(), m_chosen.selected.end());
    m_chosen.show();
    if (m_table != nullptr)
        std::reverse(m_widths.begin(), m_widths.end());
    rebuildNames();
}

// ===== widths =====

void zel_LabelDialog::chosenColumnClicked(int index)
{
    if (!m_clickSeen) {
        m_clickSeen = true;
    } else if (!zel_LabelDialog_cpp::keyHeld(ui::kKeyShift) && !zel_LabelDialog_cpp::keyHeld(ui::kKeyControl)) {
        // Without Shift or Ctrl the list acts as a single selection; the
        // same entry clicked twice is deselected.
        m_chosen.select(m_insertionPoint, false);
        if (m_insertionPoint == index)
            m_clickSeen = false;
    }
    m_insertionPoint = index;
    if (m_table != nullptr)
        showWidthOfSelection();
}

void zel_LabelDialog::showWidthOfSelection()
{
    const int at = m_chosen.firstSelected();
    if (m_widthField != nullptr && at >= 0 && std::size_t(at) < m_widths.size())
        m_widthField->setText(vc_String(m_widths[std::size_t(at)].c_str()));
}

void zel_LabelDialog::widthChanged()
{
    if (m_table == nullptr || m_widthField == nullptr)
        return;
    const int at = m_chosen.firstSelected();
    if (at < 0 || std::size_t(at) >= m_widths.size())
        return;
    vc_String text;
    m_widthField->getText(text);
    m_widths[std::size_t(at)] = vc_narrow(text.wstr().c_str());
}

int zel_LabelDialog::freeColumnCount()
{
    return m_table != nullptr ? std::max(0, m_table->columnCount() - m_fixedColumnCount) : 0;
}

void zel_LabelDialog::resetWidths()
{
    m_widths.assign(std::size_t(freeColumnCount()), std::to_string(defaultWidth()));
}

void zel_LabelDialog::takeWidths(zel_TableLabel* label)
{
    if (label == nullptr)
        return;
    const zel_TokenString& stored = label->colWidths();
    m_widths.clear();
    if (!std::string(stored.asChar()).empty())
        for (int i = 0; i < stored.wordNumber(); ++i)
            m_widths.emplace_back(stored.word(i).asChar());
    if (m_widths.empty()) {
        resetWidths();
        return;
    }
    if (m_table == nullptr)
        return;
    const std::size_t free = std::size_t(freeColumnCount());
    m_widths.resize(free);
    for (std::string& width : m_widths)
        if (width.empty())
            width = std::to_string(defaultWidth());
}

// ===== OK and the group mode =====

void zel_LabelDialog::okPressed()
{
    if (m_chosen.count() == 0 && m_context != kTreeLabel)
        return;
    if (m_groupMode) {
        // OK hands back properties, not groups.
        m_groupMode = false;
        fillLists();
    }
    auto busy = std::make_unique<giu_BusyPhase>();
    const std::string names = chosenNamesText();
    std::wstring titles;
    for (std::size_t i = 0; i < m_chosen.texts.size(); ++i)
        titles += (i == 0 ? L"" : L":") + m_chosen.texts[i];
    if (m_table != nullptr && m_widthField != nullptr) {
        double width = m_widthField->getValue();
        if (width == 0 || std::isnan(width))
            width = defaultWidth();
        const bool someSelected = m_chosen.anySelected();
        for (int column = 0; column < freeColumnCount(); ++column)
            if (!someSelected || m_chosen.isSelected(column))
                m_table->setColumnWidth(m_fixedColumnCount + column, static_cast<int>(width));
    }
    if (m_table != nullptr) {
        m_table->setGrid(m_gridBox != nullptr && m_gridBox->isChecked() ? 1 : 0);
        m_table->setShade(m_shadeBox != nullptr && m_shadeBox->isChecked() ? 1 : 0);
    }
    m_titlesOut->setSeparator(L":");
    m_titlesOut->assign(titles.c_str());
    m_namesOut->setSeparator(":");
    m_namesOut->assign(names.c_str());
    busy.reset();
    zel_InfoObject::okPressed();
    saveLabel();
}

void zel_LabelDialog::propertyGroupsToggled()
{
    m_groupMode = m_groupBox != nullptr && m_groupBox->isChecked();
    vc_Environment::setRegUserVar(vc_String(), vc_String(zel_LabelDialog_cpp::kGroupModeKey),
                                  vc_String(m_groupMode ? L"1" : L"0"));
    fillLists();
}
