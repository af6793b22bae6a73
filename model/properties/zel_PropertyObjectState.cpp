// Source unit OPROPOBJ, continued: type change, revisions, the object state
// and the object-id words.

#include "zel_PropertyObject.h"

#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_ContextServices.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_Collection.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "win_codepage.h"
#include "zel_CalculationManager.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertySheet.h"
#include "zel_TableLabel.h"
#include "zel_UcTokenString.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

const char kStateUnit[] = "OPROPOBJ";
const char kStateAccessFailure[] = "WARNING_ACCESSFAILURESUBOBJECT_IN_DB";

ow_Database& stateDatabase()
{
    return *getDatabaseMgr()->getDatabase();
}

}  // namespace

// --- type change -----------------------------------------------------------------------------------------

bool zel_PropertyObject::setType(const char* type)
{
    if (!type)
        return false;
    if (pType == type)
        return true;
    if (!prepareChange())
        return false;
    if (pType.length() == 0) {
        // An object made while a project is current is filed before its type is known, under the project's
        // type master of no type: it moves to the master of its type now, or walks by type and the project's
        // document queries would never meet it.
        zel_PropertyObject* owner = project();
        const bool refile = owner && owner != this;
        if (refile)
            owner->removeSubObject(this, ow_LinkKind::STRUCTURE);
        pType = type;
        resetTypeNumber();
        if (refile)
            owner->addSubObject(this, ow_LinkKind::STRUCTURE);
        noteChangeDone();
        return true;
    }
    ow_PropertyManager* manager = propertyManager();
    vc_Collection<ow_Property> oldStandards;
    if (manager)
        manager->standardProperties(pType, oldStandards);
    zel_PropertyObject* owner = project();
    if (owner && owner != this)
        owner->removeSubObject(this, ow_LinkKind::STRUCTURE);
    pType = type;
    resetTypeNumber();
    vc_SSPCollection<zel_PropertyObject> done;
    recalculate(done, true, true, true);

    if (manager) {
        // The old values, read before the list is emptied.
        struct Old {
            std::size_t index;
            std::string name;
            zel_UcString text;
        };
        std::vector<Old> old;
        for (std::size_t i = 0; i < pProperties.size(); ++i) {
            try {
                if (ow_Property* value = std::as_const(pProperties)[i].get())
                    old.push_back({i, value->name().asChar(), value->ucValue()});
            } catch (const PError& e) {
                reportObjectDatabaseError(vc_String(kStateAccessFailure), e, this, 1, kStateUnit, 3833);
            } catch (...) {
                reportObjectError(vc_String(kStateAccessFailure), this, 1, kStateUnit, 3833);
            }
        }
        // The new values are had before the old links go: a value that
        // cannot be made for the new type keeps its old link, rather than
        // the object losing it.
        std::vector<Link<ow_Property>> kept;
        for (const Old& value : old) {
            if (manager->isStandardValue(value.name.c_str(), pType, value.text))
                continue;
            ow_Property* made = manager->makeProperty(value.name.c_str(), pType, value.text);
            if (made && made->checkPersistent())
                kept.push_back(Link<ow_Property>(made));
            else
                kept.push_back(std::as_const(pProperties)[value.index]);
        }
        pProperties.set_size_bytes(0);
        for (const Link<ow_Property>& link : kept)
            pProperties.add(link);
        for (uint32_t i = 0; i < oldStandards.count(); ++i) {
            ow_Property* standard = oldStandards.at(i);
            if (!standard)
                continue;
            const std::string name = standard->name().asChar();
            const zel_UcString text = standard->ucValue();
            if (manager->isStandardValue(name.c_str(), pType, text))
                continue;
            long position = 0;
            if (findPropertyIndex(name.c_str(), position) || position < 0)
                continue;
            if (ow_Property* made = manager->makeProperty(name.c_str(), pType, text))
                insertStoredValue(position, made);
        }
    }
    if (owner && owner != this)
        owner->addSubObject(this, ow_LinkKind::STRUCTURE);
    noteChangeDone();
    return true;
}

