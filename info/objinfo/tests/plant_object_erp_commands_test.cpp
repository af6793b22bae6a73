// The ERP commands of plant objects: which objects each variant and datum
// hands on (the world object, its sub objects, the project's deletion
// records), and the dispatch to the configured variant's exchange, seen
// through a fake bridge program that records the runs it was started for.

#include "info_test_support.h"

#include "ErpInterface.h"
#include "giu_GuiContext.h"
#include "kit_Menu.h"
#include "kit_Notifier.h"
#include "ow_GlobalContext.h"
#include "ow_TypeManager.h"
#include "zel_ErrorManager.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"
#include "zel_WorldObjectInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace plant_object_erp_commands_test_cpp {

using Names = std::vector<std::string>;

class ErpCommandTest : public infotest::InfoProjectTest {
protected:
    std::string extraIni() const override
    {
        return "SAP_BRIDGE_PROGRAM=" + dir.file("bridge.sh") + "\n[SAP-INITIALISIERUNG]\nSAP_SYSTEM=" + variant +
               "\nSAP_DEFAULT_PATH=" + dir.file("sap") +
               "\nSAP_LOGIN=!!!\nSAP_PWD=QRSTUV\nSAP_BANF_MAT_ANL=mat.ini\nSAP_BANF_ANL_CS=cs.ini\n"
               "SAP_BANF_ANL_NCS=ncs.ini\nSAP_BANF_LOE=loe.ini\n";
    }
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        for (const char* folder : {"sap", "calls"})
            std::filesystem::create_directories(dir.file(folder));
        // The bridge records the run (its INIFILE's name) it was started for.
        const std::string script = "#!/bin/sh\n"
                                   "for a in \"$@\"; do case \"$a\" in INIFILE=*) ini=\"${a#INIFILE=}\";; esac; done\n"
                                   "name=$(basename \"$ini\" .ini)\n"
                                   "echo \"$@\" > \"" +
                                   dir.file("calls") + "/$name.txt\"\n";
        write(dir.file("bridge.sh"), script);
        std::filesystem::permissions(dir.file("bridge.sh"), std::filesystem::perms::owner_all);
        write(dir.file("sap/assign.txt"), "P_loid;LOID\r\nSAP_MATNO;MATNR\r\n");
        for (const char* run : {"mat", "cs", "ncs", "loe"})
            write(dir.file(std::string("sap/") + run + ".ini"),
                  std::string("FIELDS=LOID;MATNR\r\nCAEFILE=") + run + "-request.txt\r\nSAPFILE=" + run +
                      "-result.txt\r\nASSIGNFILE=assign.txt\r\nKONFIGFILE=config.txt\r\nDEFAULTFILE=default.txt\r\n"
                      "FILTER=\r\n");
        ErpInterface::forgetCustomCommands();
    }
    static void write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    bool ran(const char* run) const { return std::filesystem::exists(dir.file(std::string("calls/") + run + ".txt")); }
    zel_WorldObject* named(const char* type, const char* name, zel_PropertyObject* parent, int kind)
    {
        zel_WorldObject* made = world(type);
        made->setName(zel_UcString(vc_String(name).wstr().c_str()));
        if (parent != nullptr)
            parent->addSubObject(made, kind);
        return made;
    }
    Names objectsFor(zel_WorldObject* shown, const char* variantKey, int datum)
    {
        zel_WorldObjectInfo info;
        info.setPopupObject(shown);
        vc_Collection<zel_PropertyObject> objects = info.erpObjects(vc_String(variantKey), datum);
        Names names;
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            names.push_back(vc_String(objects.at(i)->name().asWChar()).asChar());
        return names;
    }
    void runCommand(zel_WorldObject* shown, int datum)
    {
        zel_WorldObjectInfo info;
        info.setPopupObject(shown);
        VMenuItem item(L"erp", nullptr, datum);
        info.runErpCommand(item);
    }

    std::string variant = "yok_ws";
};

TEST_F(ErpCommandTest, TheObjectsOfEachCommand)
{
    zel_WorldObject* unit = named("ZEL-UNIT", "unit", nullptr, 0);
    zel_WorldObject* plant = named("ZEL-PLNT", "plant", unit, ow_LinkKind::STRUCTURE);
    named("ZEL-PLNT", "subplant", plant, ow_LinkKind::STRUCTURE);
    named("QBR-PROD", "product", unit, ow_LinkKind::STRUCTURE);
    named("ZEL-PART", "part", unit, ow_LinkKind::COMPOSITE);
    named("QBR-SDEL", "deleted-1", project, ow_LinkKind::STRUCTURE);
    named("ZEL-PLNT", "not-a-record", project, ow_LinkKind::STRUCTURE);
    zel_WorldObject* position = named("VCS-CPOS", "position", nullptr, 0);
    named("ZEL-PART", "pos-part", position, ow_LinkKind::STRUCTURE);
    ASSERT_NE(unit->typeManager(), nullptr);

    const struct {
        const char* variant;
        int datum;
        zel_WorldObject* shown;
        Names objects;
    } cases[] = {
        {"YOK_WS", 0, unit, {"unit"}},
        {"yok_ws", 2, unit, {"unit"}},
        {"YOK_TBS", 300, unit, {"unit"}},
        {"WUB_TARNEL", 8, unit, {"unit"}},
        {"anything else", 2, unit, {"unit"}},
        {"anything else", 0, unit, {}},
        {"YOK_WS", 301, unit, {}},
        {"SC_PM", 16, unit, {"unit", "plant", "subplant", "product", "part"}},
        {"SC_PM", 128, unit, {"deleted-1"}},
        {"SC_PM", 32, unit, {}},
        {"KORTE_MEIS", 10, unit, {"unit", "plant", "subplant"}},
        {"KORTE_MEIS", 13, unit, {"unit", "product"}},
        {"KORTE_MEIS", 11, unit, {"unit", "plant", "subplant", "product", "part"}},
        {"KORTE_MEIS", 11, position, {"pos-part"}},
        {"KORTE_MEIS", 12, position, {"pos-part"}},
    };
    for (const auto& c : cases) {
        Names got = objectsFor(c.shown, c.variant, c.datum);
        Names expected = c.objects;
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << c.variant << " " << c.datum;
    }
}

TEST_F(ErpCommandTest, TheConfiguredVariantRunsItsExchange)
{
    zel_WorldObject* unit = named("ZEL-UNIT", "unit", nullptr, 0);
    runCommand(unit, 301);
    EXPECT_FALSE(ran("cs") || ran("ncs") || ran("loe") || ran("mat")) << "no exchange for the shipping info";
    runCommand(unit, 2);
    EXPECT_TRUE(ran("cs")) << "lower-case yok_ws: the requisitions with commercial split";
    EXPECT_FALSE(ran("ncs"));
    runCommand(unit, 4);
    EXPECT_TRUE(ran("ncs")) << "and without";
    EXPECT_FALSE(VNotifier::instance().isBusy()) << "the wait cursor ends";
}

TEST_F(ErpCommandTest, ACustomCommandThatIsNotConfiguredDoesNothing)
{
    zel_WorldObject* unit = named("ZEL-UNIT", "unit", nullptr, 0);
    zel_WorldObjectInfo info;
    info.setPopupObject(unit);
    for (int number : {-1, 0, 7}) {
        VMenuItem item(L"cmd", nullptr, number);
        info.runCustomErpCommand(item);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("calls")));
}

}  // namespace plant_object_erp_commands_test_cpp
