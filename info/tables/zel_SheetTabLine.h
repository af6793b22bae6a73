#pragma once
// gi_SheetLine: a row of sheet tabs inside a dialog (the control "sheetline"
// of the object dialogs' layouts). It shows as many titles as fit into its
// width, marks the current sheet and lets the user change sheets by clicking
// a tab, by stepping with a previous and a next control or by choosing from a
// popup of all sheets. When its last visible tab had to be truncated a
// cut-off marker shows that more follow. The owner learns of a new current
// sheet through its select handler.
//
// The owner finds the line and its paging controls by name in its loaded
// dialog and hands the controls over (attachControls); they stay the
// dialog's. The tabs are children of the line: new titles delete the old
// ones, the kit releases the rest with the line.
//
// User-interface thread only.

#include "kit.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_SheetButton.h"

#include <vector>

class zel_String;
class zel_UcString;

class gi_SheetLine : public VControl {
    V_CLASS(gi_SheetLine)
public:
    // The right 55 pixels of the line belong to the paging controls.
    static constexpr int kPagingWidth = 55;

    gi_SheetLine();
    gi_SheetLine(const VFrame& frame, VWindow* parent, std::uint32_t style, const std::wstring& name);
    ~gi_SheetLine() override;

    // A non-null client replaces the stored one; the handlers are stored
    // only when client and select handler are both given (the right-click
    // handler may be null). Both are called with a sheet index.
    template <class Client>
    void setHandlers(Client* client, void (Client::*selectHandler)(int), void (Client::*rightClickHandler)(int))
    {
        if (client != nullptr)
            m_client = client;
        if (client == nullptr || selectHandler == nullptr)
            return;
        m_select = [client, selectHandler](int index) { (client->*selectHandler)(index); };
        if (rightClickHandler != nullptr)
            m_rightClick = [client, rightClickHandler](int index) { (client->*rightClickHandler)(index); };
        else
            m_rightClick = nullptr;
    }
    // Any of the four may be null. The line and then the controls are
    // raised, so that the controls lie above the line.
    void attachControls(VControl* next, VControl* previous, VControl* allSheets, VControl* cutOffMarker);
    // Takes effect at the next setSheetTitles or setSheetKeys.
    void setFirstTitleIsKey(bool flag) { m_firstTitleIsKey = flag; }
    // New tabs; the first title is translated (and highlighted) when the
    // first title is a key. Sheet 0 becomes current without notification.
    void setSheetTitles(const vc_Collection<zel_UcString>& titles);
    // New tabs titled with the language texts of the keys; the first one is
    // highlighted when the first title is a key.
    void setSheetKeys(const vc_Collection<zel_String>& keys);

    int currentSheet() const { return m_current; }
    // Nothing is laid out: owners restore sheet i by setFirstVisible(i) and
    // selectSheet(i, true, false).
    void setFirstVisible(int index) { m_firstVisible = index; }
    int firstVisible() const { return m_firstVisible; }
    int lastVisible() const { return m_lastVisible; }
    bool isCutOff() const { return m_cutOff; }
    // scrolled: first visible was changed (the line is repainted); notify:
    // the select handler is called.
    void selectSheet(int index, bool scrolled, bool notify);
    // Places the tabs in the line's width; run on every size change.
    void layout();

    std::size_t sheetCount() const { return m_buttons.count(); }
    zel_SheetButton* sheetButton(int index) const { return m_buttons[index]; }

    // The user's actions (also the attached controls' click handlers).
    void sheetClicked(zel_SheetButton* button);
    void sheetRightClicked(zel_SheetButton* button);
    void stepForward();
    void stepBack();
    void popupAllSheets();
    // An entry of the popup of all sheets was chosen.
    void sheetChosen(int index);

    // ===== the kit's operations =====
    int paint() override;
    int sizeChanged(int width, int height) override;

private:
    template <class Text>
    void makeButtons(const vc_Collection<Text>& texts, bool translateAll);
    void deleteButtons();
    int indexOf(const zel_SheetButton* button) const;

    std::function<void(int)> m_select;
    std::function<void(int)> m_rightClick;
    void* m_client = nullptr;
    VControl* m_next = nullptr;
    VControl* m_previous = nullptr;
    VControl* m_allSheets = nullptr;
    VControl* m_cutOffMarker = nullptr;
    int m_firstVisible = 0;
    int m_lastVisible = 0;
    int m_current = 0;
    bool m_firstTitleIsKey = false;
    bool m_cutOff = false;
    vc_Collection<zel_SheetButton> m_buttons;
};
