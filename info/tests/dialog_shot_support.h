#pragma once
// Pictures of modal information dialogs drawn by the Qt presenter: a step
// that runs on the dialog once it shows, keeps its picture among the test
// artefacts and closes it by cancel (a guard closes it should the step
// fail), and the rows of the item view that draws a control.

#include "info_qt_application.h"
#include "kit.h"
#include "ui_QtPresenter.h"
#include "zel_InfoObject.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSize>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace infotest {

class DialogShot {
public:
    explicit DialogShot(ui::QtPresenter& presenter) : m_presenter(presenter) {}

    // The rows of the item view that draws the control; -1 when it is no item view.
    int itemRows(VWindow* control)
    {
        QWidget* widget = control != nullptr ? m_presenter.widget(control->handle()) : nullptr;
        if (widget == nullptr)
            return -1;
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        if (view == nullptr)
            view = widget->findChild<QAbstractItemView*>();
        return view != nullptr && view->model() != nullptr && view->isVisible() ? view->model()->rowCount() : -1;
    }
    // Runs act on the dialog once it shows, keeps its picture and closes it
    // by the button; a guard closes it should the action fail.
    void whenShown(const char* pictureName, const std::function<void(zel_InfoObject&)>& act)
    {
        const std::filesystem::path file = artefactFolder() / pictureName;
        std::filesystem::remove(file);
        m_picture = file;
        m_act = std::make_unique<VTimer>([this, act] {
            auto* dialog = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr);
            QApplication::processEvents();
            size = m_presenter.widget(dialog->loadedDialog()->handle())->size();
            act(*dialog);
            QApplication::processEvents();
            saved = m_presenter.savePicture(dialog->loadedDialog()->handle(), m_picture.wstring());
            if (VNotifier::instance().modalTop() == dialog)
                ui::Core::instance().click(dialog->cancelButton()->handle());
        });
        m_act->startOnce(50);
        m_guard = std::make_unique<VTimer>([] {
            if (auto* top = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop()))
                top->close();
        });
        m_guard->startOnce(10000);
    }
    // The picture was kept, and the dialog fits a 1280 x 800 screen.
    void expectPicture()
    {
        EXPECT_TRUE(saved);
        EXPECT_TRUE(std::filesystem::exists(m_picture));
        EXPECT_GT(size.width(), 0);
        EXPECT_LE(size.width(), 1280);
        EXPECT_LE(size.height(), 800);
    }

    bool saved = false;
    QSize size;

private:
    ui::QtPresenter& m_presenter;
    std::unique_ptr<VTimer> m_act, m_guard;
    std::filesystem::path m_picture;
};

}  // namespace infotest
