#pragma once
// owu_PlantAreaContext: the three lists the electrical utilities choose from:
// the plants of the current project, its areas and cabinets, and the objects
// of one chosen type under the current plant, the current area or cabinet,
// the project or the current drawing (the mode). It follows the current
// project and the changes of the object model as an observer of the update
// manager and rebuilds a list only when a change concerns it.
//
// Kept object pointers may outlive their objects: the accessors ask the
// database object whether they are still valid. One instance per program:
// the plant utilities' start-up makes it and the utility context hands it out
// (ow_UtilityContext::plantAreaContext); it lives until exit.

#include "vc_Collection.h"
#include "zel_UcTokenString.h"

#include <vector>

class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class zel_Project;
class zel_PropertyObject;

class owu_PlantAreaContext {
public:
    enum Mode { NotSet = -1, Plant = 0, Area = 1, Project = 2, Drawing = 3 };
    using Objects = vc_Collection<zel_PropertyObject>;

    // Registered with the update manager until destroyed: the update and the
    // project-opened callbacks below.
    owu_PlantAreaContext();
    ~owu_PlantAreaContext();
    owu_PlantAreaContext(const owu_PlantAreaContext&) = delete;
    owu_PlantAreaContext& operator=(const owu_PlantAreaContext&) = delete;

    // Each built on first request; refresh builds it again first.
    Objects& plants(bool refresh);
    Objects& areas(bool refresh);
    Objects& objects(bool refresh);

    zel_UcTokenString typeList() const { return m_typeList; }
    void setTypeList(const zel_UcTokenString& types) { m_typeList = types; }
    // The object whose sub objects the mode lists; null when there is none.
    zel_PropertyObject* scopeObject();

    void setCurrentPlant(zel_PropertyObject* plant) { m_currentPlant = plant; }
    zel_PropertyObject* currentPlant();
    void setCurrentArea(zel_PropertyObject* area) { m_currentArea = area; }
    zel_PropertyObject* currentArea();
    void setReferenceObject(zel_PropertyObject* object) { m_referenceObject = object; }
    zel_PropertyObject* referenceObject();

    // Empties the object list; the next refresh lists the new scope.
    void setMode(int mode);
    int mode() const { return m_mode; }
    void setTypeIndex(int index) { m_typeIndex = index; }
    int typeIndex() const { return m_typeIndex; }
    void setOption(bool on) { m_option = on; }
    bool option() const { return m_option; }

    bool onUpdate(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                  const vc_Collection<vc_Action>& actions, const vc_Collection<vc_DeleteAction>& deletes);
    void onProjectOpened(zel_Project* project);

    // The callbacks registered with the update manager: they hand on to the
    // context (onUpdate's result; false for a null context).
    static bool updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                               const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& actions,
                               const vc_Collection<vc_DeleteAction>& deletes);
    static bool projectOpenedCallback(void* context, zel_Project* project);

    void initialize();
    void reset();
    void loadTypeNumbers();
    void collectPlants();
    void collectAreas();
    void collectObjects();

private:
    // The chosen type code; empty when the index is out of range.
    zel_String chosenType() const;
    int chosenTypeNumber() const;
    bool isType(zel_PropertyObject* object, int typeNumber) const;

    Objects m_plants;
    Objects m_areas;
    Objects m_objects;
    std::vector<int> m_typeNumbers;
    int m_plantType = -1;
    int m_cabinetType = -1;
    int m_areaType = -1;
    int m_projectType = -1;
    zel_PropertyObject* m_currentPlant = nullptr;
    zel_PropertyObject* m_currentArea = nullptr;
    zel_PropertyObject* m_referenceObject = nullptr;
    int m_mode = NotSet;
    bool m_initialised = false;
    zel_UcTokenString m_typeList;
    int m_typeIndex = 0;
    bool m_option = false;
};