// --- revisions and state -----------------------------------------------------------------------------------

bool zel_PropertyObject::revisions(bool newRevision, bool force, const zel_UcTokenString& texts)
{
    bool tracked = hasOption(0x4000);
    bool pending = hasOption(0x8000);
    if (force || pType == "ZEL-REPO" || pType == "ZEL-RDOC")
        tracked = pending = true;
    if (pType == "VCS-REVI" || pType == "VCS-OREV")
        tracked = false;
    const bool fresh = !tracked || newRevision;
    setOption(0x4000, !fresh);
    setOption(0x8000, fresh);

    auto store = [this](const wchar_t* name, const std::wstring& text) {
        if (zel_OwnedProperty value{this, zel_UcString(name)}) {
            value->setValue(text.c_str());
            setProperty(value.get(), true);
        }
    };
    auto current = [this](const wchar_t* name, bool& present) {
        std::wstring text;
        present = false;
        if (zel_OwnedProperty value{this, zel_UcString(name)}) {
            present = true;
            text = value->value().asWChar();
        }
        return text;
    };

    bool result = false;
    bool present = false;
    if (tracked && pending && !newRevision) {
        result = true;
        const std::wstring version = current(L"VERSION_ID", present);
        if (present)
            store(L"VERSION_ID", std::to_wstring(std::wcstol(version.c_str(), nullptr, 10) + 1));
    }
    if (newRevision && tracked) {
        result = true;
        const std::wstring revision = current(L"REVISION", present);
        if (present)
            store(L"REVISION", texts.wordNumber() >= 2
                                   ? std::wstring(texts.word(1).asWChar())
                                   : zel_CalculationManager::nextRevision(vc_String(revision.c_str())).wstr());
        const std::wstring comment = current(L"P_revisioncomment", present);
        if (present) {
            const std::wstring word0 = texts.word(0).asWChar();
            store(L"P_revisioncomment", comment.empty() ? word0 : comment + L"\r\n" + word0);
        }
        current(L"VERSION_ID", present);
        if (present)
            store(L"VERSION_ID", L"1");
    }
    return result;
}

int zel_PropertyObject::setObjectState(int state)
{
    o_4b bits = 0;
    if (state == 3)
        bits = 0x100;
    else if (state == 0)
        bits = 0x200;
    else if (state == 1)
        bits = 0x300;
    const o_4b wanted = (pOptions & ~0xf00) | bits;
    if (wanted != pOptions && prepareChange()) {
        pOptions = wanted;
        noteChangeDone();
    }
    return state;
}

// --- object-id words ---------------------------------------------------------------------------------------

uint64_t zel_PropertyObject::databaseLoid()
{
    if (!checkPersistent())
        return 0;
    try {
        return getloid();
    } catch (...) {
        return 0;
    }
}

zel_PropertyObject* objectFromLoidWords(const zel_PropertyObject* object)
{
    if (!object)
        return nullptr;
    try {
        zel_PersistentObject* found =
            stateDatabase().objectFromUid(uint32_t(object->loid1()), uint32_t(object->loid2()));
        if (found && found->is_instance_of(PClassObject<zel_PropertyObject>::Pointer()))
            return static_cast<zel_PropertyObject*>(found);
    } catch (...) {
    }
    return nullptr;
}

