// The slide preview and the sheet buttons drawn by the Qt presenter on Qt's
// screenless platform. The house slide in each of its encodings must look
// like the golden picture (fixtures/slides/house.png) within a small
// tolerance; the pictures are kept under the build folder
// (slide_preview.png, sheet_buttons.png). VOSKARE_UPDATE_GOLDEN=1 writes the
// golden picture anew.

#include "info_test_support.h"
#include "sld_test_builder.h"

#include "info_qt_application.h"
#include "ui_QtPresenter.h"
#include "zel_SheetButton.h"
#include "zel_SldView.h"
#include "zel_ZoomSldView.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace zel_SldView_qt_test_cpp {

using infotest::InfoTest;
using sldtest::Layout;

class SldViewPresenterTest : public InfoTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        InfoTest::SetUp();
        infotest::qtApplication();
        presenter = std::make_unique<ui::QtPresenter>(core);
        core.setPresenter(presenter.get());
    }
    void TearDown() override
    {
        core.setPresenter(nullptr);
        presenter.reset();
        InfoTest::TearDown();
    }
    QImage picture(VWindow* window) const
    {
        QApplication::processEvents();
        QWidget* widget = presenter->widget(window->handle());
        return widget != nullptr ? widget->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
    }
    static QString artefact(const char* name) { return QCoreApplication::applicationDirPath() + "/" + name; }

    std::unique_ptr<ui::QtPresenter> presenter;
};

// The share of pixels that differ by more than a few steps in a channel.
double differingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1.0;
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 24 || std::abs(p.green() - q.green()) > 24 ||
                std::abs(p.blue() - q.blue()) > 24)
                ++differing;
        }
    return double(differing) / (double(a.width()) * a.height());
}

TEST_F(SldViewPresenterTest, EveryEncodingOfTheHouseLooksLikeTheGoldenPicture)
{
    VDialog dialog(VFrame{0, 0, 660, 220}, nullptr, VDialog::kDialogStyle);
    VBrush white(VPattern::Background, VColor::Black, VColor::White);
    zel_SldView* views[3] = {};
    const Layout layouts[3] = {Layout::LittleEndian, Layout::BigEndian, Layout::Old};
    // The old format's message is a real message box here: OK it.
    QTimer closer;
    int messages = 0;
    QObject::connect(&closer, &QTimer::timeout, [&messages] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++messages;
            box->accept();
        }
    });
    closer.start(20);
    for (int i = 0; i < 3; ++i) {
        views[i] = new zel_SldView(VFrame{10 + 210 * i, 10, 200, 150}, &dialog);
        views[i]->setBackground(&white);
        const std::string path = dir.file("house" + std::to_string(i) + ".sld");
        sldtest::house(layouts[i]).writeTo(path);
        views[i]->showSlide(zel_UcString(path.c_str()), 0);
    }
    closer.stop();
    EXPECT_EQ(messages, 1);
    dialog.show();
    const QImage shown = picture(views[0]);
    ASSERT_FALSE(shown.isNull());
    ASSERT_EQ(shown.size(), QSize(200, 150));
    // The view paints itself when it is shown: the picture is recorded.
    EXPECT_NE(views[0]->metafile(), nullptr);
    EXPECT_EQ(shown.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(55, 100), QColor(0, 255, 0)) << "inside the filled door";
    EXPECT_EQ(shown.pixelColor(100, 130), QColor(Qt::black)) << "on the outline's bottom line";
    EXPECT_TRUE(picture(&dialog).save(artefact("slide_preview.png")));

    const QString goldenPath = QString(INFO_FOUNDATION_FIXTURES) + "/slides/house.png";
    if (std::getenv("VOSKARE_UPDATE_GOLDEN") != nullptr)
        shown.save(goldenPath);
    const QImage golden = QImage(goldenPath).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(golden.isNull()) << goldenPath.toStdString();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(differingShare(picture(views[i]), golden), 0.005);
    }

    // Selected, the view shows grey behind the same drawing.
    views[1]->select(1);
    const QImage selected = picture(views[1]);
    EXPECT_EQ(selected.pixelColor(2, 2), QColor(110, 110, 110));
    EXPECT_EQ(selected.pixelColor(55, 100), QColor(0, 255, 0));
    dialog.hide();
    for (zel_SldView* view : views)
        view->setBackground(nullptr);
}

