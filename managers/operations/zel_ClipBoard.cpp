// zel_ClipBoard: its construction, its stored layout, its queries and the
// copying pipeline that fills it.

#include "zel_ClipBoard.h"

#include "ObjectPairMap.h"
#include "PDOM.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "zel_CadDrawing.h"
#include "zel_ClipBoardDetail.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectCopier.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_Property.h"

#include "zel_SchemaSupport.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"
#include "zel_XCadObject.h"
#include "zel_XObjectGraphic.h"

#include <string>
#include <typeinfo>
#include <vector>

using namespace zel_schema;

namespace clipboard {

ow_Database& database()
{
    return *getDatabaseMgr()->getDatabase();
}

namespace {
// Whether the paste that ran last told the user why it gave up.
bool g_pasteFailureTold = false;
}  // namespace

bool warn(const wchar_t* key)
{
    zel_ReportScope scope(false);
    if (!scope)
        return false;
    scope->showMessage(zel_LangInterface::langStr(vc_String(key)).asWChar());
    return true;
}

void refusePaste(const wchar_t* key)
{
    if (warn(key))
        notePasteFailureTold();
}

void notePasteFailureTold()
{
    g_pasteFailureTold = true;
}

void beginPaste()
{
    g_pasteFailureTold = false;
}

void reportKey(const wchar_t* key, const char* unit, int line)
{
    zel_ReportScope scope;
    if (scope)
        scope->reportFormatted(L"%ls  ( %ls / %d )", zel_LangInterface::langStr(vc_String(key)).asWChar(),
                               vc_String(unit).asWChar(), line);
}

bool hasWord(const vc_String& options, const wchar_t* word)
{
    for (const std::wstring& candidate : vc_split(options.wstr(), L';'))
        if (candidate == word)
            return true;
    return false;
}

bool inList(const vc_Collection<zel_PropertyObject>& list, const zel_PropertyObject* object)
{
    return list.indexOf(object) >= 0;
}

void collectMajors(zel_PropertyObject* object, int kinds, vc_Collection<zel_PropertyObject>& result)
{
    zel_TypeNumberList none;
    ow_model::guardAccess(object, kClipBoardUnit, __LINE__,
                          [&] { object->collectMajorObjects(result, kinds, none, none); });
}

void collectSubs(zel_PropertyObject* object, int kinds, vc_Collection<zel_PropertyObject>& result)
{
    zel_TypeNumberList none;
    ow_model::guardAccess(object, kClipBoardUnit, __LINE__,
                          [&] { object->collectSubObjects(result, kinds, none, none); });
}

void deleteCopiesExcept(vc_Collection<zel_PropertyObject>& copies, const std::function<bool(zel_PropertyObject*)>& keep)
{
    for (std::uint32_t i = copies.count(); i-- > 0;) {
        zel_PropertyObject* copy = copies.at(i);
        if (!copy || keep(copy) || !database().isValidObject(copy, false))
            continue;
        try {
            delete copy;
        } catch (...) {
            // A copy that cannot be deleted is left to the database's clean-up.
        }
    }
}

}  // namespace clipboard

using namespace clipboard;

// --- construction ------------------------------------------------------------------------------------------

zel_ClipBoard::zel_ClipBoard() : pPasteAsComponent(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_ClipBoard>::Pointer()->vppConstruct(this);
    pUcUserName = L"DefaultUser";
}

zel_ClipBoard::zel_ClipBoard(const zel_UcString& userName) : pPasteAsComponent(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_ClipBoard>::Pointer()->vppConstruct(this);
    pUcUserName = userName;
}

zel_ClipBoard::zel_ClipBoard(_V_ACT* act)
    : zel_PropertyObject(act), pClipList(act), pDwgList(act), pFileList(act), pUserName(act), pUcUserName(act)
{}

zel_ClipBoard::~zel_ClipBoard() noexcept(false)
{
    if (!vpp_o_during_scap_p())
        clear();
}

// --- queries ---------------------------------------------------------------------------------------------------

