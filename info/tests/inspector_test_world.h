#pragma once
// The object inspector's tests' world: a stored plant object of type
// "ZEL-PUMP" with four properties on two property groups, the inspector's
// table label of the type, and the property names of an inspector's lines.

#include "world_object_test_world.h"

#include "PClass.h"
#include "info_test_support.h"
#include "ow_GlobalElements.h"
#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_InspectorInfo.h"
#include "zel_Property.h"
#include "zel_TableLabel.h"
#include "zel_TokenString.h"

#include <memory>
#include <string>
#include <vector>

namespace inspectortest {

class InspectorTest : public objtest::WorldObjectInfoTest {
protected:
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        pump = object("ZEL-PUMP");
        format("PUMP_HEAD", "PGR_HYDRAULIC");
        format("PUMP_FLOW", "PGR_HYDRAULIC");
        format("PUMP_SPEED", "PGR_HYDRAULIC");
        format("PUMP_POWER", "PGR_ELECTRIC");
        for (const auto& [name, value] : std::vector<std::pair<const wchar_t*, const wchar_t*>>{
                 {L"PUMP_HEAD", L"12"}, {L"PUMP_FLOW", L"40"}, {L"PUMP_SPEED", L"1450"}, {L"PUMP_POWER", L"3"}})
            pump->setPropertyText(vc_String(name), vc_String(value), false);
    }
    void TearDown() override
    {
        layouts.reset();
        WorldObjectInfoTest::TearDown();
    }
    // The label of that name in the pump's database with those columns (":"-separated).
    // In the definitions when asked (the session's default database here).
    zel_TableLabel* label(const char* name, const char* columns, bool inDefinitions = false)
    {
        ow_GlobalElements* store = inDefinitions ? elementsOf(definitions()) : pump->globalElements();
        auto* made = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
        made->setName(zel_UcString(name));
        made->setTableProperties(zel_TokenString(columns, ":"));
        store->addTableLabel(made);
        zel_TableLabel* listed = store->tableLabel(zel_UcString(name));
        if (listed != nullptr)
            listed->setTableProperties(zel_TokenString(columns, ":"));
        return listed;
    }
    static void setModes(const wchar_t* allInOne, const wchar_t* allInSheet, const wchar_t* allSheets)
    {
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"zel_InspectorInfo_Allinone"), vc_String(allInOne));
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"zel_InspectorInfo_Allinsheet"), vc_String(allInSheet));
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"zel_InspectorInfo_AllSheets"), vc_String(allSheets));
    }
    static std::string userValue(const wchar_t* key)
    {
        return vc_Environment::getRegUserVar(vc_String(), vc_String(key)).copyAsUTF8();
    }
    // The property names of the lines, in line order.
    static std::vector<std::string> lineNames(const zel_InspectorInfo& inspector)
    {
        std::vector<std::string> names;
        for (std::uint32_t i = 0; i < inspector.lines().count(); ++i) {
            zel_Property* help = inspector.lines().at(i)->getProperty(zel_UcString("P_helpname"));
            names.push_back(help != nullptr ? std::string(vc_String(help->value().asWChar()).copyAsUTF8()) : "?");
        }
        return names;
    }
    static std::vector<std::string> sheetNames(const zel_InspectorInfo& inspector)
    {
        std::vector<std::string> names;
        for (const auto* group : inspector.groups())
            names.push_back(group->name().copyAsUTF8());
        return names;
    }
    zel_WorldObject* pump = nullptr;
    std::unique_ptr<wintest::ScopedEnv> layouts;
};

}  // namespace inspectortest
