#pragma once
// The check-in dialog's world: a stored project (the server) in the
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

#include "info_test_support.h"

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
#include "zel_TokenString.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_TableLine.h"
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

constexpr char kWorkDb[] = "work.out";
constexpr char kServerDb[] = "plant.def";

inline std::wstring nameOf(zel_PropertyObject* object)
{
    return object ? std::wstring(object->name().asWChar()) : L"?";
}

inline std::string narrow(const std::wstring& text)
{
    return vc_String(text.c_str()).asChar();
}

class CheckInWorld : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        makeDatabase(kWorkDb);
        ASSERT_TRUE(db->connectDatabase(vc_String(kWorkDb)));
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
        InfoProjectTest::TearDown();
    }

    zel_WorldObject* named(const char* type, const wchar_t* name, zel_WorldObject* under = nullptr)
    {
        zel_WorldObject* object = world(type);
        object->setName(zel_UcString(name));
        if (under)
            under->addSubObject(object, ow_LinkKind::STRUCTURE);
        return object;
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

    // The dialog on the work copy, its layout loaded; no modal run.
    gi_CheckIn& openDialog(bool keep)
    {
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

    // Every plant object of a database (sessions left out), by name: type,
    // "SIZE", "COUNTER_NO", check-out mark and the names of its structure
    // sub objects.
    std::string dump(const char* database)
    {
        std::map<std::wstring, std::wstring> rows;
        PLinkVstr links = PClassObject<zel_WorldObject>::Pointer()->select(database, true, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i) {
            zel_WorldObject* object = Link<zel_WorldObject>(links[i]).get();
            const std::string type = object->type().asChar();
            if (type.rfind("VCS-", 0) == 0)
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
    std::unique_ptr<gi_CheckIn> dialog;
    zel_WorldObject* pump = nullptr;
    zel_WorldObject* other = nullptr;
    zel_Project* work = nullptr;
    ow_OutSession* target = nullptr;
};

} // namespace citest
