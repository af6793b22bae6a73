// The plant-maintenance runs end to end over a stored project and a fake
// bridge: which objects each run sends, the request file, the two bridge
// passes (never a password on the command line), the answer written back,
// the deletion of the objects SAP confirmed, the batch texts on standard
// output and the ways a run stops.

#include "pm_test_world.h"

#include "../../erp/tests/hostile_result_values.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "zel_LangInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sap_pm_test {

using Texts = std::vector<std::wstring>;

class PmRuns : public pmtest::PmTest {
protected:
    void SetUp() override
    {
        PmTest::SetUp();
        sap("config.txt", "COLOR;RWD\r\nWEIGHT;R\r\nSAP_ERRMSG;R\r\nSAP_EQUIPMENT;RW\r\n");
        sap("default.txt", "COLOR;grey\r\n");
        pmParameters("pm", "E_FIELDS=TAG;DESCRIPTION\r\nM_FIELDS=COLOR;\r\nM_FIELDS=WEIGHT;\r\n"
                           "M_FIELDS_CLASSES=ZEL-PIPE;LENGTH\r\nM_FIELDS_CLASSES=ZEL-PLNT;DESCRIPTION\r\n"
                           "SAP_LOGIN=pmuser\r\nSAP_PWD=ab=c\r\n");
        pmParameters("pmdel", "E_FIELDS=SAP_EQUIPMENT\r\nM_FIELDS_CLASSES=QBR-SDEL;SAP_ERRMSG\r\n");
    }
    // The wait display as the kinds of its calls and the messages by key.
    Texts display() const
    {
        Texts kinds;
        const std::wstring noResult =
            L"message " + zel_LangInterface::langStr(vc_String(L"INFO_SAP_PM_NO_RESULT")).wstr();
        const std::wstring noProgram =
            L"message " + zel_LangInterface::langStr(vc_String(L"INFO_ERROR_ON_PROGRAM")).wstr();
        for (const std::wstring& event : errors.events) {
            if (event == noResult)
                kinds.push_back(L"message no result");
            else if (event == noProgram)
                kinds.push_back(L"message no program");
            else if (event.rfind(L"step ", 0) == 0)
                kinds.push_back(event.substr(0, event.find(L' ', 5)));
            else
                kinds.push_back(event.substr(0, event.find(L' ')));
        }
        return kinds;
    }
    // The log of the bridge's passes with each password file checked (it
    // held the password for the own user alone and is gone) and left out.
    std::string passes(const std::string& run, const std::string& password) const
    {
        std::string seen = calls(run);
        EXPECT_EQ(seen.find("PASS="), std::string::npos);
        EXPECT_EQ(seen.find("ab=c"), std::string::npos) << "the stored password never reaches the bridge";
        const std::string marker = "[PASSFILE=";
        for (size_t at = seen.find(marker); at != std::string::npos; at = seen.find(marker)) {
            const size_t end = seen.find("]\r\n", at);
            const std::string file = seen.substr(at + marker.size(), end - at - marker.size());
            const std::string held = file + " holds [" + password + "] mode 600\r\n";
            const size_t heldAt = seen.find(held);
            EXPECT_NE(heldAt, std::string::npos) << seen;
            EXPECT_FALSE(std::filesystem::exists(file));
            if (heldAt != std::string::npos)
                seen.erase(heldAt, held.size());
            seen.erase(at, end + 3 - at);
        }
        return seen;
    }
    std::string pass(const char* mode, const std::string& run, const char* user) const
    {
        return std::string("[MODUS=") + mode + "]\r\n[INIFILE=" + sapPath(run + ".ini") +
               "]\r\n[DEFPATH=" + dir.file("sap") + "]\r\n[USER=" + user + "]\r\n";
    }
    std::string valueText(zel_PropertyObject* object, const char* name) const
    {
        return vc_String(valueOf(object, name).c_str()).asChar();
    }
    static std::string plain(const char* stored, const char* login)
    {
        return ErpInterface::unscrambleErpPassword(vc_String(stored), vc_String(login)).asChar();
    }
    void release(zel_PropertyObject* object)
    {
        set(object, "SAP_UPDATE", L"1");
        set(object, "SAP_TRANSFER", L"1");
    }
};

