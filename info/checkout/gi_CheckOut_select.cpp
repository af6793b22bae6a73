// Which objects a check-out takes: from the objects the user chose, the
// working sets of the run (the objects to transfer, the documents and
// drawings whose files travel, the objects to mark as checked out), then,
// against the earlier sessions to the same target, the objects the work copy
// holds already and the links from those to the new objects.
//
// Every set is sorted by address; walks over a set while adding to it walk
// over a copy taken before. The sub-object walk visits each object once
// and keeps its own stack, so neither a cycle of links nor a deep tree can
// make it run away.

#include "gi_CheckOut.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_CheckPrjManager.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_TypeManager.h"
#include "ow_UserManager.h"
#include "vc_Settings.h"
#include "vc_TokenString.h"
#include "zel_CadDrawing.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_XCadObject.h"

#include <string>
#include <utility>
#include <vector>

namespace gi_CheckOut_select_cpp {

using Objects = vc_Collection<zel_PropertyObject>;
using Set = vc_SSPCollection<zel_PropertyObject>;

constexpr int kComposite = ow_LinkKind::COMPOSITE;
constexpr int kStructure = ow_LinkKind::STRUCTURE;
constexpr int kGraphic = ow_LinkKind::GRAPHIC;
constexpr int kConnected = ow_LinkKind::CONNECTED;
constexpr int kKindProject = 4;
constexpr int kKindDrawing = 5;
constexpr int kKindRootProject = 6;
constexpr int kKindCadObject = 7;
constexpr int kKindDocument = 8;
constexpr int kKindDocumentGroup = 9;

Objects subs(zel_PropertyObject* object, int kinds)
{
    Objects result;
    object->collectSubObjects(result, kinds, zel_TypeNumberList(), zel_TypeNumberList());
    return result;
}

Objects majors(zel_PropertyObject* object, int kinds)
{
    Objects result;
    object->collectMajorObjects(result, kinds, zel_TypeNumberList(), zel_TypeNumberList());
    return result;
}

Objects allMajors(zel_PropertyObject* object, int kinds, const zel_TypeNumberList& types = zel_TypeNumberList())
{
    Objects result;
    object->collectMajorObjectsDeep(result, kinds, zel_TypeNumberList(), types, 0);
    return result;
}

// The type numbers of the codes in the object's database; empty without a
// type manager (the walk then filters nothing and the codes are tested by
// the caller).
zel_TypeNumberList typeNumbers(zel_PropertyObject* object, std::initializer_list<const char*> codes)
{
    zel_TypeNumberList numbers;
    ow_TypeManager* types = object ? object->typeManager() : nullptr;
    if (types == nullptr)
        return numbers;
    for (const char* code : codes)
        numbers.append(types->typeNumber(zel_String(code)));
    return numbers;
}

bool isDrawingOrDocument(zel_PropertyObject* object)
{
    const int kind = object->kindCode();
    return kind == kKindDrawing || kind == kKindDocument;
}

bool isDocumentClass(zel_PropertyObject* object)
{
    return object->is_instance_of(PClassObject<ow_Document>::Pointer(), 1);
}

vc_String revisionOf(zel_PropertyObject* object)
{
    return object->getPropertyValue(L"VODUZU-REVISION");
}

vc_String treeTextOf(zel_PropertyObject* object)
{
    return vc_String(object->treeText().asWChar());
}

Set copyOf(const Set& set)
{
    return Set(set);
}

void insertAll(Set& set, const Objects& objects)
{
    for (uint32_t i = 0; i < objects.count(); ++i)
        set.insert(objects.at(i));
}

void insertAll(Set& set, const Set& objects)
{
    for (uint32_t i = 0; i < objects.count(); ++i)
        set.insert(objects.at(i));
}

}  // namespace gi_CheckOut_select_cpp

using namespace gi_CheckOut_select_cpp;

bool gi_CheckOut::quintarOn()
{
    return settings::Quintar.on();
}

void gi_CheckOut::joinObject(zel_PropertyObject* object)
{
    checkOutSet.insert(object);
    if (options & gi_CheckOutOption::LockObjects) {
        if (object->hasCheckOutMark())
            lockedSet.insert(object);
        else
            lockSet.insert(object);
    }
}