zel_PropertyObject* loidCopyPartner(const zel_PropertyObject* source, const zel_PersistentObject* copy)
{
    if (!source || (source->loid1() == 0 && source->loid2() == 0))
        return nullptr;
    ow_Database& db = stateDatabase();
    vc_String here = copy ? db.databaseNameOf(copy) : vc_String();
    if (here.isEmpty())
        here = db.defaultDatabaseName();
    zel_PropertyObject* named = objectFromLoidWords(source);
    if (named && (here.isEmpty() || db.databaseNameOf(named) == here))
        return named;
    if (here.isEmpty())
        return nullptr;
    // The objects of that database that carry a logical id, read once for each copy (one setting of the
    // bit) and each database: a check-out asks for many partners, and a scan of the database for each would
    // make the copy quadratic. Objects that the copy makes meanwhile are its own copies, which it finds in
    // its pairs.
    static std::mutex indexLock;
    static uint32_t indexedRun = 0;
    static std::map<std::string, std::unordered_map<uint64_t, uint64_t>> indexes;
    const std::lock_guard<std::mutex> held(indexLock);
    const uint32_t run = ow_KernelState::instance().loidCopyRun();
    if (run != indexedRun) {
        indexes.clear();
        indexedRun = run;
    }
    const std::string key(here.asChar());
    auto index = indexes.find(key);
    if (index == indexes.end()) {
        index = indexes.emplace(key, std::unordered_map<uint64_t, uint64_t>()).first;
        try {
            ow_DirtyHelper keepDirty;
            const PLinkVstr carriers = PClassObject<zel_PropertyObject>::Pointer()->select(
                key.c_str(), 1, PPredicate(PAttribute("zel_PropertyObject::pLoid2") != PBuffer(o_4b(0))));
            for (std::size_t i = 0; i < carriers.size(); ++i) {
                auto* carrier = static_cast<zel_PropertyObject*>(carriers[i].get());
                // An object in the waste basket takes no new partners.
                if (!carrier || carrier->isDeleted())
                    continue;
                const uint64_t words =
                    uint64_t(uint32_t(carrier->loid1())) | (uint64_t(uint32_t(carrier->loid2())) << 32);
                index->second.emplace(words, carrier->databaseLoid());
            }
        } catch (const PError&) {
        }
    }
    const uint64_t words = uint64_t(uint32_t(source->loid1())) | (uint64_t(uint32_t(source->loid2())) << 32);
    const auto found = index->second.find(words);
    if (found == index->second.end())
        return nullptr;
    zel_PersistentObject* carrier = db.objectFromUid(uint32_t(found->second), uint32_t(found->second >> 32));
    if (!carrier || carrier == source || !carrier->is_instance_of(PClassObject<zel_PropertyObject>::Pointer()))
        return nullptr;
    return static_cast<zel_PropertyObject*>(carrier);
}

bool zel_PropertyObject::sameLoid(const zel_PropertyObject& other) const
{
    return pLoid2 != 0 && pLoid1 == other.pLoid1 && pLoid2 == other.pLoid2;
}

bool zel_PropertyObject::hasLoid(o_4b word1, o_4b word2) const
{
    return pLoid2 != 0 && word1 == pLoid1 && word2 == pLoid2;
}

void zel_PropertyObject::setLoids(o_4b word1, o_4b word2)
{
    ow_KernelState& state = ow_KernelState::instance();
    state.countNesting(true);
    if (prepareChange()) {
        pLoid1 = word1;
        pLoid2 = word2;
        noteChangeDone();
    }
    state.countNesting(false);
}

void zel_PropertyObject::setLoidFromObject(zel_PersistentObject* other)
{
    if (!other || !other->checkPersistent() || !prepareChange())
        return;
    const uint64_t id = other->getloid();
    pLoid1 = o_4b(uint32_t(id));
    pLoid2 = o_4b(uint32_t(id >> 32));
    noteChangeDone();
}

vc_String zel_PropertyObject::loidText() const
{
    char text[48];
    const uint32_t low = uint32_t(pLoid1);
    std::snprintf(text, sizeof text, "%lu.%lu.%lu", static_cast<unsigned long>(low & 0xffffu),
                  static_cast<unsigned long>(low >> 16), static_cast<unsigned long>(uint32_t(pLoid2)));
    return vc_String(text);
}

void zel_PropertyObject::repairLoid()
{
    zel_PersistentObject* designated = nullptr;
    try {
        designated = stateDatabase().objectFromUid(uint32_t(pLoid1), uint32_t(pLoid2));
    } catch (...) {
        designated = nullptr;
    }
    if (designated == this || !prepareChange() || !checkPersistent())
        return;
    setPropertyText(vc_String(L"SAVE_LOID1"), vc_String(std::to_wstring(int32_t(pLoid1))), false);
    setPropertyText(vc_String(L"SAVE_LOID2"), vc_String(std::to_wstring(int32_t(pLoid2))), false);
    const uint64_t id = getloid();
    pLoid1 = o_4b(uint32_t(id));
    pLoid2 = o_4b(uint32_t(id >> 32));
    noteChangeDone();
}

