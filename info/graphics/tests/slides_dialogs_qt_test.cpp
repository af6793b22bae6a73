// The slide managers and the slide zoom drawn by the Qt presenter on Qt's
// screenless platform: the list is a real item view with a row per graphic
// entry and the strip's views show their slides. The pictures are kept
// beside the test program (artefacts/Slide-Manager.png,
// artefacts/Objectslide-Manager.png, artefacts/Slidezoom.png).

#include "slides_world.h"

#include "dialog_capture_qt.h"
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
    int itemRows(VWindow* control) { return capture.itemRows(control); }
    void whenShown(const char* name, const std::function<void(zel_InfoObject&)>& act) { capture.whenShown(name, act); }
    void expectPicture() const { capture.expectPicture(); }

    ui::QtPresenter presenter{core};
    infotest::DialogCapture capture{presenter, core};
    zel_WorldObject* pump = nullptr;
    std::unique_ptr<VTimer> zoomed;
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
            presenter.savePicture(zoom->loadedDialog()->handle(),
                                  (infotest::artefactFolder() / "Slidezoom.png").wstring());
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
