// Source unit owpropdef: the property definition's record, keywords, option
// bits, labels, display format, rule visibility and copies, and its stored
// layout. The value pool is in ow_PropertyDefinitionValues.cpp.

#include "ow_PropertyDefinition.h"
#include "OwDynPropManager.h"
#include "ow_GlobalContext.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalElements.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_accessData.h"
#include "vc_Environment.h"
#include "vc_Text.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_SchemaSupport.h"
#include "zel_UcTokenString.h"

#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <utility>

using namespace zel_schema;

namespace {

const char kDefinitionUnit[] = "owpropdef";

// The limits of a new definition: none in practice.
constexpr o_double kNoLowerLimit = -9090909090.909092;
constexpr o_double kNoUpperLimit = 9090909090.909092;

const char* const kDataTypeKeywords[] = {"TEXT", "INTEGER", "REAL", "MAGNITUDE", "BOOL", "DATE", "TIME", "MEMO"};

const char* const kAccessTypeKeywords[] = {
    "EDITABLE",     "READONLY",   "CALCULATE",         "LINKABLE",        "NOOVERWRITE",  "QUICKEDIT",
    "QUICKLINK",    "CALCALWAYS", "QUICKCOMPLINK",     "COUNTABLE",       "FILETYPE",     "COUNTANDFILL",
    "PROPAGATE",    "FIRSTLINK",  "DIRECTMAJOR",       "EDITABLEONETIME", "CALCONDEMAND", "MAJORQUICKLINK",
    "LISTFROMFILE", "HYPERLINK",  "READONLYOVERWRITE", "LINKSUBPROP",     "LINKMAJPROP"};

// The properties the system fills itself; users never overwrite them. Each
// name is "P_" and one of c, u, n or l (isAutomaticProperty asks that first).
const char* const kAutomaticProperties[] = {
    "P_creationuser",   "P_creationdate", "P_creationdatetime", "P_updateuser",          "P_updatedate",
    "P_updatedatetime", "P_canarticle",   "P_nographic",        "P_lastobjrevisionuser", "P_lastobjrevisiondate"};

// The key of the label entries of the environment's language.
vc_String labelKey()
{
    return vc_String(L"LS_") + vc_Environment::language();
}

}  // namespace

const char* ow_PropertyDataType::keyword(int type)
{
    return type >= 1 && type <= 7 ? kDataTypeKeywords[type] : kDataTypeKeywords[0];
}

const char* ow_PropertyAccessType::keyword(int type)
{
    return type >= 0 && type <= 22 ? kAccessTypeKeywords[type] : "";
}

// --- construction ---------------------------------------------------------------------------------------

ow_PropertyDefinition::ow_PropertyDefinition()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_PropertyDefinition>::Pointer()->vppConstruct(this);
    setValuesOnCreation();
}

ow_PropertyDefinition::ow_PropertyDefinition(const zel_String& name, const zel_String& objectType)
    : ow_PropertyDefinition()
{
    pName = name;
    pObjectType = objectType;
}

ow_PropertyDefinition::ow_PropertyDefinition(const ow_PropertyDefinition& other) : zel_PersistentObject()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_PropertyDefinition>::Pointer()->vppConstruct(this);
    // The scalars get a defined start even when the assignment is refused.
    setValuesOnCreation();
    *this = other;
}

ow_PropertyDefinition::ow_PropertyDefinition(_V_ACT* act)
    : zel_PersistentObject(act), pName(act), pObjectType(act), pUnit(act), pUcUnit(act), pRule(act), pFormula(act),
      pUcFormula(act), pStep(act), pStandardProperty(act), pProperties(act), pPropertyStrings(act),
      pUcPropertyStrings(act)
{}

void ow_PropertyDefinition::setValuesOnCreation()
{
    pNameNr = -1;
    pDataType = 0;
    pAccessType = 0;
    pMin = kNoLowerLimit;
    pMax = kNoUpperLimit;
    pOptions = 0;
    pRights = nullptr;
}

