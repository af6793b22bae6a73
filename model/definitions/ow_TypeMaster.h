#pragma once
// ow_TypeMaster: one per project and object type (the inherited pType): the
// world objects of that type in that project.
//
// The project holds its world objects only through its type masters. Both
// links are two-way: the project lists the type master in pTypeMasters, and
// every world object names its type master in pTypeMaster. Deleting a type
// master deletes its world objects.

#include <cstdint>
#include <vector>

#include "PBiLink.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"

class ObjectPairMap;
class zel_TokenString;
class zel_UcTokenString;
class zel_WorldObject;

class ow_TypeMaster : public zel_PropertyObject {
public:
    // Linked to no project and no object, without a type code.
    ow_TypeMaster();
    // The type master of the objects of that type code.
    explicit ow_TypeMaster(const zel_String& type);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_TypeMaster(_V_ACT* act);
    ow_TypeMaster(const ow_TypeMaster&) = delete;
    ow_TypeMaster& operator=(const ow_TypeMaster&) = delete;
    // Deletes its world objects, then leaves its project.
    ~ow_TypeMaster() noexcept(false) override;

    // Takes the object over from any other type master; nothing when it is
    // here already or either side cannot be changed. The object's countable
    // properties get their counter values, except while changes are replayed.
    void addWorldObject(zel_WorldObject* object);
    // False when the object is not here; true (and nothing changed) when
    // either side cannot be changed.
    bool removeWorldObject(zel_WorldObject* object);
    // Appends the world objects in list order (no duplicate check), reading
    // those not in memory in one request.
    void collectWorldObjects(vc_Collection<zel_PropertyObject>& result);
    // Reads the world objects of the masters that are not in memory, one
    // request per database for all of them (before collectWorldObjects of
    // each): the objects of one type lie spread over the whole file, where a
    // read per master looks each one up, and one read of them all runs
    // through the file. A failure is left to each master's own read.
    static void readWorldObjectsOf(const std::vector<ow_TypeMaster*>& masters);
    // The first world object whose source LOID words are the given ones
    // (never one whose second word is 0); null when none.
    zel_WorldObject* findWorldObjectByLoids(int32_t first, int32_t second);
    // Appends the world objects whose properties of the names have the
    // values at the same positions (a property an object lacks excludes
    // nothing).
    void collectMatchingObjects(const zel_TokenString& names, const zel_UcTokenString& values,
                                vc_Collection<zel_PropertyObject>& result);
    // Every world object, in list order, hands the entity handles of its object graphics to the CAD
    // entity interface (zel_ObjectWithGraphic::sendGraphicHandles).
    void updateCadHandles();
    // The kind code of the first world object; 0 when there is none.
    int firstObjectKindCode();
    int32_t worldObjectCount() const { return int32_t(pWorldObjects.size()); }

    // Also refreshes the project and the world objects in memory when this
    // type master was read again.
    int refresh(vc_SSPCollection<zel_PersistentObject>& refreshed) override;
    // After a copy: the copied type master joins the copied project, or else
    // its source's project.
    void changeHook(ObjectPairMap& pairs) override;
    // The back links of the world objects and the membership in the project.
    bool clean(bool repair, int checkLinks) override;
    // Adds the world objects.
    void collectGraphics(vc_Collection<zel_PersistentObject>& objects, vc_Collection<vc_LinkAction>& actions) override;
    zel_Project* project() override;
    // "P_project" (the project's name) and "P_project." followed by a
    // property name of the project.
    zel_Property* getProperty(const zel_UcString& name) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // Inverse zel_Project::pTypeMasters.
    BiLink<zel_Project> pProject;
    // Inverse zel_WorldObject::pTypeMaster.
    BiLinkVstr<zel_WorldObject> pWorldObjects;

private:
    friend class zel_Project;  // registers an inverse pair
    static const int s_pairWorldObjects;
};

template <>
PClass* PClassObject<ow_TypeMaster>::Pointer();
