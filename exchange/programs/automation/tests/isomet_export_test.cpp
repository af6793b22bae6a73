// The isometric export: VAZ files of a project's pipelines compared byte for
// byte with golden files, the components that get no record, the failures
// that end the export, where the file may go, and the menu switch.

#include "../../../reports/lists/tests/list_test_world.h"

#include "owu_FileDialogs.h"
#include "owu_IsometExport.h"

#include "ow_GlobalContext.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace isomet_export_test {

namespace fs = std::filesystem;

// Dialogs that answer with a scripted path (none: cancelled) and record
// what they were asked, in order.
class ScriptedDialogs : public owu_FileDialogs {
public:
    void processPendingChanges() override { calls.push_back(L"flush"); }
    int getFileName(int mode, const vc_String& startPath, const vc_String& filter, int flags, int options,
                    vc_TokenString& result) override
    {
        calls.push_back(L"file " + std::to_wstring(mode) + L" " + startPath.wstr() + L" " + filter.wstr() + L" " +
                        std::to_wstring(flags) + L" " + std::to_wstring(options));
        if (answer.empty())
            return 0;
        result.assign(vc_String(answer.c_str()));
        return 1;
    }
    std::wstring answer;
    std::vector<std::wstring> calls;
};

// The boxes the user is shown.
class RecordingErrors : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { messages.push_back(text != nullptr ? text : L""); }
    std::vector<std::wstring> messages;
};

std::wstring wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

