// zel_ClipBoardManager: the clipboards of the users of a database and the
// operations of the cut, copy, paste and clear commands.

#include "zel_ClipBoardManager.h"

#include "PError.h"
#include "ow_Database.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "zel_ClipBoard.h"
#include "zel_ClipBoardDetail.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManagerDetail.h"
#include "zel_RootProject.h"
#include "zel_SchemaSupport.h"
#include "zel_TableLine.h"
#include "zel_UpdateManager.h"

#include <string_view>
#include <typeinfo>

using namespace zel_schema;
using namespace clipboard;

namespace {

// False when no error manager is registered to show the text.
bool inform(const wchar_t* key)
{
    zel_ReportScope scope(false);
    if (!scope)
        return false;
    scope->showText(zel_LangInterface::langStr(vc_String(key)).asWChar());
    return true;
}

bool mayTake(const vc_Collection<zel_PropertyObject>& objects, const wchar_t* databaseKey, const wchar_t* objectKey)
{
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (object && typeid(*object) == typeid(zel_RootProject)) {
            if (inform(databaseKey))
                notePasteFailureTold();
            return false;
        }
        if (dynamic_cast<zel_TableLine*>(object)) {
            if (inform(objectKey))
                notePasteFailureTold();
            return false;
        }
    }
    return true;
}

// The clipboard-run mark of the kernel state for the scope.
class ClipboardRun {
public:
    ClipboardRun() { ow_KernelState::instance().setCountersFrozen(true); }
    ~ClipboardRun() { ow_KernelState::instance().setCountersFrozen(false); }
    ClipboardRun(const ClipboardRun&) = delete;
    ClipboardRun& operator=(const ClipboardRun&) = delete;
};

}  // namespace

zel_ClipBoardManager::zel_ClipBoardManager()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_ClipBoardManager>::Pointer()->vppConstruct(this);
}

zel_ClipBoardManager::zel_ClipBoardManager(_V_ACT* act) : zel_PropertyObject(act), pClipBoards(act) {}

zel_ClipBoardManager::~zel_ClipBoardManager() noexcept(false)
{
    if (vpp_o_during_scap_p())
        return;
    for (std::size_t i = pClipBoards.size(); i-- > 0;) {
        try {
            if (!pClipBoards[i].is_null())
                delete pClipBoards[i].get();
        } catch (const PError&) {
            // A clipboard that cannot be read is left to the database.
        }
    }
}

zel_ClipBoard* zel_ClipBoardManager::readClipBoard(std::size_t i)
{
    try {
        return pClipBoards[i].is_null() ? nullptr : pClipBoards[i].get();
    } catch (const PError&) {
        return nullptr;
    }
}

zel_ClipBoard* zel_ClipBoardManager::clipBoardFor(const zel_UcString& userName)
{
    // Login names are case-sensitive here: "anna" and "Anna" are two
    // accounts, and neither may see what the other copied.
    const std::wstring_view wanted(userName.asWChar());
    for (std::size_t i = 0; i < pClipBoards.size(); ++i)
        if (zel_ClipBoard* clipBoard = readClipBoard(i);
            clipBoard && std::wstring_view(clipBoard->userName().asWChar()) == wanted)
            return clipBoard;
    if (!prepareChange())
        return nullptr;
    ow_model::DefaultDatabaseSwitch here(this);
    auto* clipBoard = new (PClassObject<zel_ClipBoard>::Pointer()) zel_ClipBoard(userName);
    pClipBoards.add(clipBoard);
    return clipBoard;
}

bool zel_ClipBoardManager::mayCut(const vc_Collection<zel_PropertyObject>& objects)
{
    return mayTake(objects, L"INFO_CANNOTCUTDB", L"INFO_CANNOTCUTOBJ");
}

bool zel_ClipBoardManager::mayCopy(const vc_Collection<zel_PropertyObject>& objects)
{
    return mayTake(objects, L"INFO_CANNOTCOPYDB", L"INFO_CANNOTCOPYOBJ");
}

void zel_ClipBoardManager::announce(zel_ClipBoard* clipBoard, bool linkNotice)
{
    zel_UpdateManager* updates = zel_UpdateManager::instance();
    updates->scheduleLateFlush();
    if (linkNotice)
        updates->linkAdded(clipBoard, nullptr, ow_LinkKind::STRUCTURE);
}

bool zel_ClipBoardManager::copyWith(const zel_UcString& userName, const vc_Collection<zel_PropertyObject>& objects,
                                    const vc_String& options, vc_SSPCollection<zel_PersistentObject>* skipSet,
                                    bool cutting)
{
    if (!(cutting ? mayCut(objects) : mayCopy(objects)))
        return false;
    ClipboardRun run;
    zel_ClipBoard* clipBoard = clipBoardFor(userName);
    if (!clipBoard)
        return false;
    zel_UpdateManager* updates = zel_UpdateManager::instance();
    updates->setMode(0);
    bool ok = false;
    try {
        ok = clipBoard->copyIn(objects, options, skipSet);
    } catch (...) {
        reportKey(L"ERROR_IN_CATCH", kClipManagerUnit, __LINE__);
        ok = false;
    }
    updates->setMode(1);
    announce(clipBoard, true);
    return ok;
}

bool zel_ClipBoardManager::copy(const zel_UcString& userName, const vc_Collection<zel_PropertyObject>& objects,
                                const vc_String& options, vc_SSPCollection<zel_PersistentObject>* skipSet)
{
    return copyWith(userName, objects, options, skipSet, false);
}