void gi_CheckOut::collectSubObjects(zel_PropertyObject* object)
{
    // Depth first as a recursion would go, on a stack of its own; every
    // object is walked once per selection.
    const int kinds = (options & gi_CheckOutOption::SubObjects) ? kComposite | kStructure : kComposite;
    std::vector<std::pair<Objects, uint32_t>> stack;
    auto expand = [&](zel_PropertyObject* from) {
        if (!m_walked.insert(from))
            return;
        Objects found = subs(from, kinds);
        Objects candidates;
        for (uint32_t i = 0; i < found.count(); ++i) {
            zel_PropertyObject* sub = found.at(i);
            if (checkOutSet.contains(sub))
                continue;
            if ((options & gi_CheckOutOption::NoReports) && typeIs(sub, "ZEL-REPO"))
                continue;
            candidates.append(sub);
        }
        filterDrawingObjects(candidates);
        stack.emplace_back(std::move(candidates), 0u);
    };
    expand(object);
    while (!stack.empty()) {
        auto& top = stack.back();
        if (top.second >= top.first.count()) {
            stack.pop_back();
            continue;
        }
        zel_PropertyObject* next = top.first.at(top.second++);
        if (!next->is_instance_of(PClassObject<zel_Project>::Pointer(), 1))
            expand(next);
    }
}

void gi_CheckOut::filterDrawingObjects(vc_Collection<zel_PropertyObject>& candidates)
{
    Objects kept;
    for (uint32_t i = 0; i < candidates.count(); ++i) {
        zel_PropertyObject* candidate = candidates.at(i);
        const int kind = candidate->kindCode();
        if (kind == kKindDrawing && !copyMode) {
            stepText += treeTextOf(candidate);
            appendLineEnd(stepText);
            stepText += zel_LangInterface::langStr(vc_String(L"CHECK_DONOTCOPY_SUBORDERD_CADDRAWINGS"));
            appendLineEnd(stepText);
            if (!(options & gi_CheckOutOption::NoDrawingSubs))
                kept.append(candidate);
            continue;
        }
        kept.append(candidate);
        if (kind == kKindDocument || typeIs(candidate, "VCS-TITL")) {
            const Objects above = allMajors(candidate, kComposite | kStructure);
            zel_PropertyObject* lastDrawing = nullptr;
            bool drawingInSet = false;
            for (uint32_t j = 0; j < above.count(); ++j) {
                zel_PropertyObject* major = above.at(j);
                if (major->kindCode() != kKindDrawing)
                    continue;
                lastDrawing = major;
                if (checkOutSet.contains(major))
                    drawingInSet = true;
            }
            if (lastDrawing != nullptr && !drawingInSet) {
                stepText += treeTextOf(candidate);
                appendLineEnd(stepText);
                stepText += zel_LangInterface::langStr(vc_String(
                    L"CHECK_DONOTCOPY_OR_CHECKOUT_DOCOUMENT_OR_VCS-TITL_BECAUSE_YOU_DONOTCOPY_OR_CHECKOUT_SUPERORDERD_CADDRAWING"));
                appendLineEnd(stepText);
                stepText += treeTextOf(lastDrawing);
                appendLineEnd(stepText);
                continue;
            }
        }
        joinObject(candidate);
    }
    candidates = kept;
}

void gi_CheckOut::addDocumentGroups(vc_SSPCollection<zel_PropertyObject>& set)
{
    if (set.count() == 0)
        return;
    const zel_TypeNumberList groups = typeNumbers(set.at(0), {"VCS-DGRP"});
    Objects found;
    for (uint32_t i = set.count(); i-- > 0;) {
        zel_PropertyObject* object = set.at(i);
        if (!isDrawingOrDocument(object))
            continue;
        object->collectMajorObjectsDeep(found, kStructure, zel_TypeNumberList(), groups, 0);
    }
    for (uint32_t i = 0; i < found.count(); ++i)
        if (typeIs(found.at(i), "VCS-DGRP"))
            set.insert(found.at(i));
}

void gi_CheckOut::addDrawingStructureOf(zel_PropertyObject* object, vc_SSPCollection<zel_PropertyObject>& result,
                                        vc_SSPCollection<zel_PropertyObject>& visited)
{
    if (object->kindCode() != kKindDrawing || !visited.insert(object))
        return;
    const Objects below = subs(object, kStructure);
    Objects list;
    Set deeper;
    for (uint32_t i = 0; i < below.count(); ++i) {
        zel_PropertyObject* sub = below.at(i);
        if (sub->kindCode() == kKindDrawing) {
            if (options & gi_CheckOutOption::NoDrawingSubs)
                continue;
            addDrawingStructureOf(sub, deeper, visited);
        }
        list.append(sub);
    }
    insertAll(result, list);
    insertAll(result, deeper);
}