class IsometExport : public listtest::ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        owu_IsometExport::forgetVazSwitch();
        previousDialogs = owu_FileDialogs::install(&dialogs);
        ow_GlobalContext::instance().setErrorManager(&errors);
        define("LENGTH", "ZEL-PHOS", 3, L"m");
        dialogs.answer = wide(outFolder() + "/iso.vaz");
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        owu_FileDialogs::install(previousDialogs);
        owu_IsometExport::forgetVazSwitch();
        ListTest::TearDown();
    }
    std::string extraIni() const override { return ListTest::extraIni() + isomet; }

    zel_WorldObject* pipeline(const wchar_t* name, const wchar_t* mark, const wchar_t* pipeClass)
    {
        zel_WorldObject* made = make("ZEL-PLIN", name);
        if (mark)
            set(made, "PLANT_BMK", mark);
        if (pipeClass)
            set(made, "PIPE_SPEC", pipeClass);
        return made;
    }
    // A component under the pipeline with the values given as name, value pairs.
    zel_WorldObject* component(zel_WorldObject* line, const char* type, const wchar_t* name,
                               std::initializer_list<std::pair<const char*, const wchar_t*>> values, int kind = 8)
    {
        zel_WorldObject* made = make(type, name);
        for (const auto& [property, value] : values)
            set(made, property, value);
        link(line, made, kind);
        return made;
    }

    // Three pipelines of the project:
    //   L1  items of every kind, and some that get no record;
    //   L2  a mark longer than its field, with a character ISOMET's code
    //       page holds; no pipe class of its own;
    //   L3  no components.
    void buildPipelines(bool projectNumber = true, bool secondMark = true)
    {
        if (projectNumber)
            set(project, "PROJECT_NO", L"PRJ-2026-0042");
        L1 = pipeline(L"L1", L"L1-100", L"CS150");
        component(L1, "ZEL-PIPE", L"C1",
                  {{"ISOMET_ACTION", L"N"},
                   {"NENNCODE", L"12"},
                   {"AUSWAHLCODE", L"AB"},
                   {"DN1WOP", L"100"},
                   {"DN2WOP", L"80"},
                   {"LENGTH", L"1500.6"},
                   {"PIPE_SPEC", L"SS316L-EXTRALONGSPEC"},
                   {"ISOMET_ADD_MATERIAL", L"M1"}});
        // Diameters from DNWOP; the pipeline's pipe class.
        component(L1, "ZEL-VALV", L"C2",
                  {{"ISOMET_ACTION", L"A"},
                   {"NENNCODE", L"7"},
                   {"AUSWAHLCODE", L"3"},
                   {"DNWOP", L"50"},
                   {"QUANTITY", L"2"},
                   {"ISOMET_ADD_MATERIAL", L"GSKT"}});
        // No action: no record.
        component(L1, "ZEL-VALV", L"C4",
                  {{"NENNCODE", L"7"}, {"AUSWAHLCODE", L"3"}, {"QUANTITY", L"1"}, {"ISOMET_ADD_MATERIAL", L"X"}});
        // A quantity that is no number counts 0.
        component(L1, "ZEL-FITT", L"C5",
                  {{"ISOMET_ACTION", L"R"},
                   {"NENNCODE", L"1"},
                   {"AUSWAHLCODE", L"2"},
                   {"DN1WOP", L"25"},
                   {"DN2WOP", L"25"},
                   {"QUANTITY", L"abc"},
                   {"ISOMET_ADD_MATERIAL", L"B"}});
        // No additional material: no record.
        component(L1, "ZEL-FITT", L"C6",
                  {{"ISOMET_ACTION", L"R"}, {"NENNCODE", L"1"}, {"AUSWAHLCODE", L"2"}, {"QUANTITY", L"4"}});
        // A pipe without its length: no record.
        component(L1, "ZEL-PIPE", L"C7",
                  {{"ISOMET_ACTION", L"N"}, {"NENNCODE", L"1"}, {"AUSWAHLCODE", L"2"}, {"ISOMET_ADD_MATERIAL", L"B"}});
        // A hose measured in metres, no diameters at all, a composite part.
        component(L1, "ZEL-PHOS", L"C3",
                  {{"ISOMET_ACTION", L"D"},
                   {"NENNCODE", L"99"},
                   {"AUSWAHLCODE", L"01"},
                   {"LENGTH", L"1.25"},
                   {"PIPE_SPEC", L"\u00D8-SPEC"},
                   {"ISOMET_ADD_MATERIAL", L"X"}},
                  4);

        L2 = pipeline(L"L2", secondMark ? L"\u00DCBERLEITUNG-LANG-2" : nullptr, nullptr);
        // No pipe class here nor on the pipeline: no record.
        component(L2, "ZEL-VALV", L"D1",
                  {{"ISOMET_ACTION", L"A"},
                   {"NENNCODE", L"7"},
                   {"AUSWAHLCODE", L"3"},
                   {"QUANTITY", L"1"},
                   {"ISOMET_ADD_MATERIAL", L"X"}});
        // A length just below a whole millimetre rounds up at the tenth decimal.
        component(L2, "ZEL-PIPE", L"D2",
                  {{"ISOMET_ACTION", L"N"},
                   {"NENNCODE", L"12"},
                   {"AUSWAHLCODE", L"AB"},
                   {"DN1WOP", L"200"},
                   {"DN2WOP", L"200"},
                   {"LENGTH", L"999.99999999999"},
                   {"PIPE_SPEC", L"P2"},
                   {"ISOMET_ADD_MATERIAL", L"M2"}});

        L3 = pipeline(L"L3", L"L3", L"CS150");
    }

    static std::string golden(const std::string& name)
    {
        return readFile((fs::path(__FILE__).parent_path() / "fixtures" / name).string());
    }
    std::string output() const { return readFile(outFolder() + "/iso.vaz"); }
    bool outputExists() const { return fs::exists(outFolder() + "/iso.vaz"); }

    static std::vector<std::string> lines(const std::string& bytes)
    {
        std::vector<std::string> found;
        std::size_t start = 0;
        for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
            found.push_back(bytes.substr(start, end - start));
        return found;
    }

    std::string isomet = "[ISOMET]\nVAZ=1\nVAZOutputPath=" + dir.file("out") + "\n";
    ScriptedDialogs dialogs;
    owu_FileDialogs* previousDialogs = nullptr;
    RecordingErrors errors;
    zel_WorldObject* L1 = nullptr;
    zel_WorldObject* L2 = nullptr;
    zel_WorldObject* L3 = nullptr;
};

