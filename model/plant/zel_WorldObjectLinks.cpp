// Source unit OWRLDOBJ: adding and removing the structure and composite links of a plant object, with the
// rules of the plant's structure: no cycles, the relation rules of the object manager for pairs of object
// types, connection sets that hand on their members, the move of a new sub object into the major's project,
// the contact rule, and the follow-ups for drawings, document groups, users and composite parts.
//
// A link is made only when both objects could be prepared for change: an add that cannot lock the two
// objects changes nothing and answers 0.

#include "zel_WorldObject.h"

#include "zel_FilingPasses.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DocuGroup.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "owu_ElectricUtil.h"
#include "vc_Collection.h"
#include "vc_Settings.h"
#include "vc_sortColl.h"
#include "zel_CadDrawing.h"
#include "zel_ChangeNotices.h"
#include "zel_CreationBatch.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManagerRules.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_UcTokenString.h"

#include <cstring>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr const char* kLinksUnit = "OWRLDOBJ";

zel_ChangeNotices* linkNotices()
{
    return zel_ChangeNotices::current();
}

bool environmentOn(const vc_OnOffSetting& setting)
{
    // A batch of new objects sets no setting: it asks each once.
    zel_creation::Batch* batch = zel_creation::current();
    if (batch) {
        bool known = false;
        const bool on = zel_creation::knownSetting(*batch, setting.key(), known);
        if (known)
            return on;
    }
    const bool on = setting.on();
    if (batch)
        zel_creation::rememberSetting(*batch, setting.key(), on);
    return on;
}

// The type code's characters read once for all the codes compared (every
// filing compares the sub's code with a dozen): each comparison as the
// code's own equality makes it.
bool typeIs(zel_PropertyObject* object, std::initializer_list<const char*> codes)
{
    const char* const code = object->type().asChar();
    for (const char* wanted : codes)
        if (wanted && std::strcmp(code, wanted) == 0)
            return true;
    return false;
}

// Linking one of these makes the database remember the major.
bool remembersMajor(zel_PropertyObject* sub)
{
    return typeIs(sub, {"Project", "CadDrawing", "ZEL-RDOC", "ZEL-REPO", "VCS-DGRP", "VCS-REVI", "VCS-TITL"});
}

void consoleText(const wchar_t* key)
{
    zel_ReportScope report(false);
    if (report)
        report->showMessage(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

// The direct majors or subs of an object of one kind, in the order its walk
// gives them: a list lent for the statement or loop that reads it (a filing
// asks for a few such lists, and made ones cost two heap blocks each).
class DirectObjects {
public:
    class Iterator {
    public:
        Iterator(const vc_Collection<zel_PropertyObject>& list, std::uint32_t i) : m_list(&list), m_i(i) {}
        zel_PropertyObject* operator*() const { return m_list->at(m_i); }
        Iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_i != other.m_i; }

    private:
        const vc_Collection<zel_PropertyObject>* m_list;
        std::uint32_t m_i;
    };

    enum class Direction { Majors, Subs };
    DirectObjects(zel_PropertyObject* object, Direction direction, int kind, const zel_TypeNumberList& types)
    {
        if (direction == Direction::Majors)
            object->collectMajorObjects(m_lent.list(), kind, types, types);
        else
            object->collectSubObjects(m_lent.list(), kind, types, types);
    }
    DirectObjects(const DirectObjects&) = delete;
    DirectObjects& operator=(const DirectObjects&) = delete;

    vc_Collection<zel_PropertyObject>& list() { return m_lent.list(); }
    Iterator begin() { return Iterator(m_lent.list(), 0); }
    Iterator end() { return Iterator(m_lent.list(), m_lent.list().count()); }
    bool holds(const zel_PropertyObject* object)
    {
        const vc_Collection<zel_PropertyObject>& objects = m_lent.list();
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            if (objects.at(i) == object)
                return true;
        return false;
    }

private:
    zel_filing::LentObjects m_lent;
};

DirectObjects directMajors(zel_PropertyObject* object, int kind)
{
    return DirectObjects(object, DirectObjects::Direction::Majors, kind, zel_filing::anyType());
}

DirectObjects directSubs(zel_PropertyObject* object, int kind, const zel_TypeNumberList& types)
{
    return DirectObjects(object, DirectObjects::Direction::Subs, kind, types);
}

// The type code of a major as the counters of its new sub take it: the wide
// text of the same characters, made once per code on the thread (a project
// has some hundred type codes), not for every filing. Only a code of plain
// ASCII is kept: every code page the process may switch to reads those bytes
// alike.
class MajorTypeText {
public:
    explicit MajorTypeText(const zel_String& type)
    {
        const char* code = type.asChar();
        static thread_local std::unordered_map<std::string, vc_String> t_known;
        std::string key(code);
        const auto found = t_known.find(key);
        if (found != t_known.end()) {
            m_text = &found->second;
        } else if (t_known.size() < kKept && plainAscii(key)) {
            m_text = &t_known.try_emplace(std::move(key), code).first->second;
        } else {
            m_own.emplace(code);
            m_text = &*m_own;
        }
    }
    const vc_String& text() const { return *m_text; }

private:
    static bool plainAscii(const std::string& code)
    {
        for (const char c : code)
            if (static_cast<unsigned char>(c) >= 0x80)
                return false;
        return true;
    }

    static constexpr std::size_t kKept = 4096;
    const vc_String* m_text = nullptr;
    std::optional<vc_String> m_own;
};

// Whether the type code is one of the words of the list.
bool typeListed(zel_PropertyObject* object, const zel_TokenString& types)
{
    return types.wordNumber() > 0 && types.findWord(object->type()) >= 0;
}

// The structure ancestors of the object at any depth whose type code is the given one.
std::vector<zel_PropertyObject*> ancestorsOfType(zel_PropertyObject* object, const zel_String& type)
{
    vc_SSPCollection<zel_PropertyObject> set;
    object->collectMajorObjectSet(set, ow_LinkKind::STRUCTURE, zel_filing::anyType(), zel_filing::anyType(), 0);
    std::vector<zel_PropertyObject*> found;
    for (std::uint32_t i = 0; i < set.count(); ++i)
        if (set.at(i) != object && set.at(i)->type() == type)
            found.push_back(set.at(i));
    return found;
}

}  // namespace

