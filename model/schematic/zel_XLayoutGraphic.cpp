// Source unit XLayoutGraphic: zel_XLayoutGraphic, the graphic of a drawing layout with its viewport object.

#include "zel_XLayoutGraphic.h"

#include "CadEntityInterface.h"
#include "CadGeometryInterface.h"
#include "ObjectPairMap.h"
#include "PError.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "zel_ChangeNotices.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaSupport.h"

using namespace zel_schema;

namespace {

constexpr const char* kLayoutUnit = "XLayoutGraphic";
constexpr int kLayoutViewportLink = 0x800;

// The viewport object's list of layout graphics, reached as a derived class may.
struct layoutViewportParts : zel_ObjectWithGraphic {
    static constexpr auto layouts = &layoutViewportParts::pLayoutGraphics;
};

// Whether an object of a copy run may join a relative that was not copied: both in one database (or one
// of them in none), and no clipboard copy running.
bool layoutMayJoinUncopied(zel_PropertyObject* copy, zel_PropertyObject* relative)
{
    const vc_String own = copy->databaseName();
    const vc_String other = relative->databaseName();
    if (own.length() == 0 || other.length() == 0)
        return true;
    return own == other && !ow_KernelState::instance().isPasting();
}

}  // namespace

// --- construction ------------------------------------------------------------------------------------------

zel_XLayoutGraphic::zel_XLayoutGraphic() : m_lt(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_XLayoutGraphic>::Pointer()->vppConstruct(this);
}

zel_XLayoutGraphic::zel_XLayoutGraphic(zel_GraphicEntry& handle) : zel_XObjectGraphic(handle), m_lt(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_XLayoutGraphic>::Pointer()->vppConstruct(this);
}

zel_XLayoutGraphic::zel_XLayoutGraphic(ow_GraphicEntry* entry) : zel_XObjectGraphic(entry), m_lt(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_XLayoutGraphic>::Pointer()->vppConstruct(this);
}

zel_XLayoutGraphic::zel_XLayoutGraphic(const zel_XLayoutGraphic& other) : zel_XLayoutGraphic()
{
    if (!vpp_o_during_scap_p())
        *this = other;
}

zel_XLayoutGraphic::zel_XLayoutGraphic(_V_ACT* act) : zel_XObjectGraphic(act), pViewportObj(act) {}

zel_XLayoutGraphic& zel_XLayoutGraphic::operator=(const zel_XLayoutGraphic& constOther)
{
    auto& other = const_cast<zel_XLayoutGraphic&>(constOther);
    if (&other == this || !prepareChange())
        return *this;
    m_lt = 0;
    // The object graphic's assignment links the entry this database shares for the other's and keeps the
    // other's name.
    copyFrom(other);
    m_lt = other.m_lt;
    noteChangeDone();
    return *this;
}

zel_XLayoutGraphic::~zel_XLayoutGraphic() noexcept(false)
{
    if (vpp_o_during_scap_p() || pViewportObj.is_null())
        return;
    ow_model::guardAccess(this, kLayoutUnit, __LINE__, [&] {
        zel_ObjectWithGraphic* viewport = pViewportObj.get();
        if (!viewport)
            return;
        zel_ChangeNotices::current()->linkRemoved(viewport, this, kLayoutViewportLink);
        (viewport->*layoutViewportParts::layouts).remove(this);
    });
}

void zel_XLayoutGraphic::setLayoutType(int type)
{
    if (!prepareChange())
        return;
    m_lt = type;
    noteChangeDone();
}

zel_ObjectWithGraphic* zel_XLayoutGraphic::getViewportObject()
{
    if (pViewportObj.is_null())
        return nullptr;
    zel_ObjectWithGraphic* viewport = nullptr;
    ow_model::guardAccess(this, kLayoutUnit, __LINE__, [&] { viewport = pViewportObj.get(); });
    return viewport;
}

// --- overrides ---------------------------------------------------------------------------------------------

int zel_XLayoutGraphic::refresh(vc_SSPCollection<zel_PersistentObject>& refreshed)
{
    const int result = zel_XObjectGraphic::refresh(refreshed);
    if (result == 1 && !pViewportObj.is_null() && pViewportObj.link().is_pinned())
        ow_model::guardAccess(this, kLayoutUnit, __LINE__, [&] {
            if (zel_ObjectWithGraphic* viewport = pViewportObj.get())
                viewport->zel_PropertyObject::refresh(refreshed);
        });
    return result;
}

void zel_XLayoutGraphic::changeHook(ObjectPairMap& pairs)
{
    zel_XCadObject::changeHook(pairs);
    if (!prepareChange())
        return;
    auto* source = dynamic_cast<zel_XLayoutGraphic*>(pairs.firstOf(this));
    if (source) {
        // The copied relative when it was copied along; during a check-in the one the relative names by its
        // logical id; else the source's own one where the copy may join it.
        auto relinkTo = [&](zel_ObjectWithGraphic* relative, auto&& add) {
            if (!relative)
                return;
            if (auto* copied = dynamic_cast<zel_ObjectWithGraphic*>(pairs.secondOf(relative)))
                add(copied);
            else if (auto* named = ow_KernelState::instance().isLoidCopy()
                                       ? dynamic_cast<zel_ObjectWithGraphic*>(loidCopyPartner(relative, this))
                                       : nullptr)
                add(named);
            else if (layoutMayJoinUncopied(this, relative))
                add(relative);
        };
        relinkTo(source->getViewportObject(), [&](zel_ObjectWithGraphic* o) { o->addLayoutGraphic(this); });
        relinkTo(source->graphicObject(), [&](zel_ObjectWithGraphic* o) { o->addObjectGraphic(this); });
    }
    noteChangeDone();
}

