// The property edit line drawn by the Qt presenter on Qt's screenless
// platform, over a real stored object: a magnitude's step line beside its
// unit list, and a list of allowed values, each a Qt combo box with the
// entries; the picture is kept beside the test binary
// (artefacts/zel_PropertyEditLine_lists.png).

#include "property_edit_line_world.h"

#include "ui_QtPresenter.h"
#include "zel_EditLine.h"
#include "zel_PropertyEditLine.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyValueBox.h"
#include "zel_StepLine.h"

#include "info_qt_application.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace zel_PropertyEditLine_qt_test {

QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; box != nullptr && i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

class PropertyEditLineQtTest : public propedittest::PropertyEditLineWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(PropertyEditLineQtTest, TheListsAreComboBoxesWithTheirEntries)
{
    infotest::qtApplication();
    define("LENGTH", ow_PropertyDataType::MAGNITUDE, 0, L"mm");
    auto* format = makeIn<zel_PropertyFormat>(project());
    format->setName(zel_UcString(L"LENGTH"));
    format->setFormat(zel_String("@.@@"));
    ASSERT_TRUE(elementsOf(project())->addFormat(format));
    define("KIND", ow_PropertyDataType::TEXT)->setStep(zel_TokenString("steel;cast iron;brass", ";"));
    setStored(L"LENGTH", L"1500");
    setStored(L"KIND", L"cast iron");
    {
        ui::QtPresenter presenter(core);
        core.setPresenter(&presenter);
        VDialog dialog(VFrame{0, 0, 360, 140}, nullptr, VDialog::kDialogStyle);
        dialog.setText(L"Property edit line");
        auto* length = new zel_PropertyEditLine(pipe, vc_String(L"LENGTH"), VFrame{10, 10, 301, 22}, &dialog,
                                                ui::style::Visible | ui::style::Border);
        length->loadValue();
        dialog.show();
        auto* kind = new zel_PropertyEditLine(pipe, vc_String(L"KIND"), VFrame{10, 50, 301, 22}, &dialog,
                                              ui::style::Visible | ui::style::Border);
        kind->loadValue();
        QApplication::processEvents();

        auto* number = qobject_cast<QLineEdit*>(presenter.widget(length->stepLine()->editField()->handle()));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text(), QString("1500.00"));
        auto* units = qobject_cast<QComboBox*>(presenter.widget(length->valueBox()->handle()));
        ASSERT_NE(units, nullptr);
        EXPECT_EQ(itemsOf(units), (QStringList{"mm", "cm", "ft", "in", "m"}));
        EXPECT_EQ(units->currentText(), QString("mm"));
        EXPECT_EQ(units->geometry(), QRect(199, 0, 102, 22));

        // A unit chosen in the Qt list: the same length in metres.
        emit units->activated(units->findText("m"));
        QApplication::processEvents();
        EXPECT_EQ(number->text(), QString("1.50"));
        EXPECT_EQ(units->currentText(), QString("m"));

        auto* values = qobject_cast<QComboBox*>(presenter.widget(kind->valueBox()->handle()));
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(itemsOf(values), (QStringList{"steel", "cast iron", "brass"}));
        EXPECT_EQ(values->currentText(), QString("cast iron"));

        QWidget* window = presenter.widget(dialog.handle());
        ASSERT_NE(window, nullptr);
        const QImage picture = window->grab().toImage();
        EXPECT_FALSE(picture.isNull());
        picture.save(QString::fromStdString((infotest::artefactFolder() / "zel_PropertyEditLine_lists.png").string()));
        dialog.hide();
        core.setPresenter(nullptr);
    }
}

}  // namespace zel_PropertyEditLine_qt_test
