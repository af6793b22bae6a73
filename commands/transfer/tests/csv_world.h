#pragma once
// The world of the table text tests: a stored project with two pumps whose
// properties have one value of each data type, a third pump without values,
// millimetres and metres as units, the English texts, and a main view that
// answers its questions from a script, keeps what it was asked and hands out
// a scripted data verification dialog.
//
//   P1 ZEL-PUMP "PUMP-1"  DESCRIPTION "Pump 1" (TEXT), COUNT -5 (INTEGER),
//                         WEIGHT 12.5 (REAL), LENGTH 1500 mm (MAGNITUDE),
//                         ACTIVE 1 (BOOL), BUILT 03.06.2024 (DATE),
//                         NOTE "first" CR LF "second" (MEMO)
//   P2 ZEL-PUMP "PUMP-2"  DESCRIPTION "=SUM(A1)", COUNT 3, LENGTH 250 mm
//   E  ZEL-PUMP "PUMP-3"  no values
// Millimetres are the base of the length units (mm and m).

#include "electric_test_world.h"

#include "info_test_support.h"
#include "win_test_support.h"

#include "PClass.h"
#include "cmd_ExportTableData.h"
#include "giu_GuiContext.h"
#include "mi_DataVerificationDialog.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_UserManager.h"
#include "ow_accessData.h"
#include "owu_VerificationData.h"
#include "ui_Core.h"
#include "vc_String.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_UnitElement.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace csvtest {

