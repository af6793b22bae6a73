#pragma once
// ow_GraphicEntry: a graphic entry says which graphic file shows the objects of one object type for one
// graphic key, with its layer, default scales, element name, property assignments, variant definitions and
// the property of the automatic graphic exchange. The entries of a database are kept by its
// ow_GraphicEntryManager and shared by the objects.

#include "PLink.h"
#include "odb_types.h"
#include "zel_GraphicKey.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

class zel_TokenString;

class ow_GraphicEntry : public zel_PropertyObject {
public:
    ow_GraphicEntry();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_GraphicEntry(_V_ACT* act);
    // The defaults, then copyFrom(other): transient, or persistent in the
    // session's default database when made with the persistent new.
    ow_GraphicEntry(const ow_GraphicEntry& other);
    ow_GraphicEntry& operator=(const ow_GraphicEntry&) = delete;
    // Deletes the entry's property-assignment and variant token strings.
    ~ow_GraphicEntry() noexcept(false) override;

    // Takes over the whole content of other: key, file name, types, scales,
    // layer, element name, token strings, exchange texts and the property
    // object's contents. Nothing for itself or when this entry may not change.
    void copyFrom(const ow_GraphicEntry& other);
    // The order of entries; 0 exactly for entries that are shared as one.
    // Only the sign of a non-zero result means anything.
    int compare(ow_GraphicEntry* other);

    const zel_UcString& getGraphicFileName() const { return pUcGraphicFileName; }
    int getGraphicType() const { return pGraphicType; }
    const zel_String& getObjectType() const { return pObjectType; }

    // Databases written before the wide texts: each empty wide text takes its
    // narrow one, which is emptied. False when the object may not change.
    bool convertToWide();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_GraphicKey pGraphicKey;
    zel_String pGraphicFileName;
    zel_UcString pUcGraphicFileName;
    o_4b pGraphicType;
    zel_String pObjectType;
    char pIsDefaultEntry;
    zel_String pUserLayer;
    zel_UcString pUcUserLayer;
    o_double pDefaultScaleX;
    o_double pDefaultScaleY;
    o_double pDefaultScaleZ;
    zel_String pGraphicElementName;
    LinkVstr<zel_TokenString> pPropertyAssignment;
    LinkVstr<zel_TokenString> pVariantDefinition;
    zel_UcString m_sAutoGraphicExchangePropName;
    zel_UcString m_sAutoGraphicExchangePropValue;
};

template <>
PClass* PClassObject<ow_GraphicEntry>::Pointer();
