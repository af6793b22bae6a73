// The definition editor of a property line's property: the definition and
// the display format named after the property and the type are shown in the
// property dialog and, after OK and unless only viewed, written back. A
// missing format is made on the way (also when only viewing) to fill the
// dialog, but it is stored only by an OK that writes the definition back: a
// view, or a dialog cancelled, leaves the database as it was (a stored
// format with a sheet would give every object of the type a sheet line
// of its own). Below them, the kit dialogs the program installs for these
// editors.
#include "giu_PopupUtil.h"
#include "giu_PropertyDialogs.h"
#include "giu_PropertyDialogs_kit.h"

#include "giu_GuiContext.h"
#include "kit_Window.h"
#include "vc_Text.h"
#include "zel_PropertyValueBox.h"

#include "PClass.h"
#include "ow_Article.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UnitElement.h"
#include "zel_UpdateManagerInfo.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace giu_PopupCommands_definition_cpp {

constexpr const wchar_t* kAccessChoices =
    L",EDITABLE,READONLY,READONLYOVERWRITE,LINKABLE,CALCULATE,CALCALWAYS,NOOVERWRITE,QUICKEDIT,PROPAGATE,"
    L"QUICKCOMPLINK,QUICKLINK,COUNTABLE,COUNTANDFILL,FILETYPE,FIRSTLINK,DIRECTMAJOR,EDITABLEONETIME,CALCONDEMAND,"
    L"MAJORQUICKLINK,LISTFROMFILE,HYPERLINK,LINKSUBPROP,LINKMAJPROP";
constexpr const wchar_t* kDataTypeChoices = L",DATE,INTEGER,MAGNITUDE,MEMO,REAL,TEXT";

bool startsWith(const vc_String& text, const wchar_t* prefix)
{
    return text.wstr().rfind(prefix, 0) == 0;
}

// A format's sheets text: the sheet name before the first ":", the position after it.
void splitSheets(const zel_TokenString& sheets, vc_String& sheet, vc_String& position)
{
    const std::wstring text = vc_String(sheets.asChar()).wstr();
    const std::size_t colon = text.find(L':');
    sheet = vc_String(text.substr(0, colon));
    position = colon == std::wstring::npos ? vc_String() : vc_String(text.substr(colon + 1));
}

vc_String limitText(double limit)
{
    // The base library writes a double with six decimals.
    char text[64];
    std::snprintf(text, sizeof text, "%f", limit);
    return vc_String(text);
}

}  // namespace giu_PopupCommands_definition_cpp

namespace gpd = giu_PopupCommands_definition_cpp;

// ===== the dialogs =======================================================================================

namespace giu_PopupCommands_definition_cpp {
giu_PropertyDialogs* g_dialogs = nullptr;
}

void giu_PropertyDialogs::install(giu_PropertyDialogs* dialogs)
{
    gpd::g_dialogs = dialogs;
}

giu_PropertyDialogs* giu_PropertyDialogs::current()
{
    return gpd::g_dialogs;
}

int mfc_editProperty(giu_PropertyForm& form, giu_ConvertValue convert)
{
    giu_PropertyDialogs* dialogs = giu_PropertyDialogs::current();
    return dialogs != nullptr ? dialogs->editProperty(form, convert) : 0;
}

int mfc_editOnlyObjectProperty(vc_String& formula, vc_TokenString& units, vc_String& viewFormat, const vc_String& title)
{
    giu_PropertyDialogs* dialogs = giu_PropertyDialogs::current();
    return dialogs != nullptr ? dialogs->editOnlyObjectProperty(formula, units, viewFormat, title) : 0;
}

