// The catalogue check table and the property check's findings drawn by the
// Qt presenter on Qt's screenless platform: the table is a real item view
// with one row per object or finding, and the dialogs fit a 1280 x 800
// screen. The pictures are kept beside the test program
// (artefacts/CvcTable.png, artefacts/PropertyCheck.png).

#include "info_qt_application.h"
#include "info_test_support.h"

#include "kit.h"
#include "ui_QtPresenter.h"
#include "win_test_support.h"
#include "zel_CvcTableDialog.h"
#include "zel_LangInterface.h"
#include "zel_PropertyCheckDialog.h"
#include "zel_TableLine.h"
#include "zel_TableView.h"
#include "zel_WorldObject.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace catalog_check_dialogs_qt_test_cpp {

class CatalogCheckQtTest : public infotest::InfoProjectTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        infotest::qtApplication();
        const std::filesystem::path english = infotest::englishLanguageFile();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(english.c_str())));
    }
    void TearDown() override
    {
        layouts.reset();
        InfoProjectTest::TearDown();
    }
    struct Drawn {
        bool itemView = false;
        int rows = 0;
        bool saved = false;
        QSize size;
    };
    // Runs the dialog through open; while it is shown, its table and size
    // are looked at, the picture is saved and OK is clicked.
    Drawn draw(zel_InfoObject& dialog, const std::filesystem::path& picture, const std::function<void()>& open)
    {
        Drawn drawn;
        std::filesystem::remove(picture);
        ui::QtPresenter presenter(core);
        core.setPresenter(&presenter);
        core.useRealTime(true);
        VTimer act([&] {
            QWidget* window = presenter.widget(dialog.handle());
            ASSERT_NE(window, nullptr);
            drawn.size = window->size();
            QWidget* table = presenter.widget(dialog.findControl(L"tableview")->handle());
            auto* view = table == nullptr                                     ? nullptr
                         : qobject_cast<QAbstractItemView*>(table) != nullptr ? qobject_cast<QAbstractItemView*>(table)
                                                                              : table->findChild<QAbstractItemView*>();
            drawn.itemView = view != nullptr;
            drawn.rows = view != nullptr && view->model() != nullptr ? view->model()->rowCount() : 0;
            drawn.saved = presenter.savePicture(dialog.handle(), picture.wstring());
            auto* ok = qobject_cast<QPushButton*>(presenter.widget(dialog.okButton()->handle()));
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        act.startOnce(50);
        VTimer guard([&dialog] {
            if (VNotifier::instance().modalTop() != nullptr)
                dialog.close();
        });
        guard.startOnce(10000);
        open();
        core.useRealTime(false);
        core.setPresenter(nullptr);
        return drawn;
    }
    std::unique_ptr<wintest::ScopedEnv> layouts;
};

TEST_F(CatalogCheckQtTest, TheCatalogueCheckTableShowsItsObjects)
{
    vc_Collection<zel_PropertyObject> objects;
    for (const wchar_t* name : {L"P-101", L"P-102", L"P-103"}) {
        zel_WorldObject* pump = world("ZEL-PUMP");
        pump->setName(zel_UcString(name));
        pump->setPropertyText(vc_String(L"OBJECT_STATUS"), vc_String(L"NOT_ACTUAL"), false);
        objects.append(pump);
    }
    zel_CvcTableDialog dialog;
    const std::filesystem::path picture = infotest::artefactFolder() / "CvcTable.png";
    const Drawn drawn = draw(dialog, picture, [&] { dialog.runTable(&objects); });
    EXPECT_TRUE(drawn.itemView) << "the table is a real item view";
    EXPECT_EQ(drawn.rows, 3);
    EXPECT_TRUE(drawn.saved);
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_LE(drawn.size.width(), 1280 * 3 / 4);
    EXPECT_LE(drawn.size.height(), 800 * 3 / 4);
}

TEST_F(CatalogCheckQtTest, ThePropertyCheckShowsItsFindings)
{
    std::vector<std::unique_ptr<zel_TableLine>> lines;
    vc_Collection<zel_PropertyObject> rows;
    for (const wchar_t* text : {L"Diameter must be given", L"Pressure below 10"}) {
        auto line = std::make_unique<zel_TableLine>(zel_UcString(L"finding"));
        line->setPropertyText(vc_String(L"Check_checktype"), vc_String(L"missing"), false);
        line->setPropertyText(vc_String(L"Check_name"), vc_String(L"P-1"), false);
        line->setPropertyText(vc_String(L"Check_checktext"), vc_String(text), false);
        rows.append(line.get());
        lines.push_back(std::move(line));
    }
    zel_PropertyCheckDialog dialog;
    const std::filesystem::path picture = infotest::artefactFolder() / "PropertyCheck.png";
    const Drawn drawn = draw(dialog, picture, [&] {
        dialog.runSelection(L"Property check", &rows, zel_UcTokenString(L"Kind;Object;Text", L";"),
                            zel_TokenString("Check_checktype;Check_name;Check_checktext", ";"), 0);
    });
    EXPECT_TRUE(drawn.itemView) << "the table is a real item view";
    EXPECT_EQ(drawn.rows, 2);
    EXPECT_TRUE(drawn.saved);
    EXPECT_LE(drawn.size.width(), 1280 * 3 / 4);
}

}  // namespace catalog_check_dialogs_qt_test_cpp
