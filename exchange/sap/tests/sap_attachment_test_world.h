#pragma once
// The world of the requisition tests with attachment positions: a stored
// project, the SAP settings with the exchange folder "sap" of the test
// folder, the login "ab" with the scrambled password "PSR" (plain "123"),
// a fake bridge (a shell script that records its arguments through the fake
// program and copies a prepared answer to the result file) and an error
// manager that records every wait text, message and error notice.
//
//   E1  ZEL-ECAE  ATTM "X"   above M1, with the attachments A1, A2 under it
//   E2  ZEL-ECAE  ATTM ""    above M2, with the attachment A3 under it
//   M1, M2  main objects (requisition and position numbers 0)
//
// Objects get their properties from set(); each main object has the
// requisition properties, empty where not given.

#include "ErpInterface.h"

#include "../../erp/tests/erp_pair_test_support.h"

#include "electric_test_world.h"

#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace sapattachtest {

// Every wait text, message and error notice, in order.
class RecordingManager : public zel_ErrorManager {
public:
    void beginWait(const wchar_t* text) override { events.push_back(L"begin " + std::wstring(text)); }
    void waitProgress(const wchar_t* text, int32_t step) override
    {
        // The database's own progress while it stores objects is not the run's.
        if (std::wstring(text).rfind(L"WAIT_DB_UPDATE_OBJS", 0) == 0)
            return;
        events.push_back(L"step " + std::to_wstring(step) + L" " + text);
    }
    void waitText(const wchar_t* text) override { events.push_back(L"end " + std::wstring(text)); }
    void showMessage(const wchar_t* text) override { events.push_back(L"message " + std::wstring(text)); }
    void reportWithUser(const wchar_t* text) override { events.push_back(L"error " + std::wstring(text)); }
    std::vector<std::wstring> events;
};

// Lines of a run, destroyed with their entries.
struct Lines : ErpRecordList {
    ~Lines() override { clear(); }
    void clear()
    {
        for (uint32_t i = 0; i < count(); ++i)
            if (ErpRecord* line = at(i))
                line->clearAndDestroy();
        clearAndDestroy();
    }
    // Appends a line of the entries.
    void add(const erppairs::Pairs& entries) { append(erppairs::recordOf(entries)); }
    erppairs::Pairs entries(uint32_t index) { return erppairs::pairsOf(at(index)); }
};

class AttachmentWorld : public electrictest::ElectricTest {
protected:
    void SetUp() override
    {
        ElectricTest::SetUp();
        std::filesystem::create_directories(sap());
        writeFile(dir.file("bridge.sh"),
                  "#!/bin/sh\n\"" + std::string(FAKE_PROGRAM) + "\" bridge-to \"" + dir.file("bridge.txt") +
                      "\" \"$@\" || exit 1\n"
                      "[ -f \"" +
                      dir.file("answer.txt") + "\" ] && cp \"" + dir.file("answer.txt") + "\" \"" + sap() +
                      "/result.txt\"\n"
                      "exit 0\n");
        std::filesystem::permissions(dir.file("bridge.sh"), std::filesystem::perms::owner_all);
        ow_GlobalContext::instance().setErrorManager(&recorder);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        ow_UserManager::instance()->setCurrentUser(zel_String(""), zel_UcString(L""), L"");
        ElectricTest::TearDown();
    }
    std::string extraIni() const override
    {
        return "SAP_BRIDGE_PROGRAM=" + bridgeProgram() + "\n[SAP-INITIALISIERUNG]\nSAP_DEFAULT_PATH=" + sap() +
               "\nSAP_LOGIN=ab\nSAP_PWD=PSR\nSAP_BANF_ANL_CS=banf_cs.ini\nSAP_BANF_ANL_NCS=banf_ncs.ini\n"
               "SAP_BANF_LOE=banf_loe.ini\n" +
               moreSapSettings();
    }
    std::string bridgeProgram() const { return bridge.empty() ? dir.file("bridge.sh") : bridge; }
    virtual std::string moreSapSettings() const { return ""; }
    // Another bridge program (a missing one, say); the INI is written anew.
    void useBridge(const std::string& program)
    {
        bridge = program;
        rewriteIni("");
    }