vc_String giu_valueEditorTitle(const vc_String& property, const std::vector<vc_String>& objects)
{
    constexpr std::size_t kNamed = 3;
    std::wstring names;
    for (std::size_t i = 0; i < objects.size() && i < kNamed; ++i)
        names += (names.empty() ? L"" : L", ") + objects[i].wstr();
    if (objects.size() > kNamed)
        names += L" (+" + std::to_wstring(objects.size() - kNamed) + L")";
    std::wstring title = zel_LangInterface::langStr(vc_String(L"TITLE_EDITONLYOBJECTPROPERTY")).wstr();
    for (const std::wstring& part : {property.wstr(), names}) {
        const std::size_t at = title.find(L"%s");
        if (at == std::wstring::npos)
            break;
        title.replace(at, 2, part);
    }
    return vc_String(title);
}

// ===== the commands ======================================================================================

void giu_PopupUtil::onEditProperty(VMenuItem&)
{
    editPropertyDefinition(false);
}

void giu_PopupUtil::onViewProperty(VMenuItem&)
{
    editPropertyDefinition(true);
}

namespace giu_PopupCommands_definition_cpp {

// What a property line stands for: the database object (the owner of its
// name value), the property's name and type, its definition and display
// format. A missing format is made on the way (with the sheets rule when
// asked for), transient and the lookup's own until `keepMadeFormat` lists
// it.
struct LineProperty {
    ow_GlobalElements* elements = nullptr;
    vc_String name;
    vc_String type;
    ow_PropertyDefinition* definition = nullptr;
    zel_PropertyFormat* format = nullptr;
    std::unique_ptr<zel_PropertyFormat> made;  // the format made on the way, not stored
};

LineProperty lookUp(zel_PropertyObject* line, bool withSheets)
{
    LineProperty found;
    zel_OwnedProperty nameValue(line, zel_UcString(L"P_helpname"));
    zel_PropertyObject* database = nameValue.get() != nullptr ? nameValue->owner() : nullptr;
    nameValue.reset();
    if (database == nullptr)
        return found;
    found.name = line->getPropertyValue(L"P_helpname");
    found.type =
        line->type() == "VCS-SPCE" ? line->getPropertyValue(L"P_originaltype") : line->getPropertyValue(L"P_helptype");
    const vc_String& name = found.name;
    const vc_String& type = found.type;
    ow_PropertyManager* properties = database->propertyManager();
    ow_GlobalElements* elements = database->globalElements();
    found.elements = elements;
    found.definition = properties != nullptr ? properties->definition(name.asChar(), zel_String(type)) : nullptr;
    const zel_String formatName = zel_String(vc_String(name.wstr() + L"_" + type.wstr()));
    found.format = elements != nullptr ? elements->format(formatName) : nullptr;
    if (found.format != nullptr || elements == nullptr)
        return found;
    found.made = std::make_unique<zel_PropertyFormat>();
    zel_PropertyFormat* format = found.made.get();
    format->setName(zel_UcString(formatName.asChar()));
    format->setMetricFormat(zel_String("@"));
    format->setImperialFormat(zel_String("A8"));
    if (found.definition != nullptr) {
        format->setUcUnit(found.definition->ucUnit());
        // The imperial unit is the one the site's unit mapping gives for it.
        zel_UcString imperial;
        ow_GlobalContext::instance().mapUnit(found.definition->ucUnit(), imperial);
        format->setUcUnitImperial(imperial);
    }
    if (withSheets) {
        const char* sheets = "PGR_GENERAL";
        const char* separator = ":";
        if (type == L"ObjectGraphic") {
            sheets = "PGR_VSKR_GRAPHIC";
        } else if (startsWith(name, L"CONNECTION_")) {
            sheets = "PRG_CONNPROP:99999";
            separator = ",";
        } else if (startsWith(name, L"COUNTER_")) {
            sheets = "PGR_COUNTER";
            separator = ",";
        }
        format->setSheets(zel_TokenString(sheets, separator));
    }
    found.format = format;
    return found;
}

// The format made on the way, as the dialog left it, becomes a stored one
// of the session's default database listed in the global elements.
void keepMadeFormat(LineProperty& found)
{
    if (!found.made || found.elements == nullptr)
        return;
    auto* stored = new (PClassObject<zel_PropertyFormat>::Pointer()) zel_PropertyFormat(*found.made);
    stored->setName(found.made->name());
    if (!found.elements->addFormat(stored))
        delete stored;
    found.format = nullptr;
    found.made.reset();
}

// Backslash-n and backslash-t as the line breaks and tabs the dialog shows,
// and back.
std::wstring showLines(const std::wstring& text)
{
    std::wstring shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\\' && i + 1 < text.size() && (text[i + 1] == L'n' || text[i + 1] == L't')) {
            shown += text[i + 1] == L'n' ? L'\n' : L'\t';
            ++i;
        } else {
            shown += text[i];
        }
    }
    return shown;
}

