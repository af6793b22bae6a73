#include "zel_PropertyEditLine.h"

#include "ow_PropertyDefinition.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_CheckBox.h"
#include "zel_EditLine.h"
#include "zel_FileEditLine.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_PropertyValueBox.h"
#include "zel_QuickEditLine.h"
#include "zel_StepLine.h"
#include "zel_UcString.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <utility>

V_CLASS_DEFINE(zel_PropertyEditLine, VEditLine)

namespace zel_PropertyEditLine_cpp {
constexpr int kKeyUp = 38;
constexpr int kKeyDown = 40;
constexpr int kCtrlLeft = ui::kKeyFlagControl | 37;
constexpr int kCtrlDown = ui::kKeyFlagControl | kKeyDown;

// The keys the table view moves between cells with (or ends the edit).
bool isCellKey(int key)
{
    return key == ui::kKeyTab || key == (ui::kKeyFlagShift | ui::kKeyTab) || key == ui::kKeyReturn ||
           key == ui::kKeyEscape || key == kKeyUp || key == kKeyDown || (key >= kCtrlLeft && key <= kCtrlDown);
}

// Set while a key goes to the step line, which may hand it back.
bool& forwardingKey()
{
    static bool forwarding = false;
    return forwarding;
}

zel_PropertyEditLine::LanguageHooks& languageHooks()
{
    static zel_PropertyEditLine::LanguageHooks hooks;
    return hooks;
}

// The selection of an edit field, within its text, start first.
std::pair<std::size_t, std::size_t> selectionIn(ui::Handle field, const std::wstring& text)
{
    int start = 0;
    int end = 0;
    ui::Core::instance().selection(field, start, end);
    const std::size_t first = std::min(std::size_t(std::max(start, 0)), text.size());
    const std::size_t last = std::min(std::size_t(std::max(end, 0)), text.size());
    return {first, std::max(first, last)};
}
}  // namespace zel_PropertyEditLine_cpp

void zel_PropertyEditLine::setLanguageHooks(LanguageHooks hooks)
{
    zel_PropertyEditLine_cpp::languageHooks() = std::move(hooks);
}

zel_PropertyEditLine::zel_PropertyEditLine() = default;

zel_PropertyEditLine::zel_PropertyEditLine(zel_PropertyObject* object, const vc_String& propertyName,
                                           const VFrame& frame, VWindow* parent, std::uint32_t style)
    : VEditLine(frame, parent, style), m_propertyName(propertyName), m_object(object)
{
    setTextLimit(kTextLimit);
}

zel_PropertyEditLine::~zel_PropertyEditLine() noexcept
{
    if (m_commitOnLeave)
        commitValue();
}

void zel_PropertyEditLine::created()
{
    VEditLine::created();
    setTextLimit(kTextLimit);
}

bool zel_PropertyEditLine::isFixedAccess(int access)
{
    using A = ow_PropertyAccessType;
    switch (access) {
    case A::READONLY:
    case A::CALCULATE:
    case A::LINKABLE:
    case A::FIRSTLINK:
    case A::DIRECTMAJOR:
    case A::CALCALWAYS:
    case A::CALCONDEMAND:
    case A::READONLYOVERWRITE:
        return true;
    default:
        return false;
    }
}

vc_String zel_PropertyEditLine::fixedText(double number)
{
    wchar_t text[400];
    std::swprintf(text, 400, L"%.20lf", number);
    return vc_String(text);
}

bool zel_PropertyEditLine::isQuickLinkAccess(int access)
{
    using A = ow_PropertyAccessType;
    return access == A::QUICKLINK || access == A::MAJORQUICKLINK || access == A::QUICKCOMPLINK;
}

void zel_PropertyEditLine::bind(zel_PropertyObject* object, const vc_String& propertyName)
{
    m_object = object;
    m_propertyName = propertyName;
    if (m_autoLoad)
        loadValue();
}

void zel_PropertyEditLine::rebind(zel_PropertyObject* object)
{
    m_object = object;
    if (object == nullptr || m_propertyName.isEmpty())
        return;
    zel_OwnedProperty property(object, zel_UcString(m_propertyName.wstr().c_str()));
    if (!property)
        return;
    if (property->dataType() == ow_PropertyDataType::MAGNITUDE) {
        double number = 0;
        property->valueInUnit(zel_UcString(m_viewUnit.wstr().c_str()), number);
        m_editText = fixedText(number);
    } else {
        m_editText = vc_String(property->value().asWChar());
    }
}

void zel_PropertyEditLine::endCellEdit(zel_PropertyEditLine* line,
                                       const vc_Collection<zel_PropertyObject>& furtherObjects)
{
    if (line == nullptr)
        return;
    line->commitValue();
    for (std::uint32_t i = 0; i < furtherObjects.count(); ++i) {
        line->rebind(furtherObjects.at(i));
        line->commitValue();
    }
    line->setCommitOnLeave(false);
    delete line;
}

