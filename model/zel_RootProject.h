#pragma once
// zel_RootProject: the root project of a database; projects hold it among their structure objects.

#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

class zel_Project;

class zel_RootProject : public zel_WorldObject {
public:
    zel_RootProject();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_RootProject(_V_ACT* act);
    zel_RootProject(const zel_RootProject&) = delete;
    zel_RootProject& operator=(const zel_RootProject&) = delete;
    ~zel_RootProject() noexcept(false) override;

    // Takes the project under this root project as a structure sub object, out of its previous root project,
    // when both can be changed; the database object remembers this root project.
    void adoptProject(zel_Project* project);
    // The root path of the projects below it: "P_path", or the database folder name of its database when that
    // is empty.
    zel_UcString getPath();
    zel_String getDBName() const { return pDBName; }

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_String pDBName;
};

template <>
PClass* PClassObject<zel_RootProject>::Pointer();
