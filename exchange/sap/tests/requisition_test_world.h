#pragma once
// The world of the purchase requisition tests: the pipes of the list test
// world with the SAP properties defined, the ERP section of the INI file
// (login "!!!", whose scrambled password "QRSTUV" is "psrutw" in plain
// text, and one parameter file per run in the exchange folder "sap"), a
// fake bridge and an error manager that records what the runs show.
//
// The fake bridge is a shell script: it records its arguments (and the
// password file it was handed) into calls/<run>.txt, <run> being the name of
// its INIFILE without ".ini", and then copies answers/<run>.txt, when the
// test wrote one, to the run's result file sap/<run>-result.txt.

#include "ErpInterface.h"

#include "../../erp/tests/erp_pair_test_support.h"

#include "../../reports/lists/tests/list_test_world.h"

#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace requisitiontest {

// Records the wait display and the messages of a run.
class RecordingErrors : public zel_ErrorManager {
public:
    void beginWait(const wchar_t* text) override { events.push_back(L"begin " + std::wstring(text)); }
    void waitProgress(const wchar_t* text, int32_t step) override
    {
        events.push_back(L"step " + std::to_wstring(step) + L" " + text);
    }
    void waitText(const wchar_t* text) override { events.push_back(L"end " + std::wstring(text)); }
    void showMessage(const wchar_t* text) override { events.push_back(L"message " + std::wstring(text)); }
    std::vector<std::wstring> events;
};

// Lines with their entries, destroyed with the collection.
struct Lines : ErpRecordList {
    ~Lines() override { empty(); }
    void empty()
    {
        for (uint32_t i = 0; i < count(); ++i)
            if (ErpRecord* line = at(i))
                line->clearAndDestroy();
        clearAndDestroy();
    }
    // Appends a line of the given entries.
    void add(const erppairs::Pairs& entries) { append(erppairs::recordOf(entries)); }
    erppairs::Pairs entries(uint32_t index) { return erppairs::pairsOf(at(index)); }
};