TEST_F(IsometExport, ProjectInModeNWritesHeadersAndItemsByteForByte)
{
    buildPipelines();
    owu_IsometExport exporter;
    exporter.exportPipelines(project, 'N');

    EXPECT_EQ(output(), golden("project_mode_n.vaz"));
    for (const std::string& line : lines(output()))
        EXPECT_EQ(line.size(), line.rfind("KOPF", 0) == 0 ? 29u : 47u) << line;
    // The pending changes go before the dialog opens, which starts in the
    // folder of the settings.
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[0], L"flush");
    EXPECT_EQ(dialogs.calls[1], L"file 0 " + wide(outFolder()) + L"\\*.vaz *.vaz 0 0");
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(IsometExport, ProjectInModeLWritesTheHeadersOnly)
{
    buildPipelines();
    owu_IsometExport exporter;
    exporter.exportPipelines(project, 'L');

    EXPECT_EQ(output(), golden("project_mode_l.vaz"));
    EXPECT_EQ(lines(output()).size(), 3u);
}

TEST_F(IsometExport, TheObjectChoosesWhatIsExported)
{
    buildPipelines();
    struct Case {
        const char* name;
        std::function<zel_PropertyObject*()> object;
        std::string expected;
    };
    const std::string l3Header = "KOPFPRJ-2026NL3              \r\n";
    const std::vector<Case> cases = {
        {"one pipeline", [&] { return L3; }, l3Header},
        {"a component of a pipeline", [&] { return P1; }, ""},
        {"no object", [] { return nullptr; }, ""},
    };
    for (const Case& c : cases) {
        writeFile(outFolder() + "/iso.vaz", "old contents\r\n");
        owu_IsometExport exporter;
        exporter.exportPipelines(c.object(), 'N');
        EXPECT_EQ(output(), c.expected) << c.name;
    }
}

// The records written before a header that cannot be written stay; the
// message comes once and nothing after the fault is written.
struct HeaderFault {
    const char* name;
    bool projectNumber;
    bool secondMark;
    std::size_t linesKept;  // of the file written without the fault
};

class IsometHeaderFault : public IsometExport, public ::testing::WithParamInterface<HeaderFault> {};

TEST_P(IsometHeaderFault, EndsTheExportWithAMessage)
{
    const HeaderFault& c = GetParam();
    buildPipelines(c.projectNumber, c.secondMark);
    owu_IsometExport exporter;
    exporter.exportPipelines(project, 'N');

    const std::vector<std::string> whole = lines(golden("project_mode_n.vaz"));
    EXPECT_EQ(lines(output()), std::vector<std::string>(whole.begin(), whole.begin() + c.linesKept));
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0], L"ISOMET_FAZ_EXPORT_FAILED");
}

INSTANTIATE_TEST_SUITE_P(Cases, IsometHeaderFault,
                         ::testing::Values(
                             // L1's header and its four items stay; L2 and L3 are not written.
                             HeaderFault{"SecondPipelineWithoutMark", true, false, 5},
                             HeaderFault{"ProjectWithoutNumber", false, true, 0}),
                         [](const ::testing::TestParamInfo<HeaderFault>& info) { return info.param.name; });

TEST_F(IsometExport, APipelineOutsideAnyProjectHasNoHeader)
{
    zel_WorldObject* loose = worldIn(nullptr, "ZEL-PLIN");
    set(loose, "PLANT_BMK", L"LOOSE");
    owu_IsometExport exporter;
    exporter.exportPipelines(loose, 'L');

    EXPECT_TRUE(outputExists());
    EXPECT_EQ(output(), "");
    EXPECT_EQ(errors.messages.size(), 1u);
}

TEST_F(IsometExport, ACancelledDialogWritesNothing)
{
    buildPipelines();
    writeFile(outFolder() + "/iso.vaz", "old contents\r\n");
    owu_FileDialogs::install(nullptr);  // headless: every dialog is cancelled
    owu_IsometExport exporter;
    exporter.exportPipelines(project, 'N');

    EXPECT_EQ(output(), "old contents\r\n");
    EXPECT_TRUE(errors.messages.empty());
}

