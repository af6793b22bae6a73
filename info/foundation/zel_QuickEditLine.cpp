#include "zel_QuickEditLine.h"

#include "giu_GuiContext.h"
#include "ow_UserManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectSorter.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableDialog.h"
#include "zel_TokenString.h"

#include <algorithm>
#include <memory>

namespace zel_QuickEditLine_cpp {

int& sharedDropDownWidth()
{
    static int width = 0;
    return width;
}

}  // namespace zel_QuickEditLine_cpp

zel_QuickEditLine::zel_QuickEditLine(const VFrame& frame, VWindow* parent, VFont* font, int comboStyle)
    : m_listFont(font)
{
    // A drop-down with an edit field takes typed text; a drop-down list
    // only the choice of an entry.
    create(parent, frame, ui::style::Visible | (comboStyle == kDropDown ? ui::style::Editable : 0u));
    if (m_listFont != nullptr)
        setFont(m_listFont);
}

zel_QuickEditLine::~zel_QuickEditLine() = default;

int zel_QuickEditLine::dropDownWidth()
{
    return zel_QuickEditLine_cpp::sharedDropDownWidth();
}

bool zel_QuickEditLine::matchesFilter(zel_PropertyObject* object, const zel_String& property,
                                      zel_PropertyObject* reference, const zel_String& value, const zel_String& op)
{
    if (object == nullptr)
        return false;
    zel_OwnedProperty a(object, zel_UcString(property.asChar()));
    zel_OwnedProperty b(reference, zel_UcString(value.asChar()));
    std::unique_ptr<zel_Property> literal;
    if (a && !b) {
        // The value is a literal, read in the type of the property.
        literal = std::make_unique<zel_Property>(*a);
        literal->setValueText(zel_UcString(value.asChar()).asWChar());
    }
    zel_Property* other = b ? b.get() : literal.get();
    bool result = false;
    if (a.get() != nullptr && other != nullptr) {
        const std::string o = op.asChar();
        if (o == "<")
            result = a->isLess(*other);
        else if (o == ">")
            result = a->isGreater(*other);
        else if (o == "=")
            result = a->isEqual(*other);
        else if (o == "<>")
            result = !a->isEqual(*other);
        else if (o == ">=")
            result = a->isEqual(*other) || a->isGreater(*other);
        else if (o == "<=")
            result = a->isEqual(*other) || a->isLess(*other);
    }
    a.reset();
    b.reset();
    return result;
}

void zel_QuickEditLine::fillObjects(zel_PropertyObject* root, const zel_TokenString& types, const zel_String& filter,
                                    zel_PropertyObject* reference)
{
    if (root != nullptr) {
        giu_GuiContext& context = giu_GuiContext::instance();
        context.beginBusy();
        m_listedObjects.clear();
        m_entries.clear();
        zel_TokenString joined(types);
        joined.replaceToken(",");
        const std::string t = joined.asChar();
        const std::string wanted = "name;SUB;STRUCTURE,COMPOSITE;;" + t + ";" + t + ";;";
        root->collectObjectsBySpec(m_listedObjects, zel_TokenString(wanted.c_str(), ";"), 0);

        const zel_TokenString words(filter, ",");
        if (words.wordNumber() > 1) {
            const zel_String property = words.word(1);
            const zel_String op = words.word(2);
            const zel_String value = words.word(3);
            for (std::uint32_t i = m_listedObjects.count(); i-- > 0;)
                if (!matchesFilter(m_listedObjects.at(i), property, reference, value, op))
                    m_listedObjects.removeAt(i);
        }
        if (ow_UserManager* users = ow_UserManager::instance())
            users->filterByAcl(m_listedObjects);
        // By the texts the list shows, as the tree orders them.
        zel_ObjectSorter sorter(zel_TokenString("P_viewstring", ";"));
        sorter.sortByText(m_listedObjects);
        if (reference != nullptr)
            m_listedObjects.remove(reference);

        m_entries.push_back(zel_LangInterface::langStr(vc_String(L"TEXT_NONE")).wstr());
        for (std::uint32_t i = 0; i < m_listedObjects.count(); ++i)
            m_entries.push_back(m_listedObjects.at(i)->treeText().asWChar());
        context.endBusy();
        showEntries();
    }
    setSelection(0);
}

void zel_QuickEditLine::showEntries()
{
    // The presenter draws the list from the core's copy.
    core().setItems(handle(), m_entries);
}

std::intptr_t zel_QuickEditLine::handleMessage(ui::Handle window, const ui::Message& message)
{
    if (message.kind == ui::MsgKind::Command && message.code == ui::kNotifySelChange) {
        // The user chose an entry of the drawn list: its text is the line's.
        const int chosen = find(text());
        if (chosen >= 0) {
            setSelection(chosen);
            if (m_plain && m_chosen)
                m_chosen();
        }
        return 1;
    }
    return VComboBox::handleMessage(window, message);
}

void zel_QuickEditLine::setEntries(std::vector<std::wstring> entries)
{
    m_listedObjects.clear();
    m_entries = std::move(entries);
    m_selection = -1;
    showEntries();
}