bool zel_ClipBoard::failureTold()
{
    return clipboard::g_pasteFailureTold;
}

bool zel_ClipBoard::contains(const zel_PersistentObject* object) const
{
    return object && pClipList.PLinkVstr::contains(static_cast<const PObject*>(object));
}

void zel_ClipBoard::heldObjects(vc_Collection<zel_PropertyObject>& result)
{
    for (std::size_t i = 0; i < pClipList.size(); ++i)
        ow_model::guardAccess(this, kClipBoardUnit, __LINE__, [&] {
            if (!pClipList[i].is_null())
                if (zel_PropertyObject* object = pClipList[i].get())
                    result.append(object);
        });
}

namespace {

// The held objects of class T (or derived), in order.
template <class T>
void heldOfClass(zel_ClipBoard& clipBoard, vc_Collection<T>& result)
{
    vc_Collection<zel_PropertyObject> held;
    clipBoard.heldObjects(held);
    for (std::uint32_t i = 0; i < held.count(); ++i)
        if (auto* object = dynamic_cast<T*>(held.at(i)))
            result.append(object);
}

}  // namespace

int zel_ClipBoard::documents(vc_Collection<ow_Document>& result)
{
    heldOfClass(*this, result);
    return static_cast<int>(pClipList.size());
}

int zel_ClipBoard::drawings(vc_Collection<zel_CadDrawing>& result)
{
    heldOfClass(*this, result);
    return static_cast<int>(pClipList.size());
}

void zel_ClipBoard::projects(vc_Collection<zel_Project>& result)
{
    heldOfClass(*this, result);
}

void zel_ClipBoard::setPasteAsComponent(bool on)
{
    if (prepareChange())
        pPasteAsComponent = on ? 1 : 0;
}

void zel_ClipBoard::setDrawingContent(bool on)
{
    if (hasDrawingContent() != on)
        setOption(0x40, on);
}

// --- copy options -----------------------------------------------------------------------------------------------

bool zel_ClipBoard::storeFlag(const wchar_t* name, bool on)
{
    setPropertyText(vc_String(name), vc_String(on ? L"1" : L"0"), false);
    return on;
}

bool zel_ClipBoard::storeResetCreator(const vc_String& options)
{
    return storeFlag(L"QBR_RESETCREATOR", hasWord(options, L"resetCreator"));
}

bool zel_ClipBoard::storeResetCounter(const vc_String& options)
{
    return storeFlag(L"QBR_RESETCOUNTER", hasWord(options, L"resetCounter"));
}

void zel_ClipBoard::resetOptions(bool& creator, bool& counter)
{
    auto flag = [&](const wchar_t* name) {
        zel_OwnedProperty value(this, zel_UcString(name));
        if (!value)
            return true;
        const bool on = value->value().asInt() != 0;
        return on;
    };
    creator = flag(L"QBR_RESETCREATOR");
    counter = flag(L"QBR_RESETCOUNTER");
}

// --- the copying pipeline ---------------------------------------------------------------------------------------

bool zel_ClipBoard::checkCut(const vc_Collection<zel_PropertyObject>& objects, bool checkCurrent)
{
    if (!checkCurrent)
        return true;
    ow_GlobalContext& context = ow_GlobalContext::instance();
    for (std::uint32_t i = objects.count(); i-- > 0;) {
        zel_PropertyObject* object = objects.at(i);
        if (!object)
            continue;
        if (typeid(*object) == typeid(zel_Project) && object == context.currentProject()) {
            warn(L"SYSWARNING_NOCUTPRJ");
            return false;
        }
        if (typeid(*object) == typeid(zel_CadDrawing) && object == context.currentDrawing()) {
            warn(L"SYSWARNING_NOCUTDWG");
            return false;
        }
    }
    return true;
}

