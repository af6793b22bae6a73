#pragma once
// mi_MFCInfoSystem: the outside user-interface implementation behind the
// information system manager: the dialogs it lends, its object editor and
// object manager. The message boxes and questions are a service of their
// own (mi_MessageBoxes). The operations declared here are those the manager
// forwards so far.
//
// The dialogs it lends are its own objects with interfaces of their own; a
// dialog of an operation with a release operation (deleteTableDialog and the
// like) is handed back to it there. The operations of the dialogs, the
// object editor and the object manager have bodies that lend nothing, so
// that an implementation overrides only what it has.

#include "vc_Collection.h"

#include <cstdint>

class zel_ObjectViewer;
class zel_PropertyObject;
class vc_String;
class zel_UcTokenString;

// The visibility and rights dialogs the implementation keeps open beside
// the views, as findOpenVisibilityDialog and findOpenRightsDialog hand them:
// each follows an object chosen elsewhere (the start dialog's tree) through
// setObject.
class mi_ObjectDialog {
public:
    virtual ~mi_ObjectDialog() = default;
    virtual void setObject(zel_PropertyObject* object) = 0;
};

class mi_MFCInfoSystem {
public:
    virtual ~mi_MFCInfoSystem() = default;

    virtual int registerMfcWindow(std::uintptr_t window, int showCode) = 0;
    // The table text colour of an index (0xRRGGBB) when the implementation
    // has its own; false leaves the table's default.
    virtual bool tableColor(int index, std::int32_t& colour)
    {
        (void)index;
        (void)colour;
        return false;
    }

    // ===== the object editor =====
    // The answers of editObjectInputForm, a plain int: go on to the editor,
    // done; any other value cancels (INPUTFORM_CANCELLED is the one given here).
    enum InputFormAnswer : int {
        INPUTFORM_TO_EDITOR = -1,
        INPUTFORM_CANCELLED = 0,
        INPUTFORM_DONE = 1,
    };
    // The input form of the object: one of the InputFormAnswer codes.
    virtual int editObjectInputForm(zel_PropertyObject* /*object*/, unsigned char /*mode*/, int /*zero1*/,
                                    int /*zero2*/, int /*zero3*/)
    {
        return INPUTFORM_CANCELLED;
    }
    // Whether the user accepted; repeat asks for the input form once more.
    virtual bool editObject(zel_PropertyObject* /*object*/, bool& repeat)
    {
        repeat = false;
        return false;
    }

    // ===== dialogs =====
    virtual void* newTableDialogWithMode(int /*mode*/) { return nullptr; }
    virtual void* newTableDialog() { return nullptr; }
    virtual void deleteTableDialog(void* /*dialog*/) {}
    virtual void* newGraphicSearchDialog() { return nullptr; }
    virtual void deleteGraphicSearchDialog(void* /*dialog*/) {}
    virtual void* newDefaultGraphicDialog() { return nullptr; }
    virtual void deleteDefaultGraphicDialog(void* /*dialog*/) {}
    virtual zel_ObjectViewer* newObjectViewer() { return nullptr; }
    virtual void* setVisibilityDialog() { return nullptr; }
    // The open visibility and rights dialogs (mi_ObjectDialog), null when
    // none is open, and their closing.
    virtual void* findOpenVisibilityDialog() { return nullptr; }
    virtual void closeFoundVisibilityDialog(void* /*dialog*/) {}
    virtual void* findOpenRightsDialog() { return nullptr; }
    virtual void closeFoundRightsDialog(void* /*dialog*/) {}

    // ===== the object manager =====
    virtual void setObjectManagerValue(int /*value*/) {}
    virtual void objectManager(vc_Collection<zel_PropertyObject>* /*result*/, const vc_String& /*typeCode*/,
                               const zel_UcTokenString& /*texts*/, unsigned char /*flag1*/,
                               zel_PropertyObject* /*object*/, unsigned char /*flag2*/)
    {}

    // ===== the frame =====
    virtual int closeInfoSystem() { return 0; }
    virtual void forwardToOutside() {}
};
