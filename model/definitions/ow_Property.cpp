// Source unit owprop: the stored property value, its reads through its
// definition, the sweep's mark, and its stored layout.

#include "ow_Property.h"

#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_PropertyDefinition.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_SchemaSupport.h"

using namespace zel_schema;

namespace {

const char kValueUnit[] = "owprop";
// The value objects are reported as persistent objects (database and LOID).
constexpr int32_t kValueReportMode = 1;

const zel_String& emptyText()
{
    return ow_GlobalContext::instance().emptyString();
}

}  // namespace

ow_Property::ow_Property()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_Property>::Pointer()->vppConstruct(this);
}

ow_Property::ow_Property(ow_PropertyDefinition* definition, const zel_UcString& text)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<ow_Property>::Pointer()->vppConstruct(this);
    pPropDef = definition;
    pUcValue = text;
    // The pool's answer is not looked at here: a refused value is deleted by
    // the code that made it.
    if (definition)
        definition->addValue(this);
}

ow_Property::ow_Property(_V_ACT* act) : zel_PersistentObject(act), pValue(act), pUcValue(act), pPropDef(act) {}

ow_Property::~ow_Property() noexcept(false)
{
    if (!checkPersistent() || ow_KernelState::instance().isMakingProperty())
        return;
    {
        zel_ReportScope registered(false);
        if (registered)
            registered->reportWithUser(zel_LangInterface::langStr(vc_String(L"SYSWARNING_DELETEPROPERTY")).asWChar());
    }
    const vc_String text =
        vc_String(kValueUnit) + L" (line 97) . [DELPROP]  " + zel_LangInterface::langStr(vc_String(L"DELPROP"));
    dumpCallStack();
    zel_ReportScope scope;
    scope->reportWithCallStack(zel_UcString(text.asWChar()));
}

// --- reads through the definition ------------------------------------------------------------------

ow_PropertyDefinition* ow_Property::resolvedDefinition() const
{
    try {
        return pPropDef.get();
    } catch (...) {
        return nullptr;
    }
}

ow_PropertyDefinition* ow_Property::definitionInMemory() const
{
    const odb::Loid loid = pPropDef.loid();
    PObject* found = nullptr;
    if (loid == 0 || PLinkVstr::resident_objects(&loid, 1, PClassObject<ow_PropertyDefinition>::Pointer(), &found) != 0)
        return nullptr;
    return static_cast<ow_PropertyDefinition*>(found);
}

namespace {

// The definition's item, read under a guard; the neutral answer when the
// link does not resolve (silently) or the read fails (reported).
template <class Answer, class Read>
Answer readThrough(const ow_Property* value, ow_PropertyDefinition* definition, int32_t line, Answer neutral, Read read)
{
    if (!definition)
        return neutral;
    Answer answer = neutral;
    ow_model::guardAccess(
        const_cast<ow_Property*>(value), kValueUnit, line, [&] { answer = read(definition); }, kValueReportMode);
    return answer;
}

}  // namespace

const zel_String& ow_Property::name() const
{
    return *readThrough<const zel_String*>(this, resolvedDefinition(), 200, &emptyText(),
                                           [](ow_PropertyDefinition* d) { return &d->name(); });
}

const zel_String& ow_Property::objectType() const
{
    return *readThrough<const zel_String*>(this, resolvedDefinition(), 276, &emptyText(),
                                           [](ow_PropertyDefinition* d) { return &d->objectType(); });
}

int ow_Property::dataType() const
{
    return readThrough<int>(this, resolvedDefinition(), 238, 0,
                            [](ow_PropertyDefinition* d) { return int(d->dataType()); });
}

int ow_Property::accessType() const
{
    return readThrough<int>(this, resolvedDefinition(), 314, 0,
                            [](ow_PropertyDefinition* d) { return int(d->accessType()); });
}

ow_PropertyDefinition* ow_Property::definition() const
{
    return readThrough<ow_PropertyDefinition*>(this, resolvedDefinition(), 352, nullptr,
                                               [](ow_PropertyDefinition* d) { return d; });
}

bool ow_Property::isHidden() const
{
    return readThrough<bool>(this, resolvedDefinition(), 425, false,
                             [](ow_PropertyDefinition* d) { return d->isHidden(); });
}

bool ow_Property::isHiddenFor(zel_PropertyObject* object) const
{
    return readThrough<bool>(this, resolvedDefinition(), 463, false,
                             [object](ow_PropertyDefinition* d) { return d->isHiddenFor(object); });
}

bool ow_Property::isRuleIndependent() const
{
    return readThrough<bool>(this, resolvedDefinition(), 492, false,
                             [](ow_PropertyDefinition* d) { return d->isRuleIndependent(); });
}

// --- plain operations ----------------------------------------------------------------------------------

void ow_Property::setDefinition(ow_PropertyDefinition* definition)
{
    dirty();
    pPropDef = definition;
}

void ow_Property::setDeletedMark(bool mark)
{
    try {
        if (mark == isDeletedMarked() || !prepareChange())
            return;
        pPersOptions = mark ? 'D' : 1;
    } catch (...) {
    }
}

bool ow_Property::convertValueToWide()
{
    if (!prepareChange())
        return false;
    try {
        if (pUcValue.length() == 0) {
            pUcValue = pValue.asChar();
            pValue = "";
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool ow_Property::clean(bool repair, int mode)
{
    bool wrong = zel_PersistentObject::clean(repair, mode);
    try {
        (void)pPropDef.get();
    } catch (...) {
        if (repair) {
            dirty();
            pPropDef = nullptr;
        }
    }
    if (pPropDef.is_null())
        wrong = true;
    return wrong;
}

// --- stored layout ---------------------------------------------------------------------------------------

int ow_Property::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_Property> p(obj);
    ow_Property* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_Property>::Pointer(), 9);
    int rc = describeBase(ctx, s, static_cast<zel_PersistentObject*>(s), "zel_PersistentObject",
                          &zel_PersistentObject::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pValue, "pValue");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcValue, "pUcValue");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPropDef, "pPropDef", 8, 1, "ow_PropertyDefinition");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s), {PClassObject<zel_PersistentObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_Property, 9)