bool zel_ClipBoard::extendForCopy(vc_Collection<zel_PropertyObject>& objects, bool withStructure)
{
    setDrawingContent(false);
    ow_model::DefaultDatabaseSwitch here(this);
    vc_Collection<zel_PropertyObject> walk(objects);
    vc_Collection<zel_PropertyObject> structures;
    std::uint32_t inserted = 0;
    for (std::uint32_t i = 0; i < walk.count(); ++i) {
        zel_PropertyObject* element = walk.at(i);
        if (!element)
            continue;
        vc_Collection<zel_PropertyObject> parts;
        collectSubs(element, ow_LinkKind::COMPOSITE, parts);
        for (std::uint32_t p = 0; p < parts.count(); ++p) {
            auto* document = dynamic_cast<ow_Document*>(parts.at(p));
            if (document && !document->hasNoFile() && !dynamic_cast<zel_CadDrawing*>(document))
                continue;
            walk.append(parts.at(p));
        }
        if (auto* drawing = dynamic_cast<zel_CadDrawing*>(element)) {
            setDrawingContent(true);
            vc_Collection<zel_XCadObject> cad;
            ow_model::guardAccess(drawing, kClipBoardUnit, __LINE__, [&] { drawing->getXCadObjects(cad); });
            for (std::uint32_t j = 0; j < cad.count(); ++j) {
                const std::uint32_t position = i + inserted + j + 1;
                if (position <= objects.count())
                    objects.insertAt(position, cad.at(j));
            }
            inserted += cad.count();
            if (withStructure)
                for (std::uint32_t j = 0; j < cad.count(); ++j) {
                    // The plant objects shown in the drawing bring the structure above them.
                    auto* graphic = dynamic_cast<zel_XObjectGraphic*>(cad.at(j));
                    zel_ObjectWithGraphic* owner = graphic ? graphic->graphicObject() : nullptr;
                    if (!owner)
                        continue;
                    zel_TypeNumberList none;
                    ow_model::guardAccess(owner, kClipBoardUnit, __LINE__, [&] {
                        owner->collectMajorObjectsDeep(structures, ow_LinkKind::STRUCTURE, none, none, 0);
                    });
                }
        } else if (auto* document = dynamic_cast<ow_Document*>(element); document && !document->hasNoFile()) {
            return false;
        }
    }
    if (withStructure)
        for (std::uint32_t i = 0; i < structures.count(); ++i) {
            zel_PropertyObject* structure = structures.at(i);
            if (structure && !dynamic_cast<ow_Document*>(structure) && !dynamic_cast<ow_DocuGroup*>(structure))
                objects.appendIfAbsent(structure);
        }
    return true;
}