TEST_F(PmRuns, NewModifySendsReleasedObjectsAndTakesOverTheAnswerBetweenTwoPasses)
{
    release(P1);
    set(P1, "TAG", L"T-1");
    set(P1, "COLOR", L"red;dark");
    release(P2);
    set(P2, "TAG", L"T-2");  // no COLOR: its default goes
    set(P2, "SAP_ERRMSG", L"");
    release(E);  // not in the answer
    set(E, "SAP_ERRMSG", L"");
    answer("pm", withLoids("LOID;REC;DB;MERK_NAME;MERK_WERT;MERK_EINHEIT;EQ_F1;SAP_ERRMSG\r\n"
                           "<P1>;E;;;;;Pipe;\r\n<P2>;E;;;;;Pipe;no class\r\n<P1>;M;;COLOR;green;;;\r\n"));
    vc_Collection<zel_PropertyObject> failed;

    EXPECT_TRUE(pm.runPmNewModify(objects({P1, P2, E}), &failed));

    EXPECT_EQ(sapFile("pm-request.txt"), pmGolden("pm_request.txt"));
    EXPECT_EQ(passes("pm", plain("ab=c", "pmuser")),
              pass("PM_NEWMOD_SYNC", "pm", "pmuser") + pass("PM_NEWMOD_CONFIRM", "pm", "pmuser"));
    EXPECT_EQ(valueText(P1, "SAP_UPDATE"), "0");
    EXPECT_EQ(valueText(P1, "COLOR"), "green");
    EXPECT_EQ(valueText(P2, "SAP_UPDATE"), "1") << "an error keeps the object marked";
    EXPECT_EQ(valueText(P2, "SAP_ERRMSG"), "no class");
    EXPECT_EQ(valueText(E, "SAP_UPDATE"), "1");
    ASSERT_EQ(failed.count(), 1u);
    EXPECT_EQ(failed.at(0), P2);
    EXPECT_EQ(display(),
              (Texts{L"begin", L"step 0", L"step 1", L"step 2", L"step 3", L"step 4", L"step 8", L"step 9", L"end"}));
}

TEST_F(PmRuns, OnlyObjectsMarkedReleasedAndNoDeletionObjectsAreSent)
{
    zel_WorldObject* deletion = make("QBR-SDEL", L"DEL-1");
    set(deletion, "SAP_UPDATE", L"1");
    set(deletion, "SAP_TRANSFER", L"1");
    release(P1);
    set(P2, "SAP_UPDATE", L"1");  // no SAP_TRANSFER
    set(E, "SAP_UPDATE", L"1");
    set(E, "SAP_TRANSFER", L"0");
    set(PL, "SAP_TRANSFER", L"1");                                                 // no SAP_UPDATE
    EXPECT_FALSE(pm.runPmNewModify(objects({deletion, P2, P1, E, PL}), nullptr));  // no answer
    const std::string request = sapFile("pm-request.txt");
    EXPECT_NE(request.find(loid(P1) + ";E;"), std::string::npos);
    for (zel_PropertyObject* other : {static_cast<zel_PropertyObject*>(deletion), static_cast<zel_PropertyObject*>(P2),
                                      static_cast<zel_PropertyObject*>(E), static_cast<zel_PropertyObject*>(PL)})
        EXPECT_EQ(request.find(loid(other)), std::string::npos);
}

