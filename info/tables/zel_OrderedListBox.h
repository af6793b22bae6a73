#pragma once
// zel_OrderdListBox: a list box that keeps a copy of its item texts in item
// order, so that a caller finds the place of a text by binary search and
// inserts it there; it can also serve as a drop-down list, shown under a
// button and closed by choosing an item, by Esc or by losing the focus. The
// column filter button uses one as its drop-down list of values.
//
// User-interface thread only.

#include "kit.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

class zel_OrderdListBox : public VListBox {
    V_CLASS(zel_OrderdListBox)
public:
    zel_OrderdListBox();
    zel_OrderdListBox(const VFrame& frame, VWindow* parent, std::uint32_t style);
    ~zel_OrderdListBox() override;

    // The client and its select handler, called with the list box when an
    // item is chosen in drop-down mode. The client is not owned.
    template <class Client>
    void setClient(Client* client, void (Client::*selectHandler)(zel_OrderdListBox*))
    {
        m_client = client;
        if constexpr (std::is_base_of_v<VWindow, Client>)
            m_clientWindow = client;
        else
            m_clientWindow = nullptr;
        if (client != nullptr && selectHandler != nullptr)
            m_select = [client, selectHandler](zel_OrderdListBox* box) { (client->*selectHandler)(box); };
        else
            m_select = nullptr;
    }
    // 1: the list is a drop-down list.
    void setDropDownMode(int mode) { m_dropDownMode = mode; }
    int dropDownMode() const { return m_dropDownMode; }

    // Inserts the text at index, into the item texts and into the list.
    void insertText(const std::wstring& text, int index);
    // Binary search over the items by the locale's case-sensitive order: the
    // index of an equal item, or the index at which the text keeps the
    // order (items assumed ascending).
    int findPosition(const std::wstring& text) const;
    std::size_t itemCount() const { return m_texts.size(); }
    // The text of an item; empty outside the items.
    std::wstring itemText(int index) const;

    // ===== the kit's operations =====
    // Takes the keyboard focus.
    int leftButtonDown(int x, int y) override;
    // Drop-down mode, while shown: the select handler for a chosen item,
    // then hidden.
    int leftButtonUp(int x, int y) override;
    // Swallowed.
    int rightButtonDown(int x, int y) override;
    // Drop-down mode: hidden, a select-list button client repainted.
    int focusLost() override;
    // Drop-down mode: Esc hides the list unchosen, as the loss of focus does.
    int keyPress(int key) override;
    // Drop-down mode: a row the user chose in the list on screen (a click
    // or a key there) goes to the select handler, then the list hides.
    std::intptr_t handleMessage(ui::Handle window, const ui::Message& message) override;

private:
    void showTexts();
    // Hidden unchosen; a select-list button client repainted.
    void closeUnchosen();
    // The select handler for the chosen item, then hidden (when the list is
    // still there).
    void chooseAndClose();

    std::vector<std::wstring> m_texts;
    int m_dropDownMode = 0;
    void* m_client = nullptr;
    VWindow* m_clientWindow = nullptr;
    std::function<void(zel_OrderdListBox*)> m_select;
};