zel_XLayoutGraphic* zel_XLayoutGraphic::copyPersistent() const
{
    try {
        return new (PClassObject<zel_XLayoutGraphic>::Pointer()) zel_XLayoutGraphic(*this);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kLayoutUnit, __LINE__);
    }
    return nullptr;
}

bool zel_XLayoutGraphic::clean(bool repair, int mode)
{
    const bool base = zel_XObjectGraphic::clean(repair, mode);
    if (pViewportObj.is_null())
        return base;
    try {
        zel_ObjectWithGraphic* viewport = pViewportObj.get();
        if (viewport && (viewport->*layoutViewportParts::layouts).contains(this))
            return base;
        if (repair) {
            dirty();
            pViewportObj.clear();
        }
        if (mode == 2 && viewport) {
            dirty();
            viewport->dirty();
            (viewport->*layoutViewportParts::layouts).add(this);  // sets the link back as well
        }
    } catch (...) {
        if (repair) {
            dirty();
            pViewportObj.clear();
        }
    }
    return true;
}

void zel_XLayoutGraphic::collectGraphics(vc_Collection<zel_PersistentObject>& objects,
                                         vc_Collection<vc_LinkAction>& actions)
{
    zel_XObjectGraphic::collectGraphics(objects, actions);
    ow_model::guardAccess(this, kLayoutUnit, __LINE__, [&] {
        zel_ObjectWithGraphic* viewport = pViewportObj.is_null() ? nullptr : pViewportObj.get();
        if (!viewport || objects.indexOf(viewport) >= 0)
            return;
        viewport->removeLayoutGraphic(this);
        actions.append(new vc_LinkAction(viewport, this, kLayoutViewportLink, 1));
    });
}

bool zel_XLayoutGraphic::isReadOnly()
{
    if (zel_XObjectGraphic::isReadOnly())
        return true;
    zel_ObjectWithGraphic* viewport = getViewportObject();
    return viewport && viewport->zel_PropertyObject::isReadOnly();
}

bool zel_XLayoutGraphic::isAccessDenied()
{
    if (zel_XObjectGraphic::isAccessDenied())
        return true;
    zel_ObjectWithGraphic* viewport = getViewportObject();
    return viewport && viewport->zel_PropertyObject::isAccessDenied();
}

zel_String* zel_XLayoutGraphic::typeCopy() const
{
    return new zel_String("LAYOUT");
}

void zel_XLayoutGraphic::writeConnectionSetData(int number)
{
    if (!ow_UtilityContext::instance().cadEntityInterface())
        return;
    // The object graphic's record, named as a layout graphic's, with the viewport's number after the LOID.
    zel_ObjectWithGraphic* viewport = getViewportObject();
    const zel_UcString viewportNumber = viewport ? zel_UcString(viewport->connectionSetObjectNumber()) : zel_UcString();
    writeConnectionSetRecord(number, L"LayoutGraphic", viewport ? &viewportNumber : nullptr);
}

zel_XCadObject* zel_XLayoutGraphic::copyForHandles(int64_t callerValue, const vc_Collection<zel_UcString>& handles)
{
    zel_XLayoutGraphic* copy = nullptr;
    ow_GraphicEntry* entry = nullptr;
    ow_model::guardAccess(this, kLayoutUnit, __LINE__, [&] { entry = pGraEntry.get(); });
    copy = new (PClassObject<zel_XLayoutGraphic>::Pointer()) zel_XLayoutGraphic(entry);
    // The copy takes over the values only; its entity is the one the host copies. The switch is set back to
    // what it was, so a caller that had it off keeps it off.
    ow_UtilityContext& context = ow_UtilityContext::instance();
    const int32_t before = context.setCopyEntitiesWithObjects(0);
    *copy = *this;
    copy->clearHandles();
    context.setCopyEntitiesWithObjects(before);
    if (CadGeometryInterface* geometry = ow_UtilityContext::instance().cadGeometryInterface()) {
        if (!geometry->copyGraphicEntity(this, copy, callerValue, int64_t(handles.count()))) {
            copy->deleteObject();
            return nullptr;
        }
    }
    return copy;
}

int zel_XLayoutGraphic::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_XLayoutGraphic> p(obj);
    zel_XLayoutGraphic* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_XLayoutGraphic>::Pointer(), 44);
    int rc = describeBase(ctx, s, static_cast<zel_XObjectGraphic*>(s), "zel_XObjectGraphic",
                          &zel_XObjectGraphic::_V_pclass_init);
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pViewportObj, "pViewportObj");
    if (rc == 0)
        rc = attribute(ctx, s, &s->m_lt, "m_lt", 4, 1, "o_4b");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_XCadObject>::Pointer(), PClassObject<zel_XObjectGraphic>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_XLayoutGraphic, 76)
