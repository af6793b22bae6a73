#pragma once
// The world of the database search: two real project databases with a
// project each (and a second project in the first), world objects of two
// types with stored values, definitions of every data type the search
// compares, one property calculated on demand (tested after the query), one default
// property with a standard value, and lengths in m, mm and cm.
//
//   work.prj (the open project database)
//     Plant:       PUMP  Pump 1   SIZE DN50  LENGTH 100 mm  RATING 5  STATE run   COLOUR red
//                  PUMP  Pump 2   SIZE DN80  LENGTH 0.2 m   RATING 7  STATE stop
//                  PUMP  Pümpe 3  SIZE DN50                 RATING 9              (COLOUR standard "grey")
//                  VALVE Valve 1  SIZE DN50  RATING 5
//     Other Plant: PUMP  Pump X   SIZE DN50
//   other.prj (disconnected before each search)
//     Yard:        PUMP  Yard Pump   SIZE DN50  RATING 5
//                  VALVE Yard Valve  SIZE DN25
//
// A scripted search dialog answers the command's dialog with a choice and
// records the form it was run in and what the list callbacks gave.

#include "property_store_fixture.h"

#include "cm_SearchDialog.h"
#include "cm_SearchInDatabases.h"

#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace searchtest {

using Lines = std::vector<std::string>;

inline std::string utf8(const wchar_t* text)
{
    return vc_String(text).copyAsUTF8();
}

// The names of the objects, sorted.
inline Lines sortedNames(const vc_Collection<zel_PropertyObject>& objects)
{
    Lines out;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        out.push_back(utf8(objects.at(i)->name().asWChar()));
    std::sort(out.begin(), out.end());
    return out;
}

inline cm_SearchInDatabases::Tokens conditions(std::initializer_list<const wchar_t*> texts)
{
    cm_SearchInDatabases::Tokens out;
    for (const wchar_t* text : texts)
        out.emplace_back(vc_String(text), vc_String(L";"));
    return out;
}

// The messages shown, in order.
class ShownTexts : public zel_ErrorManager {
public:
    void showText(const wchar_t* text) override { shown.push_back(utf8(text)); }
    Lines shown;
};

// Answers the command's dialog with the choice, and records the form.
class ScriptedSearchDialog : public mfc_SearchDialog {
public:
    int run(const vc_String& title, const Names& databases, const Lists& lists, Choice& choice) override
    {
        form = "list";
        given = databases;
        return answer(title, lists, choice);
    }
    int run(const vc_String& title, const vc_String& database, const Lists& lists, Choice& choice, int a, int b,
            vc_String library) override
    {
        form = "database " + utf8(database.asWChar()) + " " + std::to_string(a) + " " + std::to_string(b) + " [" +
               utf8(library.asWChar()) + "]";
        return answer(title, lists, choice);
    }
    int run(const vc_String& title, const vc_String& database, const vc_String& project, const Lists& lists,
            Choice& choice, int a) override
    {
        form = "project " + utf8(database.asWChar()) + " " + utf8(project.asWChar()) + " " + std::to_string(a);
        return answer(title, lists, choice);
    }

    int confirm = 1;
    Choice reply;
    std::string form;
    std::string title;
    Names given;
    Lists lists;

private:
    int answer(const vc_String& shownTitle, const Lists& handed, Choice& choice)
    {
        title = utf8(shownTitle.asWChar());
        lists = handed;
        choice = reply;
        return confirm;
    }
};

class SearchWorld : public storetest::UnitsTest {
protected:
    void SetUp() override
    {
        UnitsTest::SetUp();
        loadTexts("INFO_NODBSELECTED=No database\nINFO_NOPROJECTSSELECTED=No project\n"
                  "INFO_NOTYPESSELECTED=No type\nINFO_NOPROPERTIESSELECTED=No condition\n"
                  "INFO_NOTHINGFOUND=Nothing found\n"
                  "TITLE_MFCSEARCHDIALOG=Search\nTITLE_SEARCHRESULT=Search result\n");
        previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&texts);
        previousDialog = mfc_SearchDialog::installed();
        mfc_SearchDialog::installed() = &dialog;
        makeDatabase("other.prj");
        ASSERT_TRUE(db->connectDatabase(other()));
        db->setProjectDbName(project());

        for (const vc_String& database : {project(), other()})
            for (const char* type : {"PUMP", "VALVE"})
                define(database, type);

