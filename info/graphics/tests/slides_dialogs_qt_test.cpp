// The slide managers and the slide zoom drawn by the Qt presenter on Qt's
// screenless platform: the list is a real item view with a row per graphic
// entry and the strip's views show their slides. The pictures are kept
// beside the test program (artefacts/Slide-Manager.png,
// artefacts/Objectslide-Manager.png, artefacts/Slidezoom.png).

#include "slides_world.h"

#include "info_qt_application.h"
#include "kit.h"
#include "ui_QtPresenter.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicManagementInfo.h"
#include "zel_GraphicSearchInfo.h"
#include "zel_LangInterface.h"
#include "zel_SldView.h"
#include "zel_SlideStrip.h"
#include "zel_TableView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace slides_dialogs_qt_test_cpp {

class SlidesQtTest : public slidestest::SlidesWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        SlidesWorld::SetUp();
        infotest::qtApplication();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        core.setPresenter(&presenter);
        core.useRealTime(true);
        pump = object("ZEL-PUMP");
        pump->setName(zel_UcString(L"P-101"));
        for (const wchar_t* file : {L"\\house1.dwg", L"\\house2.dwg", L"\\house3.dwg"}) {
            writeSlide(file);
            link(pump, file);
        }
    }
    void TearDown() override
    {
        core.useRealTime(false);
        core.setPresenter(nullptr);
        SlidesWorld::TearDown();
    }
    int itemRows(VWindow* control)
    {
        QWidget* widget = control != nullptr ? presenter.widget(control->handle()) : nullptr;
        if (widget == nullptr)
            return -1;
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        if (view == nullptr)
            view = widget->findChild<QAbstractItemView*>();
        return view != nullptr && view->model() != nullptr && view->isVisible() ? view->model()->rowCount() : -1;
    }
    // The pixels of the house's green door in a window's picture.
    long greenPixels(VWindow* window)
    {
        QApplication::processEvents();
        QWidget* widget = window != nullptr ? presenter.widget(window->handle()) : nullptr;
        if (widget == nullptr)
            return -1;
        const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        long green = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                green += image.pixelColor(x, y) == QColor(0, 255, 0) ? 1 : 0;
        return green;
    }
    // Runs act on the dialog once it shows, keeps its picture and closes it
    // by cancel; a guard closes it should the action fail.
    void whenShown(const char* pictureName, const std::function<void(zel_InfoObject&)>& act)
    {
        const std::filesystem::path file = infotest::artefactFolder() / pictureName;
        std::filesystem::remove(file);
        picture = file;
        acting = std::make_unique<VTimer>([this, act] {
            auto* dialog = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr);
            QApplication::processEvents();
            size = presenter.widget(dialog->loadedDialog()->handle())->size();
            act(*dialog);
            QApplication::processEvents();
            saved = presenter.savePicture(dialog->loadedDialog()->handle(), picture.wstring());
            if (VNotifier::instance().modalTop() == dialog && dialog->cancelButton() != nullptr)
                core.click(dialog->cancelButton()->handle());
            else if (VNotifier::instance().modalTop() == dialog)
                dialog->close();
        });
        acting->startOnce(50);
        guard = std::make_unique<VTimer>([] {
            if (auto* top = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop()))
                top->close();
        });
        guard->startOnce(10000);
    }
    void expectPicture()
    {
        EXPECT_TRUE(saved);
        EXPECT_TRUE(std::filesystem::exists(picture));
        EXPECT_GT(size.width(), 0);
        EXPECT_LE(size.width(), 1280);
        EXPECT_LE(size.height(), 800);
    }

    ui::QtPresenter presenter{core};
    zel_WorldObject* pump = nullptr;
    std::unique_ptr<VTimer> acting, guard, zoomed;
    std::filesystem::path picture;
    bool saved = false;
    QSize size;
};

TEST_F(SlidesQtTest, TheSlideManagerShowsItsListAndTheSlides)
{
    vc_Collection<zel_GraphicEntry> given;
    pump->getGraphicEntries(&given);
    int rows = -1;
    long drawn = -1;
    long hidden = -1;
    whenShown("Slide-Manager.png", [&](zel_InfoObject& shown) {
        auto& dialog = dynamic_cast<zel_GraphicSearchInfo&>(shown);
        rows = itemRows(dialog.list());
        drawn = greenPixels(dialog.strip().view(2));
        hidden = dialog.strip().view(3)->isHidden() ? 1 : 0;
    });
    zel_GraphicSearchInfo dialog(nullptr);
    EXPECT_EQ(dialog.runSelection(&given, nullptr, nullptr), nullptr);
    EXPECT_EQ(rows, 3);
    EXPECT_GT(drawn, 20) << "the third view draws its house";
    EXPECT_EQ(hidden, 1);
    expectPicture();
    zel_GraphicEntry::deleteAll(given);
}

TEST_F(SlidesQtTest, TheObjectSlideManagerShowsTheObjectsGraphics)
{
    int rows = -1;
    long drawn = -1;
    std::wstring label;
    whenShown("Objectslide-Manager.png", [&](zel_InfoObject& shown) {
        auto& dialog = dynamic_cast<zel_GraphicManagementInfo&>(shown);
        rows = itemRows(dialog.list());
        drawn = greenPixels(dialog.strip().view(0));
        label = dialog.findControl(L"objectlabel")->text();
    });
    zel_GraphicManagementInfo dialog;
    dialog.runForObject(pump, zel_String());
    EXPECT_EQ(rows, 3);
    EXPECT_GT(drawn, 20);
    EXPECT_EQ(label, L"P-101");
    expectPicture();
}

TEST_F(SlidesQtTest, TheZoomShowsTheMarkedSlideLarge)
{
    vc_Collection<zel_GraphicEntry> given;
    pump->getGraphicEntries(&given);
    long large = -1;
    long small = -1;
    whenShown("Slide-Manager-zoomed.png", [&](zel_InfoObject& shown) {
        auto& dialog = dynamic_cast<zel_GraphicSearchInfo&>(shown);
        small = greenPixels(dialog.strip().view(0));
        // The zoom runs modally in its own timer turn.
        zoomed = std::make_unique<VTimer>([&] {
            auto* zoom = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop());
            if (zoom == nullptr)
                return;
            QApplication::processEvents();
            large = greenPixels(zoom->findControl(L"sldview"));
            presenter.savePicture(zoom->loadedDialog()->handle(), (infotest::artefactFolder() / "Slidezoom.png").wstring());
            zoom->close();
        });
        zoomed->startOnce(50);
        dialog.zoomMarkedSlide();
    });
    zel_GraphicSearchInfo dialog(nullptr);
    dialog.runSelection(&given, nullptr, nullptr);
    EXPECT_GT(small, 20);
    EXPECT_GT(large, small * 4) << "the marked slide, much larger";
    zel_GraphicEntry::deleteAll(given);
}

}  // namespace slides_dialogs_qt_test_cpp