bool zel_ClipBoard::makeCopies(const vc_Collection<zel_PropertyObject>& objects,
                               vc_Collection<zel_PropertyObject>& copies,
                               vc_Collection<zel_PersistentObject>& allCopies, const vc_String& options,
                               vc_SSPCollection<zel_PersistentObject>* skipSet)
{
    if (objects.count() == 0)
        return true;
    ow_KernelState& state = ow_KernelState::instance();
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_PropertyObject* project = context.currentProject();
    state.setCheckMode(1);
    context.setCurrentProject(nullptr, false);
    // The first object a drawing or a project: its CAD-side objects keep the entities they have.
    zel_CopySwitchScope switches;
    if (zel_PropertyObject* first = objects.at(0);
        first && (typeid(*first) == typeid(zel_CadDrawing) || typeid(*first) == typeid(zel_Project)))
        switches.entityCopyOff();
    // The words in order: "enableAutoMerge" ends the reading.
    bool autoMerge = false;
    for (const std::wstring& word : vc_split(options.wstr(), L';')) {
        if (word == L"enableAutoMerge") {
            autoMerge = !state.setAutoMergeCopy(true);
            break;
        }
        if (word == L"skipMadeByObjs")
            switches.skipMadeByObjects();
    }

    vc_Collection<zel_PropertyObject> toCopy;
    toCopy.appendAll(objects);
    if (!options.isEmpty())
        zel_ObjectCopier::removeRevisionObjects(toCopy, options);
    vc_Collection<zel_PersistentObject> sources;
    vc_Collection<zel_PersistentObject> made;
    bool complete = true;
    const bool ran = ow_model::guardAccess(this, kClipBoardUnit, __LINE__, [&] {
        for (std::uint32_t i = 0; i < toCopy.count() && complete; ++i) {
            zel_PropertyObject* object = toCopy.at(i);
            if (!object)
                continue;
            zel_PersistentObject* madeCopy = zel_ObjectCopier::storedCopy(object);
            auto* copy = dynamic_cast<zel_PropertyObject*>(madeCopy);
            if (!copy) {
                complete = false;
                break;
            }
            if (!options.isEmpty())
                zel_ObjectCopier::applyResetOptions(copy, options);
            sources.append(object);
            made.append(copy);
        }
        if (complete) {
            ObjectPairMap pairs(sources, made);
            if (skipSet)
                pairs.setSkipSet(*skipSet);
            zel_ObjectCopier::relink(pairs);
            // The copies made along by the hooks belong to the result too.
            vc_Collection<zel_PersistentObject> all;
            for (std::uint32_t i = 0; i < pairs.count(); ++i)
                if (pairs.secondAt(i))
                    all.append(pairs.secondAt(i));
            made.clear();
            made.appendAll(all);
        }
    });
    complete = complete && ran;
    if (!options.isEmpty())
        zel_ObjectCopier::deleteRevisionCopies(made, options);
    if (autoMerge)
        state.setAutoMergeCopy(false);
    for (std::uint32_t i = 0; i < made.count(); ++i) {
        if (auto* copy = dynamic_cast<zel_PropertyObject*>(made.at(i)))
            copies.append(copy);
        else
            allCopies.append(made.at(i));
    }
    state.setCheckMode(0);
    context.setCurrentProject(project, false);
    return complete;
}

void zel_ClipBoard::detachCadEntities(vc_Collection<zel_PropertyObject>& copies)
{
    for (std::uint32_t i = copies.count(); i-- > 0;)
        if (auto* cad = dynamic_cast<zel_XCadObject*>(copies.at(i)))
            ow_model::guardAccess(cad, kClipBoardUnit, __LINE__, [&] { cad->detachEntities(true); });
}

void zel_ClipBoard::detachCopies(vc_Collection<zel_PropertyObject>& copies)
{
    static const int kKinds[] = {ow_LinkKind::PROJECT, ow_LinkKind::STRUCTURE, ow_LinkKind::COMPOSITE};
    for (std::uint32_t i = 0; i < copies.count(); ++i) {
        zel_PropertyObject* copy = copies.at(i);
        if (!copy)
            continue;
        for (int kind : kKinds) {
            vc_Collection<zel_PropertyObject> majors;
            collectMajors(copy, kind, majors);
            for (std::uint32_t m = 0; m < majors.count(); ++m)
                if (!inList(copies, majors.at(m)))
                    majors.at(m)->removeSubObject(copy, kind == ow_LinkKind::COMPOSITE ? kind : ow_LinkKind::STRUCTURE);
        }
        for (int kind : kKinds) {
            vc_Collection<zel_PropertyObject> subs;
            collectSubs(copy, kind, subs);
            for (std::uint32_t s = 0; s < subs.count(); ++s)
                if (!inList(copies, subs.at(s)))
                    copy->removeSubObject(subs.at(s), kind);
        }
    }
}

void zel_ClipBoard::removeAutoMergeKeys()
{
    vc_Collection<zel_PropertyObject> held;
    heldObjects(held);
    removeAutoMergeKeysFrom(held);
}

void zel_ClipBoard::removeAutoMergeKeysFrom(vc_Collection<zel_PropertyObject>& objects)
{
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object)
            continue;
        ow_model::guardAccess(object, kClipBoardUnit, __LINE__, [&] {
            long position = 0;
            if (object->findPropertyIndex("P_automerge", position))
                object->removePropertyValue("P_automerge");
        });
    }
}

// --- main operations ------------------------------------------------------------------------------------------