std::wstring storeLines(const std::wstring& text)
{
    std::wstring stored;
    for (wchar_t c : text) {
        if (c == L'\n')
            stored += L"\\n";
        else if (c == L'\t')
            stored += L"\\t";
        else
            stored += c;
    }
    return stored;
}

}  // namespace giu_PopupCommands_definition_cpp

void giu_PopupUtil::editPropertyDefinition(bool viewOnly)
{
    if (m_currentObject == nullptr || m_objectKind != PropertyLine)
        return;
    gpd::LineProperty found = gpd::lookUp(m_currentObject, true);
    zel_PropertyObject* line = m_currentObject;
    ow_GlobalElements* elements = found.elements;
    ow_PropertyDefinition* definition = found.definition;
    zel_PropertyFormat* format = found.format;
    const vc_String& name = found.name;
    const vc_String& type = found.type;
    if (definition == nullptr || format == nullptr)
        return;

    giu_PropertyForm form;
    form.name = name;
    form.displayText = line->getPropertyValue(L"P_propertyname");
    const vc_String shownText = form.displayText;
    form.accessTypes.assign(vc_String(vc_String(definition->accessTypeName()).wstr() + gpd::kAccessChoices));
    form.dataTypes.assign(vc_String(vc_String(definition->dataTypeName()).wstr() + gpd::kDataTypeChoices));
    form.formula = vc_String(definition->ucFormula());
    form.step = vc_String(definition->step().asChar());
    const int dataType = definition->dataType();
    if (dataType == ow_PropertyDataType::INTEGER || dataType == ow_PropertyDataType::REAL ||
        dataType == ow_PropertyDataType::MAGNITUDE) {
        form.minimum = gpd::limitText(definition->minimum());
        form.maximum = gpd::limitText(definition->maximum());
    }
    form.unit = vc_String(definition->ucUnit());
    std::wstring calcUnits;
    if (elements != nullptr) {
        vc_Collection<zel_UnitElement> unitElements;
        elements->unitElements(vc_String(), unitElements);
        for (std::uint32_t i = 0; i < unitElements.count(); ++i)
            if (zel_UnitElement* element = unitElements.at(i))
                calcUnits += L"," + std::wstring(element->ucCalcUnit().asWChar());
    }
    form.units.assign(vc_String(vc_String(format->ucUnit()).wstr() + calcUnits));
    form.imperialUnits.assign(vc_String(vc_String(format->ucUnitImperial()).wstr() + calcUnits));
    form.format = vc_String(format->metricFormat().asChar());
    form.imperialFormat = vc_String(format->imperialFormat().asChar());

    vc_String sheet;
    vc_String position;
    gpd::splitSheets(format->sheets(), sheet, position);
    if (sheet.isEmpty() && std::string(definition->name().asChar()).find("CONNECTION_") != std::string::npos) {
        sheet = vc_String(L"PRG_CONNPROP");
        position = vc_String(L"99999");
    }
    std::wstring sheetList = sheet.wstr();
    vc_Collection<zel_String> sheetNames;
    const zel_String pattern = zel_String(type);
    elements->sheetNames(&pattern, sheetNames);
    for (std::uint32_t i = 0; i < sheetNames.count(); ++i) {
        if (zel_String* used = sheetNames.at(i)) {
            sheetList += L"," + vc_String(*used).wstr();
            delete used;
        }
    }
    if (sheetList.find(L",PRG_CONNPROP") == std::wstring::npos)
        sheetList += L",PRG_CONNPROP";
    form.sheets.assign(vc_String(sheetList));
    form.revision = definition->isRevisionProperty() ? 1 : 0;
    form.hidden = definition->isHidden() ? 1 : 0;
    form.title = zel_LangInterface::langStr(vc_String(L"TITLE_PROPERTYEDIT"));
    form.viewOnly = viewOnly;

    if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
        updates->flushPending();
    if (mfc_editProperty(form, &giu_PopupUtil::convertValue) != 1 || viewOnly)
        return;

    if (form.displayText != shownText)
        definition->setTranslatedName(zel_UcString(form.displayText.asWChar()));
    definition->setUcFormula(zel_UcString(form.formula.asWChar()));
    definition->setStep(zel_TokenString(form.step.asChar(), ":"));
    definition->setHidden(form.hidden != 0);
    definition->setRevisionProperty(form.revision != 0);
    if (!form.minimum.isEmpty())
        definition->setMinimum(form.minimum.asDouble());
    if (!form.maximum.isEmpty())
        definition->setMaximum(form.maximum.asDouble());
    definition->setAccessTypeName(zel_String(form.accessTypes.word(0)));
    const vc_String chosenSheet(form.sheets.word(0).wstr() + L":" + position.wstr());
    format->setSheets(zel_TokenString(chosenSheet.asChar(), ","));
    format->setMetricFormat(zel_String(form.format));
    format->setImperialFormat(zel_String(form.imperialFormat));
    definition->setDataTypeName(zel_String(form.dataTypes.word(0)));
    const vc_String unit = form.units.word(0);
    if (unit.isEmpty()) {
        format->setUcUnit(zel_UcString(L""));
        definition->setUcUnit(zel_UcString(L""));
    } else if (zel_UnitElement* element = elements->unitElement(zel_UcString(unit.asWChar()))) {
        format->setUcUnit(zel_UcString(unit.asWChar()));
        definition->setUcUnit(element->ucBaseUnit());
    }
    gpd::keepMadeFormat(found);
}

