// The reset question of the project-database initialisation drawn by the Qt
// presenter on Qt's screenless platform, with no main view registered: a
// real question box that a user answers with a click. The picture
// (initdb_reset_question.png) is kept in the artefacts beside the test
// program.
#include "cm_InitProjectDb.h"

#include "info_qt_application.h"
#include "info_test_support.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "ui_QtPresenter.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace cm_InitProjectDb_qt_test {

class InitProjectDbQtTest : public infotest::InfoProjectTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        zel_LangInterface::clear();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        ow_UserManager::instance()->setBasicRights(true, false, false, false, false, false, false, false, false, false,
                                                   false, false, false);
        infotest::qtApplication();
        presenter = std::make_unique<ui::QtPresenter>(core);
        core.setPresenter(presenter.get());
    }
    void TearDown() override
    {
        core.setPresenter(nullptr);
        presenter.reset();
        InfoProjectTest::TearDown();
    }
    std::unique_ptr<ui::QtPresenter> presenter;
};

TEST_F(InitProjectDbQtTest, TheResetQuestionIsARealBoxTheUserAnswers)
{
    const QString question =
        QString::fromStdWString(zel_LangInterface::langStr(vc_String(L"YESNO_RESETTODEFAULT")).wstr());
    const QString no = QString::fromStdWString(zel_LangInterface::langStr(vc_String(L"TEXT_NO")).wstr());
    QString shownText;
    QStringList shownButtons;
    int waited = 0;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            // A test that fails to see the box must still end.
            if (++waited > 500)
                look.stop();
            return;
        }
        look.stop();
        QApplication::processEvents();
        box->grab().toImage().save(
            QString::fromStdString((infotest::artefactFolder() / "initdb_reset_question.png").string()));
        shownText = box->text();
        for (QAbstractButton* button : box->buttons())
            shownButtons << button->text();
        for (QAbstractButton* button : box->buttons())
            if (button->text() == no)
                button->click();
    });
    look.start();

    const std::string folder = (std::filesystem::path(__FILE__).parent_path() / "fixtures" / "initdb").string();
    cm_InitProjectDb command(project);
    command.setFolder(vc_String(folder.c_str()));
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(shownText, question);
    EXPECT_EQ(shownButtons.size(), 3);
    EXPECT_TRUE(shownButtons.contains(no));
    EXPECT_FALSE(command.resetFlag()) << "No: initialised without reset";
    EXPECT_TRUE(command.succeeded());
}

}  // namespace cm_InitProjectDb_qt_test