ow_PropertyDefinition::~ow_PropertyDefinition() noexcept(false)
{
    // The pool and the labels belong to the definition; each is deleted in
    // a guard of its own, so one failure leaves the others to go.
    for (std::size_t i = pProperties.size(); i-- > 0;) {
        try {
            delete pProperties[i].get();
        } catch (const PError& e) {
            if (!ow_model::isGoneForGood(e))
                reportCaughtException(kDefinitionUnit, 1020);
        } catch (...) {
            reportCaughtException(kDefinitionUnit, 1024);
        }
    }
    for (std::size_t i = pUcPropertyStrings.size(); i-- > 0;) {
        try {
            delete pUcPropertyStrings[i].get();
        } catch (const PError& e) {
            if (!ow_model::isGoneForGood(e))
                reportCaughtException(kDefinitionUnit, 1037);
        } catch (...) {
            reportCaughtException(kDefinitionUnit, 1041);
        }
    }
    for (std::size_t i = pPropertyStrings.size(); i-- > 0;) {
        try {
            delete pPropertyStrings[i].get();
        } catch (...) {
        }
    }
}

// --- the setters -----------------------------------------------------------------------------------------

template <class Change>
void ow_PropertyDefinition::change(bool marksChanged, Change&& apply)
{
    if (!prepareChange())
        return;
    apply();
    if (marksChanged)
        pOptions |= Changed;
    noteChangeDone();
}

void ow_PropertyDefinition::setName(const zel_String& name)
{
    if (pName != name)
        change(false, [&] { pName = name; });
}

void ow_PropertyDefinition::setNameNr(int number)
{
    change(false, [&] { pNameNr = number; });
}

void ow_PropertyDefinition::setObjectType(const zel_String& type)
{
    pObjectType = type;
}

void ow_PropertyDefinition::setDataType(int type)
{
    if (pDataType == type && hasDataType())
        return;
    change(true, [&] {
        pDataType = type;
        pOptions |= HasDataType;
    });
}

void ow_PropertyDefinition::setDataTypeName(const zel_String& keyword)
{
    if (!prepareChange())
        return;
    static const int kOrder[] = {3, 0, 7, 1, 2, 4, 5, 6};
    const std::string wanted = vc_upper(keyword.asChar());
    for (int type : kOrder) {
        if (wanted == kDataTypeKeywords[type]) {
            setDataType(type);
            break;
        }
    }
    noteChangeDone();
}

zel_String ow_PropertyDefinition::dataTypeName() const
{
    return zel_String(ow_PropertyDataType::keyword(pDataType));
}

void ow_PropertyDefinition::setUcUnit(const zel_UcString& unit)
{
    if (!(pUcUnit == unit))
        change(true, [&] { pUcUnit = unit; });
}

bool ow_PropertyDefinition::isAutomaticProperty() const
{
    // Asked for every value whose access type is read: every such name is
    // "P_" and one of four small letters, which most names are not.
    const char* name = pName.asChar();
    if (name[0] != 'P' || name[1] != '_')
        return false;
    switch (name[2]) {
    case 'c':
    case 'u':
    case 'n':
    case 'l':
        break;
    default:
        return false;
    }
    for (const char* automatic : kAutomaticProperties)
        if (std::strcmp(name, automatic) == 0)
            return true;
    return false;
}

int ow_PropertyDefinition::accessType() const
{
    return isAutomaticProperty() ? ow_PropertyAccessType::NOOVERWRITE : int(pAccessType);
}

void ow_PropertyDefinition::setAccessType(int type)
{
    if (pAccessType != type)
        change(true, [&] { pAccessType = type; });
}

void ow_PropertyDefinition::setAccessTypeName(const zel_String& keyword)
{
    if (!prepareChange())
        return;
    const std::string wanted = vc_upper(keyword.asChar());
    for (int type = 0; type <= 22; ++type) {
        if (wanted == kAccessTypeKeywords[type]) {
            setAccessType(type);
            break;
        }
    }
    noteChangeDone();
}

zel_String ow_PropertyDefinition::accessTypeName() const
{
    if (isAutomaticProperty())
        return zel_String("NOOVERWRITE");
    return zel_String(ow_PropertyAccessType::keyword(pAccessType));
}

void ow_PropertyDefinition::setRule(const zel_String& rule)
{
    if (pRule != rule)
        change(true, [&] { pRule = rule; });
}

void ow_PropertyDefinition::setUcFormula(const zel_UcString& formula)
{
    if (!(pUcFormula == formula))
        change(true, [&] { pUcFormula = formula; });
}

