// The user-defined filter drawn by the Qt presenter on Qt's screenless
// platform: the operators and texts are combo boxes, the text fields offer
// the column's list, ticking "And" opens the second comparison, and OK
// keeps the condition. The picture is kept beside the test program
// (artefacts/Autofilter-BenSelektion.png).

#include "info_test_support.h"

#include "IFilterInterface.h"
#include "info_qt_application.h"
#include "kit.h"
#include "ui_QtPresenter.h"
#include "zel_AutoFilterDialog.h"
#include "zel_LangInterface.h"
#include "zel_PropertyValueBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace zel_AutoFilterDialog_qt_test_cpp {

// The list a column filter button would offer.
class ColumnList : public IFilterInterface {
public:
    void fillListBox(VWindow* listBox) override
    {
        if (auto* box = kit_cast<zel_PropertyValueBox>(listBox))
            box->setEntries({L"(All)", L"(User-defined...)", L"(Empty)", L"(Not empty)", L"Oil", L"Water"});
    }
};

class AutoFilterQtTest : public infotest::InfoProjectTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(AutoFilterQtTest, TheComparisonsAreComboBoxesAndAndOpensTheSecond)
{
    infotest::qtApplication();
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    const std::filesystem::path english = infotest::englishLanguageFile();
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(english.c_str())));
    const std::filesystem::path picture = infotest::artefactFolder() / "Autofilter-BenSelektion.png";
    std::filesystem::remove(picture);
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);
    {
        ColumnList source;
        zel_AutoFilterDialog dialog(nullptr);
        int offered = 0;
        bool secondBefore = true, secondAfter = false, saved = false;
        QSize size;
        VTimer act([&] {
            QWidget* window = presenter.widget(dialog.loadedDialog()->handle());
            ASSERT_NE(window, nullptr);
            size = window->size();
            auto* text = qobject_cast<QComboBox*>(presenter.widget(dialog.firstText()->handle()));
            auto* second = qobject_cast<QComboBox*>(presenter.widget(dialog.secondText()->handle()));
            ASSERT_NE(text, nullptr);
            ASSERT_NE(second, nullptr);
            ASSERT_NE(qobject_cast<QComboBox*>(presenter.widget(dialog.firstOperator()->handle())), nullptr);
            offered = text->count();
            secondBefore = dialog.secondText()->isEnabled() || second->isEnabled();
            auto* both = qobject_cast<QCheckBox*>(presenter.widget(dialog.andBox()->handle()));
            ASSERT_NE(both, nullptr);
            // On its mark: a check box takes clicks on its mark and text only.
            QTest::mouseClick(both, Qt::LeftButton, {}, QPoint(6, both->height() / 2));
            secondAfter = dialog.secondText()->isEnabled() && second->isEnabled();
            dialog.firstText()->setShownText(L"Oil");
            dialog.secondOperator()->setSelection(dialog.secondOperator()->find(L"<>"));
            dialog.secondText()->setShownText(L"Water");
            saved = presenter.savePicture(dialog.loadedDialog()->handle(), picture.wstring());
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
        dialog.run(&source);
        EXPECT_EQ(offered, 6);
        EXPECT_FALSE(secondBefore);
        EXPECT_TRUE(secondAfter);
        EXPECT_TRUE(dialog.wasAccepted());
        EXPECT_EQ(dialog.filterText().wstr(), L"('='Oil<&>'<>'Water)");
        EXPECT_TRUE(saved);
        EXPECT_TRUE(std::filesystem::exists(picture));
        EXPECT_LE(size.width(), 1280 * 3 / 4);
        EXPECT_LE(size.height(), 800 * 3 / 4);
    }
    core.useRealTime(false);
    core.setPresenter(nullptr);
}

}  // namespace zel_AutoFilterDialog_qt_test_cpp
