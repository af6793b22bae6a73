// Source unit OPROPOBJ, continued: the stored values as a whole (with the
// standard values of the type), copies between objects, counters, and the
// copy of an object's contents.

#include "zel_PropertyObject.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "win_codepage.h"
#include "win_guid.h"
#include "zel_ChangeNotices.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_TokenString.h"
#include "zel_XCadObject.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

const char kCopyUnit[] = "OPROPOBJ";
const char kCopyAccessFailure[] = "WARNING_ACCESSFAILURESUBOBJECT_IN_DB";

ow_Database& copyDatabase()
{
    return *getDatabaseMgr()->getDatabase();
}

void reportCopyEntry(const PError& error, zel_PersistentObject* object, int line)
{
    reportObjectDatabaseError(vc_String(kCopyAccessFailure), error, object, 1, kCopyUnit, line);
}

void reportCopyEntry(zel_PersistentObject* object, int line)
{
    reportObjectError(vc_String(kCopyAccessFailure), object, 1, kCopyUnit, line);
}

bool isCounterFormatOf(const zel_PropertyFormat* format)
{
    return format && std::strstr(format->sheets().asChar(), "PGR_COUNTER") != nullptr;
}

// Makes a new object of class T in the database: persistent there when
// persistent is set (the session's default database switched for the
// creation and set back), else transient.
template <class T, class... Args>
T* makeCopyIn(bool persistent, const vc_String& name, Args&&... args)
{
    if (!persistent)
        return new T(std::forward<Args>(args)...);
    ow_Database& db = copyDatabase();
    const vc_String previous = db.defaultDatabaseName();
    db.setDefaultDatabase(name);
    T* made = nullptr;
    try {
        made = new (PClassObject<T>::Pointer()) T(std::forward<Args>(args)...);
    } catch (...) {
        db.setDefaultDatabase(previous);
        throw;
    }
    db.setDefaultDatabase(previous);
    return made;
}

// The names of a copy's order and numbering fields and their values.
struct CopyReset {
    const wchar_t* name;
    const wchar_t* value;
};

const wchar_t* const kOrderFields[] = {
    L"SAP_RESDATE", L"SAP_RESNO", L"SAP_RESPOS", L"SAP_POS",       L"SAP_ERRMSG", L"SAP_STATE",
    L"SAP_BANFN",   L"SAP_BNFPO", L"SAP_BANFNO", L"SAP_BANFPOS",   L"SAP_FEHLNR", L"SAP_FEHLER",
    L"SAP_WARNG",   L"SAP_AFNAM", L"SAP_DATUM",  L"SAP_EQUIPMENT",
};
const wchar_t* const kLastUpdateFields[] = {
    L"CONF_SUP_NO", L"CONF_SUP_DATE", L"SAP_LAST_UPDATE", L"SAP_WEDATE",
    L"SAP_WENR",    L"SAP_USERNAME",  L"SAP_STORE",       L"ERP_PRICE",
};
const wchar_t* const kNumberingFields[] = {
    L"OJM_MODIFY",
    L"OJM_MODIFY_A",
    L"OJM_MODIFY_E",
    L"REPEAT-SHEET-NUMBER",
    L"VODUZU-REPEAT-PART-NUMBER",
    L"VODUZU-REPEAT-WELD-IDENTIFIER",
    L"VODUZU-HIGHEST-WELD-NUMBER",
    L"VODUZU-HIGHEST-PART-NUMBER",
};

}  // namespace

// --- the stored values as a whole ------------------------------------------------------------------

void zel_PropertyObject::storedAndStandardValues(vc_Collection<ow_Property>& values)
{
    for (std::size_t i = 0; i < pProperties.size(); ++i) {
        try {
            if (ow_Property* value = std::as_const(pProperties)[i].get())
                values.append(value);
        } catch (const PError& e) {
            reportCopyEntry(e, this, __LINE__);
        } catch (...) {
            reportCopyEntry(this, __LINE__);
        }
    }
    ow_PropertyManager* manager = propertyManager();
    if (!manager)
        return;
    vc_Collection<ow_Property> standards;
    manager->standardProperties(pType, standards);
    // The standard values in name order, without those the object stores.
    for (uint32_t i = 0; i < standards.count(); ++i) {
        ow_Property* standard = standards.at(i);
        if (!standard)
            continue;
        try {
            long position = 0;
            if (findPropertyIndex(standard->name().asChar(), position))
                continue;
        } catch (const PError& e) {
            reportCopyEntry(e, this, __LINE__);
            continue;
        }
        values.append(standard);
    }
}

