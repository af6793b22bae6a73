// The font, PDF and context settings commands: what their dialogs receive
// from the stored settings, what a confirmed dialog writes back to the
// per-user settings file (and reads back), that a cancelled one writes
// nothing, and the context dialog handed over by the main view.

#include "translation_world.h"

#include "CmdSystem.h"
#include "giu_GuiContext.h"
#include "owu_Pdf.h"
#include "zel_InfoManager.h"
#include "zel_SettingsCommands.h"

namespace settings_commands_test {

using translationtest::TranslWorld;

class SettingsTest : public TranslWorld {
protected:
    void SetUp() override
    {
        TranslWorld::SetUp();
        vc_Environment::setFontInit(false);
        owu_Pdf::settingsLoaded = false;
    }
    void TearDown() override
    {
        vc_Environment::setFontInit(false);
        owu_Pdf::settingsLoaded = false;
        TranslWorld::TearDown();
    }
    // The lines of one section of the settings file, without line ends;
    // those before the first section for the empty name.
    std::vector<std::string> section(const std::string& name) const
    {
        std::vector<std::string> lines;
        const std::string text = settingsFile();
        bool inside = name.empty();
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line.front() == '[')
                inside = line == "[" + name + "]";
            else if (inside && !line.empty())
                lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }
    static std::wstring textOf(const wchar_t* name) { return control(name)->text(); }
    static void type(const wchar_t* name, const wchar_t* text) { control(name)->setText(text); }
};

// --- fonts -----------------------------------------------------------------------------------------

TEST_F(SettingsTest, TheFontDialogGetsTheStoredFontsAndAConfirmedOneStoresWhatWasTyped)
{
    // The trees use the system font; a bold value other than 1 is not bold.
    vc_Environment::setRegUserVar(vc_String(L"Fonts"), vc_String(L"TREE_SIZE"), vc_String(L"9"));
    vc_Environment::setRegUserVar(vc_String(L"Fonts"), vc_String(L"TREE_BOLD"), vc_String(L"2"));
    vc_Environment::setRegUserVar(vc_String(L"Fonts"), vc_String(L"TABLE_FACE"), vc_String(L"DejaVu Sans"));
    vc_Environment::setRegUserVar(vc_String(L"Fonts"), vc_String(L"TABLE_SIZE"), vc_String(L"11"));
    vc_Environment::setRegUserVar(vc_String(L"Fonts"), vc_String(L"TABLE_BOLD"), vc_String(L"1"));
    vc_Environment::setFontInit(false);
    ASSERT_EQ(vc_Environment::getTreeFont().wstr(), L"MS Shell Dlg") << "the system face for an empty one";

    std::map<std::string, std::wstring> shown;
    bool treeBold = true, tableBold = false;
    whenShown([&] {
        for (const wchar_t* name : {L"treeface", L"treesize", L"tableface", L"tablesize", L"uiface"})
            shown[translationtest::narrow(name)] = textOf(name);
        treeBold = check(L"treebold")->isChecked();
        tableBold = check(L"tablebold")->isChecked();
        type(L"treeface", L"  Liberation Serif ");
        type(L"treesize", L"12");
        check(L"treebold")->setChecked(true);
        type(L"tableface", L"");     // back to the system font
        type(L"tablesize", L"big");  // no size: the old one stays
        type(L"uiface", L"Noto Sans");
    });
    ASSERT_TRUE(CmdSystem::instance().runCommand("CSetFonts", nullptr, nullptr));
    EXPECT_EQ(shown["treeface"], L"") << "the system font reaches the dialog as an empty face";
    EXPECT_EQ(shown["treesize"], L"9");
    EXPECT_FALSE(treeBold);
    EXPECT_EQ(shown["tableface"], L"DejaVu Sans");
    EXPECT_EQ(shown["tablesize"], L"11");
    EXPECT_TRUE(tableBold);
    EXPECT_EQ(shown["uiface"], L"");

    EXPECT_EQ(section("Fonts"),
              (std::vector<std::string>{"TREE_SIZE=12", "TREE_BOLD=1", "TABLE_FACE=", "TABLE_SIZE=11", "TABLE_BOLD=1",
                                        "TREE_FACE=Liberation Serif", "UI_FACE=Noto Sans"}));
    // Read back as a new run reads them.
    vc_Environment::setFontInit(false);
    EXPECT_EQ(vc_Environment::getTreeFont().wstr(), L"Liberation Serif");
    EXPECT_EQ(vc_Environment::getTreeFontSize(), 12);
    EXPECT_EQ(vc_Environment::getTreeFontIsBold(), 1);
    EXPECT_TRUE(vc_Environment::getFontTableSystem());
    EXPECT_EQ(vc_Environment::getTableFontSize(), 11);
    EXPECT_FALSE(vc_Environment::getFontUiSystem());
    EXPECT_EQ(vc_Environment::getUiFont().wstr(), L"Noto Sans");
}

TEST_F(SettingsTest, ACancelledFontDialogWritesNothing)
{
    vc_Environment::setRegUserVar(vc_String(L"Fonts"), vc_String(L"TREE_FACE"), vc_String(L"Sans"));
    const std::string before = settingsFile();
    whenShown([&] { type(L"treeface", L"Serif"); }, false);
    CSetFonts command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(settingsFile(), before);
    EXPECT_EQ(vc_Environment::getTreeFont().wstr(), L"Sans");
}

TEST_F(SettingsTest, AFontCommandStartsWithItsOwnValues)
{
    const CSetFonts command;
    EXPECT_EQ(command.treeFont().wstr(), L"");
    EXPECT_EQ(command.tableFont().wstr(), L"");
    EXPECT_EQ(command.uiFont().wstr(), L"");
    EXPECT_EQ(command.treeFontSize(), 10);
    EXPECT_EQ(command.tableFontSize(), 10);
    EXPECT_FALSE(command.treeFontBold());
    EXPECT_TRUE(command.tableFontBold());
}

