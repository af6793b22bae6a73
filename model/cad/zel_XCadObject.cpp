// Source unit XCADOBJ: zel_XCadObject, its construction, copy, deletion, its drawing and its stored layout.

#include "zel_XCadObject.h"

#include "CadEntityInterface.h"
#include "ObjectPairMap.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DeletedSet.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_ValueCollection.h"
#include "zel_BinData.h"
#include "zel_CadDrawing.h"
#include "zel_ChangeNotices.h"
#include "zel_Property.h"
#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaSupport.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

#include <cstring>
#include <string>

using namespace zel_schema;

namespace {

constexpr const char* kCadObjectUnit = "XCADOBJ";
constexpr int kCadDrawingLink = 8;
constexpr int kCadObjectKind = 7;

CadEntityInterface* cadEntities()
{
    return ow_UtilityContext::instance().cadEntityInterface();
}

}  // namespace

zel_XCadObject::zel_XCadObject() : pXOptions(0)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_XCadObject>::Pointer()->vppConstruct(this);
    setKindCode(kCadObjectKind);
    pHandles.setSeparator(";");
    joinCurrentDrawing(false);
}

zel_XCadObject::zel_XCadObject(const zel_XCadObject& source) : zel_PropertyObject(), pXOptions(0)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_XCadObject>::Pointer()->vppConstruct(this);
    pHandles.setSeparator(";");
    joinCurrentDrawing(true);
    copyFrom(source);
}

zel_XCadObject::zel_XCadObject(_V_ACT* act)
    : zel_PropertyObject(act), pOrigin(act), pHandles(act), pGraphicData(act), pDrawing(act)
{}

zel_XCadObject::~zel_XCadObject() noexcept(false)
{
    if (vpp_o_during_scap_p())
        return;
    zel_XCadEvent* application = ow_UtilityContext::instance().cadApplication();
    if (application)
        application->beforeCadObjectDeleted();
    CadEntityInterface* entities = cadEntities();
    if (entities && checkEntities() && !isSubGraphic()) {
        for (int i = 0, n = pHandles.wordNumber(); i < n; ++i)
            entities->eraseEntity(zel_UcString(pHandles.word(i).asChar()));
    }
    if (application)
        application->cadObjectDeleted(this);
    pHandles.assign("");
    ow_model::guardAccess(this, kCadObjectUnit, __LINE__, [&] {
        if (zel_CadDrawing* drawing = pDrawing.get())
            drawing->removeXCadObject(this);
    });
}

void zel_XCadObject::joinCurrentDrawing(bool anyCheckMode)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_CadDrawing* current = context.currentDrawing();
    if (current && (anyCheckMode || context.kernelState().checkMode() == 0))
        current->addXCadObject(this);
}

// --- options ---------------------------------------------------------------------------------------------

void zel_XCadObject::setOption(uint32_t bits, bool on)
{
    const uint32_t word = uint32_t(pXOptions);
    const uint32_t wanted = on ? (word | bits) : (word & ~bits);
    if (wanted == word || !prepareChange())
        return;
    pXOptions = o_4b(wanted);
    noteChangeDone();
}

void zel_XCadObject::setSubGraphic(bool on)
{
    const bool was = isSubGraphic();
    if (was == on)
        return;
    setOption(SubGraphic, on);
    if (isSubGraphic() == was)
        return;  // refused: nothing changed, nothing to report
    zel_ChangeNotices::current()->propertyChanged(this, "P_issubgraphic", was ? L"1" : L"0", on ? L"1" : L"0", 0);
}

// --- the drawing ------------------------------------------------------------------------------------------

zel_CadDrawing* zel_XCadObject::getDrawing()
{
    zel_CadDrawing* drawing = nullptr;
    if (!ow_model::guardAccess(this, kCadObjectUnit, __LINE__, [&] { drawing = pDrawing.get(); })) {
        try {
            drawing = pDrawing.get();
        } catch (...) {
            drawing = nullptr;
        }
    }
    return drawing;
}

int zel_XCadObject::refresh(vc_SSPCollection<zel_PersistentObject>& refreshed)
{
    const int result = zel_PropertyObject::refresh(refreshed);
    if (result == 1 && !pDrawing.is_null() && pDrawing.link().is_pinned()) {
        ow_model::guardAccess(this, kCadObjectUnit, __LINE__, [&] {
            if (zel_CadDrawing* drawing = pDrawing.get())
                drawing->zel_PropertyObject::refresh(refreshed);
        });
    }
    return result;
}

