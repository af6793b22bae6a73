#pragma once
// The check-out dialogs' world: a stored project in the session's default
// database with a second project database, the work copy's ("work.out"),
// connected in the same session, and a small plant to check out:
//
//   P-1 (ZEL-PUMP, selected)
//     composite:  M-1 (ZEL-MOTR)
//     structure:  V-1 (ZEL-VALV), K-1 (ZEL-VALV, checked out earlier to
//                 "work.out"; below it N-1, ZEL-VALV, new), D-1 (a CAD
//                 drawing; below it DOC-1, a document; below DOC-1 S-1,
//                 ZEL-SENS), DOC-2 (a document, in the group GRP, a
//                 VCS-DGRP), REP-1 (a report document, ZEL-REPO)
//     above it:   REV-1 (a VCS-REVI record with VODUZU-REVISION "A") and
//                 PLAN-1 (a plain document) through structure links
//     connected:  P-1 -> X-1 -> X-2 -> X-3 (ZEL-PIPE, point to point)
//
// The earlier session ("work.out") holds K-1, which carries the check-out
// mark.

#include "info_test_support.h"

#include "PClass.h"
#include "ow_CheckPrjManager.h"
#include "ow_Database.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_OutSession.h"
#include "vc_String.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace cotest {

constexpr char kWorkDb[] = "work.out";

class CheckOutWorldTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        makeDatabase(kWorkDb);
        ASSERT_TRUE(db->connectDatabase(vc_String(kWorkDb)));
    }

    // A named stored plant object of the project, below another one.
    zel_WorldObject* named(const char* type, const wchar_t* name, zel_WorldObject* under = nullptr,
                           int linkKind = ow_LinkKind::STRUCTURE)
    {
        zel_WorldObject* object = world(type);
        object->setName(zel_UcString(name));
        if (under)
            under->addSubObject(object, linkKind);
        return object;
    }
    template <class T>
    T* document(const char* type, const wchar_t* name, zel_WorldObject* under)
    {
        auto* made = new (PClassObject<T>::Pointer()) T;
        if (type)
            made->setType(type);
        made->setName(zel_UcString(name));
        if (under)
            under->addSubObject(made, ow_LinkKind::STRUCTURE);
        return made;
    }
    // A connection point of that name on the object.
    static void point(zel_WorldObject* owner, const char* name)
    {
        auto* made = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint;
        made->setName(zel_UcString(name));
        owner->addConnectionPoint(made);
    }
    static void connect(zel_WorldObject* a, zel_WorldObject* b)
    {
        point(a, "B");
        point(b, "A");
        ASSERT_TRUE(a->connectPoints(b, vc_String(L"B"), vc_String(L"A")));
    }

    // The plant of the header comment.
    void buildPlant()
    {
        pump = named("ZEL-PUMP", L"P-1");
        motor = named("ZEL-MOTR", L"M-1", pump, ow_LinkKind::COMPOSITE);
        valve = named("ZEL-VALV", L"V-1", pump);
        known = named("ZEL-VALV", L"K-1", pump);
        fresh = named("ZEL-VALV", L"N-1", known);
        drawing = document<zel_CadDrawing>(nullptr, L"D-1", pump);
        drawingDoc = document<ow_Document>("ZEL-DOCU", L"DOC-1", drawing);
        belowDoc = named("ZEL-SENS", L"S-1", drawingDoc);
        groupedDoc = document<ow_Document>("ZEL-DOCU", L"DOC-2", pump);
        group = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup;
        group->setType("VCS-DGRP");
        group->setName(zel_UcString(L"GRP"));
        group->addSubObject(groupedDoc, ow_LinkKind::STRUCTURE);
        report = document<ow_Document>("ZEL-REPO", L"REP-1", pump);
        revision = document<ow_Document>("VCS-REVI", L"REV-1", nullptr);
        revision->setPropertyText(vc_String(L"VODUZU-REVISION"), vc_String(L"A"), false);
        revision->addSubObject(pump, ow_LinkKind::STRUCTURE);
        plainAbove = document<ow_Document>("ZEL-DOCU", L"PLAN-1", nullptr);
        plainAbove->addSubObject(pump, ow_LinkKind::STRUCTURE);
        pipe1 = named("ZEL-PIPE", L"X-1");
        pipe2 = named("ZEL-PIPE", L"X-2");
        pipe3 = named("ZEL-PIPE", L"X-3");
        connect(pump, pipe1);
        connect(pipe1, pipe2);
        connect(pipe2, pipe3);
        for (ow_Document* d : {static_cast<ow_Document*>(drawing), drawingDoc, groupedDoc, report, revision, plainAbove})
            d->setInDatabase(true);

        manager = project->getCheckPrjManager();
        ASSERT_NE(manager, nullptr);
        earlier = manager->createOutSession(zel_String("earlier"), zel_UcString(L"anna"), zel_String(kWorkDb));
        ASSERT_NE(earlier, nullptr);
        earlier->addCheckObject(known);
        known->setCheckOutMark(true);
        zel_UpdateManager::instance()->flush(false);
        db->commit();
    }

    // The names of the objects of a set, sorted (a drawing's name is its
    // file path: the part after its last "\\").
    static std::set<std::string> names(const vc_SSPCollection<zel_PropertyObject>& set)
    {
        std::set<std::string> result;
        for (uint32_t i = 0; i < set.count(); ++i) {
            const std::string name = vc_String(set.at(i)->name().asWChar()).copyAsUTF8();
            result.insert(name.substr(name.find_last_of('\\') + 1));
        }
        return result;
    }

    zel_WorldObject* pump = nullptr;
    zel_WorldObject* motor = nullptr;
    zel_WorldObject* valve = nullptr;
    zel_WorldObject* known = nullptr;
    zel_WorldObject* fresh = nullptr;
    zel_CadDrawing* drawing = nullptr;
    ow_Document* drawingDoc = nullptr;
    zel_WorldObject* belowDoc = nullptr;
    ow_Document* groupedDoc = nullptr;
    ow_DocuGroup* group = nullptr;
    ow_Document* report = nullptr;
    ow_Document* revision = nullptr;
    ow_Document* plainAbove = nullptr;
    zel_WorldObject* pipe1 = nullptr;
    zel_WorldObject* pipe2 = nullptr;
    zel_WorldObject* pipe3 = nullptr;
    ow_CheckPrjManager* manager = nullptr;
    ow_OutSession* earlier = nullptr;
};

} // namespace cotest
