// The registration of the persistent geometry values with the database
// binding: class objects and attribute descriptors.

#include "zel_Arc.h"
#include "zel_GeoObject.h"
#include "zel_Line.h"
#include "zel_Point.h"
#include "zel_PolyLine.h"
#include "zel_SchemaSupport.h"
#include "zel_UnitVector.h"
#include "zel_Vector.h"

using namespace zel_schema;

namespace {

// zel_GeoObject has no objects of its own: the binding never constructs one
// in place, and the memory it hands over stays as it is.
void* constructNothing(void* memory)
{
    return memory;
}

}  // namespace

ZEL_PERSISTENT_CLASS_OBJECT(zel_Point, 4)
ZEL_PERSISTENT_CLASS_OBJECT(zel_Vector, 6)
ZEL_PERSISTENT_CLASS_OBJECT(zel_UnitVector, 7)
ZEL_CLASS_OBJECT_OF(zel_GeoObject, "zel_GeoObject", kSchemaSignature | 46, &destroyObject<zel_GeoObject>,
                    &constructNothing, &adjustToPObject<zel_GeoObject>)
ZEL_PERSISTENT_CLASS_OBJECT(zel_Line, 47)
ZEL_PERSISTENT_CLASS_OBJECT(zel_Arc, 48)
ZEL_PERSISTENT_CLASS_OBJECT(zel_PolyLine, 81)

// --- the geometry values as embedded values --------------------------------------------------------------

int zel_schema::describePoint(_V_Context* ctx, const void* self, zel_Point& member, const char* attr)
{
    return describeRegistered(ctx, self, member, attr);
}

int zel_schema::describeVector(_V_Context* ctx, const void* self, zel_Vector& member, const char* attr)
{
    return describeRegistered(ctx, self, member, attr);
}

int zel_schema::describePolyLine(_V_Context* ctx, const void* self, zel_PolyLine& member, const char* attr)
{
    return describeRegistered(ctx, self, member, attr);
}

// --- attribute descriptors -------------------------------------------------------------------------------

int zel_Point::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_Point> p(obj);
    zel_Point* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_Point>::Pointer(), 5);
    int rc = describeBase(ctx, s, static_cast<zel_PersistentObject*>(s), "zel_PersistentObject",
                          &zel_PersistentObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pXValue, "pXValue", 8, 1, "o_double");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pYValue, "pYValue", 8, 1, "o_double");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pZValue, "pZValue", 8, 1, "o_double");
    if (rc == 0)
        writeSuperClasses(ctx, s, {PClassObject<zel_PersistentObject>::Pointer()});
    return rc;
}

int zel_Vector::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_Vector> p(obj);
    zel_Vector* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_Vector>::Pointer(), 5);
    const int rc = describeBase(ctx, s, static_cast<zel_Point*>(s), "zel_Point", &zel_Point::_V_pclass_init);
    if (rc == 0)
        writeSuperClasses(ctx, s, {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_Point>::Pointer()});
    return rc;
}

int zel_UnitVector::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_UnitVector> p(obj);
    zel_UnitVector* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_UnitVector>::Pointer(), 5);
    const int rc = describeBase(ctx, s, static_cast<zel_Vector*>(s), "zel_Vector", &zel_Vector::_V_pclass_init);
    if (rc == 0)
        writeSuperClasses(ctx, s,
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_Point>::Pointer(),
                           PClassObject<zel_Vector>::Pointer()});
    return rc;
}

// The class is abstract: without an object of a derived class to describe
// there is no prototype, and nothing is registered. Its attributes reach the
// database as the base part of the curves.
int zel_GeoObject::_V_pclass_init(_V_Context* ctx, void* obj)
{
    zel_GeoObject* s = static_cast<zel_GeoObject*>(obj);
    if (!s)
        return 0;
    // 2 of the base, 1 for the kind, 5 for each point.
    setCount(ctx, PClassObject<zel_GeoObject>::Pointer(), 13);
    int rc = describeBase(ctx, s, static_cast<zel_PersistentObject*>(s), "zel_PersistentObject",
                          &zel_PersistentObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pType, "pType", 4, 1, "o_4b");
    if (rc == 0)
        rc = describePoint(ctx, s, s->pStartP, "pStartP");
    if (rc == 0)
        rc = describePoint(ctx, s, s->pEndP, "pEndP");
    if (rc == 0)
        writeSuperClasses(ctx, s, {PClassObject<zel_PersistentObject>::Pointer()});
    return rc;
}

int zel_Line::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_Line> p(obj);
    zel_Line* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_Line>::Pointer(), 13);
    const int rc =
        describeBase(ctx, s, static_cast<zel_GeoObject*>(s), "zel_GeoObject", &zel_GeoObject::_V_pclass_init);
    if (rc == 0)
        writeSuperClasses(ctx, s,
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_GeoObject>::Pointer()});
    return rc;
}

int zel_Arc::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_Arc> p(obj);
    zel_Arc* s = p.get();
    if (!s)
        return 8804;
    // 13 of the base, 1 for the direction, 5 for each point.
    setCount(ctx, PClassObject<zel_Arc>::Pointer(), 24);
    int rc = describeBase(ctx, s, static_cast<zel_GeoObject*>(s), "zel_GeoObject", &zel_GeoObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->isClw, "isClw", 1, 1, "char");
    if (rc == 0)
        rc = describePoint(ctx, s, s->pMidP, "pMidP");
    if (rc == 0)
        rc = describePoint(ctx, s, s->pOnArcP, "pOnArcP");
    if (rc == 0)
        writeSuperClasses(ctx, s,
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_GeoObject>::Pointer()});
    return rc;
}

int zel_PolyLine::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_PolyLine> p(obj);
    zel_PolyLine* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_PolyLine>::Pointer(), 14);
    int rc = describeBase(ctx, s, static_cast<zel_GeoObject*>(s), "zel_GeoObject", &zel_GeoObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->vertex, "vertex", 8, -1, "zel_GeoObject");
    if (rc == 0)
        writeSuperClasses(ctx, s,
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_GeoObject>::Pointer()});
    return rc;
}