void giu_PopupUtil::onEditOnlyObjectProperty(VMenuItem&)
{
    if (m_currentObject == nullptr || m_objectKind != PropertyLine)
        return;
    zel_PropertyObject* line = m_currentObject;
    // The format only fills the dialog's unit and view format: one made
    // for that goes with the lookup, whatever the user answers.
    const gpd::LineProperty found = gpd::lookUp(line, false);
    if (found.definition == nullptr || found.format == nullptr)
        return;
    zel_Property* value = line->getProperty(zel_UcString(L"P_value"));
    if (value == nullptr)
        return;
    // The title names the row's property and the object whose value it is.
    std::vector<vc_String> owner;
    if (value->owner() != nullptr)
        owner.emplace_back(value->owner()->name().asWChar());
    const vc_String title = giu_valueEditorTitle(line->getPropertyValue(L"P_propertyname"), owner);
    std::wstring units = value->viewUnit().asWChar();
    if (units.empty())
        units = found.format->unit().asWChar();
    if (found.definition->dataType() == ow_PropertyDataType::MAGNITUDE) {
        vc_Collection<zel_UnitElement> unitElements;
        found.elements->unitElements(vc_String(found.definition->ucUnit()), unitElements);
        for (std::uint32_t i = 0; i < unitElements.count(); ++i)
            if (zel_UnitElement* element = unitElements.at(i))
                units += L"," + std::wstring(element->ucCalcUnit().asWChar());
    }
    int whose = 0;
    const zel_UcString& own = value->formula(&whose);
    const std::wstring before = whose == 1 ? std::wstring(own.asWChar()) : std::wstring();
    std::string viewFormat = value->viewFormat().asChar();
    if (viewFormat.empty())
        viewFormat = found.format->format().asChar();
    line->deleteProperty(value);

    const bool sum = before.rfind(L"SUM=", 0) == 0 || before.rfind(L"SUMUNIQUE=", 0) == 0;
    vc_String formula(sum ? before : gpd::showLines(before));
    vc_TokenString unitList(vc_String(units), vc_String(L","));
    vc_String format(viewFormat.c_str());
    if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
        updates->flushPending();
    const int result = mfc_editOnlyObjectProperty(formula, unitList, format, title);
    formula = vc_String(gpd::storeLines(formula.wstr()));
    if (result != 1)
        return;
    value = line->getProperty(zel_UcString(L"P_value"));
    if (value == nullptr)
        return;
    // An article's value keeps its formula: the article's formulas are the
    // catalogue's.
    const bool article =
        value->owner() != nullptr && value->owner()->is_instance_of(PClassObject<ow_Article>::Pointer(), 1);
    const zel_UcString kept(article ? before.c_str() : formula.asWChar());
    // The value text anew with its parts: the plain value first drops the
    // old formula, the encoded text then brings the parts that are set.
    const std::wstring plain = value->value().asWChar();
    std::wstring encoded = plain;
    if (!unitList.word(0).isEmpty())
        encoded += L"$VIEWUNIT=" + unitList.word(0).wstr();
    if (kept.length() > 0)
        encoded += L"$FORMULA=" + std::wstring(kept.asWChar());
    if (!format.isEmpty())
        encoded += L"$VIEWFORMAT=" + format.wstr();
    value->setValue(plain.c_str());
    if (encoded != plain)
        value->setValue((encoded + L"$").c_str());
    line->deleteProperty(value);
    static_cast<zel_TableLine*>(line)->setChanged(true);
}