bool zel_ClipBoard::copyIn(const vc_Collection<zel_PropertyObject>& objects, const vc_String& options,
                           vc_SSPCollection<zel_PersistentObject>* skipSet)
{
    if (objects.count() == 0)
        return true;
    vc_Collection<zel_PropertyObject> list(objects);
    if (!prepareChange())
        return false;
    // The list is checked before the old content goes: a refused copy keeps
    // it, and its drawing-content mark.
    const bool oldMark = hasDrawingContent();
    if (!extendForCopy(list, hasWord(options, L"GlobalSubDrawing"))) {
        setDrawingContent(oldMark);
        return false;
    }
    ow_model::DefaultDatabaseSwitch here(this);
    ow_KernelState& state = ow_KernelState::instance();
    const bool keepCounters = !storeResetCounter(options);
    const bool wasPasting = state.isPasting();
    if (keepCounters)
        state.setPasting(true);
    bool ok = false;
    bool replaced = false;
    vc_Collection<zel_PropertyObject> copies;
    vc_Collection<zel_PersistentObject> others;
    const bool ran = ow_model::guardAccess(this, kClipBoardUnit, __LINE__, [&] {
        ok = makeCopies(list, copies, others, options, skipSet);
        if (ok) {
            detachCopies(copies);
            if (!hasDrawingContent())
                detachCadEntities(copies);
            if (!prepareChange()) {
                ok = false;
            } else {
                // The old content goes only now that the new one is complete.
                const bool drawingContent = hasDrawingContent();
                clear();
                replaced = true;
                setDrawingContent(drawingContent);
                for (std::uint32_t i = 0; i < copies.count(); ++i)
                    pClipList.add(copies.at(i));
                storeResetCreator(options);
                if (!hasWord(options, L"enableAutoMerge"))
                    removeAutoMergeKeys();
            }
        }
    });
    ok = ok && ran;
    if (!ok) {
        // Nothing half-copied stays: the copies that were made go again.
        deleteCopiesExcept(copies, [&](zel_PropertyObject* copy) { return contains(copy); });
        if (!replaced)
            setDrawingContent(oldMark);
    }
    if (keepCounters && !wasPasting)
        state.setPasting(false);
    return ok;
}

bool zel_ClipBoard::cut(vc_Collection<zel_PropertyObject>& objects)
{
    if (objects.count() == 0)
        return true;
    if (!prepareChange() || !checkCut(objects, true))
        return false;
    if (!copyIn(objects, vc_String(L"resetCounter"), nullptr))
        return false;
    try {
        for (std::uint32_t i = objects.count(); i-- > 0;)
            if (zel_PropertyObject* object = objects.at(i); object && database().isValidObject(object, false))
                delete object;
        objects.clear();
    } catch (...) {
        reportKey(L"ERROR_IN_CATCH", kClipBoardUnit, __LINE__);
        return false;
    }
    return true;
}

void zel_ClipBoard::clear()
{
    if (!prepareChange())
        return;
    zel_UpdateManager* updates = zel_UpdateManager::instance();
    const int32_t mode = updates->mode();
    if (mode != 0)
        updates->setMode(0);
    try {
        for (std::size_t i = pClipList.size(); i-- > 0;) {
            try {
                if (pClipList[i].is_null())
                    continue;
                zel_PropertyObject* object = pClipList[i].get();
                if (object && database().isValidObject(object, false))
                    delete object;
            } catch (...) {
                // One object that cannot be deleted does not keep the others.
            }
        }
    } catch (...) {
        reportKey(L"ERROR_IN_CATCH", kClipBoardUnit, __LINE__);
    }
    if (prepareChange())
        while (pClipList.size() > 0)
            pClipList.remove_at(pClipList.size() - 1);
    if (mode != 0)
        updates->setMode(1);
}