// --- adding ------------------------------------------------------------------------------------------------

int zel_WorldObject::addSubObject(zel_PropertyObject* object, int linkKind)
{
    if (!object || object == this || !prepareChange() || !object->prepareChange())
        return 0;
    const int answer = addSubObjectChecked(object, linkKind);
    noteChangeDone();
    object->noteChangeDone();
    if (environmentOn(settings::UpdateAfterAddWorldObject))
        theDatabase().commit();
    return answer;
}

int zel_WorldObject::addSubObjectChecked(zel_PropertyObject* object, int linkKind)
{
    if (!object->is_instance_of(PClassObject<zel_WorldObject>::Pointer()))
        return zel_ObjectWithGraphic::addSubObject(object, linkKind);
    auto* sub = static_cast<zel_WorldObject*>(object);
    zel_filing::RepeatScope passes(sub);
    noteRevisionChange();
    const bool remember = remembersMajor(sub);
    if (remember)
        theDatabase().rememberObject(this, true);
    if (ow_KernelState::instance().checkMode() == 2)
        return replayAdd(sub, linkKind);

    const bool quintar = environmentOn(settings::Quintar);
    zel_ObjectManagerRules& rules = zel_ObjectManagerRules::current();
    // A connection set is not linked itself: its members are.
    if ((linkKind == ow_LinkKind::STRUCTURE || (linkKind == ow_LinkKind::COMPOSITE && quintar)) &&
        typeIs(sub, {"ZEL-CSET"}) && !typeIs(this, {"VCE-CSGP", "CadDrawing"})) {
        for (zel_PropertyObject* member : directSubs(sub, linkKind, zel_filing::anyType()))
            if (rules.hasObjectManager() && rules.mayAssign(this, member) != 0)
                addSubObject(member, linkKind);
        return 1;
    }
    // Only an object that something hangs below (structure or composite
    // subs, graphics) or one of another class (a project) can be among this
    // object's majors: for a plain world object with nothing below it, as
    // every new one is, the walk up the majors cannot find it.
    const bool mayBeAbove = typeid(*sub) != typeid(zel_WorldObject) || sub->pWorldObjects.size() != 0 ||
                            sub->pCompositeSubObjects.size() != 0 || sub->pObjGraphics.size() != 0;
    if (linkKind != ow_LinkKind::CONNECTED && mayBeAbove) {
        vc_SSPCollection<zel_PropertyObject> majors;
        collectMajorObjectSet(majors, ow_LinkKind::PROJECT | ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE,
                              zel_filing::anyType(), zel_filing::anyType(), 0);
        if (majors.contains(sub)) {
            if (!ow_KernelState::instance().isQuietAdd())
                consoleText(L"INFO_NOADDBECAUSEMAJOR");
            return 0;
        }
    }
    if (zel_PropertyObject* owner = project()) {
        if (!owner->prepareChange())
            return 0;
        if (owner->is_instance_of(PClassObject<zel_Project>::Pointer()))
            static_cast<zel_Project*>(owner)->addWorldObject(sub);
        owner->noteChangeDone();
    }
    if (!acceptsContact(sub))
        return 0;
    // Without an object manager there are no relation rules, but the structure link is made all the same:
    // answering the add as done without the link would report a failure as success.
    if (linkKind == ow_LinkKind::STRUCTURE) {
        if (!addStructureSubObject(sub, remember))
            return 0;
    } else if (linkKind == ow_LinkKind::COMPOSITE) {
        bool refused = false;
        ow_model::guardAccess(this, kLinksUnit, __LINE__, [&] { refused = !addPart(sub, quintar); });
        if (refused)
            return 0;
    }
    // The link is complete: the pass the base class makes repeats the one the counters made, unless object
    // graphics are marked first (their notices would come between).
    if ((linkKind == ow_LinkKind::STRUCTURE || linkKind == ow_LinkKind::COMPOSITE) && sub->pObjGraphics.size() == 0)
        passes.expectRepeat();
    return zel_ObjectWithGraphic::addSubObject(sub, linkKind);
}