void gi_CheckOut::addDrawingStructure(vc_SSPCollection<zel_PropertyObject>& set)
{
    Set result;
    Set visited;
    const Set walked = copyOf(set);
    for (uint32_t i = 0; i < walked.count(); ++i)
        addDrawingStructureOf(walked.at(i), result, visited);
    insertAll(set, result);
    result.clear();
    const Set again = copyOf(set);
    for (uint32_t i = 0; i < again.count(); ++i)
        addDocumentsByRevision(allMajors(again.at(i), kStructure), result);
    insertAll(set, result);
}

void gi_CheckOut::addCompositeObjects(vc_SSPCollection<zel_PropertyObject>& set)
{
    const Set walked = copyOf(set);
    for (uint32_t i = walked.count(); i-- > 0;) {
        const Objects parts = subs(walked.at(i), kComposite);
        for (uint32_t j = 0; j < parts.count(); ++j) {
            if ((options & gi_CheckOutOption::NoReports) && typeIs(parts.at(j), "ZEL-REPO"))
                continue;
            set.insert(parts.at(j));
        }
    }
}

void gi_CheckOut::addDocumentsByRevision(const vc_Collection<zel_PropertyObject>& candidates,
                                         vc_SSPCollection<zel_PropertyObject>& target)
{
    for (uint32_t i = 0; i < candidates.count(); ++i) {
        zel_PropertyObject* candidate = candidates.at(i);
        const int kind = candidate->kindCode();
        if (kind == kKindDrawing || kind == kKindDocument) {
            if ((options & gi_CheckOutOption::NoReports) && typeIs(candidate, "ZEL-REPO"))
                continue;
            const bool revised = !revisionOf(candidate).isEmpty();
            const bool record = typeIs(candidate, "VCS-REVI");
            if (copyMode && (options & gi_CheckOutOption::ResetDocumentRev) && (revised || record))
                continue;
            if (record && revised)
                target.insert(candidate);
        } else if (kind == kKindDocumentGroup) {
            if (!(options & gi_CheckOutOption::NoDrawingSubs))
                target.insert(candidate);
        } else {
            target.insert(candidate);
        }
    }
}

void gi_CheckOut::addGraphicObjects(vc_SSPCollection<zel_PropertyObject>& set)
{
    Objects listed;
    for (uint32_t i = set.count(); i-- > 0;) {
        const Objects graphics = subs(set.at(i), kGraphic);
        for (uint32_t j = 0; j < graphics.count(); ++j)
            listed.append(graphics.at(j));
    }
    Objects second;
    for (uint32_t i = 0; i < listed.count(); ++i) {
        zel_PropertyObject* object = listed.at(i);
        if (object->is_instance_of(PClassObject<zel_XCadObject>::Pointer(), 1)) {
            zel_PropertyObject* shown = static_cast<zel_XCadObject*>(object)->getGraphicObject();
            if (shown != nullptr && shown->is_instance_of(PClassObject<zel_CadDrawing>::Pointer(), 1) &&
                !fileSet.contains(shown))
                continue;
        }
        if (set.insert(object) != nullptr) {
            const Objects more = subs(object, kGraphic);
            for (uint32_t j = 0; j < more.count(); ++j)
                second.append(more.at(j));
        }
    }
    insertAll(set, second);
}

