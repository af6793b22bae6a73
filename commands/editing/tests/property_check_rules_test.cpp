// The property check's rules: a rule file with a case per operator run on
// a small plant (golden finding lines), the pattern check, severities,
// variables, references to a pipeline, magnitudes with units, UNIQUE in the
// project and in a scope, rules for every type judged as for the object's
// own type, and the check reached through the command system.
#include "property_check_world.h"

#include "CmdSystem.h"

#include <cstdlib>
#include <set>

namespace propertychecktest {
namespace {

using RuleTest = CheckWorld;

TEST_F(RuleTest, ARuleFileWithEveryOperatorGivesItsFindings)
{
    zel_CheckPropertyCmd command;
    vc_Collection<zel_TableLine> lines;
    vc_Collection<zel_PropertyObject> objects;
    vc_Collection<vc_String> columns;
    ASSERT_TRUE(command.checkWithFile(area, vc_String(fixture("property_check_rules.chk").c_str()), lines, objects,
                                      columns, false));
    const std::string got = findingsText(lines);
    const std::string golden = fixture("property_check_rules.golden");
    if (std::getenv("PCHK_UPDATE_GOLDEN") != nullptr)
        std::ofstream(golden, std::ios::binary) << got;
    EXPECT_EQ(got, readFile(golden));
    ASSERT_EQ(objects.count(), lines.count());
    // Each line's object is the object the line names.
    for (std::uint32_t i = 0; i < lines.count(); ++i)
        EXPECT_EQ(narrow(zel_UcString(lines.at(i)->getPropertyValue(L"Check_name").asWChar())),
                  narrow(objects.at(i)->name()));
    std::vector<std::string> extra;
    for (std::uint32_t i = 0; i < columns.count(); ++i)
        extra.push_back(narrow(zel_UcString(columns.at(i)->asWChar())));
    EXPECT_EQ(extra, (std::vector<std::string>{"PN", "TAG", "STATE"})) << "each further column once";
    lines.clearAndDestroy();
    columns.clearAndDestroy();
}

TEST_F(RuleTest, ThePatternCheckTakesLettersDigitsAndLength)
{
    const struct {
        const wchar_t* tag;
        bool syntax;       // SYNTAX reports it
        bool matchSyntax;  // MATCHSYNTAX reports it
    } cases[] = {
        {L"AB12", false, true}, {L"A112", true, false}, {L"AB1", true, false},
        {L"", false, false},    {L"AB1C", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(zel_UcString(c.tag)));
        set(pump, "TAG", c.tag);
        EXPECT_EQ(check(pump, "ZEL-PUMP;;TAG;SYNTAX;AANN;ERROR;syntax\n").empty(), !c.syntax);
        EXPECT_EQ(check(pump, "ZEL-PUMP;;TAG;MATCHSYNTAX;AANN;ERROR;match\n").empty(), !c.matchSyntax);
    }
}

TEST_F(RuleTest, TheSeverityIsUpperCasedBeforeItIsNamed)
{
    const struct {
        const char* word;
        const char* shown;
    } cases[] = {{"error", "Error"}, {"Warning", "Warning"}, {"tip", "Tip"}, {"note", "NOTE"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(check(pump, std::string("ZEL-PUMP;;DN;=;100;") + c.word + ";m\n"),
                  std::string(c.shown) + " | Pump | Nominal size = 100 | m\n");
    }
}

TEST_F(RuleTest, RulesForEveryTypeAreJudgedAsForTheObjectsOwnType)
{
    // Every tag matches, every object has a partner or none is asked for,
    // and the constraint holds: nothing may be reported for the other types.
    set(motor, "TAG", L"AB34");
    set(valve, "TAG", L"CD56");
    set(valve, "STATE", L"open");
    const std::string rules = "*;;TAG;SYNTAX;AANN;ERROR;syntax\n"
                              "*;;KIND;SAMEVALUE;ZEL-PUMP;ERROR;same\n"
                              "*;;STATE:open;CONSTRAINT;PN:10;ERROR;constraint\n";
    EXPECT_EQ(check(area, rules), "Error | Area | STATE:open CONSTRAINT PN:10 | constraint\n"
                                  "Error | Unit 1 | STATE:open CONSTRAINT PN:10 | constraint\n"
                                  "Error | Unit 2 | STATE:open CONSTRAINT PN:10 | constraint\n"
                                  "Error | Motor | STATE:open CONSTRAINT PN:10 | constraint\n")
        << "only the objects without the constrained values";
    EXPECT_EQ(check(area, "*;;x;CONNECTEDOBJECT;ZEL-MOTR,ZEL-PUMP;ERROR;alone\n"),
              "Error | Area | x CONNECTEDOBJECT ZEL-MOTR,ZEL-PUMP | alone\n"
              "Error | Unit 1 | x CONNECTEDOBJECT ZEL-MOTR,ZEL-PUMP | alone\n"
              "Error | Unit 2 | x CONNECTEDOBJECT ZEL-MOTR,ZEL-PUMP | alone\n"
              "Error | Valve | x CONNECTEDOBJECT ZEL-MOTR,ZEL-PUMP | alone\n");
}

TEST_F(RuleTest, AReferenceComparesWithTheOnePipelineAbove)
{
    const std::string rule = "ZEL-VALV;;PN;<;ZEL-PLIN.PN;ERROR;rating\n";
    EXPECT_EQ(check(valve, rule), "Error | Valve | PN < Pipeline.Pressure rating | rating\n");
    set(pipeline, "PN", L"6");
    EXPECT_EQ(check(valve, rule), "") << "the valve's rating is not below";
    set(pipeline, "PN", L"16");
    // A second pipeline holds the valve in its structure, the first as a part.
    zel_WorldObject* second = object("ZEL-PLIN");
    second->setName(zel_UcString(L"PL2"));
    set(second, "PN", L"16");
    ASSERT_NE(second->addSubObject(valve, ow_LinkKind::STRUCTURE), 0);
    EXPECT_EQ(check(valve, rule), "") << "two pipelines: no right value";
    EXPECT_EQ(check(pump, "ZEL-PUMP;;PN;<;ZEL-PLIN.PN;ERROR;rating\n"), "") << "no pipeline: no right value";
    EXPECT_EQ(check(pump, "ZEL-PUMP;;LENGTH;=;1500.0;ERROR;decimal\n"), "Error | Pump | LENGTH = 1500.0 | decimal\n")
        << "a dot between digits is a number";
}

TEST_F(RuleTest, AQuotedMagnitudeIsComparedInItsUnit)
{
    const struct {
        const char* right;
        const char* op;
        bool reported;
    } cases[] = {
        {"\"1.2 m\"", ">", true}, {"\"1.6 m\"", ">", false}, {"\"1500 mm\"", "=", true},
        {"\"1.5 m\"", "=", true}, {"\"1400\"", ">", true},   {"\"1,5 m\"", "<", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.right);
        const std::string rule = std::string("ZEL-PUMP;;LENGTH;") + c.op + ";" + c.right + ";ERROR;length\n";
        EXPECT_EQ(check(pump, rule).empty(), !c.reported);
    }
}

TEST_F(RuleTest, VariablesNamePropertiesButLiteralsStayTheirText)
{
    const std::string variables = "[VARIABLES]\n$SIZE$=DN\n$LIMIT$=100\n";
    EXPECT_EQ(check(pump, "ZEL-PUMP;;$SIZE$;=;$LIMIT$;TIP;size\n" + variables), "")
        << "\"$LIMIT$\" names no property: it is compared as written";
    EXPECT_EQ(check(pump, "ZEL-PUMP;;$SIZE$;>;MAXDN;TIP;size\n" + variables),
              "Tip | Pump | Nominal size > Largest size | size\n");
    EXPECT_EQ(check(pump, "ZEL-PUMP;;$NONE$;>;MAXDN;TIP;size\n" + variables), "") << "an unknown variable stays";
    EXPECT_EQ(check(pump, "ZEL-PUMP;;DN,=,$LIMIT$ && $SIZE$,=,100;MULTI;;TIP;multi\n" + variables), "")
        << "\"$LIMIT$\" as a literal";
    EXPECT_EQ(check(pump, "ZEL-PUMP;;$SIZE$,>,MAXDN && $SIZE$,=,100;MULTI;;TIP;multi\n" + variables),
              "Tip | Pump | Nominal size > Largest size && Nominal size = 100 | multi\n");
}

TEST_F(RuleTest, TheConditionNamesThePropertiesByTheirTexts)
{
    const struct {
        const char* rule;
        const char* finding;
    } cases[] = {
        // The type's own text of the property.
        {"ZEL-PUMP;;DN;=;100;TIP;t\n", "Tip | Pump | Nominal size = 100 | t\n"},
        // No text for the type: the property's own, in the rule's letter case.
        {"ZEL-PUMP;;TAG;=;AB12;TIP;t\n", "Tip | Pump | Tag number = AB12 | t\n"},
        {"ZEL-PUMP;;TAG;=;TAG;TIP;t\n", "Tip | Pump | Tag number = Tag number | t\n"},
        {"ZEL-PUMP;;DN,=,100 && TAG,=,AB12;MULTI;;TIP;t\n",
         "Tip | Pump | Nominal size = 100 && Tag number = AB12 | t\n"},
        // No text at all: the name alone, never a key made of it.
        {"ZEL-PUMP;;STATE;=;open;TIP;t\n", "Tip | Pump | STATE = open | t\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check(pump, c.rule), c.finding) << c.rule;
}

TEST_F(RuleTest, UniqueReportsEveryObjectOfARunOfEqualValues)
{
    zel_WorldObject* spare = object("ZEL-PUMP", unit2);
    spare->setName(zel_UcString(L"Spare"));
    plant->addWorldObject(spare);
    const std::string rule = "ZEL-PUMP;ZEL-PUMP,ZEL-MOTR,ZEL-VALV;KIND;UNIQUE;Project;ERROR;unique\n";
    // Pump and Motor share "A", Valve has "B", Spare has none.
    EXPECT_EQ(check(area, rule), "Error | Pump | KIND UNIQUE Project | unique\n"
                                 "Error | Motor | KIND UNIQUE Project | unique\n");
    set(pump, "KIND", L"C");
    EXPECT_EQ(check(area, rule), "");
    zel_WorldObject* other = object("ZEL-VALV", unit2);
    other->setName(zel_UcString(L"Other"));
    plant->addWorldObject(other);
    EXPECT_EQ(check(area, rule), "Error | Spare | KIND UNIQUE Project | unique\n"
                                 "Error | Other | KIND UNIQUE Project | unique\n")
        << "two objects without the value are duplicates of the empty value";

    // In a scope: the units below the area the checked unit belongs to.
    const std::string scoped = "ZEL-UNIT;ZEL-UNIT;CODE;UNIQUE;ZEL-AREA;ERROR;code\n";
    EXPECT_EQ(check(unit1, scoped), "");
    set(unit2, "CODE", L"U1");
    EXPECT_EQ(check(unit1, scoped), "Error | Unit 1 | CODE UNIQUE ZEL-AREA | code\n"
                                    "Error | Unit 2 | CODE UNIQUE ZEL-AREA | code\n");
    // Without a major object of the scope's types: the object's own sub objects.
    EXPECT_EQ(check(area, "ZEL-AREA;ZEL-UNIT;CODE;UNIQUE;ZEL-PLIN;ERROR;code\n"),
              "Error | Unit 1 | CODE UNIQUE ZEL-PLIN | code\n"
              "Error | Unit 2 | CODE UNIQUE ZEL-PLIN | code\n");
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    EXPECT_EQ(check(unit1, scoped), "") << "nothing without a current project";
}

TEST_F(RuleTest, SameValueSeesEveryLevelBelowAndOnlyTheListedTypes)
{
    // A deep chain of units whose lowest one holds a pump of another kind.
    zel_WorldObject* above = unit2;
    for (int i = 0; i < 6; ++i) {
        zel_WorldObject* deeper = object("ZEL-UNIT", above);
        deeper->setName(zel_UcString((L"Deep " + std::to_wstring(i)).c_str()));
        above = deeper;
    }
    zel_WorldObject* low = object("ZEL-PUMP", above);
    low->setName(zel_UcString(L"Low pump"));
    set(low, "KIND", L"Z");
    const std::string out = check(area, "ZEL-UNIT;;KIND;SAMEVALUE;ZEL-PUMP,ZEL-VALV;ERROR;same\n");
    // Unit 2 holds Valve "B" and the low pump "Z"; the deep units hold only the low pump.
    EXPECT_EQ(out, "Error | Unit 2 | KIND SAMEVALUE ZEL-PUMP,ZEL-VALV | same\n");
    EXPECT_EQ(check(area, "ZEL-AREA;;KIND;SAMEVALUE;ZEL-PUMP;ERROR;same\n"),
              "Error | Area | KIND SAMEVALUE ZEL-PUMP | same\n")
        << "the pump \"A\" and the low pump \"Z\"";
    set(low, "KIND", L"A");
    EXPECT_EQ(check(area, "ZEL-AREA;;KIND;SAMEVALUE;ZEL-PUMP;ERROR;same\n"), "");
}

TEST_F(RuleTest, SameValueSummedUpOnceAgreesWithAWalkPerObject)
{
    // A tree of units and pumps, some pumps also parts of another unit, with
    // kinds from a small fixed sequence; each unit's answer against a walk
    // of its own below it.
    std::vector<zel_WorldObject*> units{unit1, unit2};
    std::vector<zel_WorldObject*> pumps{pump};
    const wchar_t* kinds[] = {L"A", L"A", L"B", L"A", L"C", L"A"};
    for (int i = 0; i < 18; ++i) {
        zel_WorldObject* parent = units[static_cast<std::size_t>(i * 7 % static_cast<int>(units.size()))];
        if (i % 3 == 2) {
            zel_WorldObject* made = object("ZEL-UNIT", parent);
            made->setName(zel_UcString((L"U" + std::to_wstring(i)).c_str()));
            units.push_back(made);
            continue;
        }
        zel_WorldObject* made = object("ZEL-PUMP", parent);
        made->setName(zel_UcString((L"P" + std::to_wstring(i)).c_str()));
        if (i % 4 != 0)
            set(made, "KIND", kinds[i % 6]);
        if (i % 5 == 1) {
            ASSERT_NE(units[static_cast<std::size_t>(i % static_cast<int>(units.size()))]->addSubObject(
                          made, ow_LinkKind::COMPOSITE),
                      0);
        }
        pumps.push_back(made);
    }
    std::string wanted;
    vc_Collection<zel_PropertyObject> all;
    all.append(area);
    area->collectObjectsBySpec(all, zel_TokenString("name;SUB;PROJECT,STRUCTURE,COMPOSITE;;;;;", ";"), 0);
    for (std::uint32_t i = 0; i < all.count(); ++i) {
        zel_PropertyObject* o = all.at(i);
        if (std::string(o->type().asChar()) != "ZEL-UNIT")
            continue;
        vc_Collection<zel_PropertyObject> below;
        o->collectObjectsBySpec(below, zel_TokenString(" ;SUB;STRUCTURE,COMPOSITE;;;ZEL-PUMP", ";"), 0);
        std::set<std::wstring> values;
        for (std::uint32_t k = 0; k < below.count(); ++k)
            if (zel_Property* value = below.at(k)->getProperty(zel_UcString(L"KIND"))) {
                values.insert(value->value().asWChar());
                below.at(k)->deleteProperty(value);
            }
        if (values.size() > 1)
            wanted += "Error | " + narrow(o->name()) + " | KIND SAMEVALUE ZEL-PUMP | same\n";
    }
    EXPECT_NE(wanted, "") << "the tree holds units with mixed kinds";
    EXPECT_EQ(check(area, "ZEL-UNIT;;KIND;SAMEVALUE;ZEL-PUMP;ERROR;same\n"), wanted);
}

TEST_F(RuleTest, TheSameObjectAppearsOncePerViolatedRule)
{
    zel_CheckPropertyCmd command(pump);
    const std::string path = writeRules("two.chk", "ZEL-PUMP;;DN;=;100;ERROR;one\nZEL-PUMP;;PN;=;10;ERROR;two\n"
                                                   "*;;DN;=;100;ERROR;three\nZEL-PUMP;ZEL-PUMP;DN;UNIQUE;Project;"
                                                   "ERROR;four\n");
    command.readRuleFile(zel_UcString(vc_String(path.c_str()).asWChar()));
    command.checkObjectTree();
    ASSERT_EQ(command.findingCount(), 2) << "checkObject leaves the rules for every type and UNIQUE aside";
    EXPECT_EQ(command.findingObjects().at(0), pump);
    EXPECT_EQ(command.findingObjects().at(1), pump);
}

// The check the MK export asks for: the object's tree, each object against
// the rules of its own type only, counted.
TEST_F(RuleTest, TheCommandSystemChecksAnObjectTreeByTheRulesOfEachType)
{
    const std::string path = writeRules("tree.chk", "ZEL-PUMP;;DN;=;100;ERROR;one\n"
                                                    "*;;DN;=;100;ERROR;every type\n");
    EXPECT_EQ(CmdSystem::instance().checkObjectTree(area, vc_String(path.c_str())), 1)
        << "the pump below the area, by its own rule; the rule for every type is left aside";
    EXPECT_EQ(CmdSystem::instance().checkObjectTree(area, vc_String(dir.file("missing.chk").c_str())), 0);
}

TEST_F(RuleTest, TheCommandSystemRunsOneRuleFileOnAnObject)
{
    const std::string path = writeRules("sys.chk", "ZEL-PUMP;;DN;=;100;ERROR;standard;STATE\n");
    vc_Collection<zel_TableLine> lines;
    vc_Collection<zel_PropertyObject> objects;
    vc_Collection<vc_String> columns;
    EXPECT_TRUE(CmdSystem::instance().checkProperties(area, vc_String(path.c_str()), lines, objects, columns, false));
    EXPECT_EQ(findingsText(lines), "Error | Pump | Nominal size = 100 | standard | STATE=open\n");
    ASSERT_EQ(objects.count(), 1u);
    EXPECT_EQ(objects.at(0), pump);
    ASSERT_EQ(columns.count(), 1u);
    EXPECT_EQ(columns.at(0)->wstr(), L"STATE");
    lines.clearAndDestroy();
    columns.clearAndDestroy();

    // A file that cannot be opened: the check still ran, with nothing found.
    EXPECT_TRUE(CmdSystem::instance().checkProperties(area, vc_String(dir.file("missing.chk").c_str()), lines, objects,
                                                      columns, false));
    EXPECT_EQ(lines.count(), 0u);
    EXPECT_EQ(columns.count(), 0u);
    // A folder is no rule file either.
    EXPECT_TRUE(CmdSystem::instance().checkProperties(area, vc_String(dir.file("cfg").c_str()), lines, objects, columns,
                                                      false));
    EXPECT_EQ(lines.count(), 0u);
}

TEST_F(RuleTest, ProgressCountsEveryRuleUpToFourteen)
{
    std::string rules;
    for (int i = 0; i < 30; ++i)
        rules += "ZEL-PUMP;;DN;=;" + std::to_string(i) + ";ERROR;r\n";
    const std::string path = writeRules("thirty.chk", rules);
    storetest::ProgressRecorder progress;
    zel_CheckPropertyCmd command;
    vc_Collection<zel_TableLine> lines;
    vc_Collection<zel_PropertyObject> objects;
    vc_Collection<vc_String> columns;
    command.checkWithFile(pump, vc_String(path.c_str()), lines, objects, columns, true);
    ASSERT_EQ(progress.counts.size(), 30u);
    EXPECT_EQ(progress.counts.front(), 0);
    EXPECT_EQ(progress.counts.back(), 14);
    EXPECT_EQ(progress.texts[3], L"Line 3 / 30  ");
    lines.clearAndDestroy();
    columns.clearAndDestroy();
}

}  // namespace
}  // namespace propertychecktest
