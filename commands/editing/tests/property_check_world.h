#pragma once
// The world of the property check tests: the stored plant of the copy and
// assign tests with values for the rules, a pipeline above the valve, unit
// elements for magnitudes, the texts of the check (fixtures/property_check_texts.lng),
// rule files written into a configuration folder of the test's own, and
// the finding lines as text.
//
//   Area            ZEL-AREA
//   +- Unit 1       ZEL-UNIT  CODE U1
//   |  +- Pump      ZEL-PUMP  DN 100, MAXDN 80, PN 10, TAG AB12, STATE open, KIND A, LENGTH 1500 mm
//   |  +- Motor     ZEL-MOTR  TAG A1B2, KIND A
//   +- Unit 2       ZEL-UNIT  CODE U2
//      +- Valve     ZEL-VALV  DN 80, PN 10, TAG ABC, STATE shut, KIND B
//   PL1             ZEL-PLIN  PN 16, the valve a composite part of it
//
// The pump's connection point "OUT" is connected to the motor's "IN".

#include "copy_assign_world.h"

#include "PClass.h"
#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_CheckPropertyCmd.h"
#include "zel_ConnectionPoint.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_TableLine.h"
#include "zel_UnitElement.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace propertychecktest {

using nptest::narrow;

// The Qt tests know no fixture folder: they load the installed texts.
#ifdef COMMANDS_FIXTURES
inline std::string fixture(const std::string& name)
{
    return std::string(COMMANDS_FIXTURES) + "/editing/tests/fixtures/" + name;
}
#endif

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One finding a line, in the order of the result table's columns: "kind |
// object | condition | message", then " | name=value" for each further
// column of the line.
inline std::string findingText(zel_PropertyObject* line)
{
    std::string out;
    const wchar_t* columns[] = {L"Check_checktype", L"Check_name", L"Check_checkequal", L"Check_checktext"};
    for (const wchar_t* column : columns)
        out += (column == columns[0] ? "" : " | ") + narrow(zel_UcString(line->getPropertyValue(column).asWChar()));
    vc_Collection<zel_Property> values;
    line->getProperties(values, 255);
    for (std::uint32_t i = 4; i < values.count(); ++i)
        out += " | " + std::string(values.at(i)->name().asChar()) + "=" + narrow(values.at(i)->value());
    line->deletePropertyList(values);
    return out;
}

inline std::string findingsText(const vc_Collection<zel_TableLine>& lines)
{
    std::string out;
    for (std::uint32_t i = 0; i < lines.count(); ++i)
        out += findingText(lines.at(i)) + "\n";
    return out;
}

class CheckWorld : public copytest::Ed4World {
protected:
    void SetUp() override
    {
        Ed4World::SetUp();
        std::filesystem::create_directories(dir.file("cfg"));
        cfg = std::make_unique<wintest::ScopedEnv>("GLOBAL_CFG_PATH", dir.file("cfg"));
        site = std::make_unique<wintest::ScopedEnv>("CONFIG_PATH", dir.file("cfg"));
        vc_Environment::reload();
        zel_LangInterface::clear();
#ifdef COMMANDS_FIXTURES
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(fixture("property_check_texts.lng").c_str())));
#endif
        const struct {
            const wchar_t* base;
            const wchar_t* unit;
            double mul;
        } units[] = {{L"m", L"m", 1.0}, {L"m", L"mm", 0.001}};
        ow_GlobalElements* elements = elementsOf(definitions());
        for (const auto& u : units)
            ASSERT_TRUE(elements->addUnitElement(
                makeIn<zel_UnitElement>(definitions(), zel_UcString(u.base), zel_UcString(u.unit), u.mul, 0.0)));
        ow_PropertyDefinition* length = newDefinition(project(), "LENGTH", "ZEL-PUMP");
        length->setDataType(3);
        length->setUcUnit(zel_UcString(L"mm"));

        set(unit1, "CODE", L"U1");
        set(unit2, "CODE", L"U2");
        for (const auto& v : std::vector<std::pair<const char*, const wchar_t*>>{{"DN", L"100"},
                                                                                 {"MAXDN", L"80"},
                                                                                 {"PN", L"10"},
                                                                                 {"TAG", L"AB12"},
                                                                                 {"STATE", L"open"},
                                                                                 {"KIND", L"A"},
                                                                                 {"LENGTH", L"1500"}})
            set(pump, v.first, v.second);
        set(motor, "TAG", L"A1B2");
        set(motor, "KIND", L"A");
        for (const auto& v : std::vector<std::pair<const char*, const wchar_t*>>{
                 {"DN", L"80"}, {"PN", L"10"}, {"TAG", L"ABC"}, {"STATE", L"shut"}, {"KIND", L"B"}})
            set(valve, v.first, v.second);
        pipeline = object("ZEL-PLIN");
        pipeline->setName(zel_UcString(L"PL1"));
        set(pipeline, "PN", L"16");
        plant->addWorldObject(pipeline);
        ASSERT_NE(pipeline->addSubObject(valve, ow_LinkKind::COMPOSITE), 0);
        point(pump, L"OUT")->connect(point(motor, L"IN"));
    }
    void TearDown() override
    {
        zel_LangInterface::clear();
        site.reset();
        cfg.reset();
        vc_Environment::reload();
        Ed4World::TearDown();
    }

    static void set(zel_PropertyObject* object, const char* name, const wchar_t* value)
    {
        object->setPropertyText(vc_String(name), vc_String(value), false);
    }
    zel_ConnectionPoint* point(zel_WorldObject* owner, const wchar_t* name)
    {
        if (zel_ConnectionPoint* found = owner->findConnectionPoint(zel_String(vc_String(name).asChar())))
            return found;
        auto* made = makeIn<zel_ConnectionPoint>(project());
        made->setName(zel_UcString(name));
        owner->addConnectionPoint(made);
        return made;
    }

    // A rule file of the configuration folder (folders made as needed); its path.
    std::string writeRules(const std::string& relativePath, const std::string& text)
    {
        const std::filesystem::path path = std::filesystem::path(dir.file("cfg")) / relativePath;
        std::filesystem::create_directories(path.parent_path());
        wintest::writeBytes(path.string(), text);
        return path.string();
    }

    // The findings of the rules (given as text) on the object through checkWithFile.
    std::string check(zel_PropertyObject* object, const std::string& rules)
    {
        const std::string path = writeRules("case.chk", rules);
        zel_CheckPropertyCmd command;
        vc_Collection<zel_TableLine> lines;
        vc_Collection<zel_PropertyObject> objects;
        vc_Collection<vc_String> columns;
        EXPECT_TRUE(command.checkWithFile(object, vc_String(path.c_str()), lines, objects, columns, false));
        const std::string out = findingsText(lines);
        lines.clearAndDestroy();
        columns.clearAndDestroy();
        return out;
    }

    zel_WorldObject* pipeline = nullptr;
    std::unique_ptr<wintest::ScopedEnv> cfg;
    std::unique_ptr<wintest::ScopedEnv> site;
};

}  // namespace propertychecktest
