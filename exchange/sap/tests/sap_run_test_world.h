#pragma once
// The world of the SAP run tests: the list test world's stored pipes, an INI
// whose section "SAP-INITIALISIERUNG" names the exchange folder "sap" and a
// parameter file per run mode, a fake bridge (a shell script) that records
// its arguments and leaves a prepared answer as the result file, and an
// error manager that records the wait display and the messages.

#include "SapMaterialExchange.h"

#include "../../reports/lists/tests/list_test_world.h"

#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace saprun {

// Records the wait display and the messages, each as "kind:text".
class RecordingManager : public zel_ErrorManager {
public:
    void beginWait(const wchar_t* text) override { calls.push_back(L"begin:" + std::wstring(text)); }
    void waitProgress(const wchar_t* text, int32_t step) override
    {
        calls.push_back(L"step " + std::to_wstring(step) + L":" + text);
    }
    void waitText(const wchar_t* text) override { calls.push_back(L"end:" + std::wstring(text)); }
    void showMessage(const wchar_t* text) override { calls.push_back(L"message:" + std::wstring(text)); }
    std::vector<std::wstring> calls;
};

// The caller's collection of a run.
struct Objects : vc_Collection<zel_PropertyObject> {
    Objects(std::initializer_list<zel_PropertyObject*> list)
    {
        for (zel_PropertyObject* object : list)
            append(object);
    }
    std::vector<zel_PropertyObject*> list() const
    {
        std::vector<zel_PropertyObject*> out;
        for (uint32_t i = 0; i < count(); ++i)
            out.push_back(at(i));
        return out;
    }
};

class SapRunTest : public listtest::ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        std::filesystem::create_directories(dir.file("sap"));
        writeFile(bridgeScript(), "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                                      dir.file("bridge.log") + "'\nif [ -f '" + sapFile("answer.txt") +
                                      "' ]; then cp '" + sapFile("answer.txt") + "' '" + sapFile("res.txt") +
                                      "'; fi\n");
        ::chmod(bridgeScript().c_str(), 0700);
        // The assignment table: SAP field names to the pipes' properties.
        writeFile(sapFile("assign.txt"), "P_loid;LOID\nSAP_MATNO;MATNR\nSAP_QUANTITY;MENGE\nPLANT_BMK;BMK\n"
                                         "SAP_ORDERTEXT;TEXT\nSAP_RESNO;RSNUM\nSAP_POS;RSPOS\nSAP_DELIVERY;LIEF\n");
        ow_GlobalContext::instance().setErrorManager(&manager);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        ListTest::TearDown();
    }
    std::string extraIni() const override
    {
        std::string entries;
        for (const char* key : {"SAPINI_CAESAP", "SAPINI_SAPCAE", "SAPINI_RESERVE", "SAPINI_RESERVE_CS",
                                "SAPINI_RESERVE_NCS", "SAPINI_EXPORT", "SAPINI_CHANGE", "SAPINI_CLEAN"})
            entries += std::string(key) + "=" + key + ".ini\n";
        return ListTest::extraIni() + "SAP_BRIDGE_PROGRAM=" + bridgeScript() +
               "\n[SAP-INITIALISIERUNG]\nSAP_DEFAULT_PATH=" + dir.file("sap") + "/\nSAP_LOGIN=anna\n" +
               entries;  // the folder ends with its separator
    }
    std::string bridgeScript() const { return dir.file("fake-bridge.sh"); }
    std::string sapFile(const std::string& name) const { return dir.file("sap/" + name); }
    // The parameter file of a settings key with the field list. The table
    // files lie in the exchange folder; the request and result files are
    // taken as written, so they are named with their folder.
    void parameters(const std::string& key, const std::string& fields)
    {
        writeFile(sapFile(key + ".ini"),
                  "FIELDS=" + fields + "\nCAEFILE=" + sapFile("req.txt") + "\nSAPFILE=" + sapFile("res.txt") +
                      "\nASSIGNFILE=assign.txt\nKONFIGFILE=config.txt\nDEFAULTFILE=default.txt\n");
    }
    // What the bridge answers this time.
    void answer(const std::string& text) { writeFile(sapFile("answer.txt"), text); }
    std::string request() const { return readFile(sapFile("req.txt")); }
    // The bridge's arguments of every call so far, one per line.
    std::string bridgeLog() const { return readFile(dir.file("bridge.log")); }
    // The RUNNINGMODE arguments the bridge got, in order.
    std::vector<std::string> bridgeModes() const
    {
        std::vector<std::string> modes;
        const std::string log = bridgeLog();
        for (std::size_t at = log.find("RUNNINGMODE="); at != std::string::npos; at = log.find("RUNNINGMODE=", at + 1))
            modes.push_back(log.substr(at + 12, log.find('\n', at) - at - 12));
        return modes;
    }
    // A wait call as the recording manager notes it, the text looked up as the wait display does.
    static std::wstring wait(const wchar_t* kind, const wchar_t* key)
    {
        vc_String text = zel_LangInterface::langStr(vc_String(key));
        if (text.length() < 40)
            text = zel_LangInterface::langStr(text);
        return std::wstring(kind) + L":" + text.wstr();
    }
    std::string loid(zel_PropertyObject* object) const { return db->loidText(object).asChar(); }

    RecordingManager manager;
    SapMaterialExchange sap;
};

}  // namespace saprun
