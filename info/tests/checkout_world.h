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

#include "PLink.h"
#include "PQuery.h"
#include "info_test_support.h"
#include "numbering_tool_world.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_LangInterface.h"
#include <memory>
#include <optional>
#include <sys/stat.h>

#include "kit.h"
#include "ow_GlobalContext.h"
#include "win_test_support.h"
#include "zel_ErrorManager.h"
#include "zel_PropertyValueBox.h"
#include "zel_SheetButton.h"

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
constexpr char kServerProjectDb[] = "server.prj";

// Keeps the messages shown to the user through the error manager.
using ShownMessages = numberingtooltest::MessageRecorder;

class CheckOutWorldTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        // The controls of the layouts, as the program's start-up registers them.
        for (const VClass* record : {&zel_PropertyValueBox::classRecord(), &zel_SheetButton::classRecord()})
            VClassTable::instance().add(*record);
        makeDatabase(kWorkDb);
        ASSERT_TRUE(db->connectDatabase(vc_String(kWorkDb)));
    }
    void TearDown() override
    {
        layouts.reset();
        InfoProjectTest::TearDown();
    }
    std::unique_ptr<wintest::ScopedEnv> layouts;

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
        for (ow_Document* d :
             {static_cast<ow_Document*>(drawing), drawingDoc, groupedDoc, report, revision, plainAbove})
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

}  // namespace cotest

// ===== the run, the worker and the copy mode =====
// The run's and the worker's tests: the English texts, the node tool of the
// database installation (the worker checks the domain), the user "tester",
// and the objects of a class in a database.
namespace cotest {

class CheckOutRunWorld : public CheckOutWorldTest {
protected:
    void SetUp() override
    {
        CheckOutWorldTest::SetUp();
        zel_LangInterface::clear();
        zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str()));
        const std::string tools = dir.file("dbtools");
        ::mkdir(tools.c_str(), 0700);
        dbtest::writeBytes(tools + "/oscp", "#!/bin/sh\necho node1\n");
        ::chmod((tools + "/oscp").c_str(), 0700);
        toolsPath = std::make_unique<wintest::ScopedEnv>("DB_TOOLS_PATH", tools);
        node = std::make_unique<wintest::ScopedEnv>("VERSANT_DBID_NODE", "node1");
        savedUser = vc_Environment::userName();
        vc_Environment::setUserName(vc_String(L"tester"));
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        // The open project database, registered by this session alone as the
        // program's start-up registers it: the run hands its name to the
        // worker as the server's database.
        makeDatabase(kServerProjectDb);
        ASSERT_TRUE(db->connectDatabase(vc_String(kServerProjectDb)));
        savedProjectDb = db->projectDbName();
        db->setProjectDbName(vc_String(kServerProjectDb));
    }
    void TearDown() override
    {
        db->setProjectDbName(savedProjectDb);
        layouts.reset();
        node.reset();
        toolsPath.reset();
        vc_Environment::setUserName(savedUser);
        ow_GlobalContext::instance().setPasteContainer(nullptr);
        CheckOutWorldTest::TearDown();
    }

    // Every object of the class in the database (subclasses too).
    template <class T>
    std::vector<T*> allIn(const char* database)
    {
        std::vector<T*> result;
        const PLinkVstr links = PClassObject<T>::Pointer()->select(database, true, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i)
            if (T* object = Link<T>(links[i]).get())
                result.push_back(object);
        return result;
    }
    std::string serverDb() const { return db->definitionDbName().asChar(); }
    // P-1 with M-1 below it, both with an empty "CHECKOUT_TIME", stored.
    void stampablePlant()
    {
        pump = named("ZEL-PUMP", L"P-1");
        motor = named("ZEL-MOTR", L"M-1", pump);
        for (zel_WorldObject* object : {pump, motor})
            object->setPropertyText(vc_String(L"CHECKOUT_TIME"), vc_String(L""), false);
        db->commit();
    }

    vc_String savedUser;
    vc_String savedProjectDb;
    std::unique_ptr<wintest::ScopedEnv> node;
    std::unique_ptr<wintest::ScopedEnv> toolsPath;
    std::unique_ptr<wintest::ScopedEnv> layouts;
};

}  // namespace cotest

// ===== the check-in dialog =====
// The check-in dialog's world, on the check-out world: a stored project (the server) in the
// session's default database with a second project database, the work
// copy's ("work.out"), connected in the same session; a small plant checked
// out into a work copy by the engine, and helpers that change either side
// and run the dialog's steps by hand.
//
//   P-1 (ZEL-PUMP, SIZE DN50, COUNTER_NO 5)
//     structure: M-1 (ZEL-MOTOR), V-1 (ZEL-VALVE, SIZE DN25), V-2 (ZEL-VALVE)
//   Y-1 (ZEL-PUMP) and X-1 (ZEL-PUMP, SIZE DN10) on their own
//
// The work copy adds Z-1 (ZEL-PUMP) below P-1.
//
// The three pumps with what is below them are checked out; a motor hangs
// under one pump only (a "1:1" rule), so moving M-1 on both sides (to Y-1 on
// the server, to X-1 in the work copy) is a link conflict.

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "gi_CheckIn.h"
#include "ow_CheckEntries.h"
#include "ow_CheckOutRun.h"
#include "ow_CheckPrjManager.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_OutSession.h"
#include "vc_String.h"
#include "win_test_support.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace citest {

