// Source unit OCADDOC: zel_CadDrawing, its construction and its stored layout.

#include "zel_CadDrawing.h"

#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaSupport.h"
#include "zel_XCadObject.h"

using namespace zel_schema;

namespace {

constexpr const char* kUnit = "OCADDOC";

void reportInvalidLink(int32_t line)
{
    vc_String text = zel_LangInterface::langStr(L"WARNING_INVALID_LINK_IN_CADDRAWING");
    vc_String suffix;
    suffix.format(L"  ( %hs / %d )", kUnit, line);
    text += suffix;
    zel_ReportScope scope;
    scope->reportFormatted(L"%s", text.asWChar());
}

}  // namespace

zel_CadDrawing::zel_CadDrawing()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_CadDrawing>::Pointer()->vppConstruct(this);
}

zel_CadDrawing::zel_CadDrawing(_V_ACT* act)
    : ow_Document(act), pGraKeys(act), pLOID(act), pDbName(act), pWholeName(act), pCurrentUnitFactor(act),
      pCurrentScale(act), pXCadObjects(act)
{}

zel_CadDrawing::~zel_CadDrawing() noexcept(false) {}

void zel_CadDrawing::getXCadObjects(vc_Collection<zel_XCadObject>& objects)
{
    const std::size_t entries = pXCadObjects.size();
    objects.reserve(static_cast<std::uint32_t>(objects.count() + entries));
    for (std::size_t i = entries; i-- > 0;) {
        try {
            objects.append(pXCadObjects.relative(i));
        } catch (vc_Exception*) {
            throw;
        } catch (...) {
            reportInvalidLink(__LINE__);
        }
    }
}

int zel_CadDrawing::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_CadDrawing> p(obj);
    zel_CadDrawing* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_CadDrawing>::Pointer(), 66);
    int rc = describeBase(ctx, s, static_cast<ow_Document*>(s), "ow_Document", &ow_Document::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pGraKeys, "pGraKeys", 8, -1, "zel_GraphicKey");
    if (rc == 0)
        rc = describeString(ctx, s, s->pLOID, "pLOID");
    if (rc == 0)
        rc = describeString(ctx, s, s->pDbName, "pDbName");
    if (rc == 0)
        rc = describeString(ctx, s, s->pWholeName, "pWholeName");
    if (rc == 0)
        rc = describeFloat(ctx, s, s->pCurrentUnitFactor, "pCurrentUnitFactor");
    if (rc == 0)
        rc = describeFloat(ctx, s, s->pCurrentScale, "pCurrentScale");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pXCadObjects, "pXCadObjects");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_WorldObject>::Pointer(),
                           PClassObject<ow_Document>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_CadDrawing, 26)

// The inverse pairs of the two-way links this class declares.
const int zel_CadDrawing::s_pairXCadObjects = register_bilink_inverse(
    PClassObject<zel_CadDrawing>::Pointer(), PClassObject<zel_XCadObject>::Pointer(),
    memberOffset(&zel_CadDrawing::pXCadObjects), memberOffset(&zel_XCadObject::pDrawing));
