// The descriptor steps the model classes share for their embedded values.

#include "zel_ModelSchemaSupport.h"

#include "zel_BinData.h"
#include "zel_Float.h"
#include "zel_Point.h"
#include "zel_PolyLine.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_Vector.h"

namespace zel_schema {

namespace {

template <class V>
int describeValue(_V_Context* ctx, const void* self, V& member, const char* attr)
{
    PClass* cls = PClassObject<V>::Pointer();
    return describeEmbedded(ctx, self, &member, cls->name(), attr, cls, &V::_V_pclass_init);
}

}  // namespace

int describeString(_V_Context* ctx, const void* self, zel_String& member, const char* attr)
{
    return describeValue(ctx, self, member, attr);
}

int describeUcString(_V_Context* ctx, const void* self, zel_UcString& member, const char* attr)
{
    return describeValue(ctx, self, member, attr);
}

int describeTokenString(_V_Context* ctx, const void* self, zel_TokenString& member, const char* attr)
{
    return describeValue(ctx, self, member, attr);
}

int describePoint(_V_Context* ctx, const void* self, zel_Point& member, const char* attr)
{
    return describeValue(ctx, self, member, attr);
}

int describeVector(_V_Context* ctx, const void* self, zel_Vector& member, const char* attr)
{
    return describeValue(ctx, self, member, attr);
}

int describePolyLine(_V_Context* ctx, const void* self, zel_PolyLine& member, const char* attr)
{
    return describeValue(ctx, self, member, attr);
}

int describeBinData(_V_Context* ctx, const void* self, zel_BinData& member, const char* attr)
{
    return describeValue(ctx, self, member, attr);
}

// zel_Float has no class object: a plain number embedded where it is used.
int describeFloat(_V_Context* ctx, const void* self, zel_Float& member, const char* attr)
{
    return describeEmbedded(ctx, self, &member, "zel_Float", attr, nullptr, &zel_Float::_V_pclass_init);
}

void writeSuperClasses(_V_Context* ctx, const void* self, const PObject* pobjectPart,
                       std::initializer_list<PClass*> ancestors)
{
    if (!superPass(ctx))
        return;
    PClass::insert_into_super_list(ctx, position(self, pobjectPart), PClassObject<PObject>::Pointer());
    for (PClass* ancestor : ancestors)
        PClass::insert_into_super_list(ctx, 0, ancestor);
}

}  // namespace zel_schema
