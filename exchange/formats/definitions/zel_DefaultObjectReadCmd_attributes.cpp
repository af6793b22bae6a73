// Source unit CDEFREAD: the "ATTRIBUTE" lines of default objects, the
// definitions and display formats they make for properties their type does
// not define, and the lines of link properties kept for the end.

#include "zel_DefaultObjectReadCmd.h"

#include "PClass.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_Exception.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace zel_DefaultObjectReadCmd_attributes_cpp {

constexpr const char* kAttributeUnit = "CDEFREAD";

bool startsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// A unit word that asks for conversion: neither empty nor "0".
bool isUnit(const std::wstring& unit)
{
    return !unit.empty() && unit != L"0";
}

// The number at the start of the value text; false when it begins with none.
bool leadingNumber(const std::wstring& text, double& number)
{
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    number = std::wcstod(begin, &end);
    return end != begin;
}

const wchar_t* const kConnectionFamilies[] = {
    L"TEXT",       L"DN",          L"DNWOP",          L"STANDARD",       L"JOINTYPE",   L"JOINTYPE_INT",
    L"PNFLANGE",   L"SCREW_TYPE",  L"OWN_SHAPE",      L"EXP_SHAPE",      L"HOLE_DEPTH", L"IN_LENGTH",
    L"GASKETTYPE", L"BHOLE_DEPTH", L"BHOLE_QUANTITY", L"SCREW_TYPE_DEF", L"SCREW_NUM",
};

}  // namespace zel_DefaultObjectReadCmd_attributes_cpp

using namespace zel_DefaultObjectReadCmd_attributes_cpp;

zel_DefaultObjectReadCmd::DefaultDatabaseScope::DefaultDatabaseScope(const vc_String& database)
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    m_previous = db->defaultDatabaseName();
    db->setDefaultDatabase(database);
}

zel_DefaultObjectReadCmd::DefaultDatabaseScope::~DefaultDatabaseScope()
{
    getDatabaseMgr()->getDatabase()->setDefaultDatabase(m_previous);
}

bool zel_DefaultObjectReadCmd::connectionPropertyTemplate(const std::wstring& name, zel_PropertyObject* target,
                                                          ow_PropertyDefinition*& definition,
                                                          zel_PropertyFormat*& format)
{
    definition = nullptr;
    format = nullptr;
    std::wstring letters;
    std::wstring digits;
    for (wchar_t c : name) {
        if (std::iswdigit(c)) {
            if (digits.size() < 100)
                digits += c;
        } else if (letters.size() < 100) {
            letters += c;
        }
    }
    if (digits.empty())
        return false;
    int number = 0;
    for (wchar_t d : digits)
        number = std::min(number * 10 + int(d - L'0'), 1000);
    if (number < 1 || number > 50)
        return false;
    bool family = false;
    for (const wchar_t* f : kConnectionFamilies)
        family = family || letters == f;
    if (!family || !target)
        return false;
    const zel_String pointType(((number < 10 ? L"VCS-CP0" : L"VCS-CP") + digits).c_str());
    ow_PropertyManager* manager = target->propertyManager();
    if (!manager)
        return false;
    definition = manager->definition(zel_String((name + L"_OBJECTPROPDEF").c_str()).asChar(), pointType);
    if (ow_PropertyDefinition* own = manager->definition(zel_String(name.c_str()).asChar(), pointType))
        format = own->propertyFormat(target->globalElements());
    return definition != nullptr;
}

void zel_DefaultObjectReadCmd::readAttribute(const zel_DefaultObjectLine& line, zel_PropertyObject* target)
{
    if (!target)
        return;
    const int lineNumber = m_reader.lineNumber();
    try {
        const std::wstring name = line.word(1);
        if (name.empty()) {
            zel_DefaultObjectFormat::message("INFO_DEFFILE_NOPROPNAME", m_fileName, lineNumber);
            return;
        }
        std::wstring valueText = line.value(2);
        const int words = line.wordCount();
        std::wstring unit = words > 3 ? line.word(3) : std::wstring();
        const zel_UcString ucName(name.c_str());

        ow_PropertyManager* manager = target->propertyManager();
        const zel_String narrowName(name.c_str());
        const bool defined = manager && manager->definition(narrowName.asChar(), target->type());
        zel_Property* value = target->getProperty(ucName);
        if (!value && defined && words <= 2)
            return;  // names a property of the type without a value: nothing to set
        if (!value && defined) {
            // A defined property the object holds no value of yet (its
            // definition has no standard value): made empty here, so that
            // the line is read by the rules of its definition.
            target->setPropertyText(vc_String(name), vc_String(), false);
            value = target->getProperty(ucName);
        }
        if (value) {
            storeAttributeValue(line, target, value, valueText, unit, lineNumber);
            return;
        }

        if (name.find(L"CONNECTION_") != std::wstring::npos) {
            target->setPropertyText(vc_String(name), vc_String(valueText), false);
            return;
        }

        addAttribute(target, name, valueText, unit, manager, defined);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kAttributeUnit, lineNumber);
    } catch (vc_Exception* e) {
        delete e;
        reportCaughtException(kAttributeUnit, lineNumber);
    }
}