TEST_F(PmRuns, NothingToSendEndsTheRunWithoutFilesOrBridge)
{
    zel_WorldObject* deletion = make("QBR-SDEL", L"DEL-1");
    sap("pm-request.txt", "an earlier request\r\n");
    EXPECT_TRUE(pm.runPmNewModify(objects({deletion, P1}), nullptr));
    EXPECT_EQ(sapFile("pm-request.txt"), "an earlier request\r\n");
    EXPECT_EQ(calls("pm"), "");
    EXPECT_EQ(display(), (Texts{L"begin", L"step 0", L"end"}));
}

TEST_F(PmRuns, TheBatchFormWritesItsTextsToStandardOutputAndTheResultTable)
{
    std::vector<zel_PropertyObject*> handed;
    for (int i = 0; i < 12; ++i) {
        zel_WorldObject* pipe = make("ZEL-PIPE", (L"PM-" + std::to_wstring(i)).c_str());
        set(pipe, "SAP_UPDATE", L"1");
        set(pipe, "SAP_TRANSFER", i < 5 ? L"1" : L"0");
        handed.push_back(pipe);
    }
    answer("pm", "LOID;REC;DB;MERK_NAME;MERK_WERT;MERK_EINHEIT;EQ_F1;SAP_EQUIPMENT\r\n" + loid(handed[0]) +
                     ";E;;;;;Pipe;1000\r\n");
    sap("fields.txt", "SAP_EQUIPMENT\r\n");
    vc_Collection<zel_PropertyObject> all;
    for (zel_PropertyObject* object : handed)
        all.append(object);
    vc_Collection<zel_PropertyObject> failed;

    testing::internal::CaptureStdout();
    const bool done = pm.runPmNewModify(all, &failed, vc_String(sapPath("pm.ini").c_str()).asWChar(),
                                        vc_String(sapPath("table.txt").c_str()).asWChar(),
                                        vc_String(sapPath("fields.txt").c_str()).asWChar(), L"batchuser", L"s3cret");
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(done);
    const auto text = [](const wchar_t* key) {
        return std::string(zel_LangInterface::langStr(vc_String(key)).asChar());
    };
    EXPECT_EQ(out, "\n\n" + text(L"WAIT_START_SAP_PM") + "\n12 Obj...5 Obj.\n" + text(L"WAIT_SAP_PM_EXPORT") + "\n" +
                       text(L"WAIT_SAP_PM_SAP") + "\n" + text(L"WAIT_FOR_ERP") + "\n" + text(L"WAIT_READ_FROM_SAP") +
                       "\n" + text(L"WAIT_SAP_ACTUAL_PRJ_DATA") + "\n" + text(L"WAIT_READY"));
    EXPECT_EQ(display(), (Texts{L"step 1"})) << "only the collect step goes to the wait display";
    EXPECT_EQ(passes("pm", "s3cret"),
              pass("PM_NEWMOD", "pm", "batchuser") + pass("PM_NEWMOD_CONFIRM", "pm", "batchuser"));
    EXPECT_EQ(sapFile("table.txt"), "P_loid;SAP_EQUIPMENT\r\n" + loid(handed[0]) + ";1000\r\n");
    EXPECT_EQ(failed.count(), 0u) << "a result table replaces the error collection";
    EXPECT_EQ(valueText(handed[0], "SAP_UPDATE"), "0");
}