bool zel_PropertyObject::matchesValues(const vc_Collection<ow_Property>& values)
{
    for (uint32_t i = 0; i < values.count(); ++i) {
        const ow_Property* stored = values.at(i);
        if (!stored)
            continue;
        zel_OwnedProperty own(this, zel_UcString(stored->name().asChar()));
        if (!own)
            continue;
        const bool differs = own->value() != stored->ucValue();
        own.reset();
        if (differs)
            return false;
    }
    return true;
}

bool zel_PropertyObject::matchesFilterProperty(zel_PropertyObject* object, zel_Property& filter)
{
    if (!object)
        return true;
    zel_OwnedProperty own(object, zel_UcString(filter.name().asChar()));
    if (!own)
        return true;
    const bool matches = own->matchesFilter(filter);
    return matches;
}

// --- copies between objects ------------------------------------------------------------------------

void zel_PropertyObject::copyPropertiesFrom(zel_PropertyObject& source)
{
    if (&source == this || !prepareChange())
        return;
    ow_KernelState& state = ow_KernelState::instance();
    // An object outside any database (a transient copy) has no manager to
    // make values of its own: it shares the source's, as within one database.
    if (!checkPersistent() || databaseName() == source.databaseName()) {
        const bool autoMerge = state.isAutoMergeCopy();
        pProperties.set_size_bytes(0);
        for (std::size_t i = 0; i < source.pProperties.size(); ++i)
            pProperties.add(source.pProperties[i]);
        // The copy is a new object: the id the source's "P_loid2" shows and,
        // unless merging, the source's merge mark are not its own.
        if (zel_OwnedProperty loid3{this, zel_UcString(L"P_loid3")}) {
            resetProperty(loid3.get());
        }
        if (!autoMerge) {
            if (zel_OwnedProperty merge{this, zel_UcString(L"P_automerge")}) {
                resetProperty(merge.get());
            }
        }
        noteChangeDone();
        return;
    }

    ow_PropertyManager* manager = propertyManager();
    ow_Database& db = copyDatabase();
    const vc_String creationUser = getPropertyValue(L"P_creationuser");
    const vc_String updateUser = getPropertyValue(L"P_updateuser");
    const bool reacquire = vc_Environment::releaseSysObjects() != 0 && db.databaseNameOf(this) == db.systemDbName();
    const bool persistent = checkPersistent();
    const vc_String ownDatabase = databaseName();
    ow_GlobalElements* ownElements = globalElements();
    ow_GlobalElements* sourceElements = source.globalElements();

    // The new links are gathered first and the list is replaced once, at
    // the end: an entry that fails is reported and left out of the copy.
    std::vector<Link<ow_Property>> made;
    for (std::size_t i = 0; i < source.pProperties.size(); ++i) {
        try {
            ow_Property* value = source.pProperties[i].get();
            if (!value)
                continue;
            const std::string name = value->name().asChar();
            if (name == "P_loid3")
                continue;
            zel_UcString text = value->ucValue();
            if (name == "P_creationuser")
                text = creationUser.asWChar();
            else if (name == "P_updateuser")
                text = updateUser.asWChar();
            ow_Property* own =
                manager ? manager->makeExistingProperty(name.c_str(), value->objectType(), text) : nullptr;
            if (reacquire && !is_dirty())
                prepareChange();
            if (own) {
                made.push_back(Link<ow_Property>(own));
            } else if (manager) {
                const bool skip = state.isCalculating() && manager->definition(name.c_str(), value->objectType());
                ow_PropertyDefinition* definition = skip ? nullptr : value->definition();
                if (definition) {
                    try {
                        auto* copy = makeCopyIn<ow_PropertyDefinition>(persistent, ownDatabase, *definition);
                        manager->addDefinition(copy);
                        if (ow_Property* fresh = manager->makeProperty(name.c_str(), value->objectType(), text))
                            made.push_back(Link<ow_Property>(fresh));
                    } catch (const PError& e) {
                        reportCopyEntry(e, this, __LINE__);
                    } catch (...) {
                        reportCopyEntry(this, __LINE__);
                    }
                }
            }
            // A counter format of the source's database goes with the value
            // when this database has no format for the definition.
            ow_PropertyDefinition* sourceDefinition = value->definition();
            zel_PropertyFormat* sourceFormat =
                sourceDefinition && sourceElements ? sourceDefinition->propertyFormat(sourceElements) : nullptr;
            ow_PropertyDefinition* ownDefinition =
                made.empty() || !made.back().get() ? nullptr : made.back().get()->definition();
            if (isCounterFormatOf(sourceFormat) && ownDefinition && ownElements &&
                !ownDefinition->propertyFormat(ownElements)) {
                auto* format = makeCopyIn<zel_PropertyFormat>(persistent, ownDatabase);
                format->setName(sourceFormat->name());
                if (ownElements->addFormat(format))
                    format->setSheets(zel_TokenString("PGR_COUNTER", ";"));
                else
                    delete format;
            }
        } catch (const PError& e) {
            reportCopyEntry(e, this, __LINE__);
        } catch (...) {
            reportCopyEntry(this, __LINE__);
        }
    }
    pProperties.set_size_bytes(0);
    for (const Link<ow_Property>& link : made)
        pProperties.add(link);

    // The source type's standard values get their definitions here too.
    ow_PropertyManager* sourceManager = source.propertyManager();
    if (sourceManager && manager) {
        vc_Collection<ow_Property> standards;
        sourceManager->standardProperties(pType, standards);
        for (uint32_t i = 0; i < standards.count(); ++i) {
            try {
                ow_Property* standard = standards.at(i);
                if (!standard)
                    continue;
                const std::string name = standard->name().asChar();
                if (name == "P_creationuser" || name == "P_updateuser")
                    continue;
                manager->makeProperty(name.c_str(), standard->objectType(), standard->ucValue());
            } catch (const PError& e) {
                reportCopyEntry(e, this, __LINE__);
            } catch (...) {
                reportCopyEntry(this, __LINE__);
            }
        }
    }
    noteChangeDone();
}

