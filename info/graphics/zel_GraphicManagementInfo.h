#pragma once
// zel_GraphicManagementInfo: the object slide manager ("Objectslide-Manager"
// of iobjmgr.vrf). It lists the graphic entries of one object with the
// slide strip and lets the user add, edit and remove them and assign
// properties to them.
//
// The object's graphics change at once with each new or removed graphic,
// so that the list and the strip show them; cancel gives the object back
// the entry links it had when the dialog opened, and an edit that is
// cancelled gives the entry back its state. Removing a graphic asks first.
//
// Entries are copy-on-write handles (zel_GraphicEntry): a change makes or
// finds another shared entry and moves the object's link there, so the
// shared entries themselves never change and can always be linked again.

#include "kit.h"
#include "vc_Collection.h"
#include "zel_InfoObject.h"
#include "zel_SlideStrip.h"
#include "zel_String.h"

#include <memory>
#include <vector>

class VPopupMenu;
class ow_GraphicEntry;
class zel_GraphicEntry;
class zel_ObjectWithGraphic;
class zel_PropertyObject;
class zel_TableView;

class zel_GraphicManagementInfo : public zel_InfoObject {
    V_CLASS(zel_GraphicManagementInfo)
public:
    zel_GraphicManagementInfo();
    explicit zel_GraphicManagementInfo(VWindow* owner);
    zel_GraphicManagementInfo(const zel_GraphicManagementInfo&) = delete;
    zel_GraphicManagementInfo& operator=(const zel_GraphicManagementInfo&) = delete;
    ~zel_GraphicManagementInfo() noexcept override;

    // Runs the dialog once for the object (the type code is unused). The
    // entry of the current row when accepted, else null; it belongs to the
    // dialog and lives as long as the dialog.
    zel_GraphicEntry* runForObject(zel_ObjectWithGraphic* object, const zel_String& typeCode);
    // The form the object dialogs use: runForObject for an object with
    // graphics; 1 when the dialog was accepted, 0 otherwise (also for an
    // object without graphics, for which nothing opens).
    int open(zel_PropertyObject* object, const vc_String& typeCode);

    // ===== the slide strip =====
    void fillSlideStrip() { m_strip.fill(); }
    void selectSlide(int i) { m_strip.select(i); }
    void zoomMarkedSlide() { m_strip.zoomMarked(); }

    // ===== the commands =====
    void showGraphicMenu();
    void onGraphicEntry();
    void onPropertyAssignment();
    void onNewGraphic();
    void onDeleteGraphic();

    zel_ObjectWithGraphic* shownObject() const { return m_object; }
    zel_TableView* list() const { return m_list; }
    const vc_Collection<zel_GraphicEntry>& entries() const { return m_entries; }
    const vc_Collection<zel_PropertyObject>& rows() const { return m_rows; }
    const zel_SlideStrip& strip() const { return m_strip; }
    VPopupMenu* popupMenu() const { return m_menu.get(); }

protected:
    // Lets the user edit the entry in the graphic entry dialog
    // (zel_GraphicEntryInfo, the graphic key editable or not); true when
    // accepted.
    virtual bool editEntry(zel_GraphicEntry& entry, bool keyEditable);

private:
    void buildDialog();
    void buildRows();
    void setButtonStates();
    void loadEntries();
    void releaseBitmaps();
    // The entry of the list's current row; null without one.
    zel_GraphicEntry* currentEntry(int* position = nullptr);
    // Makes the object's entry links these, in this order; nothing when
    // they are already.
    void relinkInOrder(const std::vector<ow_GraphicEntry*>& links);
    std::vector<ow_GraphicEntry*> linkedEntries() const;

    zel_ObjectWithGraphic* m_object = nullptr;
    vc_Collection<zel_PropertyObject> m_rows;
    vc_Collection<zel_GraphicEntry> m_entries;
    std::vector<ow_GraphicEntry*> m_linksAtStart;
    std::vector<std::unique_ptr<VBitMap>> m_bitmaps;
    std::unique_ptr<VPopupMenu> m_menu;
    zel_TableView* m_list = nullptr;
    VWindow* m_newButton = nullptr;
    VWindow* m_deleteButton = nullptr;
    VWindow* m_zoomButton = nullptr;
    bool m_mayChange = true;
    zel_SlideStrip m_strip;
};
