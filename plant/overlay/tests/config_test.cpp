// The overlay configuration files: the five files read once, their records, the element definitions with
// their parameters, and the messages of faulty lines.

#include "overlay_controller_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace overlaytest {
namespace config_test {

using connectiontest::language;
using controller_support::dumpConfigs;
using controller_support::messageLog;
using controller_support::messages;

class ConfigTest : public OverlayTest {
protected:
    // Reads the text as one configuration file.
    bool readText(const std::string& text)
    {
        writeFile("single.mlc", text);
        return controller().readOverlayConfig(vc_String((folder / "single.mlc").wstring()));
    }
    static std::string lineError(int line)
    {
        return "showError " + language("E2031_ERROR_IN_CFG_FILE") + std::to_string(line);
    }
};

TEST_F(ConfigTest, TheFiveFilesAreReadOnceIntoTheirRecords)
{
    // Valid pipe lines, with type elements, a filter and an element given twice.
    writePipeConfig("ARC_TYPEELEMENT=ZEL-PBND\n"
                    "ARC_TYPEELEMENT=ZEL-PELB2\n"
                    "T_TYPEELEMENT=ZEL-PLAT\n"
                    "X_TYPEELEMENT=ZEL-PXCR\n"
                    "CONNECTION=ZEL-TUBE:dn=DN_PART , DN_SEL;FILTER= STEEL ;NOTE=ignored\n");
    // Conduits: an invalid parameter word before the needed one ends the file.
    writeFile("ZEL-ET/et_ovl.mlc", "# conduits\n"
                                   "DEFINITION=QBR-3DCL\n"
                                   "MAJOR_OBJECT=QBR-CNDT\n"
                                   "CONNECTION=QBR-CPIP:CUT_ANGLE;DN=DN\n"
                                   "DN_PROPERTY=NEVER_READ\n");
    // Trenches: a second DEFINITION of the pipe lines adds to their record; a missing parameter ends the file.
    writeFile("ZEL-ET/et_trenovl.mlc", "DEFINITION=QBR-3DTL\n"
                                       "CATALOG_PROPERTY=CATALOG\n"
                                       "DEFINITION=ZEL-3DCL\n"
                                       "OVERLAY_TYPE=ROUND\n"
                                       "DEFINITION=QBR-3DTL\n"
                                       "DUCTARC=QBR-TARC:CATALOG_ANGLE=ANGLE\n"
                                       "MAJOR_OBJECT=NEVER_READ\n");
    // Ducts: every DEFINITION of a duct line opens a record of its own; the folder and file are found
    // whatever their letter case.
    writeFile("VCS-DUCT/Rect_Duct_Ovl.mlc", "DEFINITION=QBR-3DDL\n"
                                            "OVERLAY_TYPE=RECTANGULAR\n"
                                            "DUCTARC=QBR-DARC:CATALOG_ANGLE=ANGLE,ANGLE;DN=WIDTH,WIDTH\n"
                                            "X_TYPEELEMENT=QBR-DCRS\n");
    writeFile("VCS-DUCT/round_duct_ovl.mlc", "DEFINITION=QBR-3DDL\n"
                                             "OVERLAY_TYPE=ROUND\n"
                                             "DUCTARC=QBR-RARC:CATALOG_ANGLE=ANGLE;DN=DIAMETER\n");

    vc_Collection<zel_XCadObject> none;
    EXPECT_EQ(controller().overlayLines(none), 1);
    EXPECT_TRUE(controller().m_configLoaded);
    EXPECT_EQ(controller().overlayLines(none), 1);

    expectGolden("config_records.txt", dumpConfigs());
    expectGolden("config_messages.txt", messageLog(host));
}

TEST_F(ConfigTest, WithoutAnyFileOneErrorIsShownAndTheConfigurationCountsAsLoaded)
{
    EXPECT_EQ(controller().loadConfiguration(), 1);
    const std::string missing = language("E2050_OVERLAY_CFG_FILE_NOT_FOUND");
    EXPECT_EQ(messages(host), (std::vector<std::string>{"showError " + missing, "message " + missing}));
    EXPECT_EQ(controller().m_errorCount, 1);
    EXPECT_TRUE(controller().m_configLoaded);
    EXPECT_EQ(g_mlConfigs.count(), 0u);

    // The files are not looked for again, also when one appears meanwhile.
    writePipeConfig();
    vc_Collection<zel_XCadObject> none;
    controller().overlayLines(none);
    EXPECT_EQ(messages(host).size(), 2u);
    EXPECT_EQ(g_mlConfigs.count(), 0u);
}

TEST_F(ConfigTest, FaultyLinesEndTheFileWithTheLineNumber)
{
    struct Case {
        const char* name;
        const char* text;
        int errorLine;            // 0: none
        const char* majorObject;  // of the first record, when there is one
    };
    const Case cases[] = {
        {"keys in small letters", "definition=ZEL-3DCL\nmajor_object=ZEL-PLIN\n", 0, "ZEL-PLIN"},
        {"values are compared exactly", "DEFINITION=ZEL-3DCL\nOVERLAY_TYPE=round\nMAJOR_OBJECT=ZEL-PLIN\n", 2, ""},
        {"a key without a value", "DEFINITION\n", 1, nullptr},
        {"three words", "DEFINITION=ZEL-3DCL\nA=B=C\nMAJOR_OBJECT=ZEL-PLIN\n", 2, ""},
        {"a key before the first definition", "MAJOR_OBJECT=ZEL-PLIN\nDEFINITION=ZEL-3DCL\n", 1, nullptr},
        {"an unknown key", "DEFINITION=ZEL-3DCL\nMAJOR_OBJECT=ZEL-PLIN\nCOLOUR=RED\n", 3, "ZEL-PLIN"},
        {"comment lines count", "; pipes\n# more\n\nDEFINITION=ZEL-3DCL\nOVERLAY_TYPE=OVAL\n", 5, ""},
        {"an empty definition", "DEFINITION=\n", 1, nullptr},
        {"more than one colon keeps only the first word", "DEFINITION=ZEL-3DCL\nMAJOR_OBJECT= ZEL-PLIN :x:y\n", 0,
         "ZEL-PLIN"},
    };
    for (const Case& c : cases) {
        resetController();
        host.clearCalls();
        EXPECT_TRUE(readText(c.text)) << c.name;
        std::vector<std::string> expected;
        if (c.errorLine)
            expected = {lineError(c.errorLine), "message Error in configuration file!\n"};
        EXPECT_EQ(messages(host), expected) << c.name;
        EXPECT_EQ(controller().m_errorCount, c.errorLine ? 1 : 0) << c.name;
        if (!c.majorObject) {
            EXPECT_EQ(g_mlConfigs.count(), 0u) << c.name;
            continue;
        }
        ASSERT_EQ(g_mlConfigs.count(), 1u) << c.name;
        EXPECT_EQ(controller_support::narrowText(g_mlConfigs.at(0)->definition), "ZEL-3DCL") << c.name;
        EXPECT_EQ(controller_support::narrowText(g_mlConfigs.at(0)->majorObject), c.majorObject) << c.name;
    }
    EXPECT_FALSE(controller().readOverlayConfig(vc_String((folder / "missing.mlc").wstring())));
}

TEST_F(ConfigTest, ElementDefinitionsTakeEveryParameterOfTheirKind)
{
    sMLConfigData* record = controller().getOrCreateConfig(vc_String(L" ZEL-3DCL "));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(controller_support::narrowText(record->definition), "ZEL-3DCL");
    EXPECT_EQ(controller().getOrCreateConfig(vc_String(L"ZEL-3DCL")), record);
    sMLConfigData* duct = controller().getOrCreateConfig(vc_String(L"QBR-3DDL"));
    EXPECT_NE(controller().getOrCreateConfig(vc_String(L"QBR-3DDL")), duct);

    ASSERT_TRUE(controller().readElementDefinition(
        record, ML_ARC, vc_String(L"ARC_PART"),
        vc_String(L"CATALOG_ANGLE=ANGLE;CUT_ANGLE=CUTANGLE;DN=DN,DN_SEL;RAD_FACTOR=RF")));
    EXPECT_EQ(controller_support::narrowText(record->elementType[ML_ARC]), "ARC_PART");
    const char* parts[] = {"ANGLE", "CUTANGLE", "DN", "RF"};
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(controller_support::narrowText(record->partProperty[ML_ARC][slot]), parts[slot]) << slot;
        EXPECT_EQ(controller_support::narrowText(record->selectProperty[ML_ARC][slot]),
                  slot == ML_SLOT_DN ? "DN_SEL" : "")
            << slot;
    }
    EXPECT_TRUE(host.calls().empty());

