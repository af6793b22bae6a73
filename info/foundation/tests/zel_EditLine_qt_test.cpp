// The layer's edit line and check box drawn by the Qt presenter on Qt's
// screenless platform: a layout's field refuses a 256th typed character, a
// click on the check box ticks it at its right end, and the picture is kept
// beside the test binary (artefacts/zel_EditLine_controls.png).

#include "kit.h"
#include "ui_QtPresenter.h"
#include "zel_CheckBox.h"
#include "zel_EditLine.h"

#include "info_qt_application.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zel_EditLine_qt_test {

using infotest::artefactFolder;

// Counts the dark pixels of the image in a column range (the tick's pen).
int darkPixels(const QImage& image, int fromX, int toX)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, fromX); x < std::min(image.width(), toX); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++count;
    return count;
}

TEST(EditLineQt, TheFieldAndTheCheckBoxOnThePresenter)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ui::Core& core = ui::Core::instance();
    core.reset();
    VClassTable::instance().add(zel_EditLine::classRecord());
    VClassTable::instance().add(zel_CheckBox::classRecord());
    infotest::qtApplication();
    {
        ui::QtPresenter presenter(core);
        core.setPresenter(&presenter);

        const std::filesystem::path file = artefactFolder() / "zel_editline_qt.vrf";
        {
            std::ofstream out(file, std::ios::binary);
            out << "layout Fields\n"
                   "    frame 0 0 320 140\n"
                   "    style caption\n"
                   "    tag \"Fields\"\n"
                   "    control zel_EditLine 10 10 240 22 border tag \"name\" text \"P-101\"\n"
                   "    control zel_CheckBox 10 50 60 20 tag \"flag\"\n"
                   "    control zel_CheckBox 10 80 23 20 tag \"narrow\"\n"
                   "end\n";
        }
        VRscArchiver archiver(file.wstring());
        ASSERT_TRUE(archiver.open(VRscArchiver::kRead));
        auto* dialog = new VDialog();
        ASSERT_NE(archiver.readInto(dialog, L"Fields", nullptr, nullptr, 0), nullptr);
        dialog->setText(L"Edit line and check box");
        dialog->show();
        auto* field = kit_cast<zel_EditLine>(dialog->findWindow(L"name"));
        auto* box = kit_cast<zel_CheckBox>(dialog->findWindow(L"flag"));
        auto* narrow = kit_cast<zel_CheckBox>(dialog->findWindow(L"narrow"));
        ASSERT_NE(field, nullptr);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(narrow, nullptr);

        auto* line = qobject_cast<QLineEdit*>(presenter.widget(field->handle()));
        QWidget* boxWidget = presenter.widget(box->handle());
        ASSERT_NE(line, nullptr);
        ASSERT_NE(boxWidget, nullptr);

        // Typing up to the limit is taken; the 256th character is refused.
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, QString(255, QLatin1Char('a')));
        EXPECT_EQ(field->text(), std::wstring(255, L'a'));
        QTest::keyClicks(line, QStringLiteral("b"));
        EXPECT_EQ(field->text(), std::wstring(255, L'a'));
        EXPECT_EQ(line->text().size(), 255);
        line->setText(QStringLiteral("P-101"));
        core.setText(field->handle(), L"P-101");

        // A click (press and release) ticks the box at its right end.
        const QImage before = boxWidget->grab().toImage();
        QTest::mouseClick(boxWidget, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(box->isChecked(), 1);
        QApplication::processEvents();
        const QImage after = boxWidget->grab().toImage();
        EXPECT_EQ(darkPixels(before, 0, before.width()), 0);
        EXPECT_GT(darkPixels(after, 60 - 20 - 3, 60), 0) << "the tick is drawn";
        EXPECT_EQ(darkPixels(after, 0, 60 - 20 - 4), 0) << "nothing left of the tick";

        narrow->setChecked(1);
        narrow->repaintNow();
        QApplication::processEvents();
        EXPECT_TRUE(
            presenter.savePicture(dialog->handle(), (artefactFolder() / "zel_EditLine_controls.png").wstring()));

        delete dialog;
        core.setPresenter(nullptr);
        std::filesystem::remove(file);
    }
    core.reset();
}

}  // namespace zel_EditLine_qt_test