bool zel_ClipBoard::updateToVersion9()
{
    try {
        if (!prepareChange())
            return false;
        if (pUcUserName.length() == 0) {
            pUcUserName = vc_String(pUserName.asChar()).asWChar();
            pUserName = "";
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool zel_ClipBoard::migrateToOwnDatabase()
{
    if (isEmpty())
        return true;
    ow_Database& db = database();
    const vc_String own = db.databaseNameOf(this);
    vc_String from;
    PLinkVstr held;
    try {
        zel_PropertyObject* first = pClipList[0].is_null() ? nullptr : pClipList[0].get();
        if (!first)
            return false;
        from = db.databaseNameOf(first);
        if (db.sameDatabase(from, own))
            return true;
        for (std::size_t i = 0; i < pClipList.size(); ++i)
            if (!pClipList[i].is_null())
                held.add(pClipList[i]);
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, kClipBoardUnit, __LINE__);
        return false;
    }

    // What the held objects reach in their database goes with them: their
    // stored values and sub-objects must not stay behind.
    PLinkVstr selected;
    try {
        selected = dom->getclosure(held, from.asChar(), 0);
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, kClipBoardUnit, __LINE__);
    }
    bool moved = true;
    try {
        PLinkVstr failed;
        dom->migrateobjs(selected, from.asChar(), own.asChar(), &failed);
        // The move counts only when every held object now lies in the
        // clipboard's database: an object the database could not move
        // (stored already, say), or that the selection missed, stays where
        // it was, and the clipboard would not hold what it says.
        for (std::size_t i = 0; i < pClipList.size() && moved; ++i) {
            zel_PropertyObject* object = pClipList[i].is_null() ? nullptr : pClipList[i].get();
            moved = object && db.sameDatabase(db.databaseNameOf(object), own);
        }
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, kClipBoardUnit, __LINE__);
        moved = false;
    }
    if (moved)
        return true;
    clear();
    warn(L"ERROR_CANNOTMIGRATEOBJS");
    return false;
}

int zel_ClipBoard::refresh(vc_SSPCollection<zel_PersistentObject>& refreshed)
{
    const int result = zel_PropertyObject::refresh(refreshed);
    if (result != 1)
        return result;
    try {
        for (std::size_t i = 0; i < pClipList.size(); ++i)
            if (!pClipList[i].is_null() && pClipList[i].is_pinned())
                if (zel_PropertyObject* object = pClipList[i].get())
                    object->refresh(refreshed);
    } catch (...) {
        reportKey(L"ERROR_IN_CATCH", kClipBoardUnit, __LINE__);
    }
    return result;
}

void zel_ClipBoard::collectSubObjects(vc_Collection<zel_PropertyObject>& result, int, const zel_TypeNumberList& listA,
                                      const zel_TypeNumberList& listB)
{
    for (std::size_t i = 0; i < pClipList.size();) {
        try {
            zel_PropertyObject* object = pClipList[i].is_null() ? nullptr : pClipList[i].get();
            ++i;
            if (!dynamic_cast<zel_ObjectWithGraphic*>(object) || object->isDeleted())
                continue;
            if (listA.count() > 0 || listB.count() > 0) {
                const o_2b number = object->typeNumber();
                if (listA.indexOf(number) < 0 && listB.indexOf(number) < 0)
                    continue;
            }
            vc_Collection<zel_PropertyObject> majors;
            object->collectMajorObjects(majors, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, listA, listA);
            if (majors.count() == 0)
                result.append(object);
        } catch (const PError&) {
            if (prepareChange())
                pClipList.remove_at(i);
            else
                ++i;
        } catch (...) {
            ++i;
        }
    }
}

// --- stored layout ---------------------------------------------------------------------------------------------

int zel_ClipBoard::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_ClipBoard> p(obj);
    zel_ClipBoard* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_ClipBoard>::Pointer(), 27);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPasteAsComponent, "pPasteAsComponent", 1, 1, "char");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pClipList, "pClipList", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDwgList, "pDwgList", 8, -1, "zel_String");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pFileList, "pFileList", 8, -1, "zel_BinData");
    if (rc == 0)
        rc = describeString(ctx, s, s->pUserName, "pUserName");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcUserName, "pUcUserName");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_ClipBoard, 37)
