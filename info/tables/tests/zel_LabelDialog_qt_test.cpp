// The column label editor drawn by the Qt presenter on Qt's screenless
// platform: both lists are item views with the properties and the columns,
// the label names a combo box; choosing a property and "Add >" moves it, so
// does a double click, and OK gives them back. The picture is kept beside
// the test program (artefacts/Tabellenlabel.png).

#include "info_test_support.h"

#include "info_qt_application.h"
#include "kit.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ui_QtPresenter.h"
#include "zel_LabelDialog.h"
#include "zel_LangInterface.h"
#include "zel_PropertyValueBox.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace zel_LabelDialog_qt_test_cpp {

class LabelDialogQtTest : public infotest::InfoProjectTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(LabelDialogQtTest, TheListsAreItemViewsAndAddMovesTheChosenProperty)
{
    infotest::qtApplication();
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    // The shipped texts, so that the picture shows what a user reads.
    const std::filesystem::path english = infotest::englishLanguageFile();
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(english.c_str())));
    zel_WorldObject* pipe = world("ZEL-PIPE");
    for (const char* name : {"ALPHA", "BETA", "GAMMA"}) {
        auto* definition = new (PClassObject<ow_PropertyDefinition>::Pointer())
            ow_PropertyDefinition(zel_String(name), zel_String("ZEL-PIPE"));
        definition->setDataType(ow_PropertyDataType::TEXT);
        pipe->propertyManager()->addDefinition(definition);
        pipe->setPropertyText(vc_String(name), vc_String(L"v"), false);
    }
    const std::filesystem::path picture = infotest::artefactFolder() / "Tabellenlabel.png";
    std::filesystem::remove(picture);
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);
    {
        auto names = std::make_unique<zel_TokenString>("ALPHA", ":");
        auto titles = std::make_unique<zel_UcTokenString>(L"", L":");
        int availableRows = 0, chosenRows = 0;
        bool combo = false, saved = false;
        QSize size;
        VTimer act([&] {
            auto* dialog = kit_cast<zel_LabelDialog>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr);
            QWidget* window = presenter.widget(dialog->handle());
            ASSERT_NE(window, nullptr);
            size = window->size();
            auto* available = qobject_cast<QTreeWidget*>(presenter.widget(dialog->availableList()->handle()));
            auto* chosen = qobject_cast<QTreeWidget*>(presenter.widget(dialog->chosenList()->handle()));
            ASSERT_NE(available, nullptr);
            ASSERT_NE(chosen, nullptr);
            combo = qobject_cast<QComboBox*>(presenter.widget(dialog->labelChoice()->handle())) != nullptr;
            availableRows = available->topLevelItemCount();
            chosenRows = chosen->topLevelItemCount();
            saved = presenter.savePicture(dialog->handle(), picture.wstring());
            const QList<QTreeWidgetItem*> gamma = available->findItems("GAMMA", Qt::MatchExactly);
            ASSERT_EQ(gamma.size(), 1);
            gamma.front()->setSelected(true);
            auto* add =
                qobject_cast<QPushButton*>(presenter.widget(dialog->findControl(vc_String(L"right"))->handle()));
            ASSERT_NE(add, nullptr);
            QTest::mouseClick(add, Qt::LeftButton);
            // A double click moves a property at once.
            const QList<QTreeWidgetItem*> beta = available->findItems("BETA", Qt::MatchExactly);
            ASSERT_EQ(beta.size(), 1);
            const QPoint at = available->visualItemRect(beta.front()).center();
            QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(available->viewport(), Qt::LeftButton, {}, at);
            auto* ok = qobject_cast<QPushButton*>(presenter.widget(dialog->okButton()->handle()));
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        act.startOnce(50);
        VTimer guard([] {
            if (VWindow* top = VNotifier::instance().modalTop())
                kit_cast<zel_LabelDialog>(top)->close();
        });
        guard.startOnce(10000);
        zel_LabelDialog dialog;
        dialog.editForObject(*titles, *names, pipe, zel_LabelDialog::kOtherLabel);
        EXPECT_TRUE(combo);
        EXPECT_EQ(chosenRows, 1);
        EXPECT_GE(availableRows, 2);
        EXPECT_TRUE(dialog.wasAccepted());
        EXPECT_EQ(std::string(names->asChar()), "ALPHA:GAMMA:BETA");
        EXPECT_TRUE(saved);
        EXPECT_TRUE(std::filesystem::exists(picture));
        // Readable at 1280 x 800.
        EXPECT_LE(size.width(), 1280 * 3 / 4);
        EXPECT_LE(size.height(), 800 * 3 / 4);
    }
    core.useRealTime(false);
    core.setPresenter(nullptr);
}

}  // namespace zel_LabelDialog_qt_test_cpp
