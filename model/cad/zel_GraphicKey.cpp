// Source unit PGRAKEY: zel_GraphicKey, its keyword tables, order and stored layout.

#include "zel_GraphicKey.h"

#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_SchemaSupport.h"
#include "zel_UcString.h"

#include <cstring>
#include <cwchar>
#include <new>

using namespace zel_schema;

namespace {

constexpr const char* kGraphicKeyUnit = "PGRAKEY";
constexpr int kDefaultNorm = 1;

const wchar_t* const kNormNames[] = {L"\u00D6NORM", L"DIN", L"ANSI", L"GOST", L"EN",
                                     L"ISO",        L"JIC", L"IEEE", L"NFPA", L"ISA"};
const wchar_t* const kRealityNames[] = {L"3D", L"2D", L"SYMBOL", L"TEXT", L"LAYOUT"};

}  // namespace

zel_GraphicKey::zel_GraphicKey() : pNorm(kDefaultNorm), pReal(Symbol)
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_GraphicKey>::Pointer()->vppConstruct(this);
}

zel_GraphicKey::zel_GraphicKey(const zel_UcString& normName, const zel_UcString& realityName,
                               const zel_String& viewType)
    : zel_GraphicKey()
{
    setNormName(normName);
    setRealityName(realityName);
    setViewType(viewType);
}

zel_GraphicKey::zel_GraphicKey(const zel_GraphicKey& other) : zel_GraphicKey()
{
    *this = other;
}

zel_GraphicKey::zel_GraphicKey(_V_ACT* act) : zel_PersistentObject(act), pViewType(act) {}

zel_GraphicKey::~zel_GraphicKey() noexcept(false) {}

zel_GraphicKey& zel_GraphicKey::operator=(const zel_GraphicKey& other)
{
    if (&other == this || !prepareChange())
        return *this;
    assign(other);
    noteChangeDone();
    return *this;
}

void zel_GraphicKey::assign(const zel_GraphicKey& other)
{
    if (&other == this)
        return;
    pNorm = other.pNorm;
    pReal = other.pReal;
    pViewType = other.pViewType;
}

zel_UcString zel_GraphicKey::getNormName() const
{
    if (pNorm >= 1 && pNorm <= 10)
        return zel_UcString(kNormNames[pNorm - 1]);
    zel_UcString name(L"");
    ow_GlobalContext::instance().normName(pNorm, name);
    return name;
}

zel_UcString zel_GraphicKey::getRealityName() const
{
    if (pReal >= 0 && pReal <= 4)
        return zel_UcString(kRealityNames[pReal]);
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showText(zel_LangInterface::langStr(vc_String(L"ERROR_WRONGGRAKEY")).asWChar());
    return zel_UcString(L"");
}

zel_String zel_GraphicKey::shortCode() const
{
    char code[3];
    code[0] = char(static_cast<unsigned char>(pReal + 65));
    code[1] = char(static_cast<unsigned char>(pNorm % 26 + 65));
    code[2] = 0;
    return zel_String(code);
}

void zel_GraphicKey::setNorm(int norm)
{
    if (!prepareChange())
        return;
    pNorm = norm;
    noteChangeDone();
}

void zel_GraphicKey::setReality(int reality)
{
    if (!prepareChange())
        return;
    pReal = reality;
    noteChangeDone();
}

void zel_GraphicKey::setViewType(const zel_String& viewType)
{
    if (!prepareChange())
        return;
    pViewType = viewType;
    noteChangeDone();
}

void zel_GraphicKey::set3D(bool on)
{
    setReality(on ? Real3D : Real2D);
}

bool zel_GraphicKey::setNormName(const zel_UcString& name)
{
    for (int i = 0; i < 10; ++i) {
        if (std::wcscmp(name.asWChar(), kNormNames[i]) == 0) {
            pNorm = i + 1;
            break;
        }
    }
    const int32_t known = ow_GlobalContext::instance().normNumber(name);
    if (known != -1)
        pNorm = known;
    return true;
}

bool zel_GraphicKey::setRealityName(const zel_UcString& name)
{
    static const struct {
        const wchar_t* name;
        int value;
    } kOrder[] = {{L"2D", Real2D}, {L"3D", Real3D}, {L"SYMBOL", Symbol}, {L"TEXT", Text}, {L"LAYOUT", Layout}};
    for (const auto& entry : kOrder) {
        if (std::wcscmp(name.asWChar(), entry.name) == 0) {
            pReal = entry.value;
            return true;
        }
    }
    return false;
}

bool zel_GraphicKey::operator==(const zel_GraphicKey& other) const
{
    return pReal == other.pReal && std::strcmp(pViewType.asChar(), other.pViewType.asChar()) == 0 &&
           pNorm == other.pNorm;
}

int zel_GraphicKey::compare(const zel_GraphicKey& other) const
{
    if (pReal != other.pReal)
        return pReal > other.pReal ? 1 : -1;
    if (pNorm != other.pNorm)
        return pNorm > other.pNorm ? 1 : -1;
    return std::strcmp(pViewType.asChar(), other.pViewType.asChar());
}

zel_GraphicKey* zel_GraphicKey::createPersistentCopy(const zel_GraphicKey& source)
{
    try {
        return new (PClassObject<zel_GraphicKey>::Pointer()) zel_GraphicKey(source);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kGraphicKeyUnit, __LINE__);
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

int zel_GraphicKey::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_GraphicKey> p(obj);
    zel_GraphicKey* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_GraphicKey>::Pointer(), 7);
    int rc = describeBase(ctx, s, static_cast<zel_PersistentObject*>(s), "zel_PersistentObject",
                          &zel_PersistentObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pNorm, "pNorm", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pReal, "pReal", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pViewType, "pViewType");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s), {PClassObject<zel_PersistentObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_GraphicKey, 24)
