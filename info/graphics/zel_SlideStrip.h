#pragma once
// zel_SlideStrip: the row of twelve slide previews ("sldView1" to
// "sldView12") that the graphic dialogs show beside their list. Each view
// shows the slide of one visible row of the list, a page of twelve rows at a
// time, and the view of the list's current row is marked. A click on a view
// makes its row current, a right click makes it current and opens the
// dialog's menu, a double click accepts the dialog.
//
// The strip is no control: it is held by the dialog, finds the views in the
// dialog's layout and is fed from the dialog's list, whose rows stand in a
// collection parallel to the dialog's graphic entries. Views the layout
// lacks stay empty positions that every operation skips.
//
// Pages start at every multiple of twelve, so every visible row is reachable
// however long the list is.
//
// User-interface thread only.

#include "vc_Collection.h"
#include "zel_UcString.h"

#include <array>
#include <functional>
#include <vector>

class zel_InfoObject;
class zel_PropertyObject;
class zel_SldView;
class zel_TableView;

class zel_SlideStrip {
public:
    static constexpr int kViews = 12;

    // The paging of the moment: the model rows the list window shows, the
    // place of the current row among them (0 without one) and the first
    // visible row of the page shown.
    struct Paging {
        std::vector<int> visible;
        int current = 0;
        int start = 0;
    };

    // The slide file of the entry behind a row of the list (a position in
    // the rows collection).
    using SlideOf = std::function<zel_UcString(int row)>;
    using Action = std::function<void()>;

    zel_SlideStrip() = default;
    zel_SlideStrip(const zel_SlideStrip&) = delete;
    zel_SlideStrip& operator=(const zel_SlideStrip&) = delete;

    // Finds the twelve views in the dialog's layout and binds their clicks:
    // a click selects, a right click selects and runs menu, a double click
    // runs accept.
    void bind(zel_InfoObject& dialog, Action menu, Action accept);
    // The list and the rows handed to it (not owned).
    void setSource(zel_TableView* list, vc_Collection<zel_PropertyObject>* rows, SlideOf slideOf);

    // Shows the page of the current row and marks the current row's view.
    void fill();
    // Marks view k (k of 12 or more counts as k - 12) and unmarks the others.
    void mark(int k);
    // Makes the row shown in view i the list's current row, then marks view i.
    void select(int i);
    // The slide zoom dialog for the first marked view; nothing without one.
    void zoomMarked();

    Paging paging() const;
    zel_SldView* view(int i) const { return i >= 0 && i < kViews ? m_views[static_cast<std::size_t>(i)] : nullptr; }
    zel_TableView* list() const { return m_list; }
    // The position of a bound view; -1 for another.
    int positionOf(const zel_SldView* view) const;

private:
    void onClick(zel_SldView* view);
    void onMenu(zel_SldView* view);
    void onAccept(zel_SldView* view);

    std::array<zel_SldView*, kViews> m_views{};
    zel_TableView* m_list = nullptr;
    vc_Collection<zel_PropertyObject>* m_rows = nullptr;
    SlideOf m_slideOf;
    Action m_menu;
    Action m_accept;
};