void zel_PropertyObject::resetCounters()
{
    ow_KernelState& state = ow_KernelState::instance();
    if (state.isCheckRun() || state.isTransferRun() || state.isPasting() || !prepareChange())
        return;
    ow_PropertyManager* manager = propertyManager();
    ow_GlobalElements* elements = globalElements();
    if (!manager || !elements) {
        noteChangeDone();
        return;
    }
    const std::size_t count = pProperties.size();
    for (std::size_t i = 0; i < count && i < pProperties.size(); ++i) {
        try {
            ow_Property* value = std::as_const(pProperties)[i].get();
            if (!value)
                continue;
            const std::string name = value->name().asChar();
            ow_PropertyDefinition* definition = nullptr;
            const bool space = pType == "VCS-SPCE" && name != "P_originaltype";
            vc_String originalType;
            if (space) {
                originalType = getPropertyValue(L"P_originaltype");
                definition = manager->definition(name.c_str(), zel_String(originalType.asChar()));
            }
            if (!definition)
                definition = value->definition();
            zel_PropertyFormat* format = definition ? definition->propertyFormat(elements) : nullptr;
            if (!format && space)
                format = elements->format(zel_String((name + "_" + originalType.asChar()).c_str()));
            if (!isCounterFormatOf(format))
                continue;
            // The empty value is had before the counter's value goes.
            ow_Property* empty = manager->makeProperty(name.c_str(), pType, zel_UcString(L""));
            if (!empty || !empty->checkPersistent())
                continue;
            pProperties.remove_at(i);
            pProperties.insert(i, PLink(empty));
        } catch (const PError& e) {
            reportCopyEntry(e, this, __LINE__);
        } catch (...) {
            reportCopyEntry(this, __LINE__);
        }
    }
    noteChangeDone();
}

// --- the copy of an object's contents ---------------------------------------------------------------

