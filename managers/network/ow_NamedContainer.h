#pragma once
// ow_NamedContainer: a named container of objects.

#include "PLink.h"
#include "zel_PropertyObject.h"

#include <string>

class ow_DbNetwork;
template <class T>
class vc_Collection;

class ow_NamedContainer : public zel_PropertyObject {
public:
    // An empty container with "P_creationuser" (the environment's user); a
    // persistent one is announced as created.
    ow_NamedContainer();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_NamedContainer(_V_ACT* act);
    ow_NamedContainer(const ow_NamedContainer&) = delete;
    ow_NamedContainer& operator=(const ow_NamedContainer&) = delete;
    // A task container deletes its done container first.
    ~ow_NamedContainer() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

    // --- the contained objects (ow_NamedContainer_objects.cpp) ---
    // Kinds by type code: "CTN-TASK" task container (with a done container
    // "CTN-DONE" and its progress), "CTN-PASTE", "CTN-REPO"; others behave
    // like "CTN-PASTE". Operations that change the container do nothing when
    // it may not change (prepareChange).
    LinkVstr<zel_PropertyObject>& objects() { return pObjects; }
    bool isTaskContainer() const;
    // Appends the object (also when it is there already).
    void addObject(zel_PropertyObject* object);
    // Adds the objects of the collection that the container does not yield
    // yet, in collection order, announcing each link; the collection keeps
    // only the objects added. Linear in the sizes of both.
    void addObjects(vc_Collection<zel_PropertyObject>& objects);
    // Takes out every link to the object, announcing each.
    void removeObject(zel_PropertyObject* object);
    // Deletes the done container and takes out every link; the objects stay.
    void clearObjects();
    // Deletes every readable contained object and empties the list.
    void deleteAllObjects();
    // Appends every contained object the database accepts, in list order; a
    // task container leaves out its done container.
    void collectObjects(vc_Collection<zel_PropertyObject>& objects);
    // The project of the first accepted contained object that has one.
    zel_PropertyObject* project() override;
    // Whether an accepted object has the project (null: the current
    // project); with emptyCounts also an empty container.
    bool belongsToProject(bool emptyCounts, zel_PropertyObject* project);
    // Task containers: the first contained container of the type, made when
    // missing and the container may change; null for other kinds.
    ow_NamedContainer* subContainer(const char* type);
    // Task containers: moves the collection's contained objects into the done
    // container (done) or out of it.
    void setObjectsDone(const vc_Collection<zel_PropertyObject>& objects, bool done);
    void deleteDoneContainer();
    // Task containers: "TASK_PROGRESS" as done "/" all, when the type defines it.
    void updateProgress();
    // The owner rule of task containers: a task container may be changed
    // only by its owner, named by the container: "U:" and the user's uid,
    // "G:" and one of the user's groups, "R:" and one of the user's roles
    // (exact, case-sensitive). A holder of the right TASKCONTAINERADMIN, and
    // every other kind of container, answer by the base rule.
    bool isReadOnly() override;
    // Pseudo properties, each a new read-only value: "P_objectcount" (every
    // link), "P_projectname", "P_containerdbname" (the database of the
    // project's root project), "P_ownerid" (the text after "U:", "G:" or
    // "R:"), "P_ownername" (the user's or group's name, the role itself, or
    // the container's own name), and "P_tcobjects.<selector>", a list value
    // of the objects ("ALL"), the done ones ("DONE") or the others
    // ("NOTDONE"). Other names are the property object's.
    zel_Property* getProperty(const zel_UcString& name) override;
    // With flag 4 the pseudo properties follow the base's list, with empty values.
    void getProperties(vc_Collection<zel_Property>& values, int flags) override;
    // A task container whose name really changes, or whose property was
    // stored (result 0 or 2), tells the database object.
    void setName(const zel_UcString& name) override;
    const zel_UcString& name() const override;
    int setProperty(zel_Property* value, bool recalculate) override;
    // The contained plant objects (objects with graphics) the database
    // accepts, in list order, of the listed types when a list is given; the
    // link kinds do not matter. Links that cannot be read are dropped when
    // the container may change.
    void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                           const zel_TypeNumberList& listB) override;
    // The owner of a task container as its name gives it.
    std::wstring ownerId() const;
    std::wstring ownerName() const;
    // The network entry that mirrors the container; null when none.
    ow_DbNetwork* databaseEntry();

protected:
    LinkVstr<zel_PropertyObject> pObjects;

private:
    // A task container tells the database object, which carries it into the network.
    void rememberIfTask();
    // The value of "P_tcobjects" for the selector.
    zel_Property* listOfObjects(const std::string& selector);
};

template <>
PClass* PClassObject<ow_NamedContainer>::Pointer();