int zel_WorldObject::replayAdd(zel_WorldObject* sub, int linkKind)
{
    if (linkKind == ow_LinkKind::STRUCTURE) {
        if (directMajors(sub, ow_LinkKind::STRUCTURE).holds(this))
            return 0;
        if (!prepareChange() || !sub->prepareChange())
            return 0;
        pWorldObjects.add(sub);
        linkNotices()->linkAdded(this, sub, ow_LinkKind::STRUCTURE);
        noteChangeDone();
        sub->noteChangeDone();
        return 1;
    }
    if (linkKind == ow_LinkKind::COMPOSITE) {
        int answer = 0;
        try {
            if (sub->pCompositeMajorObjects.get() == this)
                return 0;
            if (!linkPart(sub))
                return 0;
            answer = 1;
        } catch (const PError& error) {
            reportCaughtDatabaseError(error, kLinksUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kLinksUnit, __LINE__);
        }
        return answer;
    }
    return zel_ObjectWithGraphic::addSubObject(sub, linkKind);
}

bool zel_WorldObject::linkPart(zel_WorldObject* sub)
{
    // Never link what cannot be locked: another session may hold either object, or the part's previous
    // composite object, whose list loses the part.
    zel_WorldObject* previous = sub->pCompositeMajorObjects.get();
    if (previous == this || !prepareChange() || !sub->prepareChange() || (previous && !previous->prepareChange()))
        return false;
    if (previous) {
        previous->pCompositeSubObjects.remove(sub);
        linkNotices()->linkRemoved(previous, sub, ow_LinkKind::COMPOSITE);
        previous->noteChangeDone();
    }
    pCompositeSubObjects.add(sub);
    linkNotices()->linkAdded(this, sub, ow_LinkKind::COMPOSITE);
    noteChangeDone();
    sub->noteChangeDone();
    return true;
}

