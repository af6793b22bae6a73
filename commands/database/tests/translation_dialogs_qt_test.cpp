// The translation, font and PDF dialogs drawn by the Qt presenter on Qt's
// screenless platform: their choices are real combo boxes with the entries
// the commands hand them, their options real check boxes. The pictures are
// kept beside the test program (artefacts/cmdsettings_Translation.png,
// cmdsettings_SelectFonts.png, cmdsettings_PdfConfig.png).

#include "info_test_support.h"

#include "dialog_capture_qt.h"
#include "info_qt_application.h"
#include "ui_QtPresenter.h"
#include "vc_TokenString.h"
#include "zel_LangInterface.h"
#include "zel_ProjectTranslatorDialog.h"
#include "zel_PropertyValueBox.h"
#include "zel_SettingsDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <cstdlib>

namespace translation_dialogs_qt_test {

class SettingsDialogsQtTest : public infotest::InfoTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        InfoTest::SetUp();
        useLayouts(infotest::layerLayouts());
        infotest::qtApplication();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        core.setPresenter(&presenter);
        core.useRealTime(true);
    }
    void TearDown() override
    {
        core.useRealTime(false);
        core.setPresenter(nullptr);
        InfoTest::TearDown();
    }
    template <class Widget>
    Widget* widgetOf(zel_InfoObject& dialog, const wchar_t* name)
    {
        QWidget* widget = presenter.widget(dialog.findControl(vc_String(name))->handle());
        auto* found = qobject_cast<Widget*>(widget);
        if (found == nullptr && widget != nullptr)
            found = widget->findChild<Widget*>();
        return found;
    }
    std::vector<std::string> comboEntries(zel_InfoObject& dialog, const wchar_t* name)
    {
        std::vector<std::string> entries;
        if (auto* box = widgetOf<QComboBox>(dialog, name))
            for (int i = 0; i < box->count(); ++i)
                entries.push_back(box->itemText(i).toStdString());
        return entries;
    }
    int visibleChecks(zel_InfoObject& dialog)
    {
        QWidget* window = presenter.widget(dialog.loadedDialog()->handle());
        int count = 0;
        for (QCheckBox* box : window->findChildren<QCheckBox*>())
            count += box->isVisible() ? 1 : 0;
        return count;
    }

    ui::QtPresenter presenter{core};
    infotest::DialogCapture capture{presenter, core};
};

TEST_F(SettingsDialogsQtTest, TheTranslationDialogShowsTheChoicesAsWidgets)
{
    vc_TokenString dictionaries(vc_String(L"words.dic;lists\\spanish.DIC,words.dic"));
    vc_TokenString sources(vc_String(L"GERMAN;GERMAN,ENGLISH,FRENCH"));
    vc_TokenString targets(vc_String(L"ENGLISH;GERMAN,ENGLISH,FRENCH"));
    vc_TokenString configurations(vc_String(L"rules\\plant.cts;rules\\plant.cts"));
    vc_String languages(L"GERMAN;ENGLISH");
    int subObjects = 1;
    bool overwrite = false;
    bool showLog = true;
    std::vector<std::string> dictionaryEntries, sourceEntries;
    std::string target;
    int checks = -1;
    capture.whenShown("cmdsettings_Translation.png", [&](zel_InfoObject& dialog) {
        dictionaryEntries = comboEntries(dialog, L"dictionary");
        sourceEntries = comboEntries(dialog, L"source");
        if (auto* box = widgetOf<QComboBox>(dialog, L"target"))
            target = box->currentText().toStdString();
        checks = visibleChecks(dialog);
    });
    EXPECT_EQ(mfc_translationDialog(dictionaries, sources, targets, configurations, languages, subObjects, overwrite,
                                    showLog),
              2);
    capture.expectPicture();
    EXPECT_EQ(dictionaryEntries, (std::vector<std::string>{"lists\\spanish.DIC", "words.dic"}));
    EXPECT_EQ(sourceEntries, (std::vector<std::string>{"GERMAN", "ENGLISH", "FRENCH"}));
    EXPECT_EQ(target, "ENGLISH");
    EXPECT_EQ(checks, 3);
    EXPECT_EQ(dictionaries.word(0).wstr(), L"words.dic") << "cancelled: the lists stay";
}

TEST_F(SettingsDialogsQtTest, TheFontDialogShowsTheFonts)
{
    vc_String treeFace, tableFace(L"DejaVu Sans"), uiFace;
    int treeSize = 8, tableSize = 11;
    bool treeBold = false, tableBold = true;
    std::string shownTable, shownSize;
    int checks = -1;
    capture.whenShown("cmdsettings_SelectFonts.png", [&](zel_InfoObject& dialog) {
        if (auto* line = widgetOf<QLineEdit>(dialog, L"tableface"))
            shownTable = line->text().toStdString();
        if (auto* line = widgetOf<QLineEdit>(dialog, L"tablesize"))
            shownSize = line->text().toStdString();
        checks = visibleChecks(dialog);
    });
    EXPECT_EQ(mfc_selectFonts(treeFace, treeSize, treeBold, tableFace, tableSize, tableBold, uiFace), 2);
    capture.expectPicture();
    EXPECT_EQ(shownTable, "DejaVu Sans");
    EXPECT_EQ(shownSize, "11");
    EXPECT_EQ(checks, 2);
}

TEST_F(SettingsDialogsQtTest, ThePdfDialogShowsThePrintersAndPapers)
{
    vc_String ps(L"ps-queue"), cad(L"plotter"), document(L"A4"), paper(L"B5");
    bool portrait = false, perLayout = false;
    std::vector<std::string> papers;
    bool landscape = false;
    capture.whenShown("cmdsettings_PdfConfig.png", [&](zel_InfoObject& dialog) {
        papers = comboEntries(dialog, L"cadpaper");
        if (auto* box = widgetOf<QCheckBox>(dialog, L"landscape"))
            landscape = box->isChecked();
    });
    EXPECT_EQ(mfc_pdfconfig(ps, cad, document, paper, portrait, perLayout), 2);
    capture.expectPicture();
    ASSERT_FALSE(papers.empty());
    EXPECT_EQ(papers.front(), "B5") << "the size in use comes first when it is no standard one";
    EXPECT_TRUE(landscape);
}

}  // namespace translation_dialogs_qt_test