// ===== the dialogs the program installs (giu_PropertyDialogs_kit.h) ======================================

V_CLASS_DEFINE(giu_PropertyDialog, zel_InfoObject)
V_CLASS_DEFINE(giu_ObjectPropertyDialog, zel_InfoObject)

namespace giu_PopupCommands_definition_cpp {

// How a list's code is shown: its language text, found with the prefix,
// or the code itself.
using ShownAs = std::wstring (*)(const std::wstring& code);

std::wstring asItIs(const std::wstring& code)
{
    return code;
}

std::wstring textOrCode(const std::wstring& key, const std::wstring& code)
{
    const std::wstring text = zel_LangInterface::langStr(vc_String(key)).wstr();
    return text.empty() || text == key ? code : text;
}

std::wstring accessTypeText(const std::wstring& code)
{
    return textOrCode(L"ACCESSTYPE_" + code, code);
}

std::wstring dataTypeText(const std::wstring& code)
{
    return textOrCode(L"DATATYPE_" + code, code);
}

std::wstring sheetText(const std::wstring& code)
{
    return textOrCode(code, code);
}

// A list's choices in its drop-down, each shown as shownAs gives it, its
// first word (the current value) chosen; the codes of the entries, in their
// order.
std::vector<std::wstring> showList(VWindow* window, const vc_TokenString& list, ShownAs shownAs = asItIs)
{
    auto* box = dynamic_cast<zel_PropertyValueBox*>(window);
    if (box == nullptr)
        return {};
    std::vector<std::wstring> codes;
    for (int i = 1; i < list.wordNumber(); ++i) {
        const std::wstring choice = list.word(i).wstr();
        if (std::find(codes.begin(), codes.end(), choice) == codes.end())
            codes.push_back(choice);
    }
    const std::wstring current = list.wordNumber() > 0 ? list.word(0).wstr() : std::wstring();
    auto at = std::find(codes.begin(), codes.end(), current);
    if (at == codes.end())
        at = codes.insert(codes.begin(), current);
    const int chosen = int(at - codes.begin());
    std::vector<std::wstring> entries;
    for (const std::wstring& code : codes)
        entries.push_back(shownAs(code));
    box->setEntries(entries);
    box->setSelection(chosen);
    return codes;
}

// The list with the chosen entry's code as its first word, the choices
// kept; a text of its own (typed) is taken as it is.
void takeList(VWindow* window, vc_TokenString& list, const std::vector<std::wstring>& codes = {})
{
    auto* box = dynamic_cast<zel_PropertyValueBox*>(window);
    if (box == nullptr)
        return;
    int entry = box->selection();
    if (entry < 0)
        entry = box->find(box->selectedText());
    const std::wstring code =
        entry >= 0 && std::size_t(entry) < codes.size() ? codes[std::size_t(entry)] : box->selectedText();
    const vc_String chosen(code.c_str());
    if (list.wordNumber() == 0)
        list.addWord(chosen);
    else
        list.replaceWord(0, chosen);
}

void showText(VWindow* window, const vc_String& text)
{
    if (window != nullptr)
        window->setText(text.wstr());
}

void takeText(VWindow* window, vc_String& text)
{
    if (window != nullptr)
        text = vc_String(window->text().c_str());
}

void showFlag(VWindow* window, int flag)
{
    if (auto* box = dynamic_cast<VCheckBox*>(window))
        box->setChecked(flag != 0);
}

void takeFlag(VWindow* window, int& flag)
{
    if (auto* box = dynamic_cast<VCheckBox*>(window))
        flag = box->isChecked() ? 1 : 0;
}

void setCaption(zel_InfoObject& dialog, const vc_String& title)
{
    if (!title.isEmpty() && dialog.loadedDialog() != nullptr)
        dialog.loadedDialog()->setText(title.wstr());
}

}  // namespace giu_PopupCommands_definition_cpp