zel_PropertyObject& zel_PropertyObject::copyContents(const zel_PropertyObject& constSource)
{
    auto& source = const_cast<zel_PropertyObject&>(constSource);
    if (&source == this || !prepareChange())
        return *this;
    // The source's name may be this object's own text: copy it first.
    const std::wstring wide = source.pUcName.asWChar();
    pUcName = wide.c_str();
    pName = win::wideToUtf8(wide).c_str();

    const bool accessControlled = hasOption(0x100000);
    std::wstring access, accessId;
    if (accessControlled) {
        auto storedText = [this](const char* name) {
            std::wstring text;
            if (zel_Property* value = getStoredProperty(zel_String(name))) {
                text = value->value().asWChar();
                deleteProperty(value);
            }
            return text;
        };
        access = storedText("P_access");
        accessId = storedText("P_accessid");
    }
    const int sourceState = source.objectState();
    pType = source.pType;
    // The copy takes no access restriction of the source: while the contents
    // come over, its access list is not yet its own.
    const bool sourceControlled = (source.pOptions & 0x100000) != 0;
    pOptions = source.pOptions;
    pOptions &= ~0xf00;  // state 2
    pOptions &= ~0x100000;
    pTypeNr = 0;
    typeNumber();  // 0 without a type manager

    ow_KernelState& state = ow_KernelState::instance();
    // The automatic-merge mark: a graphic object copied while merging gets
    // one id once, which every copy of it shares.
    if (state.isAutoMergeCopy() && (source.is_instance_of(PClassObject<zel_ObjectWithGraphic>::Pointer()) ||
                                    source.is_instance_of(PClassObject<zel_XCadObject>::Pointer()) ||
                                    source.is_instance_of(PClassObject<zel_ConnectionPoint>::Pointer()))) {
        try {
            source.ensureAutoMergeMark();
        } catch (...) {
            // The copy goes on without the mark.
        }
    }

    copyPropertiesFrom(source);
    resetCounters();
    setPropertyValue(vc_String(L"COPYFLAG"), sourceState == 2 ? L"1" : L"0");
    // While the paste or check-in commands run, every copy is filed in their container.
    ow_GlobalContext::instance().fileInCurrentContainer(this);
    if (checkPersistent() && source.checkPersistent()) {
        for (const wchar_t* name : kOrderFields)
            setPropertyValue(vc_String(name), L"");
        setPropertyValue(vc_String(L"SAP_UPDATE"), L"1");
        if (zel_OwnedProperty last{this, zel_UcString(L"SAP_LAST_UPDATE")}) {
            last.reset();
            for (const wchar_t* name : kLastUpdateFields)
                setPropertyValue(vc_String(name), L"");
        }
        setPropertyValue(vc_String(L"SAP_CHK_DRAWINGNO"), L"999999999");
        setPropertyValue(vc_String(L"SAP_ENTT_POS"), L"999999999");
    }
    if (!state.isCheckRun())
        for (const wchar_t* name : kNumberingFields)
            setPropertyValue(vc_String(name), L"");
    setPropertyValue(vc_String(L"P_cplock"), L"0");

    // The access rights of a copy are the target's, never the source's.
    if (accessControlled) {
        setPropertyText(vc_String(L"P_access"), vc_String(access), false);
        if (!accessId.empty())
            setPropertyText(vc_String(L"P_accessid"), vc_String(accessId), false);
        pOptions |= 0x100000;
    } else if (sourceControlled) {
        for (const char* name : {"P_access", "P_accessid"}) {
            if (zel_Property* value = getStoredProperty(zel_String(name))) {
                resetProperty(value);
                deleteProperty(value);
            }
        }
    }
    noteChangeDone();
    return *this;
}

void zel_PropertyObject::ensureAutoMergeMark()
{
    if (zel_OwnedProperty present{this, zel_UcString(L"P_automerge")})
        return;
    auto* mark = new zel_Property("P_automerge", win::NewGuidString().c_str(), this);
    try {
        if (ow_PropertyDefinition* definition = mark->definition()) {
            definition->setAccessTypeName(zel_String("READONLY"));
            definition->setDataTypeName(zel_String("TEXT"));
        }
        if (!mark->propertyFormat()) {
            // The format lives in the definition database, beside the
            // definitions every database shares.
            ow_Database& db = copyDatabase();
            ow_accessData* record = db.accessData(db.definitionDbName());
            if (record && record->globalElements) {
                std::wstring name = L"P_automerge_";
                name += vc_String(type().asChar()).wstr();
                auto* format = makeCopyIn<zel_PropertyFormat>(true, db.definitionDbName());
                format->setName(zel_UcString(name.c_str()));
                format->setUcUnit(zel_UcString(L""));
                format->setUcUnitImperial(zel_UcString(L""));
                format->setSheets(zel_TokenString("PGR_VOSKARE", ","));
                if (!record->globalElements->addFormat(format))
                    delete format;
            }
        }
        setPropertyFrom(mark);
    } catch (...) {
        deleteProperty(mark);
        throw;
    }
    deleteProperty(mark);
}