void ow_PropertyDefinition::setStep(const zel_TokenString& step)
{
    if (std::strcmp(pStep.asChar(), step.asChar()) == 0)
        return;
    change(true, [&] {
        pStep.assign(step.asChar());
        pStep.setSeparator(step.separator());
    });
}

void ow_PropertyDefinition::setMinimum(double limit)
{
    if (pMin == limit && hasMinimum())
        return;
    change(true, [&] {
        pMin = limit;
        pOptions |= HasMinimum;
    });
}

void ow_PropertyDefinition::setMaximum(double limit)
{
    if (pMax == limit && hasMaximum())
        return;
    change(true, [&] {
        pMax = limit;
        pOptions |= HasMaximum;
    });
}

// --- option bits ---------------------------------------------------------------------------------------------

void ow_PropertyDefinition::setOption(int mask, bool on)
{
    if (testOption(mask) == on)
        return;
    change(false, [&] {
        if (on)
            pOptions |= mask;
        else
            pOptions &= ~mask;
    });
}

void ow_PropertyDefinition::setChanged(bool on)
{
    setOption(Changed, on);
}

void ow_PropertyDefinition::setHidden(bool on)
{
    if (isHidden() == on)
        return;
    setOption(Hidden, on);
    setChanged(true);
}

void ow_PropertyDefinition::setRevisionProperty(bool on)
{
    if (isRevisionProperty() == on)
        return;
    setOption(RevisionProperty, on);
    setChanged(true);
}

void ow_PropertyDefinition::setDefaultProperty(bool on)
{
    setOption(DefaultProperty, on);
    setChanged(false);
}

void ow_PropertyDefinition::setRuleControlled(bool on)
{
    setOption(RuleControlled, on);
    if (on)
        setOption(RuleIndependent, false);
}

void ow_PropertyDefinition::setRuleIndependent(bool on)
{
    setOption(RuleIndependent, on);
    if (on)
        setOption(RuleControlled, false);
}

// --- labels per language ---------------------------------------------------------------------------------------

int ow_PropertyDefinition::findLabel(const vc_String& key)
{
    const zel_UcString wanted(key.asWChar());
    for (std::size_t i = 0; i < pUcPropertyStrings.size(); ++i) {
        int found = -1;
        ow_model::guardAccess(this, kDefinitionUnit, 486, [&] {
            const zel_UcTokenString* entry = pUcPropertyStrings[i].get();
            if (entry && entry->word(0) == wanted)
                found = int(i);
        });
        if (found >= 0)
            return found;
    }
    return -1;
}

const wchar_t* ow_PropertyDefinition::translatedName()
{
    const vc_String key = labelKey();
    const int index = findLabel(key);
    if (index < 0)
        return nullptr;
    const wchar_t* label = nullptr;
    ow_model::guardAccess(this, kDefinitionUnit, 512, [&] {
        const zel_UcTokenString* entry = pUcPropertyStrings[std::size_t(index)].get();
        const wchar_t* text = entry ? entry->asWChar() : nullptr;
        // The label is the text after the key and one separator.
        const std::size_t skip = std::size_t(key.length()) + 1;
        if (text && std::wcslen(text) >= skip)
            label = text + skip;
        else if (text)
            label = text + std::wcslen(text);
    });
    return label;
}

void ow_PropertyDefinition::appendLabel(const zel_UcString& text, const wchar_t* separator)
{
    // The binding links stored objects only: a transient definition keeps no labels.
    if (!checkPersistent())
        return;
    zel_UcTokenString* entry = nullptr;
    {
        ow_model::DefaultDatabaseSwitch here(this);
        entry = new (PClassObject<zel_UcTokenString>::Pointer()) zel_UcTokenString(text, separator);
    }
    pUcPropertyStrings.add(entry);
}

void ow_PropertyDefinition::setTranslatedName(const zel_UcString& label)
{
    const vc_String key = labelKey();
    const zel_UcString entryText = zel_UcString(key.asWChar()) + L";" + label;
    const int index = findLabel(key);
    if (index < 0) {
        if (!prepareChange())
            return;
        ow_model::guardAccess(this, kDefinitionUnit, 590, [&] { appendLabel(entryText, L";"); });
        noteChangeDone();
        return;
    }
    ow_model::guardAccess(this, kDefinitionUnit, 560, [&] {
        zel_UcTokenString* entry = pUcPropertyStrings[std::size_t(index)].get();
        if (!entry || entry->word(1) == label)
            return;
        const vc_String defaultKey = vc_String(pName.asChar()) + L"_" + vc_String(pObjectType.asChar());
        const vc_String defaultLabel = zel_LangInterface::langStr(defaultKey);
        if (label == defaultLabel.asWChar() && prepareChange()) {
            pUcPropertyStrings.remove_at(std::size_t(index));
            delete entry;
            noteChangeDone();
            return;
        }
        entry->assign(entryText);
    });
}

