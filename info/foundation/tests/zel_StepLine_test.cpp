// The numeric step line: stepping by size and through a list, the range
// check with its beep, the user's separators, values, keys and the
// notification.

#include "info_test_support.h"

#include "ui_Core.h"
#include "vc_Environment.h"
#include "win_registry.h"
#include "zel_StepLine.h"

#include <gtest/gtest.h>

namespace {

using infotest::InfoTest;

class StepLineTest : public InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        zel_StepLine::setBeep([this] { ++beeps; });
        dialog = std::make_unique<VDialog>(VFrame{0, 0, 300, 200}, nullptr, VDialog::kDialogStyle);
        line = new zel_StepLine(VFrame{10, 10, 120, 24}, dialog.get(), 1);
    }
    void TearDown() override
    {
        win::RegSetString(L"Control Panel\\International", L"sDecimal", L"");
        win::RegSetString(L"Control Panel\\International", L"sThousand", L"");
        zel_StepLine::setBeep(nullptr);
        dialog.reset();
        InfoTest::TearDown();
    }
    std::wstring shown() const { return line->editField()->text(); }

    int beeps = 0;
    std::unique_ptr<VDialog> dialog;
    zel_StepLine* line = nullptr;
};

TEST_F(StepLineTest, SteppingByTheStepSizeOrTheLastDecimal)
{
    struct Case {
        const wchar_t* text;
        double step;
        const wchar_t* up;
        const wchar_t* down;
    };
    const Case cases[] = {
        {L"1.25", 0, L"1.26", L"1.24"}, {L"3", 0, L"4", L"2"},
        {L"3", 0.5, L"4", L"2"},  // no decimals in the text: none written ("%.0f" rounds 3.5 to 4)
        {L"3.0", 0.5, L"3.5", L"2.5"},  {L"1.000", 0, L"1.001", L"0.999"},
        {L"", 0, L"1", L"-1"},          {L"-0.1", 0, L"0.0", L"-0.2"},
        {L"12abc", 0, L"13", L"11"},
    };
    for (const Case& c : cases) {
        line->setStep(c.step);
        line->setText(c.text);
        line->stepUp();
        EXPECT_EQ(shown(), c.up) << c.text << " step " << c.step;
        line->setText(c.text);
        line->stepDown();
        EXPECT_EQ(shown(), c.down) << c.text << " step " << c.step;
    }
    EXPECT_EQ(beeps, 0);
}

TEST_F(StepLineTest, LimitsBeepAndBringBackTheLastAcceptedText)
{
    line->setMinimum(0);
    line->setMaximum(10);
    line->setText(L"0");
    line->stepDown();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(shown(), L"-1") << "nothing accepted yet: the refused text stays";

    line->setText(L"1");
    line->stepDown();
    EXPECT_EQ(shown(), L"0");
    EXPECT_EQ(line->lastValidText(), vc_String(L"0"));
    line->stepDown();
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(shown(), L"0") << "the last accepted text comes back";

    line->setText(L"10");
    line->stepUp();
    EXPECT_EQ(beeps, 3);
    EXPECT_EQ(shown(), L"0");

    // The bounds are inclusive; "no value" passes without becoming the last text.
    EXPECT_EQ(line->checkValue(10), 1);
    line->setText(L"999999999");
    EXPECT_EQ(line->checkValue(999999999), 1);
    EXPECT_EQ(line->lastValidText(), vc_String(L"0"));
    EXPECT_EQ(beeps, 3);
}

TEST_F(StepLineTest, AListIsWalkedAndItsEndsChangeNothing)
{
    line->setValueList(vc_TokenString(vc_String(L"10:20:30"), vc_String(L":")));
    EXPECT_EQ(shown(), L"10");
    line->stepDown();
    EXPECT_EQ(shown(), L"10");
    EXPECT_EQ(line->listIndex(), 0);
    line->stepUp();
    line->stepUp();
    EXPECT_EQ(shown(), L"30");
    line->stepUp();
    EXPECT_EQ(shown(), L"30");
    EXPECT_EQ(line->listIndex(), 2);
    line->stepDown();
    EXPECT_EQ(shown(), L"20");

    // Numbers written by the program do not replace a list's word.
    line->setValue(5.0);
    line->setInt(7);
    EXPECT_EQ(shown(), L"20");

    // A list word outside the limits is refused like a typed number.
    line->setMaximum(25);
    line->stepUp();
    EXPECT_EQ(shown(), L"20");
    EXPECT_EQ(beeps, 1);
}