    std::string sap() const { return dir.file("sap"); }
    static void writeFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    void writeSap(const std::string& name, const std::string& bytes) const { writeFile(sap() + "/" + name, bytes); }
    std::string readSap(const std::string& name) const { return readFile(sap() + "/" + name); }
    // A golden file of the fixtures, each "<NAME>" replaced by the LOID of
    // the named object.
    std::string golden(const std::string& name) const
    {
        return withLoids(readFile((std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).string()));
    }
    // The text with each "<NAME>" of a named object replaced by its LOID.
    std::string withLoids(std::string text) const
    {
        for (const auto& [label, object] : named) {
            const std::string mark = "<" + label + ">";
            const std::string loid = db->loidText(object).asChar();
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + loid.size()))
                text.replace(at, mark.size(), loid);
        }
        return text;
    }
    // The answer the fake bridge copies to the result file.
    void answer(const std::string& text) const { writeFile(dir.file("answer.txt"), withLoids(text)); }
    std::string bridgeRecord() const { return readFile(dir.file("bridge.txt")); }

    // The assignment, configuration and default tables of the runs.
    void writeTables() const
    {
        writeSap("assign.txt", "P_loid;LOID\nSAP_BANFN;BANFN\nSAP_BNFPO;BNFPO\nSAP_MATNR;MATNR\nSAP_MENGE;MENGE\n"
                               "SAP_EKGRP;EKGRP\nSAP_BEDAT;BEDAT\nPLANT_BMK;BMK\nSAP_FEHLNR;FEHLNR\n"
                               "SAP_FEHLER;FEHLER\n");
        writeSap("config.txt", "EKGRP;RWD\nBEDAT;RW\n");
        writeSap("default.txt", "EKGRP;E01\n");
    }
    // A parameter file of the runs with these FIELDS (and FILTER).
    void writeParameters(const std::string& name, const std::string& fields, const std::string& filter = "",
                         const std::string& requestFile = "request.txt") const
    {
        writeSap(name, "FIELDS=" + fields + "\nCAEFILE=" + requestFile +
                           "\nSAPFILE=result.txt\nASSIGNFILE=assign.txt\nKONFIGFILE=config.txt\n"
                           "DEFAULTFILE=default.txt\nFILTER=" +
                           filter + "\n");
    }

    // A world object of the type, known to the goldens by its label.
    zel_WorldObject* object(const char* type, const std::string& label)
    {
        zel_WorldObject* made = make(type, vc_String(label.c_str()).wstr().c_str());
        named.emplace_back(label, made);
        return made;
    }
    // A main object: requisition and position numbers 0, the requisition
    // properties empty, then the given values.
    zel_WorldObject* mainObject(const std::string& label,
                                std::initializer_list<std::pair<const char*, const wchar_t*>> values)
    {
        zel_WorldObject* made = object("ZEL-PIPE", label);
        for (const char* name : {"SAP_BNFPO_ATTM", "SAP_FEHLNR", "SAP_FEHLER", "SAP_AFNAM", "SAP_DATUM"})
            set(made, name, L"");
        set(made, "SAP_BANFN", L"0");
        set(made, "SAP_BNFPO", L"0");
        for (const auto& [name, value] : values)
            set(made, name, value);
        return made;
    }
    static vc_Collection<zel_PropertyObject> collection(std::initializer_list<zel_PropertyObject*> list)
    {
        vc_Collection<zel_PropertyObject> objects;
        for (zel_PropertyObject* object : list)
            objects.append(object);
        return objects;
    }
    std::wstring loidOf(zel_PropertyObject* object) const { return vc_String(db->loidText(object).asChar()).wstr(); }

    RecordingManager recorder;
    std::string bridge;
    std::vector<std::pair<std::string, zel_PropertyObject*>> named;
};

}  // namespace sapattachtest
