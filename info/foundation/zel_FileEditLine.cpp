#include "zel_FileEditLine.h"
#include "giu_FileEditDialogs.h"
#include "giu_GuiContext.h"
#include "giu_SuiteDialogs.h"
#include "kit_Window.h"

#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_ListFromFile.h"
#include "ow_PropertyDefinition.h"
#include "owu_ObjectTranslator.h"
#include "vc_Text.h"
#include "vc_TokenString.h"
#include "zel_EditLines.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"
#include "zel_UpdateManagerInfo.h"

#include <cwctype>
#include <string>

namespace zel_FileEditLine_cpp {

std::shared_ptr<zel_FileEditLine::Dialogs>& installedDialogs()
{
    static std::shared_ptr<zel_FileEditLine::Dialogs> dialogs;
    return dialogs;
}

std::wstring replaceAll(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void flushPendingChanges()
{
    if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
        updates->flushPending();
}

zel_UcString nameOf(const vc_String& name)
{
    return zel_UcString(name.wstr().c_str());
}

// Sets the object's property of the name to text and stores it; false when
// the object has no such property.
bool storeValue(zel_PropertyObject* object, const vc_String& name, const wchar_t* text)
{
    zel_OwnedProperty value(object, nameOf(name));
    if (!value)
        return false;
    value->setValue(text);
    object->setProperty(value.get(), true);
    return true;
}

// The languages of a value list's language columns: those of the project,
// with its first and second language, all in small letters.
struct ListLanguages {
    vc_TokenString languages;
    vc_String first;
    vc_String second;
    owu_ObjectTranslator translator;
};

void languagesOf(zel_Project* project, ListLanguages& out)
{
    if (project == nullptr)
        return;
    // The object's own project: its languages, not those of the project
    // that happens to be current.
    out.languages = vc_TokenString(vc_lower(project->getPropertyValue(L"P_languages")), vc_String(L";"));
    out.first = vc_lower(project->getPropertyValue(L"LANGUAGE"));
    out.second = vc_lower(project->getPropertyValue(L"LANGUAGE2"));
    out.translator.setConfigurationFile(owu_ObjectTranslator::projectConfigurationFile(project));
    for (const vc_String& language : {out.first, out.second})
        if (!language.isEmpty())
            out.languages.addWord(language);
}

// Fills one column's property (and, for a language column, the property it
// stands for); a value list column the object has no property for is left.
void fillColumn(zel_PropertyObject* object, const vc_String& column, const wchar_t* text, ListLanguages& languages)
{
    const vc_TokenString parts(column, vc_String(L"@"));
    const bool languageColumn = parts.wordNumber() == 2;
    vc_String target = column;
    vc_String base;
    vc_String language;
    if (languageColumn) {
        base = parts.word(0);
        language = parts.word(1);
        target = base + L"@_" + language;
        if (languages.languages.findWord(language, false) < 0)
            return;
    }
    zel_OwnedProperty value(object, nameOf(target));
    if (!value && languageColumn) {
        ow_GlobalContext::instance().addLanguageVariant(object, vc_TokenString(target, vc_String(L"@")));
        value.reset(object->getProperty(nameOf(target)));
    }
    if (!value)
        return;
    value->setValue(text);
    object->setProperty(value.get(), true);
    value.reset();
    if (!languageColumn)
        return;
    vc_String also;
    if (language == languages.first)
        also = base;
    else if (language == languages.second)
        also = languages.translator.translatedPropertyName(vc_String(object->type().asChar()), base);
    if (!also.isEmpty())
        storeValue(object, also, text);
}

}  // namespace zel_FileEditLine_cpp

using namespace zel_FileEditLine_cpp;

void zel_FileEditLine::setDialogs(std::shared_ptr<Dialogs> dialogs)
{
    installedDialogs() = std::move(dialogs);
}

zel_FileEditLine::Dialogs* zel_FileEditLine::dialogs()
{
    return installedDialogs().get();
}

zel_FileEditLine::zel_FileEditLine(const VFrame& frame, VWindow* parent, std::uint32_t style)
{
    create(parent, frame, style | ui::style::Visible);
    buildChildren();
}

zel_FileEditLine::~zel_FileEditLine()
{
    releaseProperty();
}

void zel_FileEditLine::releaseProperty()
{
    if (m_ownsProperty && m_boundProperty != nullptr && m_boundObject != nullptr)
        m_boundObject->deleteProperty(m_boundProperty);
    m_boundProperty = nullptr;
    m_ownsProperty = false;
}

void zel_FileEditLine::bindProperty(zel_Property* value, zel_PropertyObject* editedObject)
{
    releaseProperty();
    m_boundProperty = value;
    m_boundObject = value != nullptr ? value->owner() : nullptr;
    if (value != nullptr && m_boundObject != nullptr && editedObject != nullptr &&
        dynamic_cast<zel_TableLine*>(editedObject) == nullptr) {
        m_boundProperty = m_boundObject->getProperty(zel_UcString(value->name().asChar()));
        m_ownsProperty = m_boundProperty != nullptr;
    }
}

int zel_FileEditLine::Dialogs::editListFromFile(const ListChoice& choice)
{
    return mfc_editListFromFile(choice);
}

void zel_FileEditLine::buildChildren()
{
    const auto [w, h] = clientSize();
    const int editWidth = isMultiLine() ? w - 30 : int(float(w) * 0.8f);
    m_editField = new zel_EditLine();
    m_editField->create(this, VFrame{0, 0, editWidth, h}, ui::style::Visible);
    m_editField->raise();
    m_browseButton = new VPushButton(VFrame{editWidth + 1, 0, w - editWidth - 1, h}, this);
    m_browseButton->setText(L"...");
    m_browseButton->uponClick([this] { chooseFile(); });
    m_browseButton->raise();
}

void zel_FileEditLine::setMode(int mode)
{
    m_buttonMode = mode;
    switch (mode) {
    case 0:
        m_browseButton->uponClick([this] { chooseFile(); });
        break;
    case 1:
        m_browseButton->uponClick([this] { editMemo(); });
        break;
    case 2:
        m_browseButton->uponClick([this] { editDate(); });
        break;
    case 3:
        m_browseButton->uponClick([this] { chooseFromList(); });
        m_editField->setReadOnly(true);
        break;
    default:
        break;
    }
}

void zel_FileEditLine::setFieldText(const std::wstring& text)
{
    if (m_editField != nullptr)
        m_editField->setText(text);
}

void zel_FileEditLine::setText(const vc_String& text)
{
    std::wstring shown = text.wstr();
    if (isMultiLine() && shown.find(L"\r\n") == std::wstring::npos)
        shown = replaceAll(shown, L"\n", L"\r\n");
    setFieldText(shown);
}

int zel_FileEditLine::getText(vc_String& text) const
{
    if (m_editField == nullptr)
        return 0;
    std::wstring shown = m_editField->text();
    if (isMultiLine())
        shown = replaceAll(shown, L"\r\n", L"\n");
    text = vc_String(shown.c_str());
    return int(shown.size());
}

void zel_FileEditLine::setEditFont(VFont* font)
{
    if (m_editField != nullptr)
        m_editField->setFont(font);
}

void zel_FileEditLine::setBackgroundBrush(VBrush* brush)
{
    setBackground(brush);
    if (m_editField != nullptr)
        m_editField->setBackground(brush);
}

void zel_FileEditLine::setTextColour(int colourNumber)
{
    if (m_editField != nullptr)
        m_editField->setTextColour(colourNumber);
}

void zel_FileEditLine::setHelpText(const vc_String& text)
{
    setStatusText(text.wstr());
    if (m_editField != nullptr)
        m_editField->setStatusText(text.wstr());
}

void zel_FileEditLine::setMemoContext(const vc_String& dictionaryFile, const vc_String& userName,
                                      const vc_String& firstLanguage, const vc_String& secondLanguage,
                                      int dictionaryReadOnly)
{
    m_dictionaryFile = dictionaryFile;
    m_memoUserName = userName;
    m_firstLanguage = firstLanguage;
    m_secondLanguage = secondLanguage;
    m_dictionaryReadOnly = dictionaryReadOnly;
}

void zel_FileEditLine::chooseFile()
{
    if (m_editField == nullptr || !installedDialogs())
        return;
    std::wstring path = m_editField->text();
    if (path.size() > 260)
        path.resize(260);
    if (installedDialogs()->chooseFile(this, zel_LangInterface::langStr(vc_String(L"TEXT_SELECTDOCUMENT")).wstr(),
                                       path))
        setFieldText(path);
}

void zel_FileEditLine::editMemo()
{
    if (m_editField == nullptr || !installedDialogs())
        return;
    vc_String text;
    getText(text);
    std::wstring memo = text.wstr();
    flushPendingChanges();
    if (installedDialogs()->editMemo(memo, *this))
        setText(vc_String(memo.c_str()));
}

void zel_FileEditLine::editDate()
{
    if (m_editField == nullptr || !installedDialogs())
        return;
    std::wstring date = m_editField->text();
    flushPendingChanges();
    if (installedDialogs()->editDate(date))
        setFieldText(date);
}

void zel_FileEditLine::chooseFromList()
{
    namespace here = zel_FileEditLine_cpp;
    if (m_editField == nullptr || m_boundObject == nullptr || m_boundProperty == nullptr)
        return;
    zel_PropertyObject* object = m_boundObject;
    ow_ListFromFile* lists = ow_GlobalContext::instance().listFromFile();
    if (lists == nullptr)
        return;
    const vc_String propertyName(m_boundProperty->name().asChar());
    ow_ListFromFileData* list = lists->getList(vc_String(object->type().asChar()), propertyName, object->project());
    if (list == nullptr)
        return;

    ListChoice choice;
    choice.current = m_editField->text();
    for (int c = 0; c < list->columnCount(); ++c) {
        choice.titles.push_back(list->columnText(c) != nullptr ? list->columnText(c)->wstr() : std::wstring());
        choice.widths.push_back(list->columnWidth(c));
    }
    for (int r = 0; r < list->rowCount(); ++r) {
        std::vector<std::wstring> cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells.push_back(list->row(r)->word(c).wstr());
        choice.rows.push_back(std::move(cells));
    }
    // The key: the property that the definition's formula names, and its column.
    vc_String keyName;
    if (ow_PropertyDefinition* definition = m_boundProperty->definition())
        keyName = vc_String(definition->ucFormula().asWChar());
    if (!keyName.isEmpty()) {
        choice.keyValue = getPropertyValueOf(object, keyName).wstr();
        for (int c = 0; c < list->columnCount() && choice.keyColumn < 0; ++c)
            if (list->columnKey(c) != nullptr && std::wstring(list->columnKey(c)->asWChar()) == keyName.wstr())
                choice.keyColumn = c;
    }
    choice.currentValues.push_back(choice.current);
    for (int c = 1; c < list->columnCount(); ++c)
        choice.currentValues.push_back(list->columnKey(c) != nullptr
                                           ? getPropertyValueOf(object, vc_String(list->columnKey(c)->asWChar())).wstr()
                                           : std::wstring());
    choice.clearAllowed = list->clearAllAllowed();

    flushPendingChanges();
    const int result = installedDialogs() ? installedDialogs()->editListFromFile(choice) : mfc_editListFromFile(choice);
    if (result == kListCancelled)
        return;
    const bool cleared = result == kListCleared;
    const vc_TokenString* row = cleared ? nullptr : list->row(result);
    if (!cleared && row == nullptr)
        return;
    // The list may be read again by the calls below: keep what is needed.
    const vc_TokenString chosen = row != nullptr ? *row : vc_TokenString();
    std::vector<vc_String> columns;
    for (int c = 0; c < list->columnCount(); ++c)
        columns.push_back(list->columnKey(c) != nullptr ? vc_String(list->columnKey(c)->asWChar()) : vc_String());
    const int keyColumn = choice.keyColumn;

    if (cleared || !columns.empty()) {
        zel_CommandActionScope command(L"EDIT_PROP", object);
        here::ListLanguages languages;
        here::languagesOf(dynamic_cast<zel_Project*>(object->project()), languages);
        for (int k = 0; k < int(columns.size()); ++k) {
            if (k == keyColumn || columns[std::size_t(k)].isEmpty())
                continue;
            const vc_String text = cleared ? vc_String() : chosen.word(k);
            // One column's failure is reported; the others are still filled.
            try {
                here::fillColumn(object, columns[std::size_t(k)], text.wstr().c_str(), languages);
            } catch (const PError& error) {
                reportCaughtDatabaseError(error, "IFILEED", __LINE__);
            } catch (...) {
                reportCaughtException("IFILEED", __LINE__);
            }
        }
    }
    setFieldText(cleared ? std::wstring() : chosen.word(0).wstr());
}

// ===== the dialogs the program installs (giu_FileEditDialogs.h) ===================================

V_CLASS_DEFINE(giu_DateDialog, zel_InfoObject)

namespace giu_FileEditDialogs_cpp {}  // namespace giu_FileEditDialogs_cpp

giu_DateDialog::giu_DateDialog() = default;

giu_DateDialog::giu_DateDialog(VWindow* owner) : zel_InfoObject(owner) {}

bool giu_DateDialog::prepare(const std::wstring& date)
{
    loadDialog(L"igpropdlg.vrf", L"Dateedit");
    if (loadedDialog() == nullptr)
        return false;
    m_dateField = findControl(L"datetext");
    if (m_dateField != nullptr)
        m_dateField->setText(date);
    bindStandardControls(nullptr);
    return true;
}

void giu_DateDialog::applyValues()
{
    m_result = m_dateField != nullptr ? vc_trimmed(m_dateField->text()) : std::wstring();
    m_stored = true;
}

bool giu_DateDialog::edit(std::wstring& date)
{
    m_stored = false;
    if (!prepare(date))
        return false;
    showModal();
    if (!m_stored || wasAccepted() == 0)
        return false;
    date = m_result;
    return true;
}

bool giu_FileEditDialogs::chooseFile(VWindow*, const std::wstring& title, std::wstring& path)
{
    // The file must exist; every file is shown.
    vc_String chosen;
    if (!giu_GuiContext::instance().chooseFile(true, vc_String(title.c_str()), vc_String(path.c_str()),
                                               vc_String(L"*.*|*.*||"), chosen))
        return false;
    path = chosen.wstr();
    return true;
}

bool giu_FileEditDialogs::editMemo(std::wstring& text, const zel_FileEditLine& context)
{
    vc_String memo(text.c_str());
    vc_String dictionary = context.dictionaryFile();
    vc_String user = context.memoUserName();
    vc_String first = context.firstLanguage();
    vc_String second = context.secondLanguage();
    int readOnly = context.dictionaryReadOnly();
    giu_SuiteDialogs::instance().editMemo(memo, dictionary, user, first, second, readOnly);
    if (memo.wstr() == text)
        return false;
    text = memo.wstr();
    return true;
}

bool giu_FileEditDialogs::editDate(std::wstring& text)
{
    giu_DateDialog dialog(giu_GuiContext::instance().dialogParent());
    return dialog.edit(text);
}