// A value the object holds: a link property's line waits until the object's
// links stand (unless the deferred lines are being applied), a memo takes
// the rest of the line, a magnitude needs a number first; a line without a
// value sets nothing.
void zel_DefaultObjectReadCmd::storeAttributeValue(const zel_DefaultObjectLine& line, zel_PropertyObject* target,
                                                   zel_Property* value, std::wstring valueText, std::wstring unit,
                                                   int lineNumber)
{
    const int words = line.wordCount();
    ow_PropertyDefinition* definition = value->definition();
    const int access = definition ? definition->accessType() : -1;
    if ((access == ow_PropertyAccessType::LINKSUBPROP || access == ow_PropertyAccessType::LINKMAJPROP) &&
        !m_applyingDeferred) {
        auto [at, added] = m_deferredIndex.emplace(target, m_deferredAttributes.size());
        if (added)
            m_deferredAttributes.emplace_back(target, std::vector<KeptLine>());
        m_deferredAttributes[at->second].second.push_back({line, lineNumber});
        target->deleteProperty(value);
        return;
    }
    bool store = words > 2;
    if (store && value->dataType() == ow_PropertyDataType::MEMO) {
        valueText = line.valueToEnd(2);
        unit.clear();
    }
    if (store && isUnit(unit)) {
        double number = 0;
        if (!leadingNumber(valueText, number)) {
            // A magnitude without a number: refused, the value stays as it was.
            zel_DefaultObjectFormat::message("INFO_DEFFILE_NONUMBER", m_fileName, lineNumber);
            store = false;
        } else {
            value->setMagnitudeValue(number, zel_UcString(unit.c_str()));
            if (valueText.find(L'$') != std::wstring::npos) {
                zel_UcString plain, viewUnit, formula;
                zel_String viewFormat;
                zel_Property::splitValueText(valueText.c_str(), plain, viewUnit, formula, viewFormat);
                std::wstring text = plain.asWChar();
                bool parts = false;
                auto part = [&](const wchar_t* label, const std::wstring& content) {
                    if (content.empty())
                        return;
                    text += label + content;
                    parts = true;
                };
                part(L"$VIEWUNIT=", viewUnit.asWChar());
                part(L"$FORMULA=", formula.asWChar());
                part(L"$VIEWFORMAT=", vc_String(viewFormat.asChar()).wstr());
                if (parts)
                    text += L"$";
                value->storeText(zel_UcString(text.c_str()));
            }
        }
    } else if (store) {
        value->setValueText(valueText.c_str());
    }
    if (store)
        target->setProperty(value, false);
    target->deleteProperty(value);
}