void gi_CheckOut::selectObjects()
{
    lockedSet.clear();
    lockSet.clear();
    m_walked.clear();
    for (uint32_t i = 0; i < objects.count(); ++i) {
        collectSubObjects(objects.at(i));
        joinObject(objects.at(i));
    }
    m_walked.clear();
    addDocumentGroups(checkOutSet);
    addDrawingStructure(checkOutSet);
    addCompositeObjects(checkOutSet);

    const bool quintar = quintarOn();
    if (options & gi_CheckOutOption::Connections) {
        const Set walked = copyOf(checkOutSet);
        for (uint32_t i = 0; i < walked.count(); ++i) {
            zel_PropertyObject* object = walked.at(i);
            int depth = 2;
            if (quintar && (typeIs(object, "ZEL-ECAB") || typeIs(object, "ZEL-WIRE")))
                depth = 1;
            if (quintar && typeIs(object, "ZEL-CABI"))
                continue;
            Set connected;
            object->collectSubObjectSet(connected, kConnected, zel_TypeNumberList(), zel_TypeNumberList(), depth);
            for (uint32_t j = 0; j < connected.count(); ++j)
                if (connected.at(j) != nullptr)
                    joinObject(connected.at(j));
        }
    }

    if (project != nullptr) {
        const Objects orders = subs(project, kStructure);
        for (uint32_t i = 0; i < orders.count(); ++i) {
            zel_PropertyObject* order = orders.at(i);
            if (typeIs(order, "VCS-ORDR") && zel_OwnedProperty(order, zel_UcString(L"FINISHED")) &&
                order->getPropertyValue(L"FINISHED") == vc_String(L"NO"))
                checkOutSet.insert(order);
        }
        if (project->typeManager() != nullptr) {
            Objects links;
            project->collectSubObjectsDeep(links, kStructure, zel_TypeNumberList(),
                                           typeNumbers(project, {"VCS-ULNK", "VCS-RLNK"}), 0);
            for (uint32_t i = 0; i < links.count(); ++i)
                if (typeIs(links.at(i), "VCS-ULNK") || typeIs(links.at(i), "VCS-RLNK"))
                    checkOutSet.insert(links.at(i));
        }
    }

    if (options & gi_CheckOutOption::MajorObjects) {
        const Set walked = copyOf(checkOutSet);
        for (uint32_t i = 0; i < walked.count(); ++i)
            addDocumentsByRevision(allMajors(walked.at(i), kComposite | kStructure), checkOutSet);
    } else {
        for (uint32_t i = 0; i < objects.count(); ++i)
            addDocumentsByRevision(allMajors(objects.at(i), kComposite | kStructure), checkOutSet);
    }
    addCompositeObjects(checkOutSet);

    if (quintar) {
        const Set cables = copyOf(checkOutSet);
        for (uint32_t i = cables.count(); i-- > 0;) {
            zel_PropertyObject* cable = cables.at(i);
            if (!typeIs(cable, "ZEL-ECAB"))
                continue;
            Set collected;
            cable->collectSubObjectSet(collected, kConnected, zel_TypeNumberList(), zel_TypeNumberList(), 1);
            const Set direct = copyOf(collected);
            for (uint32_t j = 0; j < direct.count(); ++j)
                if (direct.at(j) != nullptr)
                    direct.at(j)->collectMajorObjectSet(collected, kComposite | kStructure, zel_TypeNumberList(),
                                                        zel_TypeNumberList(), 0);
            Objects all;
            for (uint32_t j = 0; j < collected.count(); ++j)
                if (collected.at(j) != nullptr)
                    all.append(collected.at(j));
            addDocumentsByRevision(all, checkOutSet);
        }
        const Set ways = copyOf(checkOutSet);
        for (uint32_t i = ways.count(); i-- > 0;) {
            zel_PropertyObject* way = ways.at(i);
            if (!typeIs(way, "ZEL-WAY"))
                continue;
            Objects below;
            way->collectSubObjectsDeep(below, kStructure, zel_TypeNumberList(), zel_TypeNumberList(), 0);
            for (uint32_t j = 0; j < below.count(); ++j)
                if (typeIs(below.at(j), "ZEL-ROUT") || typeIs(below.at(j), "ZEL-NPNT"))
                    checkOutSet.insert(below.at(j));
        }
    }

    for (uint32_t i = checkOutSet.count(); i-- > 0;) {
        zel_PropertyObject* object = checkOutSet.at(i);
        const int kind = object->kindCode();
        if (kind == kKindRootProject) {
            object->setCheckOutMark(false);
            checkOutSet.removeAt(i);
        } else if (kind == kKindProject) {
            checkOutSet.removeAt(i);
        } else if (kind == kKindDrawing || kind == kKindDocument) {
            const bool revised = !revisionOf(object).isEmpty();
            const bool record = typeIs(object, "VCS-REVI");
            if ((!record || !revised) && (options & gi_CheckOutOption::EditDocuments) &&
                ow_UserManager::instance()->mayWriteGroup(object->type(), zel_String()) != 0) {
                if (object->hasCheckOutMark()) {
                    lockedSet.insert(object);
                } else {
                    object->prepareChange();
                    lockSet.insert(object);
                    theDatabase().rememberObject(object, true);
                }
            }
            if (!(options & gi_CheckOutOption::ResetDocumentRev) || (!record && !revised))
                fileSet.insert(object);
        } else if (isDocumentClass(object)) {
            fileSet.insert(object);
        }
    }
    addGraphicObjects(checkOutSet);
    vc_SSPCollection<zel_PersistentObject> refreshed;
    for (uint32_t i = 0; i < checkOutSet.count(); ++i)
        checkOutSet.at(i)->refresh(refreshed);
}