inline std::wstring textOf(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// A data verification dialog that runs a script on the grid and answers as told.
class ScriptedVerification : public mi_DataVerificationDialog {
public:
    void setTitle(const vc_String&) override {}
    void setData(owu_VerificationData* grid, const vc_String& columns, const vc_String& file) override
    {
        data = grid;
        labels = columns.wstr();
        fileName = file.wstr();
    }
    bool isAccepted() override { return accept; }
    void run() override
    {
        ++runs;
        if (script && data != nullptr)
            script(*data);
    }
    owu_VerificationData* data = nullptr;
    std::wstring labels;
    std::wstring fileName;
    bool accept = true;
    std::function<void(owu_VerificationData&)> script;
    int runs = 0;
};

// The main view: boxes and questions recorded as "kind|caption|text", answers
// from the queues (no answer left: 0 or false).
class ScriptedView : public zel_InfoManager {
public:
    int messageBoxButtons(const wchar_t* text, const wchar_t* title, const wchar_t*, const wchar_t*, const wchar_t*,
                          int) override
    {
        asked.push_back(std::wstring(L"buttons|") + title + L"|" + text);
        return take(buttons);
    }
    int errorBoxCaption(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override
    {
        asked.push_back(L"error|" + std::wstring(caption ? caption : L"-") + L"|" + formatted(format, args));
        return 1;
    }
    int infoBox(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override
    {
        asked.push_back(L"info|" + std::wstring(caption ? caption : L"-") + L"|" + formatted(format, args));
        return 1;
    }
    bool askYesNo(bool, const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override
    {
        asked.push_back(L"yesno|" + std::wstring(caption ? caption : L"-") + L"|" + formatted(format, args));
        return take(yes) != 0;
    }
    bool askYesNoDefaultNo(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override
    {
        asked.push_back(L"yesnoNo|" + std::wstring(caption ? caption : L"-") + L"|" + formatted(format, args));
        return take(yes) != 0;
    }
    void* newDataVerificationDialog() override
    {
        ++verificationDialogs;
        return dialog.get();
    }
    void deleteDataVerificationDialog(void* handed) override { returned += handed == dialog.get() ? 1 : 0; }

    std::wstring formatted(const wchar_t* format, const zel_MessageArgs& args)
    {
        zel_UcString out;
        formatMessage(format, args, out);
        return out.asWChar();
    }
    static int take(std::deque<int>& queue)
    {
        if (queue.empty())
            return 0;
        const int answer = queue.front();
        queue.pop_front();
        return answer;
    }
    bool wasAsked(const std::wstring& start) const
    {
        for (const std::wstring& line : asked)
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    }

    std::deque<int> buttons;
    std::deque<int> yes;
    std::vector<std::wstring> asked;
    std::unique_ptr<ScriptedVerification> dialog = std::make_unique<ScriptedVerification>();
    int verificationDialogs = 0;
    int returned = 0;
};

class CsvWorld : public electrictest::ElectricTest {
protected:
    void SetUp() override
    {
        ElectricTest::SetUp();
        ui::Core::instance().reset();
        std::filesystem::create_directories(dir.file("tmp"));
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        ow_UserManager::instance()->evaluateRights(nullptr, nullptr);
        define("DESCRIPTION", 0);
        define("COUNT", 1);
        define("WEIGHT", 2);
        define("LENGTH", 3, L"mm");
        define("ACTIVE", 4);
        define("BUILT", 5);
        define("NOTE", 7);
        const vc_String definitions = db->definitionDbName();
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(definitions);
        for (auto [unit, factor] : {std::pair{L"mm", 1.0}, std::pair{L"m", 1000.0}})
            EXPECT_TRUE(db->accessData(definitions)
                            ->globalElements->addUnitElement(
                                new (PClassObject<zel_UnitElement>::Pointer())
                                    zel_UnitElement(zel_UcString(L"mm"), zel_UcString(unit), factor, 0.0)));
        db->setDefaultDatabase(previous);

        P1 = make("ZEL-PUMP", L"PUMP-1");
        set(P1, "DESCRIPTION", L"Pump 1");
        set(P1, "COUNT", L"-5");
        set(P1, "WEIGHT", L"12.5");
        setMagnitude(P1, L"1500", L"mm");
        set(P1, "ACTIVE", L"1");
        set(P1, "BUILT", L"03.06.2024");
        set(P1, "NOTE", L"first\r\nsecond");
        P2 = make("ZEL-PUMP", L"PUMP-2");
        set(P2, "DESCRIPTION", L"=SUM(A1)");
        set(P2, "COUNT", L"3");
        setMagnitude(P2, L"250", L"mm");
        E = make("ZEL-PUMP", L"PUMP-3");
        ow_GlobalContext::instance().setCurrentProject(project, false);
        giu_GuiContext::instance().setMainView(&view);
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(nullptr);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        ui::Core::instance().reset();
        ElectricTest::TearDown();
    }

    ow_PropertyDefinition* define(const char* name, int dataType, const wchar_t* unit = nullptr)
    {
        const vc_String database = db->definitionDbName();
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(database);
        auto* definition = new (PClassObject<ow_PropertyDefinition>::Pointer())
            ow_PropertyDefinition(zel_String(name), zel_String("ZEL-PUMP"));
        db->setDefaultDatabase(previous);
        definition->setDataType(dataType);
        if (unit != nullptr)
            definition->setUcUnit(zel_UcString(unit));
        EXPECT_TRUE(db->accessData(database)->propertyManager->addDefinition(definition)) << name;
        return definition;
    }

    // LENGTH with its view unit, as the object dialogs store it.
    static void setMagnitude(zel_PropertyObject* object, const wchar_t* value, const wchar_t* unit)
    {
        set(object, "LENGTH", value);
        zel_Property* property = object->getProperty(zel_UcString(L"LENGTH"));
        ASSERT_NE(property, nullptr);
        property->setViewUnit(zel_UcString(unit));
        object->setProperty(property, false);
        object->deleteProperty(property);
    }
    std::wstring loid(zel_PropertyObject* object) { return vc_String(db->loidText(object).asChar()).wstr(); }
    std::string narrowLoid(zel_PropertyObject* object) { return db->loidText(object).asChar(); }
    // The values of the pumps, "NAME=value" per property, to compare before and after.
    std::vector<std::wstring> values()
    {
        std::vector<std::wstring> all;
        for (zel_PropertyObject* pump : {P1, P2, E})
            for (const char* name : {"DESCRIPTION", "COUNT", "WEIGHT", "LENGTH", "ACTIVE", "BUILT", "NOTE"})
                all.push_back(vc_String(pump->name().asWChar()).wstr() + L"." + vc_String(name).wstr() + L"=" +
                              valueOf(pump, name));
        return all;
    }
    // Exports the pumps with the columns into the file as table text (format
    // 0) or SpreadsheetML (1), the LOIDs as names.
    std::string exportPumps(const std::string& path, const std::vector<std::wstring>& names, int format)
    {
        cmd_ExportTableData command;
        command.setUp(vc_String(path.c_str()), std::vector<zel_PropertyObject*>{P1, P2, E}, names, names, format);
        command.run();
        EXPECT_TRUE(command.succeeded());
        return withNames(wintest::readBytes(path));
    }
    // The text with its first "from" replaced by "to" (a failure when there is none).
    static std::string replaced(std::string text, const std::string& from, const std::string& to)
    {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    }
    // The text with every object's LOID replaced by its name in angle brackets.
    std::string withNames(std::string text)
    {
        for (zel_PropertyObject* object : {P1, P2, E}) {
            const std::string id = narrowLoid(object);
            const std::string name = "<" + std::string(vc_String(object->name().asWChar()).asChar()) + ">";
            for (std::size_t at = text.find(id); at != std::string::npos; at = text.find(id, at + name.size()))
                text.replace(at, id.size(), name);
        }
        return text;
    }
    // The text with every object's name in angle brackets replaced by its LOID.
    std::string withLoids(std::string text)
    {
        for (zel_PropertyObject* object : {P1, P2, E}) {
            const std::string id = narrowLoid(object);
            const std::string name = "<" + std::string(vc_String(object->name().asWChar()).asChar()) + ">";
            for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + id.size()))
                text.replace(at, name.size(), id);
        }
        return text;
    }
    static std::string fixture(const std::string& name)
    {
        return (std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).string();
    }
    std::string file(const std::string& name) const { return dir.file(name); }
    std::string tmp(const std::string& name) const { return dir.file("tmp/" + name); }
    void chooseFile(const std::string& path)
    {
        ui::Core::instance().script().answerText(1, vc_String(path.c_str()).wstr());
    }

    zel_WorldObject* P1 = nullptr;
    zel_WorldObject* P2 = nullptr;
    zel_WorldObject* E = nullptr;
    ScriptedView view;
};

}  // namespace csvtest