void ow_PropertyDefinition::removeTranslatedNames(bool allLanguages)
{
    if (!prepareChange())
        return;
    const std::wstring prefix = allLanguages ? std::wstring(L"LS_") : std::wstring(labelKey().asWChar());
    for (std::size_t i = pUcPropertyStrings.size(); i-- > 0;) {
        ow_model::guardAccess(this, kDefinitionUnit, 631, [&] {
            zel_UcTokenString* entry = pUcPropertyStrings[i].get();
            if (!entry || std::wcsncmp(entry->asWChar(), prefix.c_str(), prefix.size()) != 0)
                return;
            pUcPropertyStrings.remove_at(i);
            delete entry;
        });
    }
    noteChangeDone();
}

// --- format and visibility ---------------------------------------------------------------------------------------

namespace {

// The formats found while a FormatLookUpScope lives, by definition and
// elements.
struct FormatMemo {
    std::map<std::pair<const ow_PropertyDefinition*, const ow_GlobalElements*>, zel_PropertyFormat*> found;
};
thread_local FormatMemo* t_formatMemo = nullptr;

}  // namespace

ow_PropertyDefinition::FormatLookUpScope::FormatLookUpScope()
{
    if (t_formatMemo == nullptr) {
        t_formatMemo = new FormatMemo;
        m_outermost = true;
    }
}

ow_PropertyDefinition::FormatLookUpScope::~FormatLookUpScope()
{
    if (m_outermost) {
        delete t_formatMemo;
        t_formatMemo = nullptr;
    }
}

void ow_PropertyDefinition::forgetFormatsLookedUp()
{
    if (t_formatMemo != nullptr)
        t_formatMemo->found.clear();
}

zel_PropertyFormat* ow_PropertyDefinition::propertyFormat(ow_GlobalElements* elements)
{
    if (t_formatMemo != nullptr) {
        const auto key = std::make_pair(static_cast<const ow_PropertyDefinition*>(this),
                                        static_cast<const ow_GlobalElements*>(elements));
        if (const auto at = t_formatMemo->found.find(key); at != t_formatMemo->found.end())
            return at->second;
        // Looked up outside the memo, which the look-up's own reads might
        // otherwise change under it.
        FormatMemo* memo = t_formatMemo;
        t_formatMemo = nullptr;
        zel_PropertyFormat* format = nullptr;
        try {
            format = propertyFormat(elements);
        } catch (...) {
            t_formatMemo = memo;
            throw;
        }
        t_formatMemo = memo;
        memo->found.emplace(key, format);
        return format;
    }
    if (!elements) {
        ow_Database& db = theDatabase();
        const vc_String database = db.databaseNameOf(this);
        ow_accessData* record = database.isEmpty() ? nullptr : db.accessData(database);
        elements = record ? record->globalElements : nullptr;
    }
    if (!elements)
        return nullptr;
    const std::string name = pName.asChar();
    const std::string type = pObjectType.asChar();
    for (const std::string& candidate : {name + "_" + type, name + "_" + vc_upper(type.c_str()), name})
        if (zel_PropertyFormat* format = elements->format(zel_String(candidate.c_str())))
            return format;
    return nullptr;
}

bool ow_PropertyDefinition::isHiddenFor(zel_PropertyObject* object)
{
    if (!isRuleControlled() || !object)
        return false;
    // An object without the rule property shows the property.
    zel_OwnedProperty ruleValue(object, zel_UcString(pRule.asChar()));
    if (!ruleValue)
        return false;
    OwDynPropManager* files = ow_GlobalContext::instance().dynPropManager();
    const bool admitted = !files || files->isVisible(pName.asChar(), ruleValue.get());
    return !admitted;
}

