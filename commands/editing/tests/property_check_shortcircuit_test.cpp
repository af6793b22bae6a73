// The short-circuit rule on the wiring of a small cabinet: a wire is
// reported when it lacks "ELEC_TYPE" or when a wire of its net (through
// terminals and the terminals bridged to them) has another value; other
// objects never are.
#include "electric_test_world.h"

#include "zel_CheckPropertyCmd.h"
#include "zel_PropertyObject.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace propertychecktest {
namespace {

class ShortCircuitTest : public electrictest::ElectricTest {};

TEST_F(ShortCircuitTest, AWireIsReportedWhenItsNetMixesElectricalTypes)
{
    electrictest::CabinetPlant p = buildCabinetPlant();
    // K1.2 sits on T2, which is bridged to T3, where K2.1 sits: one net.
    const struct {
        const char* what;
        const wchar_t* k11;
        const wchar_t* k12;
        const wchar_t* k21;
        std::vector<std::wstring> reported;
    } cases[] = {
        {"one type everywhere", L"AC", L"AC", L"AC", {}},
        {"the bridged wire differs", L"AC", L"AC", L"DC", {L"K1.2", L"K2.1"}},
        {"a wire alone on its terminal", L"DC", L"AC", L"AC", {}},
        {"a wire without a type", nullptr, L"AC", L"AC", {L"K1.1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto [wire, type] : {std::pair{p.K1_1, c.k11}, std::pair{p.K1_2, c.k12}, std::pair{p.K2_1, c.k21}})
            if (type != nullptr)
                set(wire, "ELEC_TYPE", type);
            else
                wire->removePropertyValue("ELEC_TYPE");
        set(p.K1_S, "ELEC_TYPE", L"AC");
        zel_CheckPropertyCmd command;
        const zel_UcTokenString rule(L"*;;x;SHORTCIRCUIT;;ERROR;short circuit", L";");
        for (zel_WorldObject* o : {p.C, p.T1, p.T2, p.T3, p.M, p.K1, p.K1_1, p.K1_2, p.K1_S, p.K2, p.K2_1})
            command.evaluateRule(true, false, o, rule, nullptr);
        std::vector<std::wstring> got;
        for (std::uint32_t i = 0; i < command.findingObjects().count(); ++i)
            got.push_back(command.findingObjects().at(i)->name().asWChar());
        EXPECT_EQ(got, c.reported);
    }
}

}  // namespace
}  // namespace propertychecktest
