#pragma once
// zel_XCadEvent: the attached CAD host application as the system's code sees
// it. The host supplies the implementation; the system gives it no body of
// its own and reaches it through ow_UtilityContext::cadApplication, which is
// null while no host is attached (as in the benchmark): every caller then
// takes its path without host.
//
// The operations below are those the system calls. Apart from mapLength,
// each has a default that answers as a host that cannot do it would (0,
// false, null, texts and points untouched), so a host implements what it
// supports. Handles are entity handles as wide text.

#include <cstdint>

class zel_Angle;
class zel_CadDrawing;
class zel_GraphicEntry;
class zel_ObjectWithGraphic;
class zel_Point;
class zel_UcString;
class zel_XCadObject;
class zel_XObjectGraphic;

class zel_XCadEvent {
public:
    zel_XCadEvent() = default;
    zel_XCadEvent(const zel_XCadEvent&) = delete;
    zel_XCadEvent& operator=(const zel_XCadEvent&) = delete;
    virtual ~zel_XCadEvent() = default;

    // A length as the host measures it in its current drawing (units and
    // scale are the host's). The line's point location accepts a point only
    // when the host maps its length deviation below 1e-4.
    virtual double mapLength(double length) = 0;
    // Shows a message to the user in the host application; a host that has
    // no message area shows nothing.
    virtual void message(const zel_UcString& /*text*/) {}
    // The full path of the drawing open in the host; without an open drawing the path stays as given.
    virtual void activeDrawingPath(zel_UcString& /*path*/) {}
    // Takes back the host's last command (a refused deletion or copy).
    virtual void undoCommand() {}
    // The progress display of a long operation: start with its text and
    // range, set a position, end.
    virtual void progressStart(const zel_UcString& /*text*/, int /*low*/, int /*high*/) {}
    virtual void progressSet(int /*position*/) {}
    virtual void progressEnd() {}

    // --- drawings and their entities ---------------------------------------------------------------

    // Whether the host's layer table is in use; false: layer look-ups give 0.
    virtual bool layerDataEnabled() { return false; }
    // The first step of a CAD-side object's destruction.
    virtual void beforeCadObjectDeleted() {}
    // Converts point, given in the coordinates of drawing, into those of the
    // current drawing, in place.
    virtual void pointToCurrentDrawing(zel_CadDrawing* /*drawing*/, zel_Point& /*point*/) {}
    // A CAD-side object is being deleted; its entities are erased already.
    virtual void cadObjectDeleted(zel_XCadObject* /*object*/) {}
    // The raster position of origin and its x and y parts as texts of at
    // most 255 characters each.
    virtual void rasterPositionTexts(const zel_Point& /*origin*/, zel_UcString& /*position*/, zel_UcString& /*x*/,
                                     zel_UcString& /*y*/) {}
    // Inserts a block from a file at point with scale and rotation; nonzero
    // when inserted, handle then names the new entity.
    virtual int insertBlock(const zel_UcString& /*blockName*/, const zel_UcString& /*filePath*/,
                            const zel_Point& /*point*/, double /*scale*/, double /*rotation*/,
                            zel_UcString& /*handle*/)
    {
        return 0;
    }
    // Inserts the block file of a graphic entry for object at point with the x and y scale and the
    // rotation; the new object graphic, or null when nothing was inserted. The entry stays the caller's.
    virtual zel_XObjectGraphic* insertBlock(zel_GraphicEntry* /*entry*/, const zel_UcString& /*filePath*/,
                                            zel_ObjectWithGraphic* /*object*/, const zel_Point& /*point*/,
                                            double /*scaleX*/, double /*scaleY*/, const zel_Angle& /*rotation*/)
    {
        return nullptr;
    }
    // Whether the host scales symbols itself, so that inserting a symbol must not apply the scale of the
    // current drawing.
    virtual bool suppressesDrawingScale() { return false; }
    virtual void deselectEntity(const zel_UcString& /*handle*/) {}
    virtual void selectEntity(const zel_UcString& /*handle*/) {}
    // A host variable ("IS_DRAWING_OPEN": "YES" or not); value comes in with
    // a preset and is left as it is when the host does not know the name.
    virtual void getVariable(int /*scope*/, const zel_UcString& /*name*/, zel_UcString& /*value*/) {}
    // Opens drawing in the host (at the entity of handle when one is given);
    // an opaque context for closeDrawing, null when it was not opened.
    virtual void* openDrawing(zel_CadDrawing* /*drawing*/, const zel_UcString* /*handle*/, int /*mode*/)
    {
        return nullptr;
    }
    virtual void closeDrawing(void* /*context*/, int /*mode*/) {}
    // Non-zero when the current drawing's units are inches; 0: the drawing
    // measures in metres.
    virtual int usesInches() { return 0; }

    // The kind number the CAD side stored in the application object; 0
    // unless the host sets another.
    int hostKind() const { return m_hostKind; }

protected:
    void setHostKind(int kind) { m_hostKind = kind; }

private:
    int m_hostKind = 0;
};