TEST_F(PmRuns, AResultValueLandsWholeInItsOwnPropertyAndNoOtherPropertyChanges)
{
    sap("fields.txt", "DESCRIPTION\r\n");
    for (const hostile::Cell& c : hostile::cells("SAP_ERRMSG")) {
        SCOPED_TRACE(c.cell);
        release(P1);
        set(P1, "SAP_ERRMSG", L"");
        set(P1, "DESCRIPTION", L"before");
        set(P1, "COLOR", L"red");
        // The value of an equipment field, and of a characteristic.
        answer("pm", withLoids("LOID;REC;DB;MERK_NAME;MERK_WERT;MERK_EINHEIT;EQ_F1;DESCRIPTION\r\n"
                               "<P1>;E;;;;;Pipe;" +
                               c.cell + "\r\n<P1>;M;;COLOR;" + c.cell + ";;;\r\n"));
        vc_Collection<zel_PropertyObject> all;
        all.append(P1);
        vc_Collection<zel_PropertyObject> failed;
        testing::internal::CaptureStdout();
        const bool done = pm.runPmNewModify(all, &failed, vc_String(sapPath("pm.ini").c_str()).asWChar(),
                                            vc_String(sapPath("table.txt").c_str()).asWChar(),
                                            vc_String(sapPath("fields.txt").c_str()).asWChar(), L"batchuser", L"pw");
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(done);
        EXPECT_EQ(valueText(P1, "DESCRIPTION"), c.stored);
        EXPECT_EQ(valueText(P1, "COLOR"), c.stored);
        EXPECT_EQ(valueText(P1, "SAP_ERRMSG"), "");
        EXPECT_EQ(valueText(P1, "SAP_UPDATE"), "0") << "no error came back";
        // The result table keeps the value in its column: its ";" goes as "\u00A6" again.
        std::string cell = c.stored;
        for (size_t at = cell.find(';'); at != std::string::npos; at = cell.find(';', at + 2))
            cell.replace(at, 1, "\xC2\xA6");
        EXPECT_EQ(sapFile("table.txt"), "P_loid;DESCRIPTION\r\n" + loid(P1) + ";" + cell + "\r\n");
    }
}

TEST_F(PmRuns, TheDeleteRunDeletesOnlyTheDeletionObjectsSapConfirmed)
{
    zel_WorldObject* confirmed = make("QBR-SDEL", L"DEL-1");
    zel_WorldObject* refused = make("QBR-SDEL", L"DEL-2");
    zel_WorldObject* unanswered = make("QBR-SDEL", L"DEL-3");
    for (zel_WorldObject* object : {confirmed, refused})
        set(object, "SAPPM_DEL_CONFIRMED", L"0");
    set(unanswered, "SAPPM_DEL_CONFIRMED", L"1");  // from an earlier answer: not this run's confirmation
    set(refused, "SAP_ERRMSG", L"");
    const std::string gone = loid(confirmed);
    answer("pmdel", "LOID;REC;DB;MERK_NAME;MERK_WERT;MERK_EINHEIT;EQ_F1;SAPPM_DEL_CONFIRMED;SAP_ERRMSG\r\n" + gone +
                        ";E;;;;;x;1;\r\n" + loid(refused) + ";E;;;;;x;0;in use\r\n");

    EXPECT_TRUE(pm.runPmDelete(objects({confirmed, P1, refused, unanswered})));

    EXPECT_EQ(passes("pmdel", plain("QRSTUV", "!!!")),
              pass("PM_DELETE_SYNC", "pmdel", "!!!") + pass("PM_DELETE_CONFIRM", "pmdel", "!!!"));
    const std::string request = sapFile("pmdel-request.txt");
    EXPECT_EQ(request.find(loid(P1)), std::string::npos);
    EXPECT_NE(request.find(loid(unanswered) + ";E;"), std::string::npos);
    EXPECT_EQ(request.find("SAP_ERRMSG"), std::string::npos) << "the delete run sends no class characteristics";
    EXPECT_EQ(getDatabaseMgr()->getDatabase()->objectFromLoid(zel_String(gone.c_str())), nullptr);
    EXPECT_EQ(valueText(refused, "SAP_ERRMSG"), "in use");
    EXPECT_EQ(valueText(unanswered, "SAPPM_DEL_CONFIRMED"), "1");
    EXPECT_EQ(valueText(refused, "SAP_UPDATE"), "") << "the delete run adds no SAP_UPDATE";
}