bool zel_PropertyObject::restoreSavedLoid(uint64_t& oldWords, uint64_t& newWords)
{
    zel_OwnedProperty first(this, zel_UcString(L"SAVE_LOID1"));
    zel_OwnedProperty second(this, zel_UcString(L"SAVE_LOID2"));
    const bool both = first && second.get();
    if (both && prepareChange()) {
        oldWords = loidWords();
        pLoid1 = o_4b(std::wcstol(first->value().asWChar(), nullptr, 10));
        pLoid2 = o_4b(std::wcstol(second->value().asWChar(), nullptr, 10));
        newWords = loidWords();
        resetProperty(first.get());
        resetProperty(second.get());
        noteChangeDone();
    }
    first.reset();
    return both;
}

bool zel_PropertyObject::ensureWideName()
{
    if (!prepareChange())
        return false;
    bool done = true;
    try {
        if (pUcName.length() == 0 && pName.length() > 0)
            pUcName = win::ansiToWide(pName.asChar()).c_str();
    } catch (...) {
        done = false;
    }
    // A failed conversion ends the change it was prepared for too.
    noteChangeDone();
    return done;
}

// --- refresh and clean-up ----------------------------------------------------------------------------------

int zel_PropertyObject::refresh(vc_SSPCollection<zel_PersistentObject>& refreshed)
{
    const int result = zel_PersistentObject::refresh(refreshed);
    if (result == 0)
        zel_ChangeNotices::current()->objectDeleted(this, true, false);
    if (result != 1)
        return result;
    PLinkVstr values;
    for (std::size_t i = 0; i < pProperties.size(); ++i) {
        const Link<ow_Property>& link = std::as_const(pProperties)[i];
        if (link.is_null() || !link.is_pinned())
            continue;
        try {
            ow_Property* value = link.get();
            if (!value || value->is_dirty() || refreshed.indexOf(value) >= 0)
                continue;
            refreshed.insert(value);
            values.add(link);
        } catch (...) {
            // Not in memory after all: nothing to re-read.
        }
    }
    if (values.size() > 0) {
        try {
            dom->refreshobjs(values, nullptr, NOLOCK);
        } catch (...) {
            zel_ReportScope scope(false);
            if (scope)
                scope->showMessage(zel_LangInterface::langStr(vc_String(L"WARNING_NOREFRESH")).asWChar());
        }
    }
    return 1;
}

bool zel_PropertyObject::refreshAndCheckPresent()
{
    bool present = true;
    ow_model::guardAccess(this, kStateUnit, __LINE__, [&] {
        vc_SSPCollection<zel_PersistentObject> done;
        const int result = refresh(done);
        if (result != 0 && !(result == 1 && isDeleted()))
            return;
        {
            zel_ReportScope scope(false);
            if (scope)
                scope->showText(zel_LangInterface::langStr(vc_String(L"INFO_OBJ_DELETED")).asWChar());
        }
        auto* current = static_cast<zel_PropertyObject*>(ow_GlobalContext::instance().currentProject());
        if (current && current->is_instance_of(PClassObject<zel_Project>::Pointer()))
            static_cast<zel_Project*>(current)->refreshWithTypeMasters();
        zel_ChangeNotices::current()->linkRemoved(this, nullptr, 8);
        present = false;
    });
    return present;
}

