#pragma once
// The list side shared by the two slide managers (zel_GraphicSearchInfo and
// zel_GraphicManagementInfo): one transient row per graphic entry with the
// entry's graphic relation properties, the list set-up over those rows and
// the popup menu of a row.

#include "vc_Collection.h"

#include <functional>
#include <memory>

class VPopupMenu;
class VWindow;
class zel_GraphicEntry;
class zel_PropertyObject;
class zel_SlideStrip;
class zel_TableLine;
class zel_TableView;

class zel_GraphicRows {
public:
    // A new row with "P_grarel", "P_granorm", "P_viewtype", "P_drawingname",
    // "P_graphictype", "P_defaultlayer", "P_userlayer" and the three scales.
    static zel_TableLine* makeRow(const zel_GraphicEntry& entry);
    // Deletes the rows, then one new row per entry, in entry order.
    static void rebuild(const vc_Collection<zel_GraphicEntry>& entries, vc_Collection<zel_PropertyObject>& rows);
    // Deletes every row and empties the collection.
    static void clear(vc_Collection<zel_PropertyObject>& rows);
    // The place of the row among the rows (by identity); -1 when absent.
    static int positionOf(const vc_Collection<zel_PropertyObject>& rows, const zel_PropertyObject* row);
    // The two columns, reality and view type, titled by their keys.
    static void setColumns(zel_TableView& list);
    // Sets the list up over the rows: the two columns, the rows, menu as
    // its right-button handler and the strip's refill as its row handler;
    // the strip shows the slides of the entries behind the rows.
    static void setUpList(zel_TableView& list, vc_Collection<zel_PropertyObject>& rows,
                          const vc_Collection<zel_GraphicEntry>& entries, zel_SlideStrip& strip,
                          std::function<void()> menu);
    // Hands the rows to the list again, redraws it and refills the strip.
    static void showRows(zel_TableView& list, vc_Collection<zel_PropertyObject>& rows, zel_SlideStrip& strip);
    // A new popup menu: "MENU_GRAPHICENTRY", the extra entry when given,
    // a separator and "MENU_DETAILVIEW".
    using Action = std::function<void()>;
    static std::unique_ptr<VPopupMenu> makeMenu(Action onEntry, const wchar_t* extraKey, Action onExtra, Action onZoom);
    // Tracks the menu at the mouse pointer.
    static void track(VPopupMenu& menu, VWindow* owner);
};
