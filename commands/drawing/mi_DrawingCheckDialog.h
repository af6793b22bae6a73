#pragma once
// mi_DrawingCheckDialog: the drawing-check dialog as the outside user-interface
// implementation supplies it through zel_InfoManager::newDrawingCheckDialog
// (and takes it back with deleteDrawingCheckDialog). It lists the entity
// handles the CAD host reported and the CAD-side objects whose entity is
// missing, and lets the user deal with them; what it offers is its own.

#include "vc_Collection.h"

class zel_UcString;
class zel_XCadObject;

class mi_DrawingCheckDialog {
public:
    virtual ~mi_DrawingCheckDialog() = default;
    // In automatic mode the dialog does what it can without asking.
    virtual void setAutomatic(bool on) = 0;
    virtual void run(vc_Collection<zel_UcString>& handles, vc_Collection<zel_XCadObject>& problems) = 0;
};