zel_PropertyObject* zel_PropertyObject::clone()
{
    auto* copy = new zel_PropertyObject;
    copy->copyContents(*this);
    return copy;
}

bool zel_PropertyObject::takeOverValues(zel_PropertyObject* other, bool takeNoOverwrite, bool takeCountable,
                                        bool takeCountAndFill)
{
    if (other == this)
        return true;
    if (!other)
        return false;
    vc_Collection<zel_Property> values;
    other->getProperties(values, 0xff);
    for (uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* listed = values.at(i);
        if (!listed)
            continue;
        const zel_UcString name(listed->name().asChar());
        int access = 0;
        bool readOnly = false;
        zel_OwnedProperty theirs(other, nullptr);
        if (zel_OwnedProperty own{this, name}) {
            access = own->accessType();
            readOnly = own->isReadOnly();
        } else {
            theirs.reset(other->getProperty(name));
            if (!theirs)
                continue;
            access = theirs->accessType();
            readOnly = theirs->isReadOnly();
        }
        const std::string narrow = listed->name().asChar();
        if (access == 15)
            readOnly = readOnly || narrow == "SAP_RESNO" || narrow == "SAP_RESPOS" || narrow == "SAP_BANFNO" ||
                       narrow == "SAP_BANFPOS";
        else if (access == 20)
            readOnly = false;
        const bool take = (access != 4 || takeNoOverwrite) && (access != 9 || takeCountable) &&
                          (access != 11 || takeCountAndFill) && !readOnly && narrow != "P_viewstring";
        if (take) {
            if (!theirs)
                theirs.reset(other->getProperty(name));
            if (theirs)
                setProperty(theirs.get(), true);
        }
    }
    other->deletePropertyList(values);
    return true;
}

zel_PropertyObject* zel_PropertyObject::copyPersistent() const
{
    try {
        auto* copy = new (PClassObject<zel_PropertyObject>::Pointer()) zel_PropertyObject;
        copy->copyContents(*this);
        return copy;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kCopyUnit, 596);
    }
    return nullptr;
}

void zel_PropertyObject::getConnectionProperties(vc_Collection<zel_Property>& values)
{
    for (std::size_t i = 0; i < pProperties.size(); ++i) {
        try {
            ow_Property* value = std::as_const(pProperties)[i].get();
            if (value && std::strstr(value->name().asChar(), "CONNECTION_"))
                values.append(new zel_Property(this, value));
        } catch (const PError& e) {
            reportCopyEntry(e, this, 3516);
        } catch (...) {
            reportCopyEntry(this, 3516);
        }
    }
}

void zel_PropertyObject::getStoredProperties(vc_Collection<zel_Property>& values)
{
    for (std::size_t i = 0; i < pProperties.size(); ++i) {
        try {
            if (ow_Property* value = std::as_const(pProperties)[i].get())
                values.append(new zel_Property(this, value));
        } catch (const PError& e) {
            reportCopyEntry(e, this, __LINE__);
        } catch (...) {
            reportCopyEntry(this, __LINE__);
        }
    }
}

void zel_PropertyObject::collectCalcOnDemandValues(vc_Collection<ow_Property>& values)
{
    vc_Collection<ow_Property> all;
    storedAndStandardValues(all);
    for (uint32_t i = 0; i < all.count(); ++i) {
        ow_Property* value = all.at(i);
        if (value && value->definition() && value->definition()->accessType() == 16)
            values.append(value);
    }
}

void zel_PropertyObject::removePropertyValue(const char* name)
{
    long position = 0;
    if (!name || !prepareChange() || !findPropertyIndex(name, position))
        return;
    try {
        ow_Property* entry = std::as_const(pProperties)[std::size_t(position)].get();
        ow_PropertyDefinition* definition = entry ? entry->definition() : nullptr;
        ow_Property* standard = definition ? definition->standardProperty() : nullptr;
        zel_ChangeNotices::current()->propertyChanged(
            this, name, (entry ? entry->ucValue() : zel_UcString(L"")).asWChar(),
            (standard ? standard->ucValue() : zel_UcString(L"")).asWChar(), definition ? definition->accessType() : 0);
    } catch (const PError& e) {
        reportCopyEntry(e, this, __LINE__);
    }
    pProperties.remove_at(std::size_t(position));
    noteChangeDone();
}
