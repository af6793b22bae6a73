#pragma once
// Pictures of modal dialogs drawn by the Qt presenter on Qt's screenless
// platform: act on the dialog once it shows, keep its picture beside the
// test program (infotest::artefactFolder) and close it; and the rows of the
// item view that draws a list control.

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

class DialogCapture {
public:
    DialogCapture(ui::QtPresenter& presenter, ui::Core& core) : m_presenter(presenter), m_core(core) {}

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
    // by its cancel button (else its close box); a guard closes it should
    // the action fail.
    void whenShown(const char* pictureName, const std::function<void(zel_InfoObject&)>& act)
    {
        const std::filesystem::path file = artefactFolder() / pictureName;
        std::filesystem::remove(file);
        m_picture = file;
        m_act = std::make_unique<VTimer>([this, act] {
            auto* dialog = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr);
            QApplication::processEvents();
            m_size = m_presenter.widget(dialog->loadedDialog()->handle())->size();
            act(*dialog);
            QApplication::processEvents();
            m_saved = m_presenter.savePicture(dialog->loadedDialog()->handle(), m_picture.wstring());
            if (VNotifier::instance().modalTop() != dialog)
                return;
            if (dialog->cancelButton() != nullptr)
                m_core.click(dialog->cancelButton()->handle());
            else
                dialog->close();
        });
        m_act->startOnce(50);
        m_guard = std::make_unique<VTimer>([] {
            if (auto* top = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop()))
                top->close();
        });
        m_guard->startOnce(10000);
    }
    // The picture was kept and the dialog fits a 1280 x 800 screen.
    void expectPicture() const
    {
        EXPECT_TRUE(m_saved);
        EXPECT_TRUE(std::filesystem::exists(m_picture));
        EXPECT_GT(m_size.width(), 0);
        EXPECT_LE(m_size.width(), 1280);
        EXPECT_LE(m_size.height(), 800);
    }

private:
    ui::QtPresenter& m_presenter;
    ui::Core& m_core;
    std::unique_ptr<VTimer> m_act, m_guard;
    std::filesystem::path m_picture;
    bool m_saved = false;
    QSize m_size;
};

}  // namespace infotest
