// The requisition runs with attachment positions, end to end through the
// fake bridge: which objects are sent (main objects, the attachments of
// their "ZEL-ECAE" majors, summed or not), the request file, the bridge's
// arguments, the write-back of the attachment positions and errors onto
// the main objects, the one error notice, the wait texts and the ways a
// run stops.

#include "sap_attachment_test_world.h"

#include <functional>

namespace sap_attachments_test {

using sapattachtest::AttachmentWorld;
using Events = std::vector<std::wstring>;

const std::wstring kNotice = L"error Bei der \u00dcbertragung zum SAP sind Fehler aufgetreten!";

class AttachmentRuns : public AttachmentWorld {
protected:
    void SetUp() override
    {
        AttachmentWorld::SetUp();
        writeTables();
        // The user object carries the personnel number.
        zel_WorldObject* user = make("ZEL-PLNT", L"anna");
        set(user, "Pers_No", L"P-0815");
        ow_UserManager::instance()->setCurrentUser(db->loidText(user), zel_UcString(L"anna"), L"u-anna");
    }

    // M1 with two attachments under E1, M2 whose E2 offers none, N1 with a
    // requisition number and N2 without a position property.
    void buildPlant()
    {
        M1 = mainObject("M1", {{"SAP_MATNR", L"MAT-1"},
                               {"SAP_MENGE", L"2"},
                               {"SAP_EKGRP", L"G01"},
                               {"SAP_BEDAT", L"2024-05-01"},
                               {"PLANT_BMK", L"=A1"}});
        E1 = object("ZEL-ECAE", "E1");
        set(E1, "ATTM", L"X");
        link(E1, M1);
        A1 = attachment("A1", L"ATT-1", E1);
        A2 = attachment("A2", L"ATT-2", E1);
        M2 = mainObject("M2", {{"SAP_MATNR", L"MAT-2"}, {"SAP_MENGE", L"5"}, {"PLANT_BMK", L"=B1"}});
        E2 = object("ZEL-ECAE", "E2");
        set(E2, "ATTM", L"");
        link(E2, M2);
        A3 = attachment("A3", L"ATT-3", E2);
        N1 = mainObject("N1", {{"SAP_BANFN", L"4711"}});
        N2 = object("ZEL-PIPE", "N2");
        set(N2, "SAP_BANFN", L"0");
    }
    zel_WorldObject* attachment(const std::string& label, const wchar_t* material, zel_WorldObject* holder)
    {
        zel_WorldObject* made = object("ZEL-ATTM", label);
        set(made, "SAP_MATNR", material);
        set(made, "SAP_MENGE", L"1");
        set(made, "SAP_BANFN", L"");
        set(made, "SAP_BNFPO", L"");
        link(holder, made);
        return made;
    }
    bool bridgeRan() const { return std::filesystem::exists(dir.file("bridge.txt")); }