bool zel_PropertyObject::clean(bool repair, int mode)
{
    bool found = zel_PersistentObject::clean(repair, mode);
    // Missing entries.
    for (std::size_t i = pProperties.size(); i-- > 0;) {
        bool missing = std::as_const(pProperties)[i].is_null();
        if (!missing) {
            try {
                ow_Property* value = std::as_const(pProperties)[i].get();
                missing = !value;
                if (value)
                    (void)value->definition();
            } catch (const PError& e) {
                // Only an entry that is gone for good counts as missing: a
                // lock conflict or a database not connected now must not
                // cost the object its value.
                missing = ow_model::isGoneForGood(e);
            } catch (...) {
                missing = false;
            }
        }
        if (!missing)
            continue;
        found = true;
        if (repair) {
            dirty();
            pProperties.remove_at(i);
        }
    }
    // Order and repeats: the first value of each name stays.
    std::vector<Link<ow_Property>> sorted;
    std::vector<std::string> names;
    bool readable = true;
    for (std::size_t i = 0; i < pProperties.size() && readable; ++i) {
        try {
            ow_Property* value = std::as_const(pProperties)[i].get();
            if (!value) {
                readable = false;
                break;
            }
            const std::string name = value->name().asChar();
            const auto at = std::lower_bound(names.begin(), names.end(), name);
            if (at != names.end() && *at == name)
                continue;
            sorted.insert(sorted.begin() + (at - names.begin()), std::as_const(pProperties)[i]);
            names.insert(at, name);
        } catch (...) {
            // An entry that cannot be read now is left where it is.
            readable = false;
        }
    }
    if (readable) {
        bool differs = sorted.size() != pProperties.size();
        for (std::size_t i = 0; i < sorted.size() && !differs; ++i)
            differs = sorted[i].get() != std::as_const(pProperties)[i].get();
        // Rebuilt whatever repair says: the name searches halve the list and
        // miss values in one out of order.
        if (differs) {
            found = true;
            dirty();
            pProperties.set_size_bytes(0);
            for (const Link<ow_Property>& link : sorted)
                pProperties.add(link);
        }
    }
    // A deleted mark on an object that its project still holds.
    if (isDeleted()) {
        vc_Collection<zel_PropertyObject> majors;
        collectMajorObjects(majors, ow_LinkKind::PROJECT, zel_TypeNumberList(), zel_TypeNumberList());
        // Held by its project, the object is in no delete pool: the mark goes, also in a check.
        if (majors.count() > 0 && majors.at(0) && majors.at(0)->is_instance_of(PClassObject<zel_Project>::Pointer())) {
            found = true;
            dirty();
            setDeleted(false);
        }
    }
    return found;
}

// --- tree text -------------------------------------------------------------------------------------------

zel_UcString zel_PropertyObject::treeText()
{
    // The formatted value of a property the object has; hidden ones show the
    // text of "P_no_rights". False when the object has no such property.
    // An integer is translated as a listed value is: a flag the object
    // computes has no definition with a value list, and its "1" says
    // nothing in a label, its text ("P_canarticle_1") does. A number without
    // such a text stays as it is.
    auto columnText = [this](const vc_String& name, std::wstring& text) {
        zel_OwnedProperty value(this, zel_UcString(name.asWChar()));
        if (!value)
            return false;
        if (value->isHidden()) {
            text = zel_LangInterface::langStr(vc_String(L"P_no_rights")).wstr();
            return true;
        }
        text = value->formattedValue().asWChar();
        if (value->dataType() == ow_PropertyDataType::INTEGER && !value->isEmpty())
            text = zel_PropertyFormat().translateValue(pType.asChar(), name.asChar(), text.c_str()).asWChar();
        return true;
    };
    std::wstring text;
    if (!columnText(vc_String(L"P_name"), text))
        text = pUcName.asWChar();
    ow_GlobalElements* elements = globalElements();
    std::wstring labelName = L"TREE";
    labelName += vc_String(pType.asChar()).wstr();
    zel_TableLabel* label = elements ? elements->tableLabel(zel_UcString(labelName.c_str())) : nullptr;
    if (!label)
        return zel_UcString(text.c_str());
    const vc_TokenString columns(vc_String(label->getTableProperties().asChar()), vc_String(L":"));
    const int count = columns.wordNumber();
    std::wstring column;
    if (count >= 1 && columnText(columns.word(0), column))
        text = column;
    if (count >= 2) {
        text += L"     [ ";
        if (columnText(columns.word(1), column))
            text += column;
        for (int i = 2; i < count; ++i)
            if (columnText(columns.word(i), column))
                text += L" - " + column;
        text += L" ]";
    }
    return zel_UcString(text.c_str());
}