using cotest::kWorkDb;
constexpr char kServerDb[] = "plant.def";

inline std::wstring nameOf(zel_PropertyObject* object)
{
    return object ? std::wstring(object->name().asWChar()) : L"?";
}

inline std::string narrow(const std::wstring& text)
{
    return vc_String(text.c_str()).asChar();
}

class CheckInWorld : public cotest::CheckOutWorldTest {
protected:
    void SetUp() override
    {
        CheckOutWorldTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        // The session's object manager with the motor's rule; the check-out
        // lists ask it through the lookup the program installs.
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        ow_GlobalContext::instance().setObjectManager(objects);
        objects->addLinkType(zel_TokenString("ZEL-PUMP;ZEL-MOTOR;1:1;STRUCTURE;", ";"));
        zel_ObjectManager::discardSessionTables();
    }
    void TearDown() override
    {
        dialog.reset();
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        zel_UpdateManager::instance()->flush(false);
        ow_GlobalContext::instance().setObjectManager(nullptr);
        zel_ObjectManager::discardSessionTables();
        layouts.reset();
        CheckOutWorldTest::TearDown();
    }

    // The plant of the header, checked out into a new work copy.
    void checkOutPlant()
    {
        pump = named("ZEL-PUMP", L"P-1");
        pump->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN50"), false);
        pump->setPropertyText(vc_String(L"COUNTER_NO"), vc_String(L"5"), false);
        named("ZEL-MOTOR", L"M-1", pump);
        named("ZEL-VALVE", L"V-1", pump)->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN25"), false);
        named("ZEL-VALVE", L"V-2", pump);
        other = named("ZEL-PUMP", L"Y-1");
        named("ZEL-PUMP", L"X-1")->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN10"), false);
        zel_UpdateManager::instance()->flush(false);
        db->commit();

        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(vc_String(kWorkDb));
        work = newProject();
        work->setName(zel_UcString(L"work copy"));
        db->setDefaultDatabase(previous);
        db->commit();
        vc_Collection<zel_PropertyObject> chosen;
        chosen.append(pump);
        chosen.append(other);
        chosen.append(server(L"X-1"));
        target = ow_CheckOutRun::checkOut(project, chosen, work, zel_UcString(L"tester"));
        ASSERT_NE(target, nullptr);
    }

    // The plant object of that name in a database.
    zel_WorldObject* in(const char* database, const wchar_t* name)
    {
        PLinkVstr links = PClassObject<zel_WorldObject>::Pointer()->select(database, true, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i) {
            zel_WorldObject* object = Link<zel_WorldObject>(links[i]).get();
            if (nameOf(object) == name)
                return object;
        }
        return nullptr;
    }
    zel_WorldObject* copyOf(const wchar_t* name) { return in(kWorkDb, name); }
    zel_WorldObject* server(const wchar_t* name) { return in(kServerDb, name); }

    // Changes made in a project while it is current, recorded by its manager.
    void inProject(zel_Project* where, const std::function<void()>& change)
    {
        ow_GlobalContext::instance().setCurrentProject(where, false);
        change();
        zel_UpdateManager::instance()->flush(false);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    }
    static void set(zel_WorldObject* object, const wchar_t* name, const wchar_t* value)
    {
        ASSERT_NE(object, nullptr);
        object->setPropertyText(vc_String(name), vc_String(value), false);
    }
    // M-1 leaves its pump for the given one.
    static void moveMotor(zel_WorldObject* motor, zel_WorldObject* from, zel_WorldObject* to)
    {
        ASSERT_NE(motor, nullptr);
        from->removeSubObject(motor, ow_LinkKind::STRUCTURE);
        to->addSubObject(motor, ow_LinkKind::STRUCTURE);
    }

    // Both sides change P-1's "SIZE" and "COUNTER_NO" and move M-1 to
    // another pump; the work copy also changes V-1 alone.
    void changeBothSides()
    {
        inProject(project, [&] {
            set(pump, L"SIZE", L"DN60");
            set(pump, L"COUNTER_NO", L"7");
            moveMotor(server(L"M-1"), pump, other);
        });
        inProject(work, [&] {
            set(copyOf(L"P-1"), L"SIZE", L"DN|80");
            set(copyOf(L"P-1"), L"COUNTER_NO", L"6");
            set(copyOf(L"V-1"), L"SIZE", L"DN30");
            copyOfOrNew(L"Z-1");
            moveMotor(copyOf(L"M-1"), copyOf(L"P-1"), copyOf(L"X-1"));
        });
        db->commit();
    }
    // A new pump of the work copy, below the copy of P-1.
    zel_WorldObject* copyOfOrNew(const wchar_t* name)
    {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(vc_String(kWorkDb));
        auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-PUMP"), 2);
        db->setDefaultDatabase(previous);
        object->setName(zel_UcString(name));
        work->addWorldObject(object);
        copyOf(L"P-1")->addSubObject(object, ow_LinkKind::STRUCTURE);
        return object;
    }

