#pragma once
// The world of the Access exchange tests: the stored project database
// "work.prj" with a plant object (the anchor) in a current project, an
// object manager whose definition objects make MK rows, pumps and motors,
// property definitions for them, the English language texts, a console that
// keeps what the error manager is shown, and a main view whose text
// questions take scripted answers. Database files go into the test's folder.

#include "world_object_test_world.h"

#include "PClass.h"
#include "PQuery.h"
#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_ErrorManager.h"
#include "zel_InfoSystemManager.h"
#include "zel_JetInterface.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace jettest {

inline std::wstring textOf(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

inline std::wstring widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

class Console : public zel_ErrorManager {
public:
    void showText(const wchar_t* text) override { lines.push_back(text ? text : L""); }
    void showMessage(const wchar_t* text) override { lines.push_back(text ? text : L""); }
    std::vector<std::wstring> lines;
};

// Text questions answered from a script (cancelled once it is used up); each
// question is kept as "caption|default|prompt".
class ScriptedView : public zel_InfoSystemManager {
public:
    ScriptedView() : zel_InfoSystemManager(false) {}
    zel_UcString askText(bool& confirmed, const wchar_t* caption, const wchar_t* defaultText, const wchar_t* format,
                         const zel_MessageArgs&) override
    {
        asked.push_back(std::wstring(caption ? caption : L"") + L"|" + (defaultText ? defaultText : L"") + L"|" +
                        (format ? format : L""));
        confirmed = !answers.empty();
        if (answers.empty())
            return zel_UcString();
        const std::wstring answer = answers.front();
        answers.pop_front();
        return zel_UcString(answer.c_str());
    }
    std::deque<std::wstring> answers;
    std::vector<std::wstring> asked;
};

// A table read back from a database file: its rows of cell texts, the
// header row first.
using Rows = std::vector<std::vector<std::wstring>>;

class JetWorld : public objtest::WorldObjectInfoTest {
protected:
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        objects = makeIn<zel_ObjectManager>(definitions());
        ow_GlobalContext::instance().setObjectManager(objects);
        for (const char* type : {"ZEL-MCLI", "ZEL-PUMP", "ZEL-MOTR"})
            objects->addDefinitionObject(makeIn<zel_WorldObject>(definitions(), zel_String(type), 2));
        // Each property has the standard value "-": every object of its type
        // has it.
        const std::pair<const char*, const char*> defined[] = {
            {"DESCRIPTION", "ZEL-PLNT"}, {"ORDER", "ZEL-PLNT"}, {"EDVNR", "ZEL-MCLI"}, {"TEXT", "ZEL-MCLI"},
            {"AMOUNT", "ZEL-MCLI"},      {"SIZE", "ZEL-PUMP"},  {"MAKER", "ZEL-PUMP"}, {"POWER", "ZEL-MOTR"}};
        for (const auto& [name, type] : defined) {
            ow_PropertyDefinition* definition = newDefinition(project(), name, type);
            definition->setStandardProperty(zel_UcString(L"-"), true);
            definition->setDefaultProperty(true);
        }
        // New objects are made in the project's database, as in a session on
        // the project.
        previousDefault = db->defaultDatabaseName();
        db->setDefaultDatabase(project());
        plantProject = makeIn<zel_Project>(project());
        plantProject->setName(zel_UcString(L"Plant"));
        ow_GlobalContext::instance().setCurrentProject(plantProject, false);
        anchor = plantObject("ZEL-PLNT", L"Plant 1");
        previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&console);
        view = std::make_unique<ScriptedView>();
        giu_GuiContext::instance().setMainView(view.get());
    }
    void TearDown() override
    {
        zel_JetInterface::jetInter()->closeDB();
        giu_GuiContext::instance().setMainView(nullptr);
        view.reset();
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        ow_GlobalContext::instance().setObjectManager(nullptr);
        zel_ObjectManager::discardSessionTables();
        db->setDefaultDatabase(previousDefault);
        WorldObjectInfoTest::TearDown();
    }

    zel_WorldObject* plantObject(const char* type, const wchar_t* name, zel_WorldObject* parent = nullptr)
    {
        zel_WorldObject* made =
            makeIn<zel_WorldObject>(project(), zel_String(type), std::string(type) == "ZEL-PLNT" ? 1 : 2);
        made->setName(zel_UcString(name));
        plantProject->addSubObject(made, ow_LinkKind::STRUCTURE);
        if (parent != nullptr)
            parent->addSubObject(made, ow_LinkKind::STRUCTURE);
        return made;
    }
    static void set(zel_PropertyObject* object, const wchar_t* name, const wchar_t* value)
    {
        object->setPropertyText(vc_String(name), vc_String(value), false);
    }
    static std::wstring value(zel_PropertyObject* object, const wchar_t* name)
    {
        return object->getPropertyValue(name).wstr();
    }
    // The structure sub objects of the type, in link order.
    static std::vector<zel_PropertyObject*> below(zel_PropertyObject* object, const char* type)
    {
        vc_Collection<zel_PropertyObject> found;
        object->collectSubObjects(found, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> result;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            if (found.at(i)->type() == zel_String(type))
                result.push_back(found.at(i));
        return result;
    }
    std::size_t storedPlantObjects()
    {
        return PClassObject<zel_WorldObject>::Pointer()->select(project().asAsciiChar(), 1, PPredicate()).size();
    }

    std::string file(const std::string& name) const { return dir.file(name); }
    // A mapping file of the lines.
    std::string mapping(const std::string& name, const std::string& text) const
    {
        const std::string path = file(name);
        wintest::writeBytes(path, text);
        return path;
    }

    // Writes tables into a new database file: each table its field names and
    // rows of texts (an empty text leaves the field empty).
    void writeDatabase(const std::string& path, const std::map<std::wstring, Rows>& tables)
    {
        zel_JetInterface* jet = zel_JetInterface::jetInter();
        ASSERT_EQ(jet->createDB(widen(path).c_str()), 0);
        for (const auto& [name, rows] : tables) {
            ASSERT_EQ(jet->newTable(name.c_str()), 0);
            for (const std::wstring& field : rows.front())
                ASSERT_EQ(jet->createTableField(field.c_str(), zel_JetInterface::Text, 255), 0);
            ASSERT_EQ(jet->writeTable(), 0);
            for (std::size_t r = 1; r < rows.size(); ++r) {
                ASSERT_EQ(jet->newLine(), 0);
                for (std::size_t i = 0; i < rows[r].size(); ++i)
                    if (!rows[r][i].empty()) {
                        ASSERT_EQ(jet->setField(static_cast<int>(i), rows[r][i].c_str()), 0);
                    }
                ASSERT_EQ(jet->writeLine(), 0);
            }
            ASSERT_EQ(jet->closeTable(), 0);
        }
        ASSERT_EQ(jet->closeDB(), 0) << vc_String(jet->getLastError()).asChar();
    }

    // The tables of a database file by name, each as rows of texts.
    static std::map<std::wstring, Rows> readDatabase(const std::string& path)
    {
        std::vector<zel_JetInterface::Sheet> sheets;
        std::wstring error;
        EXPECT_TRUE(zel_JetInterface::readFile(widen(path), sheets, error)) << vc_String(error.c_str()).asChar();
        std::map<std::wstring, Rows> tables;
        for (const zel_JetInterface::Sheet& sheet : sheets) {
            Rows& rows = tables[sheet.name];
            for (const auto& [at, cell] : sheet.cells) {
                const auto [row, column] = at;
                if (rows.size() <= static_cast<std::size_t>(row))
                    rows.resize(static_cast<std::size_t>(row) + 1);
                auto& line = rows[static_cast<std::size_t>(row)];
                if (line.size() <= static_cast<std::size_t>(column))
                    line.resize(static_cast<std::size_t>(column) + 1);
                line[static_cast<std::size_t>(column)] = cell.isNumber ? numberText(cell.number) : cell.text;
            }
        }
        return tables;
    }
    static std::wstring numberText(double number)
    {
        if (number == static_cast<double>(static_cast<long long>(number)))
            return std::to_wstring(static_cast<long long>(number));
        return std::to_wstring(number);
    }

    // The file dialog's next answer: the path, or cancelled for an empty one.
    void chooseFile(const std::string& path)
    {
        if (path.empty())
            ui::Core::instance().script().answer(0);
        else
            ui::Core::instance().script().answerText(1, widen(path));
    }

    vc_String previousDefault;
    zel_ObjectManager* objects = nullptr;
    zel_Project* plantProject = nullptr;
    zel_WorldObject* anchor = nullptr;
    zel_ErrorManager* previousErrors = nullptr;
    Console console;
    std::unique_ptr<ScriptedView> view;
};

}  // namespace jettest