bool zel_ClipBoardManager::cut(const zel_UcString& userName, const vc_Collection<zel_PropertyObject>& objects)
{
    return copyWith(userName, objects, vc_String(L"resetCounter"), nullptr, true);
}

void zel_ClipBoardManager::clear(const zel_UcString& userName)
{
    ClipboardRun run;
    zel_ClipBoard* clipBoard = clipBoardFor(userName);
    if (!clipBoard)
        return;
    clipBoard->clear();
    announce(clipBoard, true);
}

bool zel_ClipBoardManager::paste(const zel_UcString& userName, zel_PropertyObject* target,
                                 vc_Collection<zel_PropertyObject>& result)
{
    beginPaste();
    zel_ClipBoard* clipBoard = clipBoardFor(userName);
    if (!clipBoard)
        return false;
    const bool ok = clipBoard->paste(target, result);
    announce(clipBoard, false);
    return ok;
}

bool zel_ClipBoardManager::pasteAsComponent(const zel_UcString& userName, zel_PropertyObject* target,
                                            vc_Collection<zel_PropertyObject>& result)
{
    beginPaste();
    zel_ClipBoard* clipBoard = clipBoardFor(userName);
    if (!clipBoard)
        return false;
    clipBoard->setPasteAsComponent(true);
    const bool ok = clipBoard->paste(target, result);
    clipBoard->setPasteAsComponent(false);
    announce(clipBoard, false);
    return ok;
}

bool zel_ClipBoardManager::copyAndPaste(const zel_UcString& userName, const vc_Collection<zel_PropertyObject>& objects,
                                        zel_PropertyObject* target, vc_Collection<zel_PropertyObject>& result,
                                        const vc_String& options, bool asComponent,
                                        vc_SSPCollection<zel_PersistentObject>* skipSet)
{
    beginPaste();
    if (!mayCopy(objects))
        return false;
    zel_ClipBoard* clipBoard = clipBoardFor(userName);
    if (!clipBoard)
        return false;
    clipBoard->setPasteAsComponent(asComponent);
    const bool ok = clipBoard->copyAndPaste(objects, target, result, options, skipSet);
    clipBoard->setPasteAsComponent(false);
    return ok;
}

void zel_ClipBoardManager::projects(const zel_UcString& userName, vc_Collection<zel_Project>& result)
{
    if (zel_ClipBoard* clipBoard = clipBoardFor(userName))
        clipBoard->projects(result);
}

bool zel_ClipBoardManager::isEmpty(const zel_UcString& userName)
{
    zel_ClipBoard* clipBoard = clipBoardFor(userName);
    return !clipBoard || clipBoard->isEmpty();
}

int zel_ClipBoardManager::documents(const zel_UcString& userName, vc_Collection<ow_Document>& result)
{
    zel_ClipBoard* clipBoard = clipBoardFor(userName);
    return clipBoard ? clipBoard->documents(result) : 0;
}

int zel_ClipBoardManager::drawings(const zel_UcString& userName, vc_Collection<zel_CadDrawing>& result)
{
    zel_ClipBoard* clipBoard = clipBoardFor(userName);
    return clipBoard ? clipBoard->drawings(result) : 0;
}

bool zel_ClipBoardManager::contains(const zel_PersistentObject* object)
{
    for (std::size_t i = 0; i < pClipBoards.size(); ++i)
        if (zel_ClipBoard* clipBoard = readClipBoard(i); clipBoard && clipBoard->contains(object))
            return true;
    return false;
}

bool zel_ClipBoardManager::refreshClipBoards(const vc_Collection<vc_Action>& stamps)
{
    // One set for all: an object held by two clipboards is re-read once.
    vc_SSPCollection<zel_PersistentObject> refreshed;
    for (std::size_t i = 0; i < pClipBoards.size(); ++i) {
        try {
            zel_ClipBoard* clipBoard = pClipBoards[i].is_null() ? nullptr : pClipBoards[i].get();
            if (!clipBoard || !database().isValidObject(clipBoard, false))
                continue;
            bool named = false;
            for (std::uint32_t j = 0; j < stamps.count() && !named; ++j)
                named = stamps.at(j) && stamps.at(j)->isObject(clipBoard);
            if (named)
                clipBoard->refresh(refreshed);
        } catch (const PError&) {
            // A clipboard that cannot be read is passed over.
        }
    }
    return true;
}

bool zel_ClipBoardManager::refreshClipBoards(zel_ClipBoardManager* manager, const vc_Collection<vc_Action>& stamps)
{
    return manager && manager->refreshClipBoards(stamps);
}

void zel_ClipBoardManager::refreshClipBoardByLoid(const char* loid)
{
    if (!loid)
        return;
    try {
        PLink link = database().linkFromLoid(loid);
        if (link.is_null())
            return;
        if (link.get()->is_instance_of(PClassObject<zel_ClipBoard>::Pointer())) {
            auto* clipBoard = static_cast<zel_ClipBoard*>(link.get());
            vc_SSPCollection<zel_PersistentObject> refreshed;
            clipBoard->refresh(refreshed);
        }
    } catch (const PError&) {
        // A clipboard that cannot be read is not refreshed.
    }
}

int zel_ClipBoardManager::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_ClipBoardManager> p(obj);
    zel_ClipBoardManager* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_ClipBoardManager>::Pointer(), 18);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pClipBoards, "pClipBoards", 8, -1, "zel_ClipBoard");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_ClipBoardManager, 38)
