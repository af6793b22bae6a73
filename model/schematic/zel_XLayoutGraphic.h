#pragma once
// zel_XLayoutGraphic: the object graphic of a drawing layout. Besides the plant object it shows (the
// inherited pGraphicObj) it is linked both ways to a viewport object (pViewportObj, the inverse of the
// object's pLayoutGraphics; changes announced with link kind 0x800) and carries a layout type (m_lt), which
// the system only stores, copies and filters by.
//
// Copies start without viewport link; after a copy run changeHook links the copy to the copied viewport
// object, or within one database to the source's. The graphic is read-only (access denied) when its viewport
// object is.

#include "PBiLink.h"
#include "odb_types.h"
#include "zel_XObjectGraphic.h"

class zel_GraphicEntry;
class zel_ObjectWithGraphic;

class zel_XLayoutGraphic : public zel_XObjectGraphic {
public:
    // No viewport, layout type 0.
    zel_XLayoutGraphic();
    // The same with the handle's shared entry, or with the entry.
    explicit zel_XLayoutGraphic(zel_GraphicEntry& handle);
    explicit zel_XLayoutGraphic(ow_GraphicEntry* entry);
    // No viewport, then the assignment below.
    zel_XLayoutGraphic(const zel_XLayoutGraphic& other);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_XLayoutGraphic(_V_ACT* act);
    // The object-graphic part (values, options, handles, entry) and the layout type; the viewport link is not
    // copied. Nothing for itself or when this graphic may not change (the layout type is then 0).
    zel_XLayoutGraphic& operator=(const zel_XLayoutGraphic& other);
    // Leaves the viewport object (announced with kind 0x800).
    ~zel_XLayoutGraphic() noexcept(false) override;

    // --- overrides --------------------------------------------------------------------------------------------

    // The object graphic's refresh; after a read-back the viewport object too when it is held in memory.
    int refresh(vc_SSPCollection<zel_PersistentObject>& refreshed) override;
    // Links a copy to its viewport object and owner.
    void changeHook(ObjectPairMap& pairs) override;
    // A new stored graphic made by the copy constructor (no viewport); null after a reported error.
    zel_XLayoutGraphic* copyPersistent() const override;
    // A viewport object that does not list the graphic: true; with repair the link goes, with mode 2 the
    // viewport object lists the graphic again. A read error gives true (with repair the link goes).
    bool clean(bool repair, int mode) override;
    // The object graphic's, then the viewport object (when it is not going too) gives the graphic up and the
    // cut is recorded.
    void collectGraphics(vc_Collection<zel_PersistentObject>& objects, vc_Collection<vc_LinkAction>& actions) override;
    // The graphic's own answer, else the viewport object's.
    bool isReadOnly() override;
    bool isAccessDenied() override;
    // "LAYOUT".
    zel_String* typeCopy() const override;
    // The object graphic's keys with "ZEL-CONSET-ID" "LayoutGraphic" and the viewport's connection-set number.
    void writeConnectionSetData(int number) override;
    // A new graphic for an entity the CAD side copies; null when the host made none.
    zel_XCadObject* copyForHandles(int64_t callerValue, const vc_Collection<zel_UcString>& handles) override;

    // The viewport object, or null (read errors reported).
    virtual zel_ObjectWithGraphic* getViewportObject();

    int getLayoutType() const { return m_lt; }
    // Nothing when the graphic may not change; no notice.
    void setLayoutType(int type);

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    BiLink<zel_ObjectWithGraphic> pViewportObj;
    o_4b m_lt;

private:
    friend class zel_ObjectWithGraphic;  // registers the inverse pair
};

template <>
PClass* PClassObject<zel_XLayoutGraphic>::Pointer();