giu_PropertyDialog::giu_PropertyDialog() = default;

giu_PropertyDialog::giu_PropertyDialog(VWindow* owner) : zel_InfoObject(owner) {}

VWindow* giu_PropertyDialog::field(const wchar_t* name)
{
    return findControl(vc_String(name));
}

bool giu_PropertyDialog::prepare(const giu_PropertyForm& form)
{
    loadDialog(L"igpropdlg.vrf", L"Propertyedit");
    if (loadedDialog() == nullptr)
        return false;
    m_result = form;
    gpd::setCaption(*this, form.title);
    gpd::showText(field(L"propname"), form.name);
    gpd::showText(field(L"displaytext"), form.displayText);
    m_codes[L"accesstype"] = gpd::showList(field(L"accesstype"), form.accessTypes, gpd::accessTypeText);
    m_codes[L"datatype"] = gpd::showList(field(L"datatype"), form.dataTypes, gpd::dataTypeText);
    gpd::showText(field(L"formula"), form.formula);
    gpd::showText(field(L"minimum"), form.minimum);
    gpd::showText(field(L"maximum"), form.maximum);
    gpd::showText(field(L"step"), form.step);
    gpd::showText(field(L"unit"), form.unit);
    gpd::showList(field(L"units"), form.units);
    gpd::showList(field(L"imperialunits"), form.imperialUnits);
    gpd::showText(field(L"format"), form.format);
    gpd::showText(field(L"imperialformat"), form.imperialFormat);
    m_codes[L"sheet"] = gpd::showList(field(L"sheet"), form.sheets, gpd::sheetText);
    gpd::showFlag(field(L"revision"), form.revision);
    gpd::showFlag(field(L"hidden"), form.hidden);
    bindStandardControls(nullptr);
    // The name and the definition's unit are never changed here (after the
    // standard controls are bound, which make their lines editable).
    for (const wchar_t* shownOnly : {L"propname", L"unit"})
        if (auto* line = dynamic_cast<VEditLine*>(field(shownOnly)))
            line->setReadOnly(true);
    if (form.viewOnly)
        for (const wchar_t* name :
             {L"displaytext", L"accesstype", L"datatype", L"formula", L"minimum", L"maximum", L"step", L"units",
              L"imperialunits", L"format", L"imperialformat", L"sheet", L"revision", L"hidden"})
            if (VWindow* window = field(name))
                window->disable();
    return true;
}