bool zel_XCadObject::prepareChange()
{
    if (!pDrawing.is_null()) {
        bool drawingReady = true;
        ow_model::guardAccess(this, kCadObjectUnit, __LINE__, [&] {
            zel_CadDrawing* drawing = pDrawing.get();
            if (drawing && drawing->hasOption(0x4000) && drawing->hasOption(0x8000))
                drawingReady = drawing->prepareChange();
        });
        if (!drawingReady)
            return false;
    }
    return zel_PropertyObject::prepareChange();
}

void zel_XCadObject::changeHook(ObjectPairMap& pairs)
{
    zel_PropertyObject::changeHook(pairs);
    ow_model::guardAccess(this, kCadObjectUnit, __LINE__, [&] {
        auto* source = dynamic_cast<zel_XCadObject*>(pairs.firstOf(this));
        if (!source)
            return;
        zel_CadDrawing* drawing = source->pDrawing.get();
        if (!drawing)
            return;
        if (auto* copied = dynamic_cast<zel_CadDrawing*>(pairs.secondOf(drawing)))
            copied->addXCadObject(this);
        else if (ow_GlobalContext::instance().kernelState().checkMode() == 0)
            drawing->addXCadObject(this);
    });
}

bool zel_XCadObject::clean(bool repair, int mode)
{
    bool found = zel_PropertyObject::clean(repair, mode);
    if (pDrawing.is_null())
        return found;
    try {
        zel_CadDrawing* drawing = pDrawing.get();
        vc_Collection<zel_XCadObject> listed;
        if (drawing)
            drawing->getXCadObjects(listed);
        if (drawing && listed.indexOf(this) >= 0)
            return found;
        found = true;
        // A check without repair changes nothing.
        if (repair) {
            dirty();
            pDrawing.clear();
            if (mode == 2 && drawing) {
                drawing->dirty();
                pDrawing = drawing;  // the two-way link lists the object in the drawing again
            }
        }
    } catch (...) {
        found = true;
        if (repair) {
            dirty();
            pDrawing.clear();
        }
    }
    return found;
}

void zel_XCadObject::collectGraphics(vc_Collection<zel_PersistentObject>& objects,
                                     vc_Collection<vc_LinkAction>& actions)
{
    ow_model::guardAccess(this, kCadObjectUnit, __LINE__, [&] {
        zel_CadDrawing* drawing = pDrawing.get();
        if (!drawing || ow_model::inDeletedSet(objects, drawing))
            return;
        CadEntityInterface* entities = cadEntities();
        if (!isSubGraphic() && entities && checkEntities()) {
            for (int i = 0, n = pHandles.wordNumber(); i < n; ++i)
                entities->eraseEntity(zel_UcString(pHandles.word(i).asChar()));
        }
        drawing->removeXCadObject(this);
        // Only a link that was cut is recorded: a refused removal leaves it.
        if (pDrawing.link() != PLink(drawing))
            actions.append(new vc_LinkAction(drawing, this, kCadDrawingLink, 1));
    });
    zel_PropertyObject::collectGraphics(objects, actions);
}

ow_CheckPrjManager* zel_XCadObject::checkPrjManager()
{
    zel_PropertyObject* shown = getGraphicObject();
    return shown ? shown->checkPrjManager() : nullptr;
}

void zel_XCadObject::collectMajorObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                         const zel_TypeNumberList& listA, const zel_TypeNumberList& listB)
{
    if (linkKinds & kCadDrawingLink) {
        ow_model::guardAccess(this, kCadObjectUnit, __LINE__, [&] {
            zel_CadDrawing* drawing = pDrawing.get();
            if (!drawing)
                return;
            if (listB.count() != 0 && listB.indexOf(drawing->typeNumber()) < 0)
                return;
            result.append(drawing);
        });
    }
    zel_PropertyObject::collectMajorObjects(result, linkKinds, listA, listB);
}

// --- handles and identity ----------------------------------------------------------------------------------

zel_UcString& zel_XCadObject::getHandle(zel_UcString& handle) const
{
    const char* text = pHandles.asChar();
    const char* end = std::strchr(text, ';');
    const std::string first = end ? std::string(text, std::size_t(end - text)) : std::string(text);
    handle = first.c_str();
    return handle;
}

