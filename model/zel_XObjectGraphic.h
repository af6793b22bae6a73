#pragma once
// zel_XObjectGraphic: the graphic of a plant object in a drawing, with its graphic entry, its property texts,
// its connection markers and the object it shows.

#include "PBiLink.h"
#include "PLink.h"
#include "zel_XCadObject.h"

class ow_GraphicEntry;
class zel_ObjectWithGraphic;
class zel_XConnectionMarker;
class zel_XPropertyText;
template <class T>
class vc_Collection;

class zel_XObjectGraphic : public zel_XCadObject {
public:
    zel_XObjectGraphic();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_XObjectGraphic(_V_ACT* act);
    zel_XObjectGraphic(const zel_XObjectGraphic&) = delete;
    zel_XObjectGraphic& operator=(const zel_XObjectGraphic&) = delete;
    ~zel_XObjectGraphic() noexcept(false) override;

    // The plant object the graphic shows (pGraphicObj), or null; a link that
    // cannot be read is reported as an access failure and gives null.
    virtual zel_ObjectWithGraphic* graphicObject();

    // Operations the plant objects need of a graphic (zel_XCadParts_standins.cpp until the CAD-side objects'
    // own issue builds the class).
    // The graphic's entry (pGraEntry), or null (read errors reported).
    ow_GraphicEntry* graphicEntry();
    // After prepareChange: the entry becomes the graphic's, its name the language text of "TEXT_" and the
    // entry's reality keyword.
    virtual void setGraphicEntry(ow_GraphicEntry* entry);
    // The reality of the graphic's entry (0 3D, 1 2D, 2 SYMBOL, 3 TEXT, 4 LAYOUT); SYMBOL without entry.
    int reality();
    // The update-pending mark, bit 0x8 of pXOptions.
    bool isUpdatePending();
    void setUpdatePending(bool pending);
    // When the graphic lies in the current drawing and is marked for update, it is redrawn and the mark is
    // cleared.
    void update();
    // Redraws the graphic and its property texts through the CAD entity interface; nothing without one.
    void refresh();
    // Registers the graphic with the CAD host's entities (its object's type code for its entity) and its
    // object with its drawing; 1 when done, 0 when the graphic may not change, shows no object, has no
    // entity or no entity interface is attached.
    virtual int attachToDrawing();
    // Applies the graphic's layer and colour properties and its entry's property assignments between graphic
    // and object.
    virtual void applyGraphicProperties();
    // Appends the graphic's connection markers (unreadable ones reported and skipped).
    void getConnectionMarkers(vc_Collection<zel_XConnectionMarker>& markers);

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    Link<ow_GraphicEntry> pGraEntry;
    BiLinkVstr<zel_XPropertyText> pPropertyTexts;
    BiLinkVstr<zel_XConnectionMarker> pConnectionMarker;
    BiLink<zel_ObjectWithGraphic> pGraphicObj;

private:
    friend class zel_ObjectWithGraphic;  // registers the inverse pair
    static const int s_pairConnectionMarker;
    static const int s_pairPropertyTexts;
};

template <>
PClass* PClassObject<zel_XObjectGraphic>::Pointer();