// The file goes only inside the folder of the settings, and never through a
// link: a name that leads out of it is not written at all.
TEST_F(IsometExport, TheFileStaysInsideTheOutputFolder)
{
    buildPipelines();
    const std::string outside = dir.file("elsewhere");
    fs::create_directories(outside);
    writeFile(outside + "/victim.vaz", "keep me\r\n");
    fs::create_symlink(outside, outFolder() + "/linked");
    fs::create_symlink(outside + "/victim.vaz", outFolder() + "/link.vaz");

    struct Case {
        std::wstring chosen;
        std::string written;  // empty: nothing may be written
    };
    const std::vector<Case> cases = {
        {wide(outFolder()) + L"\\..\\elsewhere\\victim.vaz", ""},
        {wide(outside) + L"/victim.vaz", ""},
        {wide(outFolder()) + L"/linked/victim.vaz", ""},
        // A link at the name is replaced by the file, its target kept.
        {wide(outFolder()) + L"/link.vaz", outFolder() + "/link.vaz"},
        // A bare name lies in the folder.
        {L"plain.vaz", outFolder() + "/plain.vaz"},
    };
    for (const Case& c : cases) {
        dialogs.answer = c.chosen;
        owu_IsometExport exporter;
        exporter.exportPipelines(L3, 'L');
        EXPECT_EQ(readFile(outside + "/victim.vaz"), "keep me\r\n") << std::string(c.chosen.begin(), c.chosen.end());
        if (!c.written.empty()) {
            EXPECT_FALSE(fs::is_symlink(c.written));
            EXPECT_EQ(readFile(c.written), "KOPFPRJ-2026LL3              \r\n");
        }
    }
}

TEST_F(IsometExport, TheDialogStartsInTheFolderWithOneBackslash)
{
    struct Case {
        std::string entry;
        std::wstring start;
    };
    const std::vector<Case> cases = {
        {"VAZOutputPath=/srv/iso\n", L"/srv/iso\\*.vaz"},
        {"VAZOutputPath=/srv/iso\\\n", L"/srv/iso\\*.vaz"},
        {"VAZOutputPath=\n", L"\\*.vaz"},
        {"", L"\\*.vaz"},
    };
    for (const Case& c : cases) {
        isomet = "[ISOMET]\n" + c.entry;
        rewriteIni("");
        dialogs.calls.clear();
        dialogs.answer.clear();
        owu_IsometExport exporter;
        EXPECT_FALSE(exporter.chooseOutputFile());
        ASSERT_EQ(dialogs.calls.size(), 2u);
        EXPECT_EQ(dialogs.calls[1], L"file 0 " + c.start + L" *.vaz 0 0") << c.entry;
    }
}

TEST_F(IsometExport, TheSwitchIsRaisedByAnEntryOfOneAndStaysRaised)
{
    struct Case {
        const char* entry;
        bool on;
    };
    const std::vector<Case> cases = {
        {"VAZ=1\n", true}, {"VAZ=01\n", true}, {"VAZ=1.0\n", true}, {"VAZ= 1\n", true},  {"VAZ=0\n", false},
        {"VAZ=\n", false}, {"", false},        {"VAZ=2\n", false},  {"VAZ=x1\n", false}, {"VAZ=11\n", false},
    };
    for (const Case& c : cases) {
        owu_IsometExport::forgetVazSwitch();
        isomet = std::string("[ISOMET]\n") + c.entry;
        rewriteIni("");
        EXPECT_FALSE(owu_IsometExport::isVazExportOn());
        owu_IsometExport exporter;
        EXPECT_EQ(owu_IsometExport::isVazExportOn(), c.on) << c.entry;
    }
    // Once seen at 1, a later entry of 0 leaves the menu offered.
    isomet = "[ISOMET]\nVAZ=1\n";
    rewriteIni("");
    {
        owu_IsometExport first;
    }
    isomet = "[ISOMET]\nVAZ=0\n";
    rewriteIni("");
    owu_IsometExport later;
    EXPECT_TRUE(owu_IsometExport::isVazExportOn());
}

}  // namespace isomet_export_test
