#pragma once
// zel_GraphicSearchInfo: the slide manager, a modal chooser of graphic
// entries ("Slide-Manager" of iobjmgr.vrf). It lists entries with their
// graphic relation properties, shows their slides in the slide strip and
// hands back the entry of the current row when the user accepts.
//
// Either the caller gives the entries to choose among (they stay the
// caller's, and the one chosen is returned itself), or it gives an object
// type: then the dialog offers the graphics of the default objects of that
// type, library by library on a line of sheet tabs, the first sheet the
// most used ones ("TEXT_TOPTEN"). The entries made from default objects are
// the dialog's; the one it returns passes to the caller, who deletes it
// (zel_GraphicEntry::deleteEntry).
//
// The dialog never changes an object's graphics.

#include "kit.h"
#include "vc_Collection.h"
#include "zel_InfoObject.h"
#include "zel_SlideStrip.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <memory>
#include <vector>

class VPopupMenu;
class gi_SheetLine;
class zel_GraphicEntry;
class zel_PropertyObject;
class zel_TableView;
class zel_WorldObject;

class zel_GraphicSearchInfo : public zel_InfoObject {
    V_CLASS(zel_GraphicSearchInfo)
public:
    zel_GraphicSearchInfo();
    explicit zel_GraphicSearchInfo(VWindow* parent);
    zel_GraphicSearchInfo(const zel_GraphicSearchInfo&) = delete;
    zel_GraphicSearchInfo& operator=(const zel_GraphicSearchInfo&) = delete;
    ~zel_GraphicSearchInfo() noexcept override;

    VWindow* parent() const { return owner(); }

    // Runs the dialog once over the given entries (null: the default
    // objects' entries) or the object type's library sheets (typeCode null
    // or empty: none); caption, when given, titles the dialog. The entry of
    // the current row when accepted, else null.
    zel_GraphicEntry* runSelection(vc_Collection<zel_GraphicEntry>* entries, const zel_String* typeCode,
                                   const wchar_t* caption);
    // Keeps only entries whose graphic key the open drawing lists; set
    // before runSelection.
    void setDrawingFilter(bool on) { m_drawingFilter = on; }

    // The forms the layer's callers use: runSelection with the preset
    // entries (null for none), the type (empty for none) and a caption
    // (null for none).
    virtual zel_GraphicEntry* selectGraphic(vc_Collection<zel_GraphicEntry>* preset, const zel_String& objectType,
                                            const wchar_t* text);
    // The form the main view's alternative dialog is run with: the object
    // the graphic is for and the object type of its new entry.
    virtual zel_GraphicEntry* selectGraphicFor(zel_PropertyObject* object, const zel_String& objectType);

    // The layer's own choice of default graphic entries (the not-placed
    // command when the user asked for the old dialogs): for each current
    // graphic key and each object with graphics whose entry for the key is
    // neither the default one nor chosen by the object's values (a property
    // assignment with a variant definition), and that has several entries
    // of the key, "INFO_SELDEFGRAENTRY" is shown and the slide manager,
    // owned by parent, offers them; the one picked becomes the key's only
    // default entry. A cancelled choice changes nothing.
    static void chooseDefaultEntries(VWindow* parent, const vc_Collection<zel_PropertyObject>& objects);

    // ===== the slide strip =====
    void fillSlideStrip() { m_strip.fill(); }
    void selectSlide(int i) { m_strip.select(i); }
    void zoomMarkedSlide() { m_strip.zoomMarked(); }
    void showGraphicMenu();

    // The sheet line's change handler: the sheet of that index becomes
    // current and its entries are listed.
    void onSheetChanged(int index);

    // What the dialog holds while it runs.
    zel_TableView* list() const { return m_list; }
    const vc_Collection<zel_GraphicEntry>& entries() const { return m_entries; }
    const vc_Collection<zel_PropertyObject>& rows() const { return m_rows; }
    const std::vector<zel_UcString>& sheetNames() const { return m_sheetNames; }
    const zel_UcString& currentSheet() const { return m_currentSheet; }
    const zel_SlideStrip& strip() const { return m_strip; }
    VPopupMenu* popupMenu() const { return m_menu.get(); }

private:
    // Whether a default object of the type has a graphic: among the entries
    // collected, or in one of the type's libraries.
    bool anyLibraryGraphic();
    void buildDialog();
    void buildRows();
    void fillLibrarySheets();
    void loadSheetEntries();
    void onGraphicEntry();
    void releaseBitmaps();
    void refreshList();
    // Deletes the entries the dialog made and takes them out of the list.
    void dropOwnEntries();
    bool isOwn(const zel_GraphicEntry* entry) const;
    void collectEntries(const vc_Collection<zel_WorldObject>& objects, vc_Collection<zel_GraphicEntry>& into);

    std::vector<zel_UcString> m_sheetNames;
    zel_UcString m_currentSheet;
    vc_Collection<zel_PropertyObject> m_rows;
    vc_Collection<zel_GraphicEntry> m_entries;
    std::vector<zel_GraphicEntry*> m_ownEntries;
    vc_Collection<zel_WorldObject> m_defaultObjects;
    std::vector<std::unique_ptr<VBitMap>> m_bitmaps;
    std::unique_ptr<VPopupMenu> m_menu;
    zel_String m_typeCode;
    bool m_hasTypeCode = false;
    bool m_drawingFilter = false;
    zel_TableView* m_list = nullptr;
    gi_SheetLine* m_sheetLine = nullptr;
    zel_SlideStrip m_strip;
};