    zel_WorldObject *M1 = nullptr, *E1 = nullptr, *A1 = nullptr, *A2 = nullptr, *M2 = nullptr, *E2 = nullptr,
                    *A3 = nullptr, *N1 = nullptr, *N2 = nullptr;
};

TEST_F(AttachmentRuns, WithCommercialSplitEachMainObjectAndAttachmentIsOneLineAndThePositionsGatherOnTheMain)
{
    buildPlant();
    writeParameters("banf_cs.ini", "LOID;BANFN;BNFPO;MATNR;MENGE;EKGRP;BEDAT;ZPERNR;BMK");
    // A2's line comes back without a position; both attachments carry errors.
    answer("LOID;BANFN;BNFPO;FEHLNR;FEHLER\r\n"
           "<M1>;100;10;;\r\n"
           "<A1>;100;20;E1;Bad material\r\n"
           "<A2>;100;;E2;\r\n"
           "<M2>;101;10;;\r\n");
    auto objects = collection({M1, N1, M2, N2});
    ASSERT_TRUE(ErpInterface().createAttachmentRequisitions(objects, true));

    EXPECT_EQ(readSap("request.txt"), golden("attachments_split_request.txt"));
    EXPECT_EQ(valueOf(M1, "SAP_BANFN"), L"100");
    EXPECT_EQ(valueOf(M1, "SAP_BNFPO"), L"10");
    EXPECT_EQ(valueOf(M1, "SAP_BNFPO_ATTM"), L"20|");
    EXPECT_EQ(valueOf(M1, "SAP_FEHLNR"), loidOf(A1) + L": E1 / " + loidOf(A2) + L": E2");
    EXPECT_EQ(valueOf(M1, "SAP_FEHLER"), loidOf(A1) + L": Bad material");
    EXPECT_EQ(valueOf(A1, "SAP_BANFN"), L"100");
    EXPECT_EQ(valueOf(A1, "SAP_BNFPO"), L"20");
    EXPECT_EQ(valueOf(M2, "SAP_BNFPO_ATTM"), L"") << "an ECAE without ATTM offers no attachments";
    EXPECT_EQ(valueOf(M2, "SAP_BANFN"), L"101");
    EXPECT_EQ(valueOf(N1, "SAP_BANFN"), L"4711");
    EXPECT_EQ(recorder.events,
              (Events{L"begin WAIT_START_SAP_RESERVE", L"step 0 WAIT_START_SAP_RESERVE", L"step 2 WAIT_EXPORT_TO_SAP",
                      L"step 3 WAIT_FOR_ERP", L"step 8 WAIT_READ_FROM_SAP", L"step 9 WAIT_SAP_ACTUAL_PRJ_DATA", kNotice,
                      L"end WAIT_READY"}));
}

TEST_F(AttachmentRuns, TheBridgeGetsTheParameterFileFolderAndLoginAsWordsAndThePasswordOnlyInItsFile)
{
    buildPlant();
    writeParameters("banf_cs.ini", "LOID;BANFN;BNFPO");
    answer("LOID;BANFN\r\n");
    auto objects = collection({M1});
    ASSERT_TRUE(ErpInterface().createAttachmentRequisitions(objects, true));

    const std::string record = bridgeRecord();
    const std::string head =
        "[INIFILE=" + sap() + "/banf_cs.ini]\r\n[DEFPATH=" + sap() + "]\r\n[USER=ab]\r\n[PASSFILE=";
    ASSERT_EQ(record.substr(0, head.size()), head) << record;
    EXPECT_NE(record.find(" holds [123] mode 600"), std::string::npos) << record;
    EXPECT_EQ(record.find("PASS=123"), std::string::npos);
}

TEST_F(AttachmentRuns, WithoutCommercialSplitEqualObjectsShareALineWhoseWriteBackReachesThemAll)
{
    buildPlant();
    zel_WorldObject* M3 =
        mainObject("M3", {{"SAP_MATNR", L"MAT-1"}, {"SAP_MENGE", L"3"}, {"SAP_EKGRP", L"G01"}, {"PLANT_BMK", L"=A2"}});
    writeParameters("banf_ncs.ini", "MATNR;MENGE;EKGRP;BMK");
    answer("SUMLOIDS;BANFN;BNFPO;FEHLNR;FEHLER\r\n"
           "<M1>,<M3>;200;10;;\r\n"
           "<A1>;200;20;;\r\n"
           "<A2>;200;30;;\r\n");
    auto objects = collection({M1, M3});
    ASSERT_TRUE(ErpInterface().createAttachmentRequisitions(objects, false));

    EXPECT_EQ(readSap("request.txt"), golden("attachments_summed_request.txt"));
    for (zel_WorldObject* main : {M1, M3}) {
        EXPECT_EQ(valueOf(main, "SAP_BANFN"), L"200");
        EXPECT_EQ(valueOf(main, "SAP_BNFPO"), L"10");
    }
    EXPECT_EQ(valueOf(M1, "SAP_BNFPO_ATTM"), L"20|30");
    EXPECT_EQ(valueOf(M3, "SAP_BNFPO_ATTM"), L"");
    EXPECT_EQ(valueOf(A2, "SAP_BNFPO"), L"30");
    EXPECT_EQ(recorder.events,
              (Events{L"begin WAIT_START_SAP_RESERVE", L"step 0 WAIT_START_SAP_RESERVE", L"step 1 WAIT_SAP_SUM_OBJECTS",
                      L"step 2 WAIT_EXPORT_TO_SAP", L"step 3 WAIT_FOR_ERP", L"step 8 WAIT_READ_FROM_SAP",
                      L"step 9 WAIT_SAP_ACTUAL_PRJ_DATA", L"end WAIT_READY"}));
}

TEST_F(AttachmentRuns, TheDeletionSendsEachAttachmentPositionAndEmptiesWhatSapDeleted)
{
    zel_WorldObject* D1 = mainObject("D1", {{"SAP_BANFN", L"100"},
                                            {"SAP_BNFPO", L"10"},
                                            {"SAP_MATNR", L"MAT-1"},
                                            {"SAP_BNFPO_ATTM", L"20|21|22"},
                                            {"SAP_AFNAM", L"anna"},
                                            {"SAP_DATUM", L"2024-05-01"}});
    zel_WorldObject* D2 = mainObject("D2", {{"SAP_BANFN", L"101"}, {"SAP_BNFPO", L"10"}, {"SAP_MATNR", L"MAT-2"}});
    zel_WorldObject* Z = mainObject("Z", {});
    zel_WorldObject* W = object("ZEL-PIPE", "W");
    writeParameters("banf_loe.ini", "LOID;BANFN;BNFPO;MATNR");
    // An error number without an error text still counts as deleted.
    answer("LOID;BANFN;BNFPO;FEHLNR;FEHLER\r\n"
           "<D1>;100;10;;\r\n"
           "<D1>;100;20;W1;\r\n"
           "<D1>;100;21;;\r\n"
           "<D1>;100;22;;\r\n"
           "<D2>;101;10;E9;locked\r\n");
    auto objects = collection({D1, Z, D2, W});
    ASSERT_TRUE(ErpInterface().deleteAttachmentRequisitions(objects));

    EXPECT_EQ(readSap("request.txt"), golden("attachments_delete_request.txt"));
    for (const char* name : {"SAP_BANFN", "SAP_BNFPO", "SAP_BNFPO_ATTM", "SAP_AFNAM", "SAP_DATUM"})
        EXPECT_EQ(valueOf(D1, name), L"") << name;
    EXPECT_EQ(valueOf(D2, "SAP_BANFN"), L"101");
    EXPECT_EQ(valueOf(D2, "SAP_BNFPO"), L"10");
    EXPECT_EQ(valueOf(D2, "SAP_FEHLER"), L"locked");
    EXPECT_EQ(recorder.events,
              (Events{L"begin WAIT_START_SAP_CLEAN", L"step 0 WAIT_START_SAP_CLEAN", L"step 3 WAIT_FOR_ERP",
                      L"step 8 WAIT_READ_FROM_SAP", L"step 9 WAIT_SAP_ACTUAL_PRJ_DATA", kNotice, L"end WAIT_READY"}));
}

// --- the ways a run stops ---------------------------------------------------------------------------------

struct StopCase {
    const char* name;
    std::function<void()> prepare;
    bool result;
    Events events;
    bool bridgeRuns;
};

class AttachmentRunStops : public AttachmentRuns {
protected:
    void run(const StopCase& c)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.file("bridge.txt"));
        std::filesystem::remove(dir.file("answer.txt"));
        std::filesystem::remove(sap() + "/banf_cs.ini");
        recorder.events.clear();
        writeParameters("banf_cs.ini", "LOID;BANFN;BNFPO");
        answer("LOID;BANFN;BNFPO\r\n<M1>;300;10\r\n");
        useBridge("");
        c.prepare();
        auto objects = collection({M1, N1});
        EXPECT_EQ(ErpInterface().createAttachmentRequisitions(objects, true), c.result);
        EXPECT_EQ(recorder.events, c.events);
        EXPECT_EQ(bridgeRan(), c.bridgeRuns);
        EXPECT_EQ(valueOf(M1, "SAP_BANFN"), L"0") << "nothing is written back";
    }
};

