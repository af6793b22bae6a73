// The quick insert dialog drawn by the Qt presenter on Qt's screenless
// platform: real edit widgets for the id and the count, the insert button,
// and a picture (quick_insert_dialog.png) kept beside the test program in
// artefacts/.

#include "info_test_support.h"

#include "info_qt_application.h"
#include "ui_QtPresenter.h"
#include "zel_LangInterface.h"
#include "zel_QuickInsertDialog.h"
#include "zel_StepLine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace infomgr_quickinsert_qt_test {

using infotest::InfoTest;

class QuickInsertQtTest : public InfoTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

class RecordingHandler : public zel_QuickInsertHandler {
public:
    void insert(const std::wstring& objectId, unsigned count) override
    {
        calls.push_back(objectId + L" x" + std::to_wstring(count));
    }
    std::vector<std::wstring> calls;
};

TEST_F(QuickInsertQtTest, TheDialogIsDrawnWithItsFieldsAndInserts)
{
    infotest::qtApplication();
    useLayouts(infotest::layerLayouts());
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
    const QString artefacts = QCoreApplication::applicationDirPath() + "/artefacts";
    QDir().mkpath(artefacts);
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    {
        zel_QuickInsertDialog dialog(nullptr);
        RecordingHandler handler;
        dialog.setInsertHandler(&handler);
        dialog.show();
        QApplication::processEvents();
        VWindow* idControl = dialog.findControl(vc_String(L"objectid"));
        auto* countControl = kit_cast<zel_StepLine>(dialog.findControl(vc_String(L"numbertoquickinsert")));
        VWindow* insertControl = dialog.findControl(vc_String(L"insertbutton"));
        ASSERT_NE(idControl, nullptr);
        ASSERT_NE(countControl, nullptr);
        ASSERT_NE(insertControl, nullptr);
        auto* idEdit = qobject_cast<QLineEdit*>(presenter.widget(idControl->handle()));
        ASSERT_NE(idEdit, nullptr) << "the id is a real edit line";
        QWidget* window = presenter.widget(dialog.handle());
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());

        // The count field shows 1; the user types an id and inserts.
        const QList<QLineEdit*> edits = window->findChildren<QLineEdit*>();
        bool countShown = false;
        for (QLineEdit* edit : edits)
            countShown = countShown || edit->text() == QStringLiteral("1");
        EXPECT_TRUE(countShown) << "a new dialog shows the count 1";
        idControl->setText(L"ABC");
        QApplication::processEvents();
        EXPECT_EQ(idEdit->text().toStdWString(), L"ABC");
        auto* button = qobject_cast<QAbstractButton*>(presenter.widget(insertControl->handle()));
        ASSERT_NE(button, nullptr);
        button->click();
        QApplication::processEvents();
        EXPECT_EQ(handler.calls, (std::vector<std::wstring>{L"ABC x1"}));

        const QImage picture = window->grab().toImage();
        EXPECT_LE(picture.width(), 1280);
        EXPECT_LE(picture.height(), 800);
        const QString name = artefacts + "/quick_insert_dialog.png";
        EXPECT_TRUE(presenter.savePicture(dialog.handle(), name.toStdWString()));

        // Closing hides it; shown again it keeps the id.
        dialog.close();
        QApplication::processEvents();
        EXPECT_FALSE(window->isVisible());
        dialog.show();
        QApplication::processEvents();
        EXPECT_EQ(idEdit->text().toStdWString(), L"ABC");
    }
    core.setPresenter(nullptr);
}

}  // namespace infomgr_quickinsert_qt_test