bool zel_WorldObject::addStructureSubObject(zel_WorldObject* sub, bool remember)
{
    if (directMajors(sub, ow_LinkKind::STRUCTURE).holds(this))
        return false;
    const bool copyingLinks = ow_KernelState::instance().isCopyingLinks();
    zel_ObjectManagerRules& rules = zel_ObjectManagerRules::current();
    const zel_RelationRule rule = rules.relationRule(type(), sub->type());
    const bool oneMajor = rule.text == "1:n" || rule.text == "1:1";
    if (oneMajor) {
        std::vector<zel_PropertyObject*> listed;
        for (zel_PropertyObject* major : directMajors(sub, ow_LinkKind::STRUCTURE))
            if (typeListed(major, rule.majorTypes))
                listed.push_back(major);
        if (!copyingLinks)
            for (zel_PropertyObject* major : listed)
                if (major->removeSubObject(sub, ow_LinkKind::STRUCTURE) == 0)
                    return false;
        if (listed.empty() && remember)
            if (zel_PropertyObject* subProject = sub->project())
                theDatabase().rememberObject(subProject, true);
    }
    if (rule.text == "1:1") {
        zel_TypeNumberList sameType;
        sameType.append(sub->typeNumber());
        if (!copyingLinks)
            for (zel_PropertyObject* other : directSubs(this, ow_LinkKind::STRUCTURE, sameType))
                if (removeSubObject(other, ow_LinkKind::STRUCTURE) == 0)
                    return false;
    }
    // A drawing assigns its objects to a plant or an area it is newly filed under: the ones it stood under
    // before the link are known first.
    auto* drawing = dynamic_cast<zel_CadDrawing*>(sub);
    vc_Collection<zel_PropertyObject> earlierPlants;
    vc_Collection<zel_PropertyObject> earlierAreas;
    if (drawing)
        for (zel_PropertyObject* major : directMajors(sub, ow_LinkKind::STRUCTURE)) {
            if (typeIs(major, {"ZEL-PLNT"}))
                earlierPlants.append(major);
            if (typeIs(major, {"ZEL-AREA", "ZEL-CABI", "ZEL-REGI", "ZEL-ROOM"}))
                earlierAreas.append(major);
        }
    // Never link what cannot be locked: another session may hold either object.
    if (!prepareChange() || !sub->prepareChange())
        return false;
    pWorldObjects.add(sub);
    linkNotices()->linkAdded(this, sub, ow_LinkKind::STRUCTURE);
    noteChangeDone();
    sub->noteChangeDone();
    if (rule.ancestorRule.wordNumber() > 0 && rule.ancestorRule.word(0).length() > 0 && !copyingLinks)
        applyAncestorRule(sub, rule);
    sub->assignCounters(MajorTypeText(type()).text(), false);
    structureFollowUps(sub, drawing ? &earlierPlants : nullptr, drawing ? &earlierAreas : nullptr);
    return true;
}

void zel_WorldObject::applyAncestorRule(zel_WorldObject* sub, const zel_RelationRule& rule)
{
    const zel_String ancestorType = rule.ancestorRule.word(0);
    const zel_TokenString allowed(rule.ancestorRule.word(1), ";");
    if (ancestorsOfType(sub, ancestorType).size() <= 1)
        return;
    std::vector<zel_PropertyObject*> listed;
    for (zel_PropertyObject* major : directMajors(sub, ow_LinkKind::STRUCTURE))
        if (typeListed(major, allowed))
            listed.push_back(major);
    if (listed.empty())
        return;
    listed.front()->removeSubObject(sub, ow_LinkKind::STRUCTURE);
    if (type() == ancestorType)
        return;
    const std::vector<zel_PropertyObject*> left = ancestorsOfType(sub, ancestorType);
    if (left.size() == 1 && zel_ObjectManagerRules::current().mayAssign(left.front(), sub) != 0)
        left.front()->addSubObject(sub, ow_LinkKind::STRUCTURE);
}

void zel_WorldObject::structureFollowUps(zel_WorldObject* sub, vc_Collection<zel_PropertyObject>* earlierPlants,
                                         vc_Collection<zel_PropertyObject>* earlierAreas)
{
    zel_ObjectManagerRules& rules = zel_ObjectManagerRules::current();
    if (auto* drawing = dynamic_cast<zel_CadDrawing*>(sub); drawing && earlierPlants && earlierAreas) {
        // The drawing's objects go below the plant and the area it now stands under, unless it stood there
        // before.
        vc_Collection<zel_PropertyObject> objects;
        drawing->collectSubObjects(objects, ow_LinkKind::STRUCTURE, zel_filing::anyType(), zel_filing::anyType());
        drawing->autoAssignToPlant(objects, earlierPlants);
        drawing->autoAssignToArea(objects, earlierAreas);
    } else if (auto* group = dynamic_cast<ow_DocuGroup*>(sub)) {
        // A group filed here keeps a folder of its own: its path now passes through this object.
        group->prepareFolder();
    }
    if (typeIs(sub, {"VCS-USER"})) {
        bool managed = false;
        for (zel_PropertyObject* major : directMajors(sub, ow_LinkKind::STRUCTURE))
            managed = managed || major->type() == "VCS-UMGR";
        if (!managed)
            for (zel_PropertyObject* major : directMajors(this, ow_LinkKind::STRUCTURE))
                if (major->type() == "VCS-UMGR")
                    major->addSubObject(sub, ow_LinkKind::STRUCTURE);
    }
    if (environmentOn(settings::Quintar) || typeIs(this, {"ZEL-CSET", "VCS-CPOS", "VCS-PUNT"}))
        return;
    for (zel_PropertyObject* part : directSubs(sub, ow_LinkKind::COMPOSITE, zel_filing::anyType())) {
        if (!part->is_instance_of(PClassObject<zel_WorldObject>::Pointer()) || typeIs(part, {"QBR-CERT", "QBR-WEAR"}))
            continue;
        // Listed here as well, never taken away from its composite object:
        // a part has one, and a composite link here would move it.
        if (const int kind = rules.mayLink(this, part) & ~ow_LinkKind::COMPOSITE)
            addSubObject(part, kind);
    }
}