const Events kStarted{L"begin WAIT_START_SAP_RESERVE", L"step 0 WAIT_START_SAP_RESERVE"};
Events started(std::initializer_list<std::wstring> more)
{
    Events events = kStarted;
    events.insert(events.end(), more);
    return events;
}

TEST_F(AttachmentRunStops, EachStopEndsTheWaitAndTellsAsMuchAsItKnows)
{
    buildPlant();
    const std::string victim = dir.file("victim.txt");
    writeFile(victim, "keep");
    const StopCase cases[] = {
        {"no parameter file", [this] { std::filesystem::remove(sap() + "/banf_cs.ini"); }, false, {}, false},
        {"the filter removes every object",
         [this] { writeParameters("banf_cs.ini", "LOID;BANFN;BNFPO", "SAP_MATNR:EQUAL:NONE"); }, true,
         started({L"end WAIT_READY"}), false},
        {"no main object", [this] { set(M1, "SAP_BNFPO", L"7"); }, true, started({L"end WAIT_READY"}), false},
        {"a request file outside the exchange folder",
         [this] { writeParameters("banf_cs.ini", "LOID;BANFN;BNFPO", "", "../victim.txt"); }, false,
         started({L"end WAIT_ERROR"}), false},
        {"a request file that links outside",
         [&, this] {
             std::filesystem::remove(sap() + "/link.txt");
             std::filesystem::create_symlink(victim, sap() + "/link.txt");
             writeParameters("banf_cs.ini", "LOID;BANFN;BNFPO", "", "link.txt");
         },
         false, started({L"end WAIT_ERROR"}), false},
        {"a bridge that cannot start", [&, this] { useBridge(dir.file("no-such-bridge")); }, false,
         started({L"step 2 WAIT_EXPORT_TO_SAP", L"step 3 WAIT_FOR_ERP", L"end WAIT_READY",
                  L"message INFO_ERROR_ON_PROGRAM"}),
         false},
        {"a bridge that writes no answer", [this] { std::filesystem::remove(dir.file("answer.txt")); }, false,
         started({L"step 2 WAIT_EXPORT_TO_SAP", L"step 3 WAIT_FOR_ERP", L"step 8 WAIT_READ_FROM_SAP",
                  L"message INFO_SAP_BANF_NO_RESULT", L"step 9 WAIT_SAP_ACTUAL_PRJ_DATA", L"end WAIT_READY"}),
         true},
    };
    for (const StopCase& c : cases) {
        set(M1, "SAP_BNFPO", L"0");
        run(c);
    }
    EXPECT_EQ(readFile(victim), "keep");
}