TEST_F(StepLineTest, TheUsersSeparatorsAreShownAndReadBack)
{
    ASSERT_TRUE(win::RegSetString(L"Control Panel\\International", L"sDecimal", L","));
    ASSERT_TRUE(win::RegSetString(L"Control Panel\\International", L"sThousand", L"."));
    line->setText(L"1234.5");
    EXPECT_EQ(shown(), L"1234,5");
    EXPECT_EQ(line->valueText(), vc_String(L"1234.5"));
    line->setText(L"1,234.5");
    EXPECT_EQ(shown(), L"1.234,5");
    EXPECT_EQ(double(line->getValue()), 1.234) << "the thousands point reads as a decimal point, as typed";

    line->editField()->setText(L"2,25");
    EXPECT_DOUBLE_EQ(double(line->getValue()), 2.25);
    line->stepUp();
    EXPECT_EQ(shown(), L"2,26");
}

TEST_F(StepLineTest, ValuesAsNumbersIntegersAndMagnitudes)
{
    EXPECT_EQ(shown(), L"");
    EXPECT_EQ(double(line->getValue()), 0.0);
    EXPECT_EQ(line->getInt(), 0);

    line->setValue(2.5);
    EXPECT_EQ(shown(), L"2.50");
    line->setPrecision(0);
    line->setValue(2.4);
    EXPECT_EQ(shown(), L"2");
    line->setInt(-42);
    EXPECT_EQ(line->getInt(), -42);
    line->setText(L"7.9mm");
    EXPECT_DOUBLE_EQ(double(line->getValue()), 7.9);
    EXPECT_EQ(line->getInt(), 7);

    line->setUnit(vc_String());
    EXPECT_EQ(line->unit(), vc_String(L" "));

    line->setUnit(vc_String(L"mm"));
    line->setPrecision(1);
    line->setMagnitude(zel_Magnitude(12.5, zel_UcString(L"mm")));
    EXPECT_EQ(shown(), L"12.5");
    line->setText(L"1500.25");
    const zel_Magnitude read = line->getMagnitude();
    EXPECT_DOUBLE_EQ(double(read.value()), 1500.25);
    EXPECT_EQ(std::wstring(read.unit().asWChar()), L"mm");

    line->setText(L"");
    EXPECT_DOUBLE_EQ(double(line->getMagnitude().value()), 0.0);

    // Emptied through the reference: reported, and still read as a number.
    line->unit() = vc_String();
    line->setText(L"3.5");
    EXPECT_DOUBLE_EQ(double(line->getMagnitude().value()), 3.5);
    EXPECT_NE(errorFile().find("keine Einheit"), std::string::npos);
}

TEST_F(StepLineTest, TheFieldLosingTheFocusNotifiesWhenAskedTo)
{
    ui::Core& core = ui::Core::instance();
    auto* other = new VEditLine(VFrame{10, 50, 120, 24}, dialog.get());
    for (int onFocusLoss : {0, 1}) {
        SCOPED_TRACE(onFocusLoss);
        int notified = 0;
        line->setNotify([&] { ++notified; }, onFocusLoss);
        line->setText(L"7");
        ASSERT_TRUE(core.setFocus(line->editField()->handle()));
        ASSERT_TRUE(core.setFocus(other->handle()));
        EXPECT_EQ(notified, onFocusLoss) << "the user left the field";
    }
}

