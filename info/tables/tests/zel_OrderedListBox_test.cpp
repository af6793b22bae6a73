// The ordered list box on the headless core: where binary search places a
// text, inserting keeps the items and the list in step, and the drop-down
// mode's release, focus loss, Esc and the row the user chooses.

#include "info_test_support.h"

#include "kit.h"
#include "zel_OrderedListBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zel_OrderedListBox_test {

struct Client {
    int chosen = 0;
    void onSelect(zel_OrderdListBox*) { ++chosen; }
};

class OrderedListBoxTest : public infotest::InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        dialog = std::make_unique<VPopupWindow>(VFrame{0, 0, 300, 300}, nullptr, ui::style::Visible);
        box = new zel_OrderdListBox(VFrame{10, 10, 150, 200}, dialog.get(), ui::style::Visible);
    }
    void TearDown() override
    {
        dialog.reset();
        InfoTest::TearDown();
    }
    void fill(const std::vector<std::wstring>& texts)
    {
        for (const std::wstring& text : texts)
            box->insertText(text, box->findPosition(text));
    }

    std::unique_ptr<VPopupWindow> dialog;
    zel_OrderdListBox* box = nullptr;
    Client client;
};

TEST_F(OrderedListBoxTest, BinarySearchFindsTheItemOrTheInsertionPlace)
{
    EXPECT_EQ(box->findPosition(L"anything"), 0);
    fill({L"Pump", L"Anchor", L"Valve", L"Flange", L"Pipe"});
    std::vector<std::wstring> items;
    for (int i = 0; i < int(box->itemCount()); ++i)
        items.push_back(box->itemText(i));
    EXPECT_EQ(items, (std::vector<std::wstring>{L"Anchor", L"Flange", L"Pipe", L"Pump", L"Valve"}));
    EXPECT_EQ(box->rowCount(), 5);

    struct Case {
        const wchar_t* text;
        int position;
    };
    for (const Case& c :
         {Case{L"Anchor", 0}, Case{L"Pipe", 2}, Case{L"Valve", 4}, Case{L"A", 0}, Case{L"Plug", 3}, Case{L"Zebra", 5}})
        EXPECT_EQ(box->findPosition(c.text), c.position) << std::string(c.text, c.text + std::wcslen(c.text));
    EXPECT_EQ(box->itemText(9), L"");
}

TEST_F(OrderedListBoxTest, TheDropDownListClosesOnAChoiceOnEscAndOnFocusLoss)
{
    fill({L"Oil", L"Water"});
    box->setClient(&client, &Client::onSelect);
    box->setDropDownMode(1);

    // Released without a chosen item: hidden, the handler not called.
    box->leftButtonUp(5, 5);
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(client.chosen, 0);

    box->show();
    box->setChosenRow(1);
    box->leftButtonUp(5, 5);
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(client.chosen, 1);

    box->show();
    box->focusLost();
    EXPECT_TRUE(box->isHidden());

    // Esc hides it unchosen; other keys leave it open (the keys and the
    // choice below come as the user's, to a window on screen).
    dialog->show();
    box->show();
    box->setFocus();
    ui::Core::instance().pressKey(box->handle(), 'A');
    EXPECT_FALSE(box->isHidden());
    ui::Core::instance().pressKey(box->handle(), ui::kKeyEscape);
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(client.chosen, 1);

    // A row the user chooses on screen is the choice, and the list hides; a
    // release after it chooses nothing more.
    box->show();
    ASSERT_TRUE(ui::Core::instance().chooseRow(box->handle(), 0));
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(client.chosen, 2);
    box->leftButtonUp(5, 5);
    EXPECT_EQ(client.chosen, 2);

    // Not in drop-down mode the list stays.
    box->setDropDownMode(0);
    box->show();
    box->leftButtonUp(5, 5);
    box->focusLost();
    ui::Core::instance().pressKey(box->handle(), ui::kKeyEscape);
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(client.chosen, 2);
}

}  // namespace zel_OrderedListBox_test