    struct Case {
        const char* name;
        int kind;
        const wchar_t* value;
        const wchar_t* parameters;
        const char* error;  // nullptr: accepted
        const char* filter;
    };
    const Case cases[] = {
        {"a missing parameter", ML_ARC, L"ARC_PART", L"CATALOG_ANGLE=ANGLE;CUT_ANGLE=CUTANGLE;DN=DN,DN_SEL", "E2033",
         ""},
        {"a word without = before the needed one", ML_CONNECTION, L"PIPE", L"CUT_ANGLE;DN=DN", "E2032", ""},
        {"a word without = after the filter", ML_CONNECTION, L"PIPE", L"DN=DN;FILTER=F1;CUT_ANGLE", nullptr, "F1"},
        {"a word without = after the needed one but before the filter", ML_CONNECTION, L"PIPE",
         L"DN=DN;CUT_ANGLE;FILTER=F1", "E2032", ""},
        {"no property names", ML_CONNECTION, L"PIPE", L"DN=", "E2032", ""},
        {"names in small letters", ML_T_ELEMENT, L"TEE", L"dn1=A;Dn2=B;DN3=C", nullptr, ""},
        {"every parameter of an outlet", ML_OUTLET, L"OLT", L"DN=DN;MAIN_DIAMETER=MD,LCDN;CONNECTION_ANGLE=CA", nullptr,
         ""},
        {"a cross needs all four ends", ML_X_ELEMENT, L"CRS", L"DN1=A;DN2=B;DN3=C", "E2033", ""},
    };
    for (const Case& c : cases) {
        host.clearCalls();
        controller().m_errorCount = 0;
        sMLConfigData* target = controller().getOrCreateConfig(vc_String(L"QBR-3DCL"));
        target->filter[c.kind] = vc_String();
        const bool accepted =
            controller().readElementDefinition(target, c.kind, vc_String(c.value), vc_String(c.parameters));
        EXPECT_EQ(accepted, c.error == nullptr) << c.name;
        EXPECT_EQ(controller_support::narrowText(target->filter[c.kind]), c.filter) << c.name;
        if (!c.error) {
            EXPECT_TRUE(host.calls().empty()) << c.name;
            continue;
        }
        const bool invalid = std::string(c.error) == "E2032";
        const std::vector<std::string> expected = {
            "showError " + language(invalid ? "E2032_INVALID_PARAM_DEF" : "E2033_PARAM_DEF_NOT_FOUND"),
            std::string("message ") +
                (invalid ? "Invalid parameter definition!\n" : "Parameter definition not found!\n")};
        EXPECT_EQ(messages(host), expected) << c.name;
        EXPECT_EQ(controller().m_errorCount, 1) << c.name;
    }
    // Without a valid record or a value nothing is stored, and nothing is said.
    host.clearCalls();
    EXPECT_FALSE(controller().readElementDefinition(nullptr, ML_CONNECTION, vc_String(L"PIPE"), vc_String(L"DN=DN")));
    EXPECT_FALSE(controller().readElementDefinition(record, ML_CONNECTION, vc_String(), vc_String(L"DN=DN")));
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(ConfigTest, AConfigurationMessageCarriesTheTextsOfTheRunKind)
{
    controller().showConfigError("Invalid parameter definition!");
    g_mlErrorKey = zel_UcString(L"INFO_MLC_ERROR");
    g_mlErrorInfoKey = zel_UcString(L"INFO_MLC_ERROR_INFO");
    controller().showConfigError("Parameter definition not found!");
    controller().showConfigError("");
    EXPECT_EQ(messages(host),
              (std::vector<std::string>{"message Invalid parameter definition!\n",
                                        "message " + language("INFO_MLC_ERROR") + language("INFO_MLC_ERROR_INFO") +
                                            "Parameter definition not found!\n"}));
    host.detach();
    controller().showConfigError("Invalid parameter definition!");
    EXPECT_EQ(messages(host).size(), 2u) << "nothing without a host";
    host.attach();
}

}  // namespace config_test
}  // namespace overlaytest
