// The catalogue's multiple choice drawn by the Qt presenter on Qt's
// screenless platform, reached as the SAP material runs reach it: through
// the catalogue selector library the programs install over the file of
// CATALOG_FILE and the choice dialog the layer's start-up installs. The
// user narrows the list, adds two articles (by the Add button and by a
// double click), adds one twice and removes another again; OK hands out the
// two, Cancel none. The picture is kept beside the test program
// (artefacts/CatalogueChoice.png).

#include "info_qt_application.h"
#include "info_test_support.h"

#include "CatalogSelectorLibrary.h"
#include "InstalledCatalogue.h"
#include "SqliteCatalog.h"
#include "SqliteSelectorLibrary.h"
#include "kit.h"
#include "ui_QtPresenter.h"
#include "win_test_support.h"
#include "zel_CatalogSelector.h"
#include "zel_LangInterface.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace catalogue_choice_qt_test_cpp {

using Texts = std::vector<std::wstring>;

class CatalogueChoiceQtTest : public infotest::InfoProjectTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        infotest::qtApplication();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        const std::string path = dir.file("parts.sqlite");
        {
            SqliteCatalog catalog(path, SqliteCatalog::Mode::Create);
            ASSERT_TRUE(catalog.isOpen()) << catalog.openError();
            ASSERT_NE(catalog.addEntry(L"C1", L"ZEL-PUMP", {{L"DESCRIPTION", L"Pump fifty"}, {L"ITEMKEY", L"K1"}}), 0);
            ASSERT_NE(catalog.addEntry(L"C1", L"ZEL-VALV", {{L"DESCRIPTION", L"Gate valve"}, {L"ITEMKEY", L"K2"}}), 0);
            ASSERT_NE(catalog.addEntry(L"C2", L"ZEL-VALV", {{L"DESCRIPTION", L"Ball valve"}, {L"ITEMKEY", L"K3"}}), 0);
        }
        file = std::make_unique<wintest::ScopedEnv>("CATALOG_FILE", path);
        installed = std::make_unique<InstalledCatalogue>();
    }
    void TearDown() override
    {
        installed.reset();
        file.reset();
        layouts.reset();
        InfoProjectTest::TearDown();
    }

    // The Qt widget of the dialog's control.
    template <class Widget>
    Widget* widget(ui::QtPresenter& presenter, zel_InfoObject& dialog, const wchar_t* name)
    {
        VWindow* control = dialog.findControl(vc_String(name));
        return control != nullptr ? qobject_cast<Widget*>(presenter.widget(control->handle())) : nullptr;
    }
    static void clickRow(QTreeWidget& view, int row, bool twice)
    {
        QTreeWidgetItem* item = view.topLevelItem(row);
        ASSERT_NE(item, nullptr) << "row " << row;
        const QPoint at = view.visualItemRect(item).center();
        // A double click comes after the click of its first press, as a user's does.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        if (twice)
            QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    static Texts rowsOf(QTreeWidget& view)
    {
        Texts rows;
        for (int r = 0; r < view.topLevelItemCount(); ++r)
            rows.push_back(view.topLevelItem(r)->text(2).toStdWString());
        return rows;
    }

    struct Seen {
        bool dialog = false;
        Texts narrowed;       // the descriptions listed after the search
        Texts doubleClicked;  // the descriptions on the chosen list after the double click
        Texts chosen;         // the descriptions on the chosen list at the end
        std::wstring title;
        bool saved = false;
    };
    // The library's multiple choice while the user acts in the dialog, then
    // presses OK or Cancel; the items handed out, as words 0 and 1 of each entry.
    std::vector<Texts> chooseThrough(bool ok, Seen& seen, int& result)
    {
        ui::QtPresenter presenter(core);
        core.setPresenter(&presenter);
        core.useRealTime(true);
        const std::filesystem::path picture = infotest::artefactFolder() / "CatalogueChoice.png";
        std::filesystem::remove(picture);
        VTimer act([&] {
            auto* dialog = dynamic_cast<zel_CatalogueChoiceDialog*>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr) << "the choice dialog is shown";
            seen.dialog = true;
            if (QWidget* window = presenter.widget(dialog->handle()))
                seen.title = window->windowTitle().toStdWString();
            auto* search = widget<QLineEdit>(presenter, *dialog, L"search");
            auto* articles = widget<QTreeWidget>(presenter, *dialog, L"articles");
            auto* chosen = widget<QTreeWidget>(presenter, *dialog, L"chosen");
            auto* add = widget<QPushButton>(presenter, *dialog, L"addbutton");
            auto* remove = widget<QPushButton>(presenter, *dialog, L"removebutton");
            ASSERT_TRUE(search && articles && chosen && add && remove) << "every control is a real widget";
            QTest::keyClicks(search, "valve");
            QApplication::processEvents();
            seen.narrowed = rowsOf(*articles);
            clickRow(*articles, 1, false);  // the ball valve
            QTest::mouseClick(add, Qt::LeftButton);
            clickRow(*articles, 0, true);  // the gate valve, by a double click
            QApplication::processEvents();
            seen.doubleClicked = rowsOf(*chosen);
            QTest::mouseClick(add, Qt::LeftButton);  // once only
            search->clear();
            QTest::keyClicks(search, "pump");
            QApplication::processEvents();
            clickRow(*articles, 0, false);
            QTest::mouseClick(add, Qt::LeftButton);
            QApplication::processEvents();
            clickRow(*chosen, 2, false);  // the pump goes again
            QTest::mouseClick(remove, Qt::LeftButton);
            QApplication::processEvents();
            seen.chosen = rowsOf(*chosen);
            seen.saved = presenter.savePicture(dialog->handle(), picture.wstring());
            QTest::mouseClick(ok ? qobject_cast<QPushButton*>(presenter.widget(dialog->okButton()->handle()))
                                 : qobject_cast<QPushButton*>(presenter.widget(dialog->cancelButton()->handle())),
                              Qt::LeftButton);
        });
        act.startOnce(50);
        VTimer guard([] {
            if (auto* open = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop()))
                open->close();
        });
        guard.startOnce(10000);
        vc_Collection<vc_Collection<vc_TokenString>> items;
        vc_Collection<vc_TokenString> preset;
        vc_TokenString tokens;
        result = mfc_quickMultiSelektor(L"*", L"*", preset, items, nullptr, nullptr, L"", L"", tokens, L"", nullptr);
        core.useRealTime(false);
        core.setPresenter(nullptr);
        std::vector<Texts> words;
        for (uint32_t i = 0; i < items.count(); ++i) {
            words.emplace_back();
            for (uint32_t e = 0; e < items.at(i)->count(); ++e) {
                words.back().push_back(items.at(i)->at(e)->word(0).wstr());
                words.back().push_back(items.at(i)->at(e)->word(1).wstr());
            }
            items.at(i)->clearAndDestroy();
        }
        items.clearAndDestroy();
        return words;
    }
    std::unique_ptr<wintest::ScopedEnv> layouts;
    std::unique_ptr<wintest::ScopedEnv> file;
    std::unique_ptr<InstalledCatalogue> installed;
};

