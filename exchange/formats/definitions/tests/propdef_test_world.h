#pragma once
// The test world of the property-definition and definition-table readers:
// the database-layer world (plant.def, parts.art, net.sys, the session on
// the definition database) with a stored object manager registered in the
// global context, a recording error manager, helpers that write definition
// files into the test folder, and a text dump of what the readers made.

#include "db_test_support.h"

#include "zel_ErrorManager.h"

#include <string>
#include <vector>

class ow_GlobalElements;
class ow_PropertyManager;
class zel_ObjectManager;

namespace propdeftest {

// A registered error manager that keeps what it is told, one entry per call.
class Recorder : public zel_ErrorManager {
public:
    Recorder();
    ~Recorder() override;
    void showMessage(const wchar_t* text) override;
    void reportFormatted(const wchar_t* format, ...) override;
    void reportWarning(const wchar_t* text) override;
    // Every text told, in order, with "message: ", "report: " or "warning: " before it.
    std::vector<std::wstring> said;
    // How many texts hold the fragment.
    int count(const std::wstring& fragment) const;
};

class PropdefTest : public dbtest::SessionTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file in the test folder (ANSI: the bytes as given; UTF-16:
    // the text with its mark) and returns its native path.
    std::string writeAnsi(const std::string& name, const std::string& text) const;
    std::string writeUtf16(const std::string& name, const std::wstring& text) const;
    // A fixture of tests/fixtures.
    static std::string fixture(const std::string& name);
    static std::string readFile(const std::string& path);

    ow_PropertyManager* definitionProperties() const;
    ow_GlobalElements* definitionElements() const;

    // The definitions of the definition database with their display formats,
    // the template objects, place commands and hidden types of the object
    // manager, the connection-point definitions: one line each, sorted.
    std::string dumpDefinitions() const;
    // The lines of the dump whose text begins with the prefix.
    std::string dumpLines(const std::string& prefix) const;

    zel_ObjectManager* manager = nullptr;
    Recorder* recorder = nullptr;
};

}  // namespace propdeftest
