// The layout viewer as a program: a layout shown on Qt's screenless platform
// until it closes, its usage, the layout file by a relative or an absolute
// name, pictures of the shipped layouts (kept in the build folder) in which
// every control is drawn, and the reasons it refuses a call.

#include "kit_Layout.h"
#include "ui_Types.h"
#include "win_codepage.h"
#include "win_process.h"
#include "win_test_support.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

struct RunResult {
    int exit = -1;
    std::string output;  // standard output and error
};

RunResult view(const std::vector<std::string>& args)
{
    wintest::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps a session's runtime files there, and makes a folder of its
    // own under /tmp when none is named: the viewer gets the tests' own.
    static wintest::TempDir runtime;
    wintest::ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.path());
    std::vector<std::wstring> argv{win::utf8ToWide(VSKR_LAYOUTVIEW)};
    for (const std::string& a : args)
        argv.push_back(win::utf8ToWide(a));
    win::ProcessOptions options;
    options.captureOutput = true;
    options.captureErrors = true;
    win::Process process;
    RunResult result;
    if (!process.Start(argv, options)) {
        ADD_FAILURE() << "the viewer did not start";
        return result;
    }
    if (!process.Wait(60000)) {
        ADD_FAILURE() << "the viewer did not end";
        process.Kill();
        process.Wait(10000);
    }
    result.exit = process.ExitCode();
    result.output = process.Output();
    return result;
}

// Whether a control's tag places it on sheets other than sheet 0 only: a
// sheet item G<n> (sheet n - 1), none of them G1 or G99.
bool onOtherSheetsOnly(const std::wstring& tag)
{
    bool otherSheet = false;
    std::size_t from = 0;
    while (from <= tag.size()) {
        const std::size_t end = std::min(tag.find(L';', from), tag.size());
        const std::wstring item = tag.substr(from, end - from);
        if (item.size() > 1 && item[0] == L'G' && std::iswdigit(item[1])) {
            const int sheet = std::stoi(item.substr(1));
            if (sheet == 1 || sheet == 99)
                return false;
            if (sheet >= 2 && sheet <= 40)
                otherSheet = true;
        }
        from = end + 1;
    }
    return otherSheet;
}

TEST(LayoutView, ShowsALayoutUntilItCloses)
{
    const RunResult wait = view({"--layout", "Wait", "--close-after", "200"});
    EXPECT_EQ(wait.exit, 0) << wait.output;
    EXPECT_NE(wait.output.find("cancelled"), std::string::npos) << wait.output;

    const RunResult tests =
        view({"--vrf", VSKR_TEST_LAYOUTS, "--file", "test.vrf", "--layout", "Standard", "--close-after", "200"});
    EXPECT_EQ(tests.exit, 0) << tests.output;
}

