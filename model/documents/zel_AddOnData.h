#pragma once
// zel_AddOnData: an add-on data record of a project: a name and a note.

#include "zel_PropertyObject.h"
#include "zel_String.h"

class zel_AddOnData : public zel_PropertyObject {
public:
    zel_AddOnData();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_AddOnData(_V_ACT* act);
    zel_AddOnData(const zel_AddOnData&) = delete;
    zel_AddOnData& operator=(const zel_AddOnData&) = delete;
    // A record with a name and a note.
    zel_AddOnData(const zel_String& name, const zel_String& note);
    ~zel_AddOnData() noexcept(false) override;

    // Takes over the other record's name, note and property contents when this one may change.
    void copyFrom(const zel_AddOnData& other);
    zel_String dataName() const { return pDataName; }
    zel_String dataNote() const { return pDataNote; }
    // Each changes the text only when the record may change.
    void setDataName(const zel_String& name);
    void setDataNote(const zel_String& note);

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_String pDataName;
    zel_String pDataNote;
};

template <>
PClass* PClassObject<zel_AddOnData>::Pointer();
