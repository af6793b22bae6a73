#include "electric_test_world.h"

#include "PClass.h"
#include "vc_String.h"
#include "zel_ConnectionPoint.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

namespace electrictest {

zel_WorldObject* ElectricTest::make(const char* type, const wchar_t* name)
{
    zel_WorldObject* object = world(type);
    object->setName(zel_UcString(name));
    return object;
}

void ElectricTest::set(zel_PropertyObject* object, const char* name, const wchar_t* value)
{
    object->setPropertyText(vc_String(name), vc_String(value), false);
}

std::wstring ElectricTest::valueOf(zel_PropertyObject* object, const char* name)
{
    const vc_String text = object->getPropertyValue(vc_String(name).asWChar());
    return text.asWChar() ? text.asWChar() : L"";
}

zel_ConnectionPoint* ElectricTest::point(zel_WorldObject* owner, const wchar_t* name)
{
    const zel_String narrow(vc_String(name).asChar());
    if (zel_ConnectionPoint* found = owner->findConnectionPoint(narrow))
        return found;
    auto* made = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
    made->setName(zel_UcString(name));
    owner->addConnectionPoint(made);
    return made;
}

void ElectricTest::connect(zel_WorldObject* a, const wchar_t* pa, zel_WorldObject* b, const wchar_t* pb)
{
    point(a, pa)->connect(point(b, pb));
}

void ElectricTest::link(zel_PropertyObject* major, zel_PropertyObject* sub, int kind)
{
    ASSERT_NE(major->addSubObject(sub, kind), 0) << "link of kind " << kind;
}

zel_WorldObject* ElectricTest::terminal(zel_WorldObject* row, const wchar_t* id, const wchar_t* bridge)
{
    zel_WorldObject* made = make("ZEL-TERM", id);
    set(made, "TERM_ID", id);
    if (bridge)
        set(made, "BRIDGE_ID", bridge);
    point(made, L"A");
    point(made, L"E");
    link(row, made);
    return made;
}

zel_WorldObject* ElectricTest::wire(zel_WorldObject* cable, const wchar_t* name, zel_WorldObject* a, const wchar_t* pa,
                                    zel_WorldObject* b, const wchar_t* pb)
{
    zel_WorldObject* made = make("ZEL-WIRE", name);
    point(made, L"1");
    point(made, L"2");
    if (cable)
        link(cable, made, 4);
    if (a)
        connect(made, L"1", a, pa);
    if (b)
        connect(made, L"2", b, pb);
    return made;
}

CabinetPlant ElectricTest::buildCabinetPlant()
{
    CabinetPlant p;
    p.C = make("ZEL-CABI", L"C1");
    set(p.C, "OJM_PLANTNO", L"CVC1");
    p.G = make("VCE-RCAB", L"RCAB");
    link(p.C, p.G);
    p.A1 = make("ZEL-AREA", L"A1");
    set(p.A1, "OJM_AREA_NO", L"1");
    link(p.C, p.A1);

    p.R1 = make("ZEL-TROW", L"X1");
    set(p.R1, "DEVICE", L"X1");
    set(p.R1, "OJM_AKS_PRIORITY", L"1");
    set(p.R1, "USEDCABI", L"C1");
    set(p.R1, "OJM_CALCPLANTNO", L"X1");
    link(p.A1, p.R1);
    p.T1 = terminal(p.R1, L"001", L"");
    p.T2 = terminal(p.R1, L"002", L"B1");
    p.T3 = terminal(p.R1, L"003", L"B1");
    p.T4 = terminal(p.R1, L"004", L"");

    p.R2 = make("ZEL-TROW", L"X2");
    set(p.R2, "DEVICE", L"X2");
    set(p.R2, "OJM_CALCPLANTNO", L"X2");
    link(p.A1, p.R2);
    p.U1 = terminal(p.R2, L"001");
    p.U2 = terminal(p.R2, L"002");

    p.RL = make("ZEL-RLAY", L"K10");
    set(p.RL, "ALL_CONTACTS", L"K1,13,14:K1,21,22:");
    link(p.A1, p.RL);
    p.KC = make("ZEL-CONT", L"K1");
    set(p.KC, "CONNECTION_A", L"13");
    set(p.KC, "CONNECTION_B", L"14");
    link(p.RL, p.KC);

    p.M = make("ZEL-MOTR", L"M1");
    for (const wchar_t* name : {L"U", L"V", L"PE"})
        point(p.M, name);

    p.K1 = make("ZEL-ECAB", L"K1");
    set(p.K1, "OJM_CALCCABLENO", L"W1.1");
    set(p.K1, "COUNTABLEFLAG", L"1");
    point(p.K1, L"1");
    point(p.K1, L"2");
    p.K1_1 = wire(p.K1, L"K1.1", p.T1, L"E", p.M, L"U");
    p.K1_2 = wire(p.K1, L"K1.2", p.T2, L"E", p.M, L"V");
    p.K1_S = wire(p.K1, L"SCREEN", p.T4, L"E", p.M, L"PE");

    p.K2 = make("ZEL-ECAB", L"K2");
    set(p.K2, "OJM_CALCCABLENO", L"W2.1");
    set(p.K2, "COUNTABLEFLAG", L"1");
    point(p.K2, L"1");
    point(p.K2, L"2");
    p.K2_1 = wire(p.K2, L"K2.1", p.T3, L"E", p.U1, L"E");
    return p;
}

std::wstring ElectricTest::nameOf(zel_PropertyObject* object)
{
    if (!object)
        return L"-";
    const zel_UcString name = object->name();
    return name.asWChar() ? name.asWChar() : L"";
}

std::wstring ElectricTest::namesOf(const vc_Collection<zel_PropertyObject>& objects)
{
    std::wstring names;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        if (i)
            names += L",";
        names += nameOf(objects.at(i));
    }
    return names;
}

}  // namespace electrictest