// A name the object holds no value of is set as text. A counter
// ("COUNTER_") and an unknown name get their definition set up (data type
// and format; an unknown one after its connection point family's property,
// when it has one), as does a value given with a unit; the system's own
// names ("P_", "MADE_BY", ...) keep theirs. An unknown property is a defect
// of a persistent read.
void zel_DefaultObjectReadCmd::addAttribute(zel_PropertyObject* target, const std::wstring& name,
                                            const std::wstring& valueText, const std::wstring& unit,
                                            ow_PropertyManager* manager, bool defined)
{
    const zel_UcString ucName(name.c_str());
    bool create = false;
    bool undefined = false;
    bool counter = false;
    bool keepDefinition = false;
    ow_PropertyDefinition* templateDefinition = nullptr;
    zel_PropertyFormat* templateFormat = nullptr;
    std::wstring group;
    if (manager && !defined) {
        if (name == L"P_articlegraphicentries") {
            keepDefinition = true;
        } else if (name == L"CONSETOBJNUM" || startsWith(name, L"P_") || startsWith(name, L"MADE_BY") ||
                   startsWith(name, L"SAVE_LOID")) {
        } else if (startsWith(name, L"COUNTER_")) {
            create = counter = true;
            group = L"PGR_COUNTER";
        } else {
            create = true;
            group = L"PGR_UNKNOWNPROPS";
            undefined = !connectionPropertyTemplate(name, target, templateDefinition, templateFormat);
        }
    }
    if (undefined && m_persistentMode) {
        m_defectFound = true;
        if (m_skipDefectFiles) {
            addDefect(L"UNKNOWN_PROP");
            return;
        }
    }
    target->setPropertyText(vc_String(name), vc_String(valueText), false);

    const bool hasUnit = isUnit(unit);
    if ((hasUnit || create) && !keepDefinition) {
        zel_OwnedProperty value(target, ucName);
        ow_PropertyDefinition* definition = value ? value->definition() : nullptr;
        if (definition) {
            if (templateDefinition) {
                definition->setAccessType(templateDefinition->accessType());
                definition->setDataType(templateDefinition->dataType());
                definition->setUcFormula(templateDefinition->ucFormula());
                definition->setHidden(templateDefinition->isHidden());
                definition->setMinimum(templateDefinition->minimum());
                definition->setMaximum(templateDefinition->maximum());
                definition->setStep(templateDefinition->step());
            } else if (counter) {
                definition->setDataType(ow_PropertyDataType::INTEGER);
            }
            if (hasUnit) {
                definition->setUcUnit(zel_UcString(unit.c_str()));
                definition->setDataType(ow_PropertyDataType::MAGNITUDE);
                double number = 0;
                if (leadingNumber(valueText, number)) {
                    value->setMagnitudeValue(number, zel_UcString(unit.c_str()));
                    target->setProperty(value.get(), false);
                }
            }
            if (!definition->propertyFormat(target->globalElements()) && (create || hasUnit))
                makeFormat(definition, target, name, templateFormat, group);
        }
    }
    if (undefined && m_persistentMode) {
        if (m_unknownPropertyText.empty())
            m_unknownPropertyText = zel_LangInterface::langStr(vc_String("INFO_UNKNOWNPROPDEF")).wstr();
        const std::wstring text = m_unknownPropertyText + L", File: '" + m_fileName.wstr() + L"', Type '" +
                                  vc_String(target->type().asChar()).wstr() + L"', Property '" + name + L"'.";
        zel_ReportScope scope;
        scope->messageFormatted(0, 0, L"%s", text.c_str());
    }
}

void zel_DefaultObjectReadCmd::makeFormat(ow_PropertyDefinition* definition, zel_PropertyObject* target,
                                          const std::wstring& name, zel_PropertyFormat* templateFormat,
                                          const std::wstring& group)
{
    ow_GlobalElements* elements = target->globalElements();
    zel_PropertyFormat* format = nullptr;
    {
        DefaultDatabaseScope scope(getDatabaseMgr()->getDatabase()->definitionDbName());
        format = m_persistentMode ? new (PClassObject<zel_PropertyFormat>::Pointer()) zel_PropertyFormat
                                  : new zel_PropertyFormat;
    }
    const std::wstring formatName = name + L"_" + vc_String(target->type().asChar()).wstr();
    format->setName(zel_UcString(formatName.c_str()));
    if (templateFormat) {
        format->setMetricFormat(templateFormat->metricFormat());
        format->setImperialFormat(templateFormat->imperialFormat());
        format->setUcUnit(templateFormat->ucUnit());
        format->setUcUnitImperial(templateFormat->ucUnitImperial());
        format->setSheets(templateFormat->sheets());
    } else {
        format->setMetricFormat(zel_String("@.@@"));
        if (definition->ucUnit().length() > 0)
            format->setUcUnit(definition->ucUnit());
        format->setImperialFormat(zel_String("A8"));
        // The unit an imperial project shows: the unit mapping's partner of
        // the definition's unit, or that unit itself.
        if (definition->ucUnit().length() > 0) {
            zel_UcString imperial;
            ow_GlobalContext::instance().mapUnit(definition->ucUnit(), imperial);
            format->setUcUnitImperial(imperial);
        }
        format->setSheets(zel_TokenString(zel_String(group.c_str()), ","));
    }
    if (!elements || !elements->addFormat(format)) {
        if (m_persistentMode)
            format->remove();
        else
            delete format;
    }
}

void zel_DefaultObjectReadCmd::applyDeferredAttributes()
{
    m_applyingDeferred = true;
    for (auto& [target, lines] : m_deferredAttributes)
        if (target)
            for (const KeptLine& kept : lines)
                readAttribute(kept.line, target);
    m_deferredAttributes.clear();
    m_deferredIndex.clear();
    m_applyingDeferred = false;
}