// --- PDF -------------------------------------------------------------------------------------------

TEST_F(SettingsTest, ThePdfDialogShowsThePrintersAndStoresTheFourValues)
{
    rewriteIni("GLOBAL_CFG_PATH=" + cfg() + "\nVRF_PATH=" + infotest::layerLayouts() +
               "\n[QBR_PDF]\nPDF_PS_PRINTER=ps-queue\nPDF_ACAD_PRINTER=plotter\n");
    vc_Environment::setRegUserVar(vc_String(), vc_String(CPdfConfig::kDocumentPaperValue), vc_String(L"B5"));
    std::wstring ps, cad, document, paper;
    bool landscape = true, perLayout = true;
    whenShown([&] {
        ps = textOf(L"psprinter");
        cad = textOf(L"cadprinter");
        document = box(L"docpaper")->selectedText();
        paper = box(L"cadpaper")->selectedText();
        landscape = check(L"landscape")->isChecked();
        perLayout = check(L"perlayout")->isChecked();
        ASSERT_TRUE(choose(L"cadpaper", L"A3"));
        check(L"landscape")->setChecked(true);
        check(L"perlayout")->setChecked(true);
        type(L"psprinter", L"typed over");  // shown only: never stored
    });
    ASSERT_TRUE(CmdSystem::instance().runCommand("CPdfConfig", nullptr, nullptr));
    EXPECT_EQ(ps, L"ps-queue");
    EXPECT_EQ(cad, L"plotter");
    EXPECT_EQ(document, L"B5") << "a size that is no standard one is offered as it is";
    EXPECT_EQ(paper, L"");
    EXPECT_FALSE(landscape);
    EXPECT_FALSE(perLayout);
    EXPECT_EQ(section(""), (std::vector<std::string>{"PDF_DOC_PAPERSIZE=B5", "PDF_CAD_PAPERSIZE=A3",
                                                     "PDF_CAD_LANDSCAPE=1", "PDF_CAD_PAPERSIZE_PER_LAYOUT=1"}))
        << settingsFile();

    // Read back by the next run.
    CPdfConfig next;
    whenShown([] {}, false);
    EXPECT_EQ(next.run(), 1);
    EXPECT_EQ(next.cadPaperSize().wstr(), L"A3");
    EXPECT_FALSE(next.portrait());
    EXPECT_TRUE(next.paperSizePerLayout());
}

TEST_F(SettingsTest, AConfirmedPdfDialogWritesTheOrientationAnew)
{
    struct Case {
        const char* what;
        const wchar_t* landscape;  // stored before; null: none
        const wchar_t* perLayout;
        const char* landscapeAfter;
        const char* perLayoutAfter;
    } cases[] = {
        {"landscape stays landscape", L"1", L"1", "1", "1"},
        {"another value is portrait", L"yes", L"true", "0", "0"},
        {"nothing stored", nullptr, nullptr, "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto [name, value] : {std::pair{CPdfConfig::kCadLandscapeValue, c.landscape},
                                   std::pair{CPdfConfig::kPerLayoutValue, c.perLayout}})
            vc_Environment::setRegUserVar(vc_String(), vc_String(name), vc_String(value ? value : L""));
        whenShown([] {});
        CPdfConfig command;
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(translationtest::narrow(userValue(CPdfConfig::kCadLandscapeValue)), c.landscapeAfter);
        EXPECT_EQ(translationtest::narrow(userValue(CPdfConfig::kPerLayoutValue)), c.perLayoutAfter);
    }
}

TEST_F(SettingsTest, ACancelledPdfDialogWritesNothing)
{
    vc_Environment::setRegUserVar(vc_String(), vc_String(CPdfConfig::kCadLandscapeValue), vc_String(L"yes"));
    const std::string before = settingsFile();
    whenShown(
        [] {
            ASSERT_TRUE(choose(L"docpaper", L"A4"));
            check(L"landscape")->setChecked(true);
        },
        false);
    CPdfConfig command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(settingsFile(), before);
}

// --- context ---------------------------------------------------------------------------------------

class RecordingContextDialog : public mi_ContextConfigDialog {
public:
    int run(void* context) override
    {
        contexts.push_back(context);
        return 1;
    }
    std::vector<void*> contexts;
};

class ContextView : public zel_InfoManager {
public:
    ContextView() : zel_InfoManager(false) {}
    void* newContextConfigDialog() override { return supply ? &dialog : nullptr; }
    RecordingContextDialog dialog;
    bool supply = true;
};

TEST_F(SettingsTest, TheContextDialogRunsOnlyWhenTheMainViewSuppliesOne)
{
    // No main view: nothing happens.
    EXPECT_TRUE(CmdSystem::instance().runCommand("CContextConfig", nullptr, nullptr));

    ContextView view;
    giu_GuiContext::instance().setMainView(&view);
    int context = 7;
    EXPECT_EQ(CContextConfig(&context).run(), 1);
    EXPECT_EQ(CContextConfig(3).run(), 1);
    EXPECT_TRUE(CmdSystem::instance().runCommand("CContextConfig", nullptr, nullptr));
    EXPECT_EQ(view.dialog.contexts, (std::vector<void*>{&context, nullptr, nullptr}));
    view.supply = false;
    EXPECT_EQ(CContextConfig(&context).run(), 1);
    EXPECT_EQ(view.dialog.contexts.size(), 3u);
    giu_GuiContext::instance().setMainView(nullptr);
}

}  // namespace settings_commands_test