void zel_XCadObject::reportHandles(const zel_String& oldText)
{
    zel_ChangeNotices::current()->propertyChanged(this, "P_handles", oldText.asChar(), pHandles.asChar(), 0);
}

int zel_XCadObject::replaceHandle(const zel_UcString& oldHandle, const zel_UcString& newHandle)
{
    const zel_String newWord(newHandle.asWChar());
    if (newWord.length() == 0)
        return 0;
    const zel_String oldWord(oldHandle.asWChar());
    if (std::strcmp(oldWord.asChar(), newWord.asChar()) == 0)
        return 1;
    int position = -1;
    if (oldWord.length() != 0) {
        position = pHandles.findWord(oldWord);
        if (position < 0)
            return 0;
    }
    // Written under the object's own change protocol, so that a concurrent
    // change of the list is not lost.
    if (!prepareChange())
        return 0;
    const zel_String before(pHandles.asChar());
    if (position < 0) {
        pHandles.addWord(newWord);
    } else {
        pHandles.delWord(position);
        pHandles.insWord(position, newWord);
    }
    noteChangeDone();
    reportHandles(before);
    return 1;
}

void zel_XCadObject::saveLoid()
{
    if (!prepareChange())
        return;
    const zel_String loid = theDatabase().loidText(this);
    zel_OwnedProperty value(this, zel_UcString(L"SAVED_LOID"));
    if (value) {
        value->setValue(zel_UcString(loid.asChar()));
        setProperty(value.get(), true);
        value.reset();
    } else {
        setPropertyText(vc_String(L"SAVED_LOID"), vc_String(loid.asChar()), false);
    }
    noteChangeDone();
}

zel_String zel_XCadObject::savedLoid()
{
    zel_OwnedProperty value(this, zel_UcString(L"SAVED_LOID"));
    if (!value)
        return zel_String();
    const zel_String text(value->value().asWChar());
    return text;
}

zel_BinData* zel_XCadObject::graphicData() const
{
    return pGraphicData.is_null() ? nullptr : pGraphicData.get();
}

zel_XCadObject& zel_XCadObject::copyFrom(const zel_XCadObject& constSource)
{
    auto& source = const_cast<zel_XCadObject&>(constSource);
    if (&source == this || !prepareChange())
        return *this;
    copyContents(source);
    pXOptions = source.pXOptions;

    ow_model::guardAccess(this, kCadObjectUnit, __LINE__, [&] {
        zel_BinData* theirs = source.graphicData();
        if (!theirs)
            return;
        if (zel_BinData* mine = graphicData()) {
            *mine = *theirs;
            return;
        }
        ow_model::DefaultDatabaseSwitch here(this);
        pGraphicData = new (PClassObject<zel_BinData>::Pointer()) zel_BinData(*theirs);
    });

    pOrigin = source.pOrigin;

    const zel_String before(pHandles.asChar());
    const ow_KernelState& kernel = ow_GlobalContext::instance().kernelState();
    CadEntityInterface* entities = cadEntities();
    if (!kernel.isTransferRun() && !kernel.isCheckRun() &&
        ow_UtilityContext::instance().copyEntitiesWithObjects() != 0 && entities) {
        pHandles.assign("");
        if (!isSubGraphic()) {
            for (int i = 0, n = source.pHandles.wordNumber(); i < n; ++i)
                appendHandle(entities->copyEntity(zel_UcString(source.pHandles.word(i).asChar())));
        }
    } else {
        pHandles.assign(source.pHandles);
    }
    reportHandles(before);
    noteChangeDone();
    return *this;
}

int zel_XCadObject::forwardPairToFirstEntity(int64_t a, int64_t b)
{
    CadEntityInterface* entities = cadEntities();
    return entities ? entities->forwardPairForEntity(getQualifiedHandle(), a, b) : 0;
}

// --- stored layout ---------------------------------------------------------------------------------------

int zel_XCadObject::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_XCadObject> p(obj);
    zel_XCadObject* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_XCadObject>::Pointer(), 34);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = describePoint(ctx, s, s->pOrigin, "pOrigin");
    if (rc == 0)
        rc = describeTokenString(ctx, s, s->pHandles, "pHandles");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pGraphicData, "pGraphicData", 8, 1, "zel_BinData");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pXOptions, "pXOptions", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pDrawing, "pDrawing");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_XCadObject, 73)