TEST_F(SldViewPresenterTest, TheZoomDialogShowsTheSlideLarge)
{
    useLayouts(infotest::layerLayouts());
    VDialog owner(VFrame{0, 0, 300, 200}, nullptr, VDialog::kDialogStyle);
    auto* view = new zel_SldView(VFrame{10, 10, 200, 150}, &owner);
    const std::string path = dir.file("house.sld");
    sldtest::house(Layout::LittleEndian).writeTo(path);
    view->showSlide(zel_UcString(path.c_str()), 0);
    QImage large;
    zel_ZoomSldView zoom(view);
    QTimer::singleShot(100, [&] {
        if (VWindow* dialog = VWindow::fromHandle(core.topModal())) {
            large = picture(dialog);
            large.save(artefact("slide_zoom.png"));
            if (auto* shown = kit_cast<zel_InfoObject>(dialog))
                shown->endModal(0);
        }
    });
    const infotest::ModalGuard guard(zoom);  // a failing test still ends
    zoom.showSlide(view->fileName());
    ASSERT_FALSE(large.isNull());
    // The door, filled green, lies in the lower left of the large view.
    long green = 0;
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x)
            green += large.pixelColor(x, y) == QColor(0, 255, 0) ? 1 : 0;
    EXPECT_GT(green, 40L * 80) << "much larger than the preview's door of 30 x 50";
    // On the window colour, not on black.
    long black = 0;
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x)
            black += large.pixelColor(x, y) == QColor(0, 0, 0) ? 1 : 0;
    EXPECT_LT(black, long(large.width()) * large.height() / 10) << "the zoomed slide shows on black";
}

TEST_F(SldViewPresenterTest, TheSelectedSheetButtonIsOpenTowardsItsPage)
{
    VDialog dialog(VFrame{0, 0, 260, 80}, nullptr, VDialog::kDialogStyle);
    auto* general = new zel_SheetButton(VFrame{10, 10, 80, 22}, &dialog, 0, L"sheetbutton1");
    auto* more = new zel_SheetButton(VFrame{92, 10, 80, 22}, &dialog, 0, L"sheetbutton2");
    general->setText(L"General");
    more->setText(L"More");
    general->setSelected(1);
    dialog.show();
    const QImage selected = picture(general);
    const QImage other = picture(more);
    ASSERT_EQ(selected.size(), QSize(80, 22));
    EXPECT_EQ(selected.pixelColor(40, 1), QColor(Qt::white)) << "the top edge";
    EXPECT_EQ(selected.pixelColor(78, 10), QColor(Qt::black)) << "the right edge";
    EXPECT_EQ(selected.pixelColor(77, 10), QColor(110, 110, 110)) << "its grey shadow";
    EXPECT_NE(selected.pixelColor(40, 20), QColor(Qt::white)) << "no bottom edge";
    EXPECT_EQ(other.pixelColor(40, 20), QColor(Qt::white)) << "the other tab is closed";
    // The caption is drawn in black somewhere right of x 10.
    bool captionDrawn = false;
    for (int y = 5; y < 20 && !captionDrawn; ++y)
        for (int x = 10; x < 70 && !captionDrawn; ++x)
            captionDrawn = selected.pixelColor(x, y) == QColor(Qt::black);
    EXPECT_TRUE(captionDrawn);
    EXPECT_TRUE(picture(&dialog).save(artefact("sheet_buttons.png")));

    // A press on the tab reaches its owner through the presenter.
    struct Owner {
        void pressed(zel_SheetButton* button) { last = button; }
        zel_SheetButton* last = nullptr;
    } owner;
    more->setPressNotify(&owner, &Owner::pressed);
    core.leftButtonDown(more->handle(), 5, 5);
    EXPECT_EQ(owner.last, more);
    dialog.hide();
}

}  // namespace zel_SldView_qt_test_cpp