    // The dialog on the work copy, its layout loaded; no modal run. The
    // kernel state says a check-in or check-out runs while it is open, as the
    // program's entries set it around their dialogs (no autosave commits
    // half a run then).
    gi_CheckIn& openDialog(bool keep)
    {
        dialog.reset();
        checkInOutRuns.emplace();
        dialog = std::make_unique<gi_CheckIn>(nullptr);
        EXPECT_TRUE(dialog->prepare(work, keep, nullptr)) << errorFile();
        return *dialog;
    }
    // Ticks until the run waits for the choice or ends; the ticks it took.
    int tick()
    {
        int ticks = 0;
        while (dialog->stepCounter != 0 && !dialog->isWaitingForChoice() && ticks < 100) {
            dialog->onTick();
            ++ticks;
        }
        dialog->timer->stop();
        return ticks;
    }
    // A whole run on the dialog: started, the conflict choice applied as it
    // stands, run to its end without an abort.
    void checkIn(bool keep)
    {
        gi_CheckIn& run = openDialog(keep);
        run.onStart();
        tick();
        ASSERT_TRUE(run.isWaitingForChoice()) << narrow(protocol());
        run.onApplyChoice();
        tick();
        ASSERT_EQ(run.stepCounter, 0);
        ASSERT_FALSE(run.abortRequested) << narrow(protocol());
    }
    // The cell of a conflict line.
    static std::wstring cell(zel_TableLine* line, const wchar_t* column)
    {
        return line ? line->getPropertyValue(column).wstr() : std::wstring();
    }
    // The conflict line of that kind key ("CHECK_SAME_OBJ_CHG" ...) and
    // "Attribut" or "P_name" text; null when none.
    zel_TableLine* lineOf(const wchar_t* column, const std::wstring& text)
    {
        for (uint32_t i = 0; i < dialog->lines().count(); ++i)
            if (cell(dialog->lines().at(i), column) == text)
                return dialog->lines().at(i);
        return nullptr;
    }
    std::wstring protocol() { return dialog->findControl(vc_String(L"protocol"))->text(); }
    bool enabled(const wchar_t* name) { return dialog->findControl(vc_String(name))->isEnabled(); }

    // Every plant object of a database (sessions and the deleted objects in
    // the waste basket left out), by name: type, "SIZE", "COUNTER_NO",
    // check-out mark and the names of its structure sub objects.
    std::string dump(const char* database)
    {
        std::map<std::wstring, std::wstring> rows;
        PLinkVstr links = PClassObject<zel_WorldObject>::Pointer()->select(database, true, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i) {
            zel_WorldObject* object = Link<zel_WorldObject>(links[i]).get();
            const std::string type = object->type().asChar();
            if (type.rfind("VCS-", 0) == 0 || object->isDeleted())
                continue;
            vc_Collection<zel_PropertyObject> subs;
            object->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
            std::set<std::wstring> subNames;
            for (uint32_t j = 0; j < subs.count(); ++j)
                subNames.insert(nameOf(subs.at(j)));
            std::wstring text = std::wstring(vc_String(type.c_str()).asWChar()) + L" SIZE=" +
                                object->getPropertyValue(L"SIZE").asWChar() + L" COUNTER_NO=" +
                                object->getPropertyValue(L"COUNTER_NO").asWChar() +
                                (object->hasCheckOutMark() ? L" out" : L"") + L" subs=";
            for (const std::wstring& sub : subNames)
                text += sub + L",";
            rows[nameOf(object)] += text;
        }
        std::string result;
        for (const auto& [name, line] : rows)
            result += narrow(name) + ": " + narrow(line) + "\n";
        return result;
    }

    std::unique_ptr<wintest::ScopedEnv> layouts;
    zel_ObjectManager* objects = nullptr;
    // Declared before the dialog: cleared after the dialog has gone.
    struct CheckInOutRuns {
        CheckInOutRuns() { ow_KernelState::instance().setOldCheckInOut(true); }
        ~CheckInOutRuns() { ow_KernelState::instance().setOldCheckInOut(false); }
        CheckInOutRuns(const CheckInOutRuns&) = delete;
        CheckInOutRuns& operator=(const CheckInOutRuns&) = delete;
    };
    std::optional<CheckInOutRuns> checkInOutRuns;
    std::unique_ptr<gi_CheckIn> dialog;
    zel_WorldObject* other = nullptr;
    zel_Project* work = nullptr;
    ow_OutSession* target = nullptr;
};

}  // namespace citest