bool ow_PropertyDefinition::upgradeToWide()
{
    if (!prepareChange())
        return false;
    bool done = true;
    try {
        if (pUcFormula.length() == 0) {
            pUcFormula = pFormula.asChar();
            pFormula = "";
        }
        if (pUcPropertyStrings.size() == 0 && checkPersistent()) {
            for (std::size_t i = 0; i < pPropertyStrings.size(); ++i) {
                const zel_TokenString* old = nullptr;
                try {
                    old = pPropertyStrings[i].get();
                } catch (...) {
                    continue;
                }
                if (!old)
                    continue;
                auto* entry = new (PClassObject<zel_UcTokenString>::Pointer())
                    zel_UcTokenString(zel_UcString(old->asChar()), zel_UcString(old->separator().asChar()));
                pUcPropertyStrings.add(entry);
            }
            for (std::size_t i = pPropertyStrings.size(); i-- > 0;) {
                try {
                    delete pPropertyStrings[i].get();
                } catch (...) {
                }
            }
            pPropertyStrings.set_size_bytes(0);
        }
        if (pUcUnit.length() == 0) {
            pUcUnit = pUnit.asChar();
            pUnit = "";
        }
    } catch (...) {
        done = false;
    }
    noteChangeDone();
    return done;
}

// --- copy -------------------------------------------------------------------------------------------------------------

ow_PropertyDefinition& ow_PropertyDefinition::operator=(const ow_PropertyDefinition& other)
{
    if (&other == this || !prepareChange())
        return *this;
    pName = other.pName;
    pNameNr = other.pNameNr;
    pObjectType = other.pObjectType;
    pDataType = other.pDataType;
    pUcUnit = other.pUcUnit;
    pAccessType = other.pAccessType;
    pRule = other.pRule;
    pUcFormula = other.pUcFormula;
    pStep.assign(other.pStep.asChar());
    pStep.setSeparator(other.pStep.separator());
    pMin = other.pMin;
    pOptions = other.pOptions;
    pMax = other.pMax;

    auto& source = const_cast<ow_PropertyDefinition&>(other);
    if (!source.pStandardProperty.is_null()) {
        ow_model::guardAccess(this, kDefinitionUnit, 840, [&] {
            if (ow_Property* standard = source.pStandardProperty.get())
                if (ow_Property* own = valueFor(standard->ucValue()))
                    pStandardProperty = own;
        });
    }
    if (source.pUcPropertyStrings.size() > 0) {
        ow_model::DefaultDatabaseSwitch here(this);
        for (std::size_t i = 0; i < source.pUcPropertyStrings.size(); ++i) {
            ow_model::guardAccess(this, kDefinitionUnit, 866, [&] {
                const zel_UcTokenString* label = source.pUcPropertyStrings[i].get();
                if (label)
                    appendLabel(*label, label->separator().asWChar());
            });
        }
    }
    noteChangeDone();
    return *this;
}

// --- stored layout ----------------------------------------------------------------------------------------------------

int ow_PropertyDefinition::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_PropertyDefinition> p(obj);
    ow_PropertyDefinition* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_PropertyDefinition>::Pointer(), 42);
    int rc = describeBase(ctx, s, static_cast<zel_PersistentObject*>(s), "zel_PersistentObject",
                          &zel_PersistentObject::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pName, "pName");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pNameNr, "pNameNr", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pObjectType, "pObjectType");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDataType, "pDataType", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pUnit, "pUnit");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcUnit, "pUcUnit");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pAccessType, "pAccessType", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pRule, "pRule");
    if (rc == 0)
        rc = describeString(ctx, s, s->pFormula, "pFormula");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcFormula, "pUcFormula");
    if (rc == 0)
        rc = describeTokenString(ctx, s, s->pStep, "pStep");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pMin, "pMin", 8, 1, "o_double");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pMax, "pMax", 8, 1, "o_double");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pOptions, "pOptions", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pStandardProperty, "pStandardProperty", 8, 1, "ow_Property");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pRights, "pRights", 8, 1, "o_ptr");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pProperties, "pProperties", 8, -1, "ow_Property");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPropertyStrings, "pPropertyStrings", 8, -1, "zel_TokenString");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pUcPropertyStrings, "pUcPropertyStrings", 8, -1, "zel_UcTokenString");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s), {PClassObject<zel_PersistentObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_PropertyDefinition, 29)
