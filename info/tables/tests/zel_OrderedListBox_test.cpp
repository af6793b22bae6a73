// The ordered list box on the headless core: where binary search places a
// text, inserting keeps the items and the list in step, and the drop-down
// mode's release and focus loss.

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

TEST_F(OrderedListBoxTest, TheDropDownListClosesOnReleaseAndOnFocusLoss)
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

    // Not in drop-down mode the list stays.
    box->setDropDownMode(0);
    box->show();
    box->leftButtonUp(5, 5);
    box->focusLost();
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(client.chosen, 1);
}

}  // namespace zel_OrderedListBox_test