// --- property sheets ---------------------------------------------------------------------------------------

void zel_PropertyObject::collectPropertySheets(vc_Collection<zel_PropertySheet>& result)
{
    // Read when first needed rather than by a start-up initialiser, so it
    // does not depend on the order in which globals are made.
    static const bool showLanguageVariants = settings::ShowMultiLangProps.on();

    vc_Collection<zel_Property> properties;
    getProperties(properties, 0xff);
    struct Entry {
        std::string key;
        int order;
        zel_Property* property;
    };
    std::vector<Entry> work;
    for (uint32_t i = 0; i < properties.count(); ++i) {
        zel_Property* property = properties.at(i);
        if (!property || property->isHidden())
            continue;
        const std::string name = property->name().asChar();
        const zel_TokenString sheets = property->sheets();
        if (name.find('@') != std::string::npos) {
            const bool multiLanguage = std::strncmp(sheets.asChar(), "PGR_MULTILANGPROPS", 18) == 0;
            if (name.find("@_") == std::string::npos || (!showLanguageVariants && multiLanguage))
                continue;
        }
        std::vector<std::string> declarations;
        for (int w = 0; w < sheets.wordNumber(); ++w)
            declarations.push_back(sheets.word(w).asChar());
        if (declarations.empty() && name.rfind("CONNECTION_", 0) == 0)
            declarations.push_back("PRG_CONNPROP:99999");
        else if (declarations.empty() && name.rfind("COUNTER_", 0) == 0)
            declarations.push_back("PGR_COUNTER");
        for (const std::string& declaration : declarations) {
            const std::size_t colon = declaration.find(':');
            const std::string key = declaration.substr(0, colon);
            const int order = colon == std::string::npos ? 0 : std::atoi(declaration.c_str() + colon + 1);
            std::size_t position = 0;
            bool same = false;
            for (; position < work.size(); ++position) {
                const int c = std::strcmp(work[position].key.c_str(), key.c_str());
                if (c < 0)
                    break;
                if (c == 0) {
                    if (order < work[position].order)
                        break;
                    if (order == work[position].order) {
                        same = true;
                        break;
                    }
                }
            }
            const Entry entry{key, order, property};
            if (same)
                work.push_back(entry);
            else
                work.insert(work.begin() + long(position), entry);
        }
    }

    std::vector<zel_PropertySheet*> sheets;
    for (const Entry& entry : work) {
        const vc_String key(entry.key.c_str());
        zel_PropertySheet* sheet = nullptr;
        for (zel_PropertySheet* candidate : sheets)
            if (candidate->name() == key)
                sheet = candidate;
        if (sheet) {
            sheet->addProperty(vc_String(entry.property->name().asChar()));
            continue;
        }
        sheet = new zel_PropertySheet(key, entry.order);
        sheet->addProperty(vc_String(entry.property->name().asChar()));
        auto at = sheets.begin();
        while (at != sheets.end() && (*at)->order() <= entry.order)
            ++at;
        sheets.insert(at, sheet);
    }
    for (std::size_t i = sheets.size(); i-- > 0;) {
        if (!ow_ManagerServices::current().maySeeSheet(pType.asChar(), sheets[i]->name().asChar())) {
            delete sheets[i];
            sheets.erase(sheets.begin() + long(i));
        }
    }
    deletePropertyList(properties);

    for (zel_PropertySheet* sheet : sheets) {
        const std::wstring text = zel_LangInterface::langStr(sheet->name()).wstr();
        uint32_t position = 0;
        while (position < result.count() &&
               std::wcscmp(zel_LangInterface::langStr(result.at(position)->name()).asWChar(), text.c_str()) <= 0)
            ++position;
        result.insertAt(position, sheet);
    }
}