TEST(LayoutView, HelpPrintsTheUsage)
{
    const std::vector<std::vector<std::string>> calls = {{"--help"}, {"-h"}, {"--layout", "Wait", "--help"}};
    for (const auto& call : calls) {
        const RunResult r = view(call);
        EXPECT_EQ(r.exit, 0) << call.back() << ": " << r.output;
        EXPECT_NE(r.output.find("usage: vskr_layoutview --layout NAME"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("--file FILE"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("needs a value"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("cancelled"), std::string::npos) << "no dialog runs: " << r.output;
    }
}

TEST(LayoutView, AnAbsoluteFileIsTakenAsItIsARelativeOneInTheLayoutFolder)
{
    const std::string tests = VSKR_TEST_LAYOUTS;
    const std::string parent = std::filesystem::path(tests).parent_path().string();
    struct Case {
        std::vector<std::string> args;
        const char* why;
    };
    // The layout folder of each call is another one than the file's, so
    // that only the file's own name can find it.
    const Case cases[] = {
        {{"--file", tests + "/test.vrf"}, "absolute"},
        {{"--vrf", parent, "--file", tests + "/test.vrf"}, "absolute beside --vrf"},
        {{"--file", tests + "/TEST.VRF"}, "absolute, found whatever the letter case"},
        {{"--vrf", parent, "--file", std::filesystem::path(tests).filename().string() + "/test.vrf"},
         "relative with a folder, in the layout folder"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--layout", "Standard", "--close-after", "200"});
        const RunResult r = view(args);
        EXPECT_EQ(r.exit, 0) << c.why << ": " << r.output;
        EXPECT_NE(r.output.find("cancelled"), std::string::npos) << c.why << ": " << r.output;
    }

    // A missing one is named as it was given.
    const RunResult missing = view({"--file", "/no/such/folder/x.vrf", "--layout", "A"});
    EXPECT_EQ(missing.exit, 2);
    EXPECT_NE(missing.output.find("vskr_layoutview: /no/such/folder/x.vrf:"), std::string::npos) << missing.output;
}

// The viewer's picture of each shipped layout has the layout's frame (each
// has a sizing border or a modal frame, so its frame grows by the window
// frame, and the picture shows the caption bar), and no control of the layout is missing from it:
// each control's area in the picture holds more than one colour (its edge,
// its text), which an area cut off by the window's edge or covered by a
// sibling painted over it does not.
TEST(LayoutView, PicturesOfTheShippedLayoutsShowEveryControl)
{
    struct Shot {
        const char* file;
        const char* layout;
        std::vector<std::string> extra;  // a help text for a help line that is empty until the mouse comes
    };
    const Shot shots[] = {
        {"ccc.vrf", "CvcTable", {"--hover", "cvcstart"}},
        {"igdefini.vrf", "InitDatabase", {"--hover", "modulefiles"}},
        {"igendlga.vrf", "Tabelleallgemein", {"--hover", "exporttocsv"}},
        {"igendlga.vrf", "Tabellenlabel", {"--hover", "right"}},
        {"igendlga.vrf", "Tabellesheet", {"--hover", "changenextsheets"}},
        {"igendlga.vrf", "MultiListTable", {"--hover", "changenextsheets"}},
        {"igendlga.vrf", "Treedialog", {"--hover", "onlysub"}},
        {"igendlga.vrf", "Autofilter-BenSelektion", {"--hover", "operatorstring1"}},
        {"igendlgb.vrf", "Wait", {}},
        {"igendlgb.vrf", "Waitsmallsize", {}},
        {"igendlgb.vrf", "Numandfilltool", {"--hover", "itemtolistbutton"}},
        {"igendlgb.vrf", "Memoedit", {"--hover", "memotext"}},
        {"igpropdlg.vrf", "Dateedit", {"--hover", "datetext"}},
        {"igpropdlg.vrf", "Propertyedit", {"--hover", "formula"}},
        {"igpropdlg.vrf", "Objectpropertyedit", {"--hover", "formula"}},
        {"igendlgb.vrf", "Quickobjectinsert", {"--hover", "objectid"}},
        {"igendlgc.vrf", "ZElHTObject", {"--hover", "comment"}},
        {"igendlgc.vrf", "TarnelObject", {"--hover", "comment"}},
        {"igendlgc.vrf", "ZElProject", {"--hover", "comment"}},
        {"igendlge.vrf", "CheckObjects", {"--hover", "resetpacl"}},
        {"igendlgf.vrf", "CheckRevision", {}},
        {"igendlgf.vrf", "CheckStatus", {}},
        {"igsearch.vrf", "SearchReplace", {}},
        {"igprint.vrf", "TablePrint", {}},
        {"igreport.vrf", "ReportFile", {"--hover", "filename"}},
        {"igendlga.vrf", "Slidezoom", {}},
        {"igendlgc.vrf", "ZElObject", {"--hover", "name"}},
        {"igtexts.vrf", "SelectText", {}},
        {"igsuite.vrf", "SelectFolder", {"--hover", "foldertree"}},
        {"igsuite.vrf", "SelectConfiguration", {}},
        {"igtexts.vrf", "ListFromFile", {}},
        {"igendlgc.vrf", "ObjectEditTable", {"--hover", "changeallsheets"}},
        {"igendlgc.vrf", "Propertyassignment", {"--hover", "assignbutton"}},
        {"igendlga.vrf", "Propertylist", {"--hover", "tableview"}},
        {"igendlga.vrf", "Defaultlist", {"--hover", "insertwithdialog"}},
        {"msr.vrf", "Slide-Manager", {"--hover", "listbox1"}},
        {"igendlga.vrf", "Voreinstellungen", {"--hover", "viewtype"}},
        {"igendlga.vrf", "Explorerkonfig", {"--hover", "expnewstandard"}},
        {"igendlga.vrf", "SymbolConfig", {"--hover", "selectblockasfile"}},
        {"igendlgf.vrf", "MergeDialog", {"--hover", "deletesource"}},
        {"iobjmgr.vrf", "Slide-Manager", {"--hover", "zoomslide"}},
        {"iobjmgr.vrf", "Objectslide-Manager", {"--hover", "newgraphic"}},
        {"igendlgf.vrf", "CheckOut", {"--hover", "connections"}},
        {"igendlgf.vrf", "CheckCopy", {"--hover", "prjlist"}},
        {"iobjmgr.vrf", "Zeichnungsabgleich", {"--hover", "pathbutton"}},
        {"igendlgf.vrf", "CheckKonfigExport", {"--hover", "createreport"}},
        {"igendlgf.vrf", "CheckIn", {"--hover", "startconflikt"}},
        {"igendlgf.vrf", "CheckInOut", {"--hover", "copyservernew"}},
        {"igendlgd.vrf", "Databaseselection", {"--hover", "exporttocsv"}},
        {"iobjmgr.vrf", "Object-Manager", {"--hover", "insertonlysymbol"}},
        {"iobjmgr.vrf", "Tarnel-Manager", {"--hover", "objectgraphics"}},
        {"igendlge.vrf", "SelectStartObject", {}},
        {"igendlgd.vrf", "Warninglist", {}},
        {"igendlga.vrf", "Information", {}},
        {"igendlgc.vrf", "HLV_Viewer", {}},
        {"cmdsettings.vrf", "Translation", {"--hover", "subobjects"}},
        {"cmdsettings.vrf", "SelectFonts", {"--hover", "treeface"}},
        {"cmdsettings.vrf", "PdfConfig", {"--hover", "landscape"}},
        {"cdelete.vrf", "DeleteOptions", {"--hover", "deletefiles"}},
        {"cdelete.vrf", "DeleteQuestion", {"--hover", "compositesubs"}},
        {"igcopy.vrf", "CopyDialog", {}},
        {"igtreedef.vrf", "TreeDefinitions", {"--hover", "defname"}},
        {"igselect.vrf", "CatalogueSelector", {}},
        {"igselect.vrf", "CatalogueChoice", {}},
        {"cdbsearch.vrf", "SearchDialog", {}},
        {"igway.vrf", "WayDetails", {}},
        {"igway.vrf", "WayResults", {}},
        {"igway.vrf", "WaySelect", {}},
        {"igchkfile.vrf", "CheckFileChoice", {"--hover", "markbutton"}},
        {"igverify.vrf", "DataVerification", {}},
        {"igpopup.vrf", "LayoutGraphics", {}},
    };
    // Each picture is taken and read in a folder of this run's own, then
    // kept in the build folder for a look: two runs of one build would
    // otherwise read each other's half-written pictures.
    const std::filesystem::path pictures = VSKR_LAYOUT_PICTURES;
    std::filesystem::create_directories(pictures);
    const std::filesystem::path taken = std::filesystem::temp_directory_path() / "layout-pictures";
    std::filesystem::create_directories(taken);

    std::set<std::string> shown;
    for (const Shot& shot : shots) {
        const std::string where = std::string(shot.file) + " " + shot.layout;
        shown.insert(where);
        // Two files may hold layouts of the same name.
        const std::string name = std::filesystem::path(shot.file).stem().string() + "_" + shot.layout + ".png";
        const std::string png = (taken / name).string();
        std::filesystem::remove(png);
        // The picture is taken as soon as the dialog has shown and the mouse
        // has entered its control: the viewer's default half second would
        // leave the test waiting, not drawing, for most of its run.
        std::vector<std::string> args = {"--file",    shot.file, "--layout",      shot.layout,
                                         "--picture", png,       "--close-after", "20"};
        args.insert(args.end(), shot.extra.begin(), shot.extra.end());
        const RunResult r = view(args);
        ASSERT_EQ(r.exit, 0) << where << ": " << r.output;

        LayoutFile file;
        std::wstring error;
        ASSERT_TRUE(file.load(win::utf8ToWide(std::string(VSKR_LAYOUTS) + "/" + shot.file), error));
        const LayoutDialog* layout = file.find(win::utf8ToWide(shot.layout));
        ASSERT_NE(layout, nullptr) << where;
        const QImage picture(QString::fromStdString(png));
        ASSERT_FALSE(picture.isNull()) << png;
        wintest::keepWhole(png, pictures / name);
        EXPECT_EQ(picture.width(), layout->frame.width) << where;
        EXPECT_EQ(picture.height(), layout->frame.height) << where;

        const int captionBar = (layout->style & ui::style::Caption) != 0 ? ui::Metrics{}.caption : 0;
        for (const LayoutControl& control : layout->controls) {
            const std::string name = where + " " + win::wideToUtf8(control.tag.substr(0, control.tag.find(L';')));
            // The viewer shows sheet 0: a control only on other sheets is hidden there.
            if (onOtherSheetsOnly(control.tag))
                continue;
            const QRect area(control.frame.x, control.frame.y + captionBar, control.frame.width, control.frame.height);
            ASSERT_TRUE(picture.rect().contains(area)) << name << " lies outside the picture";
            std::set<QRgb> colours;
            for (int y = area.top(); y <= area.bottom() && colours.size() < 2; ++y)
                for (int x = area.left(); x <= area.right() && colours.size() < 2; ++x)
                    colours.insert(picture.pixel(x, y));
            EXPECT_GE(colours.size(), 2u) << name << " is a flat area: not drawn, or covered";
        }
    }

    // Every layout the system ships has its picture here.
    for (const auto& entry : std::filesystem::directory_iterator(VSKR_LAYOUTS)) {
        if (entry.path().extension() != ".vrf")
            continue;
        LayoutFile file;
        std::wstring error;
        ASSERT_TRUE(file.load(win::utf8ToWide(entry.path().string()), error)) << win::wideToUtf8(error);
        for (const LayoutDialog& layout : file.layouts()) {
            const std::string where = entry.path().filename().string() + " " + win::wideToUtf8(layout.name);
            EXPECT_EQ(shown.count(where), 1u) << where << " has no picture";
        }
    }
}

TEST(LayoutView, RefusesWrongCallsAndBrokenFiles)
{
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {{}, "--layout is required"},
        {{"--layout"}, "--layout needs a value"},
        {{"--layout", "Wait", "--colour", "red"}, "unknown option --colour"},
        {{"--layout", "Nope"}, "has no layout \"Nope\"; it has: Wait Waitsmallsize Numandfilltool Memoedit"},
        {{"--vrf", VSKR_TEST_LAYOUTS, "--file", "broken.vrf", "--layout", "Broken"},
         "broken.vrf:3: the height is not a whole number"},
        {{"--vrf", VSKR_TEST_LAYOUTS, "--file", "none.vrf", "--layout", "A"}, "none.vrf"},
        {{"--layout", "Wait", "--hover", "okbutton"}, "the layout \"Wait\" has no control \"okbutton\""},
        {{"--layout", "Waitsmallsize", "--picture", "/no/such/folder/w.png"},
         "the picture /no/such/folder/w.png cannot be saved"},
    };
    for (const Case& c : cases) {
        const RunResult r = view(c.args);
        EXPECT_EQ(r.exit, 2) << c.said;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    }
}

}  // namespace
