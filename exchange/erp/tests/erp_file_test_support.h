#pragma once
// The world of the ERP file tests: an INI file of their own whose section
// "SAP-INITIALISIERUNG" names the default folder "sap" of a scratch folder,
// files written into that folder, and an error manager whose input
// questions are answered (or declined) from a script.

#include "ErpInterface.h"

#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_ErrorManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace erpfiletest {

// Records every question; answers with the scripted text, or declines
// when there is none.
class ScriptedAnswers : public zel_ErrorManager {
public:
    bool askText(const vc_String& question, vc_String& answer, int32_t) override
    {
        questions.push_back(question.wstr());
        if (!reply)
            return false;
        answer = vc_String(*reply);
        return true;
    }
    std::optional<std::wstring> reply;
    std::vector<std::wstring> questions;
};

class ErpFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir.file("sap"));
        writeIni("");
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        vc_Environment::reload();
    }

    // The INI file: [GLOBAL], then the ERP section with SAP_DEFAULT_PATH and
    // the given entries, then any further sections.
    void writeIni(const std::string& sapEntries, const std::string& moreSections = "")
    {
        wintest::writeBytes(dir.file("voskare.ini"), "[GLOBAL]\nPRJ_PATH=" + dir.file("prj") +
                                                         "\n[SAP-INITIALISIERUNG]\nSAP_DEFAULT_PATH=" + base() + "\n" +
                                                         sapEntries + moreSections);
        vc_Environment::reload();
    }
    // The default folder as the settings name it (no closing separator).
    std::string base() const { return dir.file("sap"); }
    // A name completed against the default folder, as the interface does.
    std::wstring inBase(const std::wstring& name) const { return wintest::TempDir::widen(base()) + L"\\" + name; }
    // Writes a file of the default folder.
    void writeSap(const std::string& name, const std::string& text) const
    {
        wintest::writeBytes(dir.file("sap/" + name), text);
    }
    // Registers the scripted manager with the reply (declining without one),
    // or no manager at all; forgets earlier questions.
    void answerQuestions(bool manager, std::optional<std::wstring> reply)
    {
        answers.questions.clear();
        answers.reply = std::move(reply);
        ow_GlobalContext::instance().setErrorManager(manager ? &answers : nullptr);
    }

    wintest::TempDir dir;
    wintest::ScopedEnv ini{"VOSKARE_INI", dir.file("voskare.ini")};
    ScriptedAnswers answers;
};

}  // namespace erpfiletest