int zel_QuickEditLine::find(const std::wstring& text) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i] == text)
            return int(i);
    return -1;
}

int zel_QuickEditLine::selection() const
{
    // A text typed over the selected entry leaves no entry selected, as the
    // combo box's own selection goes when its edit field changes.
    if (m_selection < 0 || m_selection >= count() || text() != m_entries[std::size_t(m_selection)])
        return -1;
    return m_selection;
}

std::wstring zel_QuickEditLine::selectedText() const
{
    const int selected = selection();
    return selected >= 0 ? m_entries[std::size_t(selected)] : text();
}

void zel_QuickEditLine::setObjects(const vc_Collection<zel_PropertyObject>& objects,
                                   const std::vector<std::wstring>& texts, const std::wstring& noneText)
{
    m_listedObjects = objects;
    m_entries.clear();
    m_entries.push_back(noneText);
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        m_entries.push_back(i < texts.size() ? texts[i] : std::wstring());
    showEntries();
    setSelection(0);
}

void zel_QuickEditLine::setSelection(int entry)
{
    if (entry < 0 || entry >= int(m_entries.size()))
        return;
    m_selection = entry;
    setText(m_entries[std::size_t(entry)]);
}

zel_PropertyObject* zel_QuickEditLine::selectedObject() const
{
    const int selected = selection();
    if (selected <= 0 || std::uint32_t(selected - 1) >= m_listedObjects.count())
        return nullptr;
    return m_listedObjects.at(std::uint32_t(selected - 1));
}

void zel_QuickEditLine::selectObject(zel_PropertyObject* object)
{
    if (object == nullptr) {
        setSelection(0);
        return;
    }
    for (std::uint32_t i = 0; i < m_listedObjects.count(); ++i)
        if (m_listedObjects.at(i) == object) {
            setSelection(int(i) + 1);
            return;
        }
}

void zel_QuickEditLine::complete()
{
    const std::wstring typed = text();
    const std::size_t n = typed.size();
    int match = -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].compare(0, n, typed) != 0 || m_entries[i].size() < n)
            continue;
        if (match >= 0)
            return;  // two entries start so: nothing is meant for sure
        match = int(i);
    }
    if (match < 0)
        return;
    const std::wstring& entry = m_entries[std::size_t(match)];
    setText(entry);
    core().setSelection(handle(), int(n), int(entry.size()), false);
}

int zel_QuickEditLine::averageCharWidth() const
{
    const int size = m_listFont != nullptr ? m_listFont->size() : 8;
    return std::max(1, (size * 96 / 72 + 1) / 2);
}

int zel_QuickEditLine::charHeight() const
{
    const int size = m_listFont != nullptr ? m_listFont->size() : 8;
    return (size * 96 + 36) / 72 + 2;
}

void zel_QuickEditLine::fitDropDown(int referenceWidth)
{
    std::size_t longest = 0;
    for (const std::wstring& entry : m_entries)
        longest = std::max(longest, entry.size());
    int width = int(longest) * averageCharWidth();
    if (width < referenceWidth)
        width = referenceWidth;
    m_horizontalExtent = width - 2;
    const VFrame own = frame();
    move(VFrame{own.x, own.y, std::min(width, kWidestList), 9 * charHeight() + own.height});
}

int zel_QuickEditLine::notification(int code)
{
    if (m_plain)
        return 0;  // the kit's own combo-box handling
    switch (code) {
    case kEditUpdate:
        complete();
        return 1;
    case kDropDownOpen: {
        m_dropDownOpen = true;
        const VWindow* reference = m_fitToParent && parentWindow() != nullptr ? parentWindow() : this;
        zel_QuickEditLine_cpp::sharedDropDownWidth() = reference->frame().width;
        fitDropDown(dropDownWidth());
        if (m_listFont != nullptr)
            setFont(m_listFont);
        return 1;
    }
    case kCloseUp: {
        m_dropDownOpen = false;
        const VFrame own = frame();
        move(VFrame{own.x, own.y, dropDownWidth(), own.height});
        return 1;
    }
    default:
        return 1;  // no other notification reaches the kit's handling
    }
}

int zel_QuickEditLine::keyPress(int key)
{
    constexpr int kF3 = 114;
    if (key == kF3)
        selectFromTable();
    const int count = int(m_entries.size());
    if (key == 0x26 && m_selection > 0) {
        setSelection(m_selection - 1);
        return 1;
    }
    if (key == 0x28 && m_selection + 1 < count) {
        setSelection(m_selection + 1);
        return 1;
    }
    return VComboBox::keyPress(key);
}

void zel_QuickEditLine::selectFromTable()
{
    zel_TableDialog::Objects result;
    zel_TableDialog::Objects objects(m_listedObjects);
    zel_TableDialog::runShared(this,
                               [&](zel_TableDialog& dialog) { dialog.runSelection(result, objects, L"Default", 0); });
    if (result.count() > 0)
        selectObject(result.at(0));
}