TEST_F(CatalogueChoiceQtTest, OkHandsOutTheTwoArticlesTheUserAddedInTheirOrder)
{
    ASSERT_NE(dynamic_cast<zel_CatalogueChoice*>(CatalogueChoiceDialog::installed()), nullptr)
        << "the layer's start-up installs the choice dialog";
    Seen seen;
    int result = -1;
    const std::vector<Texts> items = chooseThrough(true, seen, result);
    ASSERT_TRUE(seen.dialog);
    EXPECT_EQ(seen.title, L"Choose catalogue articles");
    EXPECT_EQ(seen.narrowed, (Texts{L"Gate valve", L"Ball valve"}));
    EXPECT_EQ(seen.doubleClicked, (Texts{L"Ball valve", L"Gate valve"}));
    EXPECT_EQ(seen.chosen, (Texts{L"Ball valve", L"Gate valve"})) << "the gate valve once, the pump removed";
    EXPECT_TRUE(seen.saved);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(items, (std::vector<Texts>{{L"Ball valve", L"DESCRIPTION", L"K3", L"ITEMKEY"},
                                         {L"Gate valve", L"DESCRIPTION", L"K2", L"ITEMKEY"}}));
}

TEST_F(CatalogueChoiceQtTest, CancelHandsOutNothing)
{
    Seen seen;
    int result = -1;
    const std::vector<Texts> items = chooseThrough(false, seen, result);
    ASSERT_TRUE(seen.dialog);
    EXPECT_EQ(seen.chosen.size(), 2u) << "the user had chosen two";
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(items.empty());
}

}  // namespace catalogue_choice_qt_test_cpp
