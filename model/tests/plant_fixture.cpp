#include "plant_fixture.h"

#include "PBiLink.h"
#include "PClass.h"

#include "zel_CadDrawing.h"
#include "zel_PlantLinkAccess.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <string>

namespace plantfixture {

namespace {

struct Links : zel_WorldObject {
    using zel_WorldObject::pCompositeSubObjects;
    using zel_WorldObject::pWorldObjects;
};

zel_WorldObject* make(zel_Project* project, const char* type)
{
    auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), 2);
    project->addWorldObject(object);
    return object;
}

// Links as stored data holds them, without the checks of interactive linking (which refuses cycles).
void file(zel_WorldObject* major, zel_WorldObject* sub)
{
    (major->*(&Links::pWorldObjects)).add(sub);
}
void part(zel_WorldObject* major, zel_WorldObject* sub)
{
    (major->*(&Links::pCompositeSubObjects)).add(sub);
}

zel_XObjectGraphic* graphicIn(zel_WorldObject* owner, zel_CadDrawing* drawing)
{
    auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
    owner->addObjectGraphic(graphic);
    plantlinks::drawingLinkOf(graphic) = drawing;
    return graphic;
}

}  // namespace

PlantProject buildPlantProject(zel_Project* project)
{
    PlantProject f;
    f.P = make(project, "ZEL-PLNT");
    f.A1 = make(project, "ZEL-AREA");
    f.T1 = make(project, "ZEL-TANK");
    f.R1 = make(project, "ZEL-PIPE");
    f.U1 = make(project, "ZEL-PUMP");
    f.U2 = make(project, "ZEL-PVLE");
    f.R2 = make(project, "ZEL-PIPE");
    f.R3 = make(project, "ZEL-PIPE");
    f.D = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    f.D->setType("CadDrawing");
    project->addWorldObject(f.D);
    f.W = make(project, "ZEL-PUMP");

    file(f.P, f.A1);
    file(f.A1, f.T1);
    file(f.T1, f.R1);
    part(f.R1, f.U1);
    part(f.R1, f.U2);
    file(f.T1, f.U1);
    file(f.T1, f.R2);
    file(f.R2, f.R3);
    file(f.R3, f.R2);
    f.G = graphicIn(f.R1, f.D);
    graphicIn(f.W, f.D);
    return f;
}

}  // namespace plantfixture