void zel_PropertyEditLine::placePartner(VWindow* partner, bool takesFocus)
{
    partner->setTextColour(textColour());
    partner->setBackground(background());
    if (partner != m_checkBox && font() != nullptr)
        partner->setFont(font());
    // The step line and the text panel colour and fill their inner field.
    if (partner == m_stepLine) {
        m_stepLine->setTextColour(textColour());
        m_stepLine->setBackground(background());
        if (font() != nullptr)
            m_stepLine->setEditFont(font());
    } else if (partner == m_textPanel) {
        m_textPanel->setTextColour(textColour());
        m_textPanel->setBackgroundBrush(background());
        if (font() != nullptr)
            m_textPanel->setEditFont(font());
    }
    show();
    raise();
    partner->show();
    partner->raise();
    if (!takesFocus)
        return;
    // The keys go where the user types: the text panel's own field, not the
    // panel around it (whose frame takes no typing).
    if (partner == m_textPanel && m_textPanel->editField() != nullptr)
        m_textPanel->editField()->setFocus();
    else
        partner->setFocus();
}

void zel_PropertyEditLine::loadValue()
{
    setTextLimit(kTextLimit);
    if (m_object == nullptr || m_propertyName.isEmpty())
        return;
    // Another client may have changed the object since it was read.
    if (vc_Environment::multiUser() == vc_MultiUserUpdate) {
        vc_SSPCollection<zel_PersistentObject> refreshed;
        m_object->refresh(refreshed);
    }
    zel_OwnedProperty property(m_object, zel_UcString(m_propertyName.wstr().c_str()));
    if (!property) {
        setReadOnly(true);
        return;
    }
    m_accessType = property->accessType();
    m_dataType = property->dataType();
    const bool readOnly = property->isReadOnly();
    const bool longText = m_dataType == ow_PropertyDataType::MEMO || m_propertyName.wstr() == L"P_comment";
    if ((readOnly || m_accessType == ow_PropertyAccessType::READONLY ||
         m_accessType == ow_PropertyAccessType::READONLYOVERWRITE) &&
        longText)
        showReadOnlyText(*property);
    const bool editable = !readOnly && !isFixedAccess(m_accessType) && m_propertyName.wstr() != L"P_propertyname";
    if (!editable) {
        // Shown only: the line takes no keys (a bound line may have been
        // enabled for an editable property before).
        setText(property->formattedValue().asWChar());
        disable();
    } else {
        enable();
        m_format = property->propertyFormat();
        m_viewUnit = vc_String(property->viewUnit().asWChar());
        if (m_viewUnit.isEmpty())
            m_viewUnit = vc_String(property->definitionUnit().asWChar());
        double viewNumber = 0;
        if (m_dataType == ow_PropertyDataType::MAGNITUDE) {
            property->valueInUnit(zel_UcString(m_viewUnit.wstr().c_str()), viewNumber);
            m_editText = m_format != nullptr ? vc_String(m_format->displayText(property.get()).asWChar())
                                             : fixedText(viewNumber);
        } else {
            m_editText = m_format != nullptr ? vc_String(m_format->displayText(property.get()).asWChar())
                                             : vc_String(property->value().asWChar());
        }
        loadEditor(*property, viewNumber);
    }
    property.reset();
    repaintNow();
}

void zel_PropertyEditLine::showReadOnlyText(zel_Property& property)
{
    loadTextPanel(1, true);
    m_textPanel->setText(vc_String(property.value().asWChar()));
    if (m_textPanel->editField() != nullptr)
        m_textPanel->editField()->setReadOnly(true);
    if (m_textPanel->browseButton() != nullptr)
        m_textPanel->browseButton()->disable();
}

void zel_PropertyEditLine::loadTextPanel(int mode, bool multiLine)
{
    if (m_textPanel == nullptr) {
        const VFrame own = frame();
        m_textPanel = new zel_FileEditLine(VFrame{0, 0, own.width, own.height}, this,
                                           ui::style::Visible | (multiLine ? zel_FileEditLine::kMultiLine : 0));
    }
    m_textPanel->setMode(mode);
    if (m_textPanel->editField() != nullptr)
        m_textPanel->editField()->setReadOnly(mode == 3);
    if (m_textPanel->browseButton() != nullptr)
        m_textPanel->browseButton()->enable();
    placePartner(m_textPanel, true);
}

