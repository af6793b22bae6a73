#pragma once
// The report utility's tests: a stored project with a folder on disk, an
// object manager that makes report documents from definition objects, an
// error manager that keeps what it shows and answers questions from a
// script, and fake outside programs that record the arguments they got.

#include "info_test_support.h"

#include "giu_ReportUtil.h"
#include "ow_Document.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_UcString.h"

#include <deque>
#include <string>
#include <vector>

class zel_ObjectManager;
class zel_WorldObject;

namespace reportutiltest {

class RecordingErrors : public zel_ErrorManager {
public:
    void showText(const wchar_t* text) override { shown.push_back(text != nullptr ? text : L""); }
    bool askYesNo(zel_UcString question) override
    {
        asked.push_back(question.asWChar());
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<std::wstring> shown;
    std::vector<std::wstring> asked;
    std::deque<bool> answers;
};

class ReportUtilTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A document of the type in the project with its file name (and a file
    // on disk with the bytes, unless they are null).
    ow_Document* document(const char* type, const wchar_t* fileName, const char* bytes);
    // A program that writes each argument it got as "[argument]" on a line
    // of its own into record (a file beside it).
    std::string fakeProgram(const std::string& name, const std::string& record);
    // The recorded lines once the program has written them; empty after
    // waiting in vain.
    std::vector<std::string> recorded(const std::string& record, bool expectSome = true);
    std::string projectFolder() const { return m_projectFolder; }
    // A plain file of the bytes at a native path.
    void writeFile(const std::string& path, const std::string& bytes);

    RecordingErrors errors;
    zel_ObjectManager* objects = nullptr;
    zel_WorldObject* reportDefinition = nullptr;
    zel_WorldObject* temporaryDefinition = nullptr;

private:
    std::string m_projectFolder;
};

// The value of a property ("" when missing) as UTF-8.
std::string valueOf(zel_PropertyObject* object, const wchar_t* name);
// Whether sub is linked below owner through the link kind.
bool isBelow(zel_PropertyObject* owner, zel_PropertyObject* sub, int linkKind);

}  // namespace reportutiltest