TEST_F(AttachmentRuns, AnOldResultIsEmptiedBeforeTheRunAndTheRequestStaysOnDisk)
{
    buildPlant();
    writeParameters("banf_cs.ini", "LOID;BANFN;BNFPO");
    writeSap("result.txt", withLoids("LOID;BANFN\r\n<M1>;999\r\n"));
    useBridge(dir.file("no-such-bridge"));
    auto objects = collection({M1});
    EXPECT_FALSE(ErpInterface().createAttachmentRequisitions(objects, true));
    EXPECT_EQ(readSap("result.txt"), "");
    EXPECT_EQ(readSap("request.txt"), withLoids("LOID;BANFN;BNFPO\r\n<M1>;0;0\r\n<A1>;;\r\n<A2>;;\r\n"));
    EXPECT_EQ(valueOf(M1, "SAP_BANFN"), L"0");
}

TEST_F(AttachmentRuns, WithoutAnErrorManagerTheRunIsTheSame)
{
    buildPlant();
    ow_GlobalContext::instance().setErrorManager(nullptr);
    writeParameters("banf_cs.ini", "LOID;BANFN;BNFPO;FEHLNR");
    answer("LOID;BANFN;BNFPO;FEHLNR\r\n<M1>;100;10;E1\r\n");
    auto objects = collection({M1});
    EXPECT_TRUE(ErpInterface().createAttachmentRequisitions(objects, true));
    EXPECT_EQ(valueOf(M1, "SAP_BANFN"), L"100");
    EXPECT_TRUE(recorder.events.empty());
}

}  // namespace sap_attachments_test