bool zel_WorldObject::addPart(zel_WorldObject* sub, bool quintar)
{
    if (!linkPart(sub))
        return false;
    sub->assignCounters(MajorTypeText(type()).text(), false);
    if (quintar)
        return true;
    zel_ObjectManagerRules& rules = zel_ObjectManagerRules::current();
    for (zel_PropertyObject* major : directMajors(this, ow_LinkKind::STRUCTURE)) {
        ow_model::guardAccess(this, kLinksUnit, __LINE__, [&] {
            if (typeIs(major, {"VCS-CPOS", "VCS-PUNT"}))
                return;
            // The part hangs under its composite's structure objects too; a
            // composite link there would take it away from the composite it
            // was just given (a part has one), so only the other kinds are made.
            if (const int kind = rules.mayLink(major, sub) & ~ow_LinkKind::COMPOSITE)
                major->addSubObject(sub, kind);
        });
    }
    return true;
}

// --- contacts --------------------------------------------------------------------------------------------------

bool zel_WorldObject::acceptsContact(zel_WorldObject* sub)
{
    owu_ElectricUtil util;
    if (typeIs(sub, {"QBR-AUCS"}))
        return util.deviceContactsFree(sub, this);
    if (!typeIs(sub, {"ZEL-CONT"}))
        return true;
    if (getPropertyValue(L"ALL_CONTACTS").isEmpty())
        return true;
    zel_OwnedProperty free(this, zel_UcString(L"FREE_CONTACTS"));
    if (!free)
        return true;
    const zel_UcTokenString freeList(free->value(), L":");
    free.reset();
    if (freeList.length() == 0)
        return false;
    zel_UcTokenString fitting(L"", L":");
    if (!util.matchingContacts(sub, freeList, fitting, true))
        return false;
    // The contact keeps its connections when they are one of the fitting
    // entries; otherwise it takes the first of them.
    zel_UcTokenString own(L"", L",");
    util.contactDescriptor(sub, own);
    const std::wstring ownText = own.asWChar() ? own.asWChar() : L"";
    const int entries = fitting.wordNumber();
    for (int i = 0; i + 1 < entries; ++i)
        if (std::wstring(fitting.word(i).asWChar()) == ownText)
            return true;
    util.setConnections(sub, zel_UcTokenString(fitting.word(0), L","));
    return true;
}

// --- removing ------------------------------------------------------------------------------------------------

int zel_WorldObject::removeSubObject(zel_PropertyObject* object, int linkKind)
{
    if (!object || object == this || !prepareChange() || !object->prepareChange())
        return 0;
    if (remembersMajor(object))
        theDatabase().rememberObject(this, true);
    noteRevisionChange();
    if (!object->is_instance_of(PClassObject<zel_WorldObject>::Pointer())) {
        const int answer = zel_ObjectWithGraphic::removeSubObject(object, linkKind);
        noteChangeDone();
        object->noteChangeDone();
        return answer;
    }
    auto* sub = static_cast<zel_WorldObject*>(object);
    BiLinkVstr<zel_WorldObject>* links = linkKind == ow_LinkKind::STRUCTURE   ? &pWorldObjects
                                         : linkKind == ow_LinkKind::COMPOSITE ? &pCompositeSubObjects
                                                                              : nullptr;
    if (links && prepareChange() && sub->prepareChange()) {
        if (links->contains(sub)) {
            links->remove(sub);
            linkNotices()->linkRemoved(this, sub, linkKind);
        }
        vc_SSPCollection<zel_PropertyObject> done;
        recalculate(done, false, false, false);
        noteChangeDone();
        sub->noteChangeDone();
    }
    const int answer = zel_ObjectWithGraphic::removeSubObject(sub, linkKind);
    noteChangeDone();
    sub->noteChangeDone();
    return answer;
}

// --- revisions -------------------------------------------------------------------------------------------------

void zel_WorldObject::noteRevisionChange()
{
    if (ow_KernelState::instance().isCalculationOff() || objectState() != 0)
        return;
    zel_OwnedProperty file(this, zel_UcString(L"P_defaultFileName"));
    if (!file)
        return;
    const std::wstring name = file->value().asWChar();
    file.reset();
    if (name.compare(0, 4, L"USER") != 0)
        setDefaultFileChanged(true);
}