TEST_F(PmRuns, ARunWhoseBridgeLeavesNoAnswerChangesNothingAndSaysWhy)
{
    zel_WorldObject* deletion = make("QBR-SDEL", L"DEL-1");
    set(deletion, "SAPPM_DEL_CONFIRMED", L"1");
    const std::string kept = loid(deletion);
    release(P1);
    // An answer of an earlier run must not be taken for this one's.
    sap("pm-result.txt", withLoids("LOID;REC;DB;MERK_NAME;MERK_WERT;MERK_EINHEIT;EQ_F1;TAG\r\n<P1>;E;;;;;x;OLD\r\n"));
    sap("pmdel-result.txt", "LOID;REC;DB;MERK_NAME;MERK_WERT;MERK_EINHEIT;EQ_F1;\r\n" + kept + ";E;;;;;x;\r\n");

    EXPECT_FALSE(pm.runPmNewModify(objects({P1}), nullptr));
    EXPECT_FALSE(pm.runPmDelete(objects({deletion})));

    EXPECT_EQ(valueText(P1, "SAP_UPDATE"), "1");
    EXPECT_EQ(valueText(P1, "TAG"), "");
    EXPECT_NE(getDatabaseMgr()->getDatabase()->objectFromLoid(zel_String(kept.c_str())), nullptr);
    EXPECT_EQ(passes("pm", plain("ab=c", "pmuser")), pass("PM_NEWMOD_SYNC", "pm", "pmuser"))
        << "an answer not taken over is not confirmed";
    const Texts oneRun = {L"begin",  L"step 0", L"step 1", L"step 2",           L"step 3",
                          L"step 4", L"step 8", L"end",    L"message no result"};
    Texts both = oneRun;
    both.insert(both.end(), oneRun.begin(), oneRun.end());
    EXPECT_EQ(display(), both);
}

TEST_F(PmRuns, ABridgeThatCannotBeStartedIsReported)
{
    release(P1);
    std::filesystem::remove(bridge());
    EXPECT_FALSE(pm.runPmNewModify(objects({P1}), nullptr));
    EXPECT_EQ(valueText(P1, "SAP_UPDATE"), "1");
    EXPECT_EQ(display(),
              (Texts{L"begin", L"step 0", L"step 1", L"step 2", L"step 3", L"step 4", L"end", L"message no program"}));
}

TEST_F(PmRuns, TheTransferMarkReleasesObjectsThatHaveTheProperty)
{
    set(P1, "SAP_TRANSFER", L"0");
    EXPECT_TRUE(pm.markForTransfer(objects({P1, nullptr, E})));
    EXPECT_EQ(valueText(P1, "SAP_TRANSFER"), "1");
    EXPECT_EQ(valueText(E, "SAP_TRANSFER"), "");
}

TEST_F(PmRuns, TheDeleteRequestExportSendsTheObjectsWithAnEquipment)
{
    zel_WorldObject* deletion = make("QBR-SDEL", L"DEL-1");
    set(P1, "SAP_EQUIPMENT", L"1000");
    set(P2, "SAP_EQUIPMENT", L"0");
    set(deletion, "SAP_EQUIPMENT", L"1001");
    const vc_String target(dir.file("out/delete.txt").c_str());
    std::filesystem::create_directories(dir.file("out"));

    testing::internal::CaptureStdout();
    EXPECT_TRUE(pm.exportPmDeleteRequest(objects({P1, P2, E, deletion}), nullptr, target));
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_NE(out.find("\n4 Obj...1 Obj."), std::string::npos) << out;
    EXPECT_EQ(readFile(dir.file("out/delete.txt")),
              withLoids("LOID;REC;DB;MERK_NAME;MERK_WERT;MERK_EINHEIT;EQ_F1;SAP_EQUIPMENT\r\n<P1>;E;;;;;" +
                        withTypes("<PIPE>") + ";1000\r\n"));
    EXPECT_EQ(calls("pmdel"), "");
}

TEST_F(PmRuns, TheWritableFieldsAreThoseOfTheConfigurationTableWithW)
{
    vc_String list(L"unchanged");
    pm.pmWritableFields(list);
    EXPECT_EQ(list.wstr(), L";COLOR;SAP_EQUIPMENT;");
}

}  // namespace sap_pm_test