bool gi_CheckOut::sumDocumentSizes(vc_String& names)
{
    long long bytes = 0;
    bool allInDatabase = true;
    for (uint32_t i = fileSet.count(); i-- > 0;) {
        zel_PropertyObject* object = fileSet.at(i);
        if (!isDocumentClass(object))
            continue;
        auto* document = static_cast<ow_Document*>(object);
        if (!document->hasNoFile()) {
            names += vc_String(document->name().asWChar());
            names += L" ";
            allInDatabase = false;
        }
        bytes += document->getSize();
    }
    fileSizeKb = static_cast<int32_t>(bytes / 1024);
    return allInDatabase;
}

ow_CheckPrjManager* gi_CheckOut::manager()
{
    if (checkManager == nullptr && project != nullptr)
        checkManager = project->getCheckPrjManager();
    return checkManager;
}

void gi_CheckOut::separateKnownObjects()
{
    if (copyMode || manager() == nullptr)
        return;
    Set known;
    checkManager->collectCheckedOutObjects(known, zel_String(clientDbName.copyAsUTF8().c_str()));
    if (known.count() == 0)
        return;
    // Drawings and documents to check again first, so that their CAD-side
    // objects stay with them whatever their addresses.
    Set rechecked;
    if (options & gi_CheckOutOption::EditDocuments) {
        for (uint32_t i = checkOutSet.count(); i-- > 0;) {
            zel_PropertyObject* object = checkOutSet.at(i);
            if (!known.contains(object) || !isDrawingOrDocument(object) || object->isReadOnly())
                continue;
            rechecked.insert(object);
            recheckSet.insert(object);
            insertAll(recheckSet, subs(object, kGraphic));
        }
    }
    for (uint32_t i = checkOutSet.count(); i-- > 0;) {
        zel_PropertyObject* object = checkOutSet.at(i);
        if (!known.contains(object) || rechecked.contains(object))
            continue;
        if (object->kindCode() == kKindCadObject && recheckSet.contains(object))
            continue;
        knownSet.insert(object);
        checkOutSet.removeAt(i);
        std::uint32_t at = 0;
        if (fileSet.find(object, at))
            fileSet.removeAt(at);
    }
    stampProjectTime = project == nullptr || !known.contains(project);
}

void gi_CheckOut::buildLinkString()
{
    addString = vc_String();
    std::wstring text;
    auto add = [&](zel_PropertyObject* a, zel_PropertyObject* b, int kind, const vc_String& w8, const vc_String& w9) {
        gi_CheckOutLinkRecord record;
        const uint64_t aId = a->databaseLoid();
        const uint64_t bId = b->databaseLoid();
        record.a0 = uint32_t(aId);
        record.a1 = uint32_t(aId >> 32);
        record.aType = vc_String(a->type().asChar());
        record.b0 = uint32_t(bId);
        record.b1 = uint32_t(bId >> 32);
        record.bType = vc_String(b->type().asChar());
        record.position = checkOutSet.indexOf(b);
        record.linkKind = kind;
        record.word8 = w8;
        record.word9 = w9;
        if (!text.empty())
            text += L"@";
        text += record.text().wstr();
    };
    for (uint32_t i = 0; i < knownSet.count(); ++i) {
        zel_PropertyObject* a = knownSet.at(i);
        const std::pair<Objects, int> direct[] = {{subs(a, kStructure), 8}, {subs(a, kComposite), 4}};
        for (const auto& [found, kind] : direct)
            for (uint32_t j = 0; j < found.count(); ++j)
                if (checkOutSet.contains(found.at(j)))
                    add(a, found.at(j), kind, vc_String(), vc_String());
        Objects connected;
        vc_Collection<vc_TokenString> descriptions;
        a->collectConnectionPoints(connected, descriptions);
        for (uint32_t j = 0; j < connected.count(); ++j) {
            if (!checkOutSet.contains(connected.at(j)))
                continue;
            vc_TokenString* words = j < descriptions.count() ? descriptions.at(j) : nullptr;
            add(a, connected.at(j), 32, words ? words->word(0) : vc_String(), words ? words->word(1) : vc_String());
        }
        descriptions.clearAndDestroy();
        const Objects above = majors(a, kStructure);
        for (uint32_t j = 0; j < above.count(); ++j)
            if (checkOutSet.contains(above.at(j)))
                add(a, above.at(j), -8, vc_String(), vc_String());
    }
    addString = vc_String(text.c_str());
}