void zel_PropertyEditLine::loadEditor(zel_Property& property, double viewNumber)
{
    using A = ow_PropertyAccessType;
    using T = ow_PropertyDataType;
    ow_PropertyDefinition* definition = property.definition();
    const bool valueListed = definition != nullptr && definition->step().wordNumber() > 1;
    if (isQuickLinkAccess(m_accessType)) {
        loadQuickLink(property);
    } else if (valueListed && m_accessType != A::LISTFROMFILE) {
        loadAllowedValues(property, viewNumber);
    } else if (m_accessType == A::FILETYPE || m_accessType == A::HYPERLINK) {
        loadTextPanel(0, false);
        m_textPanel->setText(m_editText);
    } else if (m_dataType == T::DATE) {
        loadTextPanel(2, false);
        m_textPanel->setText(m_editText);
    } else if (m_dataType == T::MEMO || m_propertyName.wstr() == L"P_comment" ||
               m_propertyName.wstr() == L"P_revisioncomment") {
        loadTextPanel(1, true);
        if (auto& fill = zel_PropertyEditLine_cpp::languageHooks().fillTextContext)
            fill(*this, *m_textPanel);
        m_textPanel->setText(m_editText);
    } else if (m_dataType == T::INTEGER || m_dataType == T::REAL) {
        loadNumber(property);
    } else if (m_dataType == T::MAGNITUDE) {
        loadMagnitude(property);
    } else if (m_dataType == T::BOOL) {
        if (m_checkBox == nullptr) {
            const VFrame own = frame();
            m_checkBox = new zel_CheckBox(VFrame{0, 0, own.width, own.height}, this);
        }
        const bool on = property.boolValue();
        m_checkBox->setChecked(on ? 1 : 0);
        m_editText = vc_String(on ? L"1" : L"0");
        placePartner(m_checkBox, false);
    } else if (m_accessType == A::LISTFROMFILE) {
        loadTextPanel(3, false);
        m_textPanel->setText(m_editText);
        // The list is read from the file the property names, and opened.
        if (auto& open = zel_PropertyEditLine_cpp::languageHooks().openListFromFile)
            open(*this, *m_textPanel);
    } else if (m_dataType != T::TEXT) {
        setText(m_editText.wstr());
        disable();
    } else {
        setText(m_editText.wstr());
        setFocus();
    }
}

bool zel_PropertyEditLine::isListOpen() const
{
    if (m_valueBox != nullptr)
        return m_valueBox->isListOpen();
    return m_quickLinkList != nullptr && m_quickLinkList->isDropDownOpen();
}

VWindow* zel_PropertyEditLine::clipboardField()
{
    if (m_textPanel != nullptr)
        return m_textPanel->editField();
    if (m_stepLine != nullptr)
        return m_stepLine->editField();
    if (m_valueBox == nullptr && m_quickLinkList == nullptr)
        return this;
    return nullptr;
}

void zel_PropertyEditLine::copyToClipboard(int how)
{
    if (m_textPanel == nullptr && m_stepLine != nullptr) {
        m_stepLine->copy(how);
        return;
    }
    VWindow* field = how != 0 ? clipboardField() : nullptr;
    if (field == nullptr)
        return;
    const std::wstring text = field->text();
    const auto [start, end] = zel_PropertyEditLine_cpp::selectionIn(field->handle(), text);
    if (end > start)
        core().setClipboardText(text.substr(start, end - start));
}

void zel_PropertyEditLine::pasteFromClipboard(int how)
{
    if (m_textPanel == nullptr && m_stepLine != nullptr) {
        m_stepLine->paste(how);
        return;
    }
    VWindow* field = how != 0 ? clipboardField() : nullptr;
    std::wstring pasted;
    if (field == nullptr || !core().clipboardText(pasted))
        return;
    std::wstring text = field->text();
    const auto [start, end] = zel_PropertyEditLine_cpp::selectionIn(field->handle(), text);
    text.replace(start, end - start, pasted);
    // Pasting is typing: the typed-text limit holds, as for keys.
    if (!core().type(field->handle(), text))
        return;
    const int caret = int(start + pasted.size());
    core().setSelection(field->handle(), caret, caret, true);
}

void zel_PropertyEditLine::chooseText()
{
    if (auto& choose = zel_PropertyEditLine_cpp::languageHooks().chooseText)
        choose(*this);
}

int zel_PropertyEditLine::keyPress(int key)
{
    using namespace zel_PropertyEditLine_cpp;
    if (isCellKey(key)) {
        VWindow* parent = parentWindow();
        return parent != nullptr ? parent->keyPress(key) : 0;
    }
    if (key == kKeyF2) {
        if (m_object != nullptr && m_valueBox == nullptr)
            chooseText();
        return 1;
    }
    if (m_stepLine != nullptr && !forwardingKey()) {
        forwardingKey() = true;
        const int handled = m_stepLine->keyPress(key);
        forwardingKey() = false;
        return handled;
    }
    return 1;  // the edit control takes the key itself
}

int zel_PropertyEditLine::enter()
{
    commitValue();
    return keyPress(zel_PropertyEditLine_cpp::kKeyDown);
}

int zel_PropertyEditLine::focusLost()
{
    if (m_committing || m_pendingKey == kKeyF2)
        return 0;
    if (m_commitOnLeave)
        commitValue();
    if (m_autoLoad) {
        m_object = nullptr;
        hide();
        if (m_cellEditEnd)
            m_cellEditEnd();
    }
    return 0;
}

bool zel_PropertyEditLine::takeFocus()
{
    const bool wasAutoLoad = m_autoLoad;
    m_autoLoad = false;
    if (m_quickLinkList != nullptr || m_textPanel != nullptr || m_stepLine != nullptr || m_checkBox != nullptr ||
        m_valueBox != nullptr)
        return false;
    const bool taken = setFocus();
    if (taken)
        core().setSelection(handle(), 0, -1, false);
    m_autoLoad = wasAutoLoad;
    return taken;
}
