#pragma once
// zel_XPropertyText: a text entity in a drawing that shows the value of one property of a plant object, placed
// at one of the object's graphics (pObjGra; the graphic lists it in its pPropertyTexts).
//
// The shown text is never stored: it is computed from the plant object whenever the entity is written. A
// magnitude may be shown in a unit of the text's own choice ("USER_UNIT", "USER_POSTCOMMA" decimals,
// "USER_SHOWUNIT"); a name that is no property of the object is evaluated as a term. Without a CAD host
// every drawing operation answers 0 and changes nothing; "n.V." stands for a value that is not available.
//
// A text typed by the user in the drawing goes back into the property only when the user may edit the
// object and the property; otherwise the entity is rewritten from the object.

#include "PBiLink.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_XCadObject.h"

class zel_ObjectWithGraphic;
class zel_Property;
class zel_XObjectGraphic;

class zel_XPropertyText : public zel_XCadObject {
public:
    // Empty names, not attached.
    zel_XPropertyText();
    // As the default, then attachTo(graphic, name).
    zel_XPropertyText(zel_XObjectGraphic* graphic, const zel_String& name);
    // As the default, then the assignment below.
    zel_XPropertyText(const zel_XPropertyText& other);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_XPropertyText(_V_ACT* act);
    // Copies the property name and the CAD-side part (values, options, graphic data, origin and handles);
    // the graphic link is not copied. Nothing for itself or when this text may not change.
    zel_XPropertyText& operator=(const zel_XPropertyText& other);
    // A text leaves its graphic (the cut link is announced with kind 16).
    ~zel_XPropertyText() noexcept(false) override;

    // --- overrides --------------------------------------------------------------------------------------------

    // The base refresh; after a read-back the graphic too, when it is held in memory.
    int refresh(vc_SSPCollection<zel_PersistentObject>& refreshed) override;
    // Attaches a pasted copy to the right graphic.
    void changeHook(ObjectPairMap& pairs) override;
    // A new stored text made by the copy constructor (not attached); null after a reported error.
    zel_XPropertyText* copyPersistent() const override;
    // A graphic that does not list the text back: 1; with repair the link goes, with mode 2 the graphic
    // lists the text again.
    bool clean(bool repair, int mode) override;
    // The property name.
    const zel_UcString& name() const override;
    // A property text is drawn with its graphic: nothing, 0.
    int createEntities() override;
    // Layer, colour and line type of the layer table for the object's type, "TEXT" and the user layer.
    int getLayerSettings(zel_UcString& layer, int& colour, zel_UcString& lineType) override;
    // Rewrites the text and puts every entity on its layer: 1 with handles and an entity interface.
    int applyLayerSettings() override;
    // The connection-set keys of a property text on every entity (sub-graphic texts included).
    void writeConnectionSetData(int number) override;
    // A sub-graphic text lets the host make its entity again; any other restores its saved entities.
    int restoreEntities() override;
    // A new text for entities the CAD side copied: this text's values, the first handle given.
    zel_XCadObject* copyForHandles(int64_t callerValue, const vc_Collection<zel_UcString>& handles) override;
    // The plant object the text shows a value of; null when not attached.
    zel_PropertyObject* getGraphicObject() override;

    // --- the text --------------------------------------------------------------------------------------------

    // Links the text to the graphic for that property name (moving it from another graphic).
    void attachTo(zel_XObjectGraphic* graphic, const zel_String& name);
    // The graphic the text hangs on, or null (read errors reported).
    zel_XObjectGraphic* objectGraphic();
    // The plant object's property of the text's name, new and the caller's; null when there is none.
    zel_Property* getShownProperty();
    // The text to show and the handle of the text entity: 1, or 0 (outputs untouched) without an entity
    // interface, without handle or when the entities are not in order.
    int getTextAndHandle(zel_UcString& handle, zel_UcString& text);
    // A magnitude in the text's user unit ("250.0 mm"); false (text "n.V.") when the property is no
    // magnitude or the user format is incomplete.
    bool formatWithUserUnit(zel_Property& property, zel_UcString& text);
    // A number typed in the user unit rewritten as metres ("1.500000000000 m"); false, text unchanged,
    // without a user unit or for an empty text.
    bool convertUserTextToMetres(zel_UcString& text);
    // Stores "USER_UNIT", "USER_POSTCOMMA" and "USER_SHOWUNIT".
    void setUserFormat(const zel_String& unit, int decimals, int showUnit);
    // Empties "USER_UNIT"; the other two stay.
    void clearUserUnit();
    // Writes the shown text into the entity: the host's answer, 0 when nothing was written.
    int updateTextInDrawing();
    // Takes the text the user edited in the drawing over into the property, or undoes the edit.
    void takeOverEditedText();
    // The host makes the entity of a sub-graphic text: its answer, 0 when it was not asked.
    int insertText();
    // A sub-graphic text takes the entity of its name inside its graphic's block as its only handle: nonzero
    // when found; 0 without host or graphic, or when the text is not a sub-graphic.
    int attachToBlockEntity();
    // Databases written before the wide texts: an empty wide name takes the narrow one, which is emptied.
    // False when the text may not change.
    bool convertPropertyName();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_String pPropertyName;
    zel_UcString pUcPropertyName;
    BiLink<zel_XObjectGraphic> pObjGra;

private:
    // The plant object of the graphic, or null.
    zel_ObjectWithGraphic* plantObject();
    // Steps of changeHook: whether a copy of a text whose graphic was not copied needs a graphic of its own
    // (the source's graphic has no entity and its object, or another graphic of the object, was copied),
    // and that graphic: the one a check-in finds by the source graphic's logical id, else a new copy of the
    // source's graphic entered into the pairs.
    static bool needsOwnGraphic(ObjectPairMap& pairs, zel_XObjectGraphic* sourceGraphic);
    zel_XObjectGraphic* ownGraphicFor(ObjectPairMap& pairs, zel_XObjectGraphic* sourceGraphic);
    friend class zel_XObjectGraphic;  // registers the inverse pair
};

template <>
PClass* PClassObject<zel_XPropertyText>::Pointer();