class RequisitionTest : public listtest::ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        for (const char* folder : {"sap", "calls", "answers"})
            std::filesystem::create_directories(dir.file(folder));
        for (const char* name :
             {"SAP_MATNO", "SAP_RESNO", "SAP_RESPOS", "SAP_USERNAME", "PLANT_BMK", "SAP_ORDERTEXT", "SAP_ERROR"})
            define(name, "ZEL-PIPE", 0);
        define("SAP_QUANTITY", "ZEL-PIPE", 1);

        const std::string script = "#!/bin/sh\n"
                                   "ini=\"\"\n"
                                   "for a in \"$@\"; do case \"$a\" in INIFILE=*) ini=\"${a#INIFILE=}\";; esac; done\n"
                                   "name=$(basename \"$ini\" .ini)\n"
                                   "'" FAKE_PROGRAM "' bridge-to \"" +
                                   dir.file("calls") +
                                   "/$name.txt\" \"$@\"\n"
                                   "if [ -f \"" +
                                   dir.file("answers") + "/$name.txt\" ]; then cp \"" + dir.file("answers") +
                                   "/$name.txt\" \"" + dir.file("sap") + "/$name-result.txt\"; fi\n";
        writeFile(bridge(), script);
        std::filesystem::permissions(bridge(), std::filesystem::perms::owner_all);

        sap("assign.txt", "P_loid;LOID\r\nSAP_MATNO;MATNR\r\nSAP_RESNO;RSNUM\r\nSAP_RESPOS;RSPOS\r\n"
                          "PLANT_BMK;KENNZ\r\nSAP_ORDERTEXT;TXZ01\r\nSAP_QUANTITY;MENGE\r\nDESCRIPTION;BEZ\r\n"
                          "SAP_ERROR;FEHLER\r\n");
        for (const char* run : {"mat", "cs", "ncs", "loe"})
            parameters(run, "LOID;MATNR");
        ow_GlobalContext::instance().setErrorManager(&errors);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        ListTest::TearDown();
    }
    std::string extraIni() const override
    {
        return ListTest::extraIni() + "SAP_BRIDGE_PROGRAM=" + bridge() +
               "\n[SAP-INITIALISIERUNG]\nSAP_DEFAULT_PATH=" + dir.file("sap") +
               "\nSAP_LOGIN=!!!\nSAP_PWD=QRSTUV\nSAP_BANF_MAT_ANL=mat.ini\nSAP_BANF_ANL_CS=cs.ini\n"
               "SAP_BANF_ANL_NCS=ncs.ini\nSAP_BANF_LOE=loe.ini\n";
    }

    std::string bridge() const { return dir.file("bridge.sh"); }
    // A file of the exchange folder: written, or its path and bytes.
    void sap(const std::string& name, const std::string& bytes) { writeFile(dir.file("sap/" + name), bytes); }
    std::string sapPath(const std::string& name) const { return dir.file("sap/" + name); }
    std::string sapFile(const std::string& name) const { return readFile(sapPath(name)); }
    // The parameter file of a run: its fields and filter, its own request
    // and result files, the shared tables.
    void parameters(const std::string& run, const std::string& fields, const std::string& filter = "")
    {
        sap(run + ".ini", "FIELDS=" + fields + "\r\nCAEFILE=" + run + "-request.txt\r\nSAPFILE=" + run +
                              "-result.txt\r\nASSIGNFILE=assign.txt\r\nKONFIGFILE=config.txt\r\n"
                              "DEFAULTFILE=default.txt\r\nFILTER=" +
                              filter + "\r\n");
    }
    // What the bridge answers the run.
    void answer(const std::string& run, const std::string& bytes)
    {
        writeFile(dir.file("answers/" + run + ".txt"), bytes);
    }
    // What the bridge of the run was handed; empty when it did not run.
    std::string calls(const std::string& run) const { return readFile(dir.file("calls/" + run + ".txt")); }

    std::string loid(zel_PropertyObject* object) const { return db->loidText(object).asChar(); }
    // Each "<P1>", "<P2>", "<E>" and "<PL>" of the text replaced by that object's LOID.
    std::string withLoids(std::string text) const
    {
        const std::pair<const char*, zel_PropertyObject*> marks[] = {
            {"<P1>", P1}, {"<P2>", P2}, {"<E>", E}, {"<PL>", PL}};
        for (const auto& [mark, object] : marks)
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
                text.replace(at, std::strlen(mark), loid(object));
        return text;
    }
    // A golden file of this folder's fixtures, its LOID marks replaced.
    std::string golden(const char* name) const
    {
        return withLoids(readFile((std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).string()));
    }

    static vc_Collection<zel_PropertyObject>& objects(std::initializer_list<zel_PropertyObject*> list)
    {
        static vc_Collection<zel_PropertyObject> held;
        held.clear();
        for (zel_PropertyObject* object : list)
            held.append(object);
        return held;
    }

    RecordingErrors errors;
    ErpInterface erp;
};

// The logged-in user for the time of a test: the name, and the LOID of the
// user's object (empty: none).
class ScopedUser {
public:
    ScopedUser(const wchar_t* name, const std::string& loid)
    {
        ow_UserManager* users = ow_UserManager::instance();
        loid_ = users->currentUserLoid().asChar() ? users->currentUserLoid().asChar() : "";
        name_ = users->currentUserName().asWChar() ? users->currentUserName().asWChar() : L"";
        uid_ = users->currentUserUid() ? users->currentUserUid() : L"";
        users->setCurrentUser(zel_String(loid.c_str()), zel_UcString(name), L"{SAPUSER}");
    }
    ~ScopedUser()
    {
        ow_UserManager::instance()->setCurrentUser(zel_String(loid_.c_str()), zel_UcString(name_.c_str()),
                                                   uid_.c_str());
    }
    ScopedUser(const ScopedUser&) = delete;
    ScopedUser& operator=(const ScopedUser&) = delete;

private:
    std::string loid_;
    std::wstring name_;
    std::wstring uid_;
};

}  // namespace requisitiontest