        plant = newProject(project(), L"Plant");
        pump1 =
            item(plant, "PUMP", L"Pump 1",
                 {{"SIZE", L"DN50"}, {"LENGTH", L"100 mm"}, {"RATING", L"5"}, {"STATE", L"run"}, {"COLOUR", L"red"}});
        pump2 = item(plant, "PUMP", L"Pump 2",
                     {{"SIZE", L"DN80"}, {"LENGTH", L"0.2 m"}, {"RATING", L"7"}, {"STATE", L"stop"}});
        pump3 = item(plant, "PUMP", L"P\u00fcmpe 3", {{"SIZE", L"DN50"}, {"RATING", L"9"}});
        valve1 = item(plant, "VALVE", L"Valve 1", {{"SIZE", L"DN50"}, {"RATING", L"5"}});
        otherPlant = newProject(project(), L"Other Plant");
        item(otherPlant, "PUMP", L"Pump X", {{"SIZE", L"DN50"}});
        yard = newProject(other(), L"Yard");
        item(yard, "PUMP", L"Yard Pump", {{"SIZE", L"DN50"}, {"RATING", L"5"}});
        item(yard, "VALVE", L"Yard Valve", {{"SIZE", L"DN25"}});
        db->commit();
        ASSERT_TRUE(db->disconnectDatabase(other()));
    }
    void TearDown() override
    {
        mfc_SearchDialog::installed() = previousDialog;
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        db->setProjectDbName(vc_String());
        UnitsTest::TearDown();
    }

    static vc_String other() { return vc_String(L"other.prj"); }

    void define(const vc_String& database, const char* type)
    {
        const struct {
            const char* name;
            int dataType;
            int access;
        } definitions[] = {{"P_name", 0, 0}, {"P_type", 0, 0}, {"SIZE", 0, 0},  {"LENGTH", 3, 0},
                           {"RATING", 1, 0}, {"STATE", 0, 16}, {"COLOUR", 0, 0}};
        for (const auto& d : definitions) {
            ow_PropertyDefinition* made = newDefinition(database, d.name, type);
            ASSERT_NE(made, nullptr);
            made->setDataType(d.dataType);
            made->setAccessType(d.access);
            if (std::string(d.name) == "COLOUR") {
                made->setDefaultProperty(true);
                ASSERT_TRUE(made->setStandardProperty(zel_UcString(L"grey"), true));
            }
        }
    }
    zel_Project* newProject(const vc_String& database, const wchar_t* name)
    {
        auto* made = makeIn<zel_Project>(database);
        made->setName(zel_UcString(name));
        return made;
    }
    zel_WorldObject* item(zel_Project* owner, const char* type, const wchar_t* name,
                          std::initializer_list<std::pair<const char*, const wchar_t*>> values)
    {
        const vc_String database = db->databaseNameOf(owner);
        auto* made = makeIn<zel_WorldObject>(database, zel_String(type), 2);
        made->setName(zel_UcString(name));
        for (const auto& [property, text] : values)
            made->setPropertyText(vc_String(property), vc_String(text), false);
        owner->addWorldObject(made);
        return made;
    }

    // A search over the chosen projects ("project;database") and types, the hits' names.
    Lines found(cm_SearchInDatabases& command, cm_SearchInDatabases::Names databases,
                std::initializer_list<const wchar_t*> projects, cm_SearchInDatabases::Names types,
                const cm_SearchInDatabases::Tokens& chosen)
    {
        cm_SearchInDatabases::Tokens selections;
        for (const wchar_t* p : projects)
            selections.emplace_back(vc_String(p), vc_String(L";"));
        command.search(databases, selections, types, chosen, false);
        vc_Collection<zel_PropertyObject> hits;
        command.getResults(hits);
        return sortedNames(hits);
    }
    Lines found(std::initializer_list<const wchar_t*> chosen, bool matchAny = false,
                cm_SearchInDatabases::Names types = {vc_String(L"PUMP")})
    {
        cm_SearchInDatabases command;
        command.setMatchAny(matchAny);
        return found(command, {project()}, {L"Plant;work.prj"}, types, conditions(chosen));
    }

    ShownTexts texts;
    ScriptedSearchDialog dialog;
    zel_Project* plant = nullptr;
    zel_Project* otherPlant = nullptr;
    zel_Project* yard = nullptr;
    zel_WorldObject* pump1 = nullptr;
    zel_WorldObject* pump2 = nullptr;
    zel_WorldObject* pump3 = nullptr;
    zel_WorldObject* valve1 = nullptr;

private:
    zel_ErrorManager* previousErrors = nullptr;
    mfc_SearchDialog* previousDialog = nullptr;
};

}  // namespace searchtest
