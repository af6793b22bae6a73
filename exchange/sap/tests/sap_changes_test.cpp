// The export, clean-up, change and combined runs over stored pipes: their
// selections, request lines, bridge modes and wait displays, and the
// combined run's reservation reading what the export wrote back.

#include "sap_run_test_world.h"

namespace sap_changes_test {

using saprun::Objects;

class SapChanges : public saprun::SapRunTest {
protected:
    void SetUp() override
    {
        SapRunTest::SetUp();
        define("SAP_QUANTITY", "ZEL-PIPE", 1);
        for (zel_PropertyObject* pipe : {P1, P2, E}) {
            set(pipe, "SAP_ORDERINFO", L"1");
            set(pipe, "SAP_QUANTITY", L"2");
            set(pipe, "SAP_POS", L"");
            set(pipe, "PLANT_BMK", L"=A");
        }
        set(P2, "SAP_QUANTITY", L"5");
    }
};

TEST_F(SapChanges, TheExportSumsOrderedObjectsWithoutMaterialNumber)
{
    zel_WorldObject* notOrdered = make("ZEL-PIPE", L"NOT-ORDERED");
    set(notOrdered, "SAP_ORDERINFO", L"0");
    zel_WorldObject* numbered = make("ZEL-PIPE", L"NUMBERED");
    set(numbered, "SAP_ORDERINFO", L"1");
    set(numbered, "SAP_MATNO", L"M-1");
    // The empty mark counts as no number; E has no such property and is sent too.
    set(P1, "SAP_MATNO", L"999999999");
    set(P2, "SAP_MATNO", L"999999999");
    parameters("SAPINI_EXPORT", "MATNR;MENGE;BMK;EIKTXD;EIKTXE;POTX1");
    Objects objects{P1, notOrdered, P2, numbered, E};
    EXPECT_FALSE(sap.exportNewMaterials(objects)) << "no answer";
    EXPECT_EQ(objects.list(), (std::vector<zel_PropertyObject*>{P1, P2, E}));
    EXPECT_EQ(request(), "SUMLOIDS;SUM;MATNR;MENGE;BMK;EIKTXD;EIKTXE;POTX1\r\n" + loid(P1) + "," + loid(P2) +
                             ";2;;7;=A;1D;1E;1\r\n" + loid(E) + ";1;;2;=A;2D;2E;2\r\n");
    EXPECT_EQ(bridgeModes(), (std::vector<std::string>{"MAT"}));
    EXPECT_EQ(manager.calls.at(0), wait(L"begin", L"WAIT_START_SAP_RESERVE"));
    EXPECT_EQ(manager.calls.at(2), wait(L"step 1", L"WAIT_SAP_SUM_OBJECTS"));
}

TEST_F(SapChanges, CleanUpAndChangeSendEveryObjectWithAMaterialAndKeepTheCollection)
{
    struct Case {
        bool change;
        const char* key;
        const char* mode;
        bool sumStep;
    } cases[] = {{false, "SAPINI_CLEAN", "CLE", false}, {true, "SAPINI_CHANGE", "REC", true}};
    set(P1, "SAP_MATNO", L"M-1");
    set(P2, "SAP_MATNO", L"M-1");
    set(P1, "SAP_DELIVERY", L"DELIVERY_POINT");
    set(project, "DELIVERY_POINT", L"Dock 4");
    for (const Case& c : cases) {
        manager.calls.clear();
        parameters(c.key, "LOID;MATNR;LIEF");
        answer("LOID;MATNR;RSNUM\n" + loid(P1) + ";M-1;\n");
        Objects objects{P1, E, P2};
        EXPECT_TRUE(c.change ? sap.changeMaterials(objects) : sap.cleanReservations(objects));
        EXPECT_EQ(objects.count(), 3u);
        // E has no material: no line; equal pipes each have theirs; the delivery goes as it is.
        EXPECT_EQ(request(), "LOID;MATNR;LIEF\r\n" + loid(P1) + ";M-1;DELIVERY_POINT\r\n" + loid(P2) + ";M-1;\r\n");
        EXPECT_EQ(bridgeModes().back(), c.mode);
        EXPECT_EQ(manager.calls.at(0), wait(L"begin", L"WAIT_START_SAP_CLEAN"));
        EXPECT_EQ(manager.calls.at(2),
                  c.sumStep ? wait(L"step 1", L"WAIT_SAP_SUM_OBJECTS") : wait(L"step 2", L"WAIT_EXPORT_TO_SAP"));
        EXPECT_EQ(manager.calls.back(), wait(L"end", L"WAIT_READY"));
    }
}

TEST_F(SapChanges, TheCombinedRunReservesWhatTheExportGaveAMaterialNumber)
{
    set(E, "SAP_MATNO", L"M-OLD");
    set(P1, "SAP_MATNO", L"");
    set(P2, "SAP_MATNO", L"");
    parameters("SAPINI_EXPORT", "MATNR;MENGE");
    parameters("SAPINI_RESERVE", "MATNR;MENGE");
    // The same answer both times: the export's gives P1 its material number.
    answer("SUMLOIDS;SUM;MATNR\n" + loid(P1) + ";1;M-NEW\n");
    Objects objects{P1, E};
    EXPECT_TRUE(sap.exportAndReserve(objects, 0));
    EXPECT_EQ(objects.list(), (std::vector<zel_PropertyObject*>{P1}));
    EXPECT_EQ(valueOf(P1, "SAP_MATNO"), L"M-NEW");
    EXPECT_EQ(bridgeModes(), (std::vector<std::string>{"MAT", "RES"}));
    EXPECT_EQ(request(), "SUMLOIDS;SUM;MATNR;MENGE\r\n" + loid(P1) + ";1;M-NEW;2\r\n");

    // A failed export stops before the reservation; an unknown kind does nothing.
    std::filesystem::remove(sapFile("answer.txt"));
    std::filesystem::remove(sapFile("res.txt"));
    Objects again{P2};
    EXPECT_FALSE(sap.exportAndReserve(again, 0));
    EXPECT_EQ(bridgeModes(), (std::vector<std::string>{"MAT", "RES", "MAT"}));
    manager.calls.clear();
    EXPECT_FALSE(sap.exportAndReserve(again, 3));
    EXPECT_TRUE(manager.calls.empty());
}

}  // namespace sap_changes_test
