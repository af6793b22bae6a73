#pragma once
// The electrical test world: a stored project with helpers that make
// electrical objects, their connection points and links, and one small
// cabinet plant whose wiring is worked out by hand:
//
//   C    ZEL-CABI "C1"    OJM_PLANTNO "CVC1"
//   G    VCE-RCAB "RCAB"  the cabinet's group of internal cables, under C
//   A1   ZEL-AREA "A1"    OJM_AREA_NO "1", under C
//   R1   ZEL-TROW "X1"    under A1; DEVICE "X1", OJM_AKS_PRIORITY "1",
//                         USEDCABI "C1", OJM_CALCPLANTNO "X1"
//   T1..T4 ZEL-TERM       under R1, TERM_ID "001".."004", BRIDGE_ID "", "B1", "B1", ""
//   R2   ZEL-TROW "X2"    under A1; DEVICE "X2", OJM_CALCPLANTNO "X2"
//   U1,U2 ZEL-TERM        under R2, TERM_ID "001", "002", no bridge
//   RL   ZEL-RLAY "K10"   under A1; ALL_CONTACTS "K1,13,14:K1,21,22:"
//   KC   ZEL-CONT "K1"    under RL; CONNECTION_A "13", CONNECTION_B "14"
//   M    ZEL-MOTR "M1"    a device outside the cabinet, points "U", "V", "PE"
//   K1   ZEL-ECAB "K1"    OJM_CALCCABLENO "W1.1", COUNTABLEFLAG "1"; wires:
//          K1.1  T1 "E"  -> M "U"
//          K1.2  T2 "E"  -> M "V"
//          SCREEN T4 "E" -> M "PE"   (the screen, named "SCREEN")
//   K2   ZEL-ECAB "K2"    OJM_CALCCABLENO "W2.1", COUNTABLEFLAG "1"; wire
//          K2.1  T3 "E"  -> U1 "E"   (both ends in C: cabinet-internal)
//
// Wires have the points "1" (their A side) and "2"; terminals "A" and "E".

#include "project_test_support.h"

#include <initializer_list>

class zel_ConnectionPoint;
class zel_WorldObject;

namespace electrictest {

struct CabinetPlant {
    zel_WorldObject* C = nullptr;
    zel_WorldObject* G = nullptr;
    zel_WorldObject* A1 = nullptr;
    zel_WorldObject* R1 = nullptr;
    zel_WorldObject* T1 = nullptr;
    zel_WorldObject* T2 = nullptr;
    zel_WorldObject* T3 = nullptr;
    zel_WorldObject* T4 = nullptr;
    zel_WorldObject* R2 = nullptr;
    zel_WorldObject* U1 = nullptr;
    zel_WorldObject* U2 = nullptr;
    zel_WorldObject* RL = nullptr;
    zel_WorldObject* KC = nullptr;
    zel_WorldObject* M = nullptr;
    zel_WorldObject* K1 = nullptr;
    zel_WorldObject* K1_1 = nullptr;
    zel_WorldObject* K1_2 = nullptr;
    zel_WorldObject* K1_S = nullptr;
    zel_WorldObject* K2 = nullptr;
    zel_WorldObject* K2_1 = nullptr;
};

class ElectricTest : public projecttest::ProjectTest {
protected:
    // A stored world object of the type in the project, with that name.
    zel_WorldObject* make(const char* type, const wchar_t* name);
    // Sets a property's text (made when the object lacks it).
    static void set(zel_PropertyObject* object, const char* name, const wchar_t* value);
    // The value text of the property; empty when the object lacks it.
    static std::wstring valueOf(zel_PropertyObject* object, const char* name);
    // The object's point of that name, made when it has none.
    static zel_ConnectionPoint* point(zel_WorldObject* owner, const wchar_t* name);
    // Connects a's point pa to b's point pb (each made when missing).
    static void connect(zel_WorldObject* a, const wchar_t* pa, zel_WorldObject* b, const wchar_t* pb);
    // Puts sub under major with the link kind (STRUCTURE by default); fails the test when refused.
    static void link(zel_PropertyObject* major, zel_PropertyObject* sub, int kind = 8);
    // A terminal under the row with "TERM_ID" id and "BRIDGE_ID" bridge (none when null).
    zel_WorldObject* terminal(zel_WorldObject* row, const wchar_t* id, const wchar_t* bridge = nullptr);
    // A wire of the cable (composite) from a's point pa (at its point "1") to
    // b's point pb (at its point "2"); either end may be null.
    zel_WorldObject* wire(zel_WorldObject* cable, const wchar_t* name, zel_WorldObject* a, const wchar_t* pa,
                          zel_WorldObject* b, const wchar_t* pb);
    // The cabinet plant above, made in the project.
    CabinetPlant buildCabinetPlant();
    // The object's name, "-" for none: tables of expected ends read well with it.
    static std::wstring nameOf(zel_PropertyObject* object);
    // The names of the objects of a list, joined with ",".
    static std::wstring namesOf(const vc_Collection<zel_PropertyObject>& objects);
};

}  // namespace electrictest