TEST_F(StepLineTest, KeysStepAndConfirmationNotifies)
{
    int notified = 0;
    line->setNotify([&] { ++notified; }, 0);
    line->setText(L"5");
    EXPECT_EQ(line->keyPress(0x26), 1);
    EXPECT_EQ(shown(), L"6");
    EXPECT_EQ(line->keyPress(0x28), 1);
    EXPECT_EQ(shown(), L"5");
    for (int key : {0x25, 0x27, 8, int('-'), int('.'), int('0'), int('9')})
        EXPECT_EQ(line->keyPress(key), 0) << key;
    EXPECT_EQ(notified, 0) << "keys step without notifying";

    line->defaultAction();
    EXPECT_EQ(notified, 1);
    line->focusLost();
    EXPECT_EQ(notified, 1) << "focus loss notifies only when asked to";
    line->setNotify([&] { ++notified; }, 1);
    line->focusLost();
    EXPECT_EQ(notified, 2);

    // A refused value is not confirmed; the arrows notify regardless.
    line->setMaximum(5);
    line->setText(L"9");
    line->defaultAction();
    EXPECT_EQ(notified, 2);
    line->setText(L"5");
    line->arrowMoved(-1);  // a lower position: the up arrow
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(shown(), L"5") << "6 is refused";
    line->arrowMoved(0);
    EXPECT_EQ(shown(), L"4");
}

TEST_F(StepLineTest, ReadOnlyHidesTheArrowsAndLaysTheFieldOut)
{
    line->setReadOnly(1);
    EXPECT_TRUE(line->arrowsHidden());
    EXPECT_TRUE(line->editField()->isReadOnly());
    EXPECT_EQ(line->editField()->frame().width, 120 - 2);
    line->setReadOnlyGrey(0);
    EXPECT_FALSE(line->arrowsHidden());
    EXPECT_FALSE(line->editField()->isReadOnly());
    EXPECT_EQ(line->editField()->frame().width, 120 - 15);
    // The field holds a line of its font, centred in the step line.
    const VFrame field = line->editField()->frame();
    EXPECT_GE(field.height, ui::Core::instance().textExtent(L"Xg", L"Segoe UI", 8).height);
    EXPECT_EQ(field.y, (24 - field.height) / 2);
}

}  // namespace

namespace {

TEST_F(StepLineTest, DisablingTakesTheFieldAndTheArrowsAlong)
{
    line->disable();
    EXPECT_FALSE(line->isEnabled());
    EXPECT_FALSE(line->editField()->isEnabled());
    line->enable();
    EXPECT_TRUE(line->isEnabled());
    EXPECT_TRUE(line->editField()->isEnabled());
}

TEST_F(StepLineTest, SelectAllCopyAndPasteWorkOnTheFieldsText)
{
    // Pasting is typing: only a shown line takes it.
    dialog->show();
    const ui::Handle field = line->editField()->handle();
    line->setText(L"12.5");
    line->selectAll();
    int start = -1;
    int end = -1;
    ASSERT_TRUE(ui::Core::instance().selection(field, start, end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4);

    // A zero argument does nothing; otherwise the chosen text goes out.
    ui::Core::instance().setClipboardText(L"untouched");
    line->copy(0);
    std::wstring clip;
    ASSERT_TRUE(ui::Core::instance().clipboardText(clip));
    EXPECT_EQ(clip, L"untouched");
    line->copy(1);
    ASSERT_TRUE(ui::Core::instance().clipboardText(clip));
    EXPECT_EQ(clip, L"12.5");

    // The pasted text takes the place of the chosen part only.
    ui::Core::instance().setSelection(field, 3, 4, false);
    ui::Core::instance().setClipboardText(L"75");
    line->paste(0);
    EXPECT_EQ(shown(), L"12.5");
    line->paste(1);
    EXPECT_EQ(shown(), L"12.75");
    EXPECT_DOUBLE_EQ(double(line->getValue()), 12.75);

    // A read-only line takes nothing from the clipboard.
    line->setReadOnly(1);
    line->selectAll();
    line->paste(1);
    EXPECT_EQ(shown(), L"12.75");
}

TEST_F(StepLineTest, TheFieldWritesInTheUsersInterfaceFont)
{
    const vc_String before = vc_Environment::getUiFont();
    vc_Environment::setUiFont(vc_String(L"DejaVu Sans"));
    auto made = new zel_StepLine(VFrame{10, 50, 120, 24}, dialog.get(), 1);
    vc_Environment::setUiFont(before);
    ASSERT_NE(made->editField()->font(), nullptr);
    EXPECT_EQ(made->editField()->font()->face(), L"DejaVu Sans");
    EXPECT_EQ(made->editField()->font()->size(), 8);
}

}  // namespace