void giu_PropertyDialog::applyValues()
{
    gpd::takeText(field(L"displaytext"), m_result.displayText);
    gpd::takeList(field(L"accesstype"), m_result.accessTypes, m_codes[L"accesstype"]);
    gpd::takeList(field(L"datatype"), m_result.dataTypes, m_codes[L"datatype"]);
    gpd::takeText(field(L"formula"), m_result.formula);
    gpd::takeText(field(L"minimum"), m_result.minimum);
    gpd::takeText(field(L"maximum"), m_result.maximum);
    gpd::takeText(field(L"step"), m_result.step);
    gpd::takeList(field(L"units"), m_result.units);
    gpd::takeList(field(L"imperialunits"), m_result.imperialUnits);
    gpd::takeText(field(L"format"), m_result.format);
    gpd::takeText(field(L"imperialformat"), m_result.imperialFormat);
    gpd::takeList(field(L"sheet"), m_result.sheets, m_codes[L"sheet"]);
    gpd::takeFlag(field(L"revision"), m_result.revision);
    gpd::takeFlag(field(L"hidden"), m_result.hidden);
    m_stored = true;
}

int giu_PropertyDialog::edit(giu_PropertyForm& form)
{
    m_stored = false;
    if (!prepare(form))
        return 0;
    showModal();
    if (!m_stored || wasAccepted() == 0)
        return 0;
    // The inputs stay as they were given.
    m_result.name = form.name;
    m_result.unit = form.unit;
    m_result.title = form.title;
    m_result.viewOnly = form.viewOnly;
    form = m_result;
    return 1;
}

giu_ObjectPropertyDialog::giu_ObjectPropertyDialog() = default;

giu_ObjectPropertyDialog::giu_ObjectPropertyDialog(VWindow* owner) : zel_InfoObject(owner) {}

bool giu_ObjectPropertyDialog::prepare(const vc_String& formula, const vc_TokenString& units,
                                       const vc_String& viewFormat, const vc_String& title)
{
    loadDialog(L"igpropdlg.vrf", L"Objectpropertyedit");
    if (loadedDialog() == nullptr)
        return false;
    m_formula = formula;
    m_units = units;
    m_viewFormat = viewFormat;
    gpd::setCaption(*this, title);
    gpd::showText(findControl(L"formula"), formula);
    gpd::showList(findControl(L"units"), units);
    gpd::showText(findControl(L"format"), viewFormat);
    bindStandardControls(nullptr);
    return true;
}

void giu_ObjectPropertyDialog::applyValues()
{
    gpd::takeText(findControl(L"formula"), m_formula);
    gpd::takeList(findControl(L"units"), m_units);
    gpd::takeText(findControl(L"format"), m_viewFormat);
    m_stored = true;
}

int giu_ObjectPropertyDialog::edit(vc_String& formula, vc_TokenString& units, vc_String& viewFormat,
                                   const vc_String& title)
{
    m_stored = false;
    if (!prepare(formula, units, viewFormat, title))
        return 0;
    showModal();
    if (!m_stored || wasAccepted() == 0)
        return 0;
    formula = m_formula;
    units = m_units;
    viewFormat = m_viewFormat;
    return 1;
}

int giu_PropertyDialogs_kit::editProperty(giu_PropertyForm& form, giu_ConvertValue)
{
    giu_PropertyDialog dialog(giu_GuiContext::instance().dialogParent());
    return dialog.edit(form);
}

int giu_PropertyDialogs_kit::editOnlyObjectProperty(vc_String& formula, vc_TokenString& units, vc_String& viewFormat,
                                                    const vc_String& title)
{
    giu_ObjectPropertyDialog dialog(giu_GuiContext::instance().dialogParent());
    return dialog.edit(formula, units, viewFormat, title);
}
