#pragma once
// owu_DevicePicker: the one global object that holds the lists from which a
// device is chosen step by step: the plants ("ZEL-PLNT") of the current
// project, the areas and cabinets below the chosen plant, and the devices of
// one chosen kind below the chosen plant, area or cabinet (or over the
// project's links, or in the current drawing, by mode).
//
// It is made before the program's main code runs and destroyed at exit; it
// observes the update manager from construction to destruction (the update
// and the project-opened callbacks). While its mode is unset (-1), as it is
// after construction and after every opened project, a flush leaves it
// alone. The picker owns its lists; the objects in them belong to the
// database. Everything runs on the user-interface thread.

#include "vc_Collection.h"
#include "zel_UcTokenString.h"

class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class zel_Project;
class zel_PropertyObject;

class owu_DevicePicker {
public:
    using Objects = vc_Collection<zel_PropertyObject>;

    owu_DevicePicker();
    ~owu_DevicePicker();
    owu_DevicePicker(const owu_DevicePicker&) = delete;
    owu_DevicePicker& operator=(const owu_DevicePicker&) = delete;

    // The global instance.
    static owu_DevicePicker& global();

    static bool updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                               const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& created,
                               const vc_Collection<vc_DeleteAction>& deletes);
    static bool projectOpenedCallback(void* context, zel_Project* project);

    // With the mode set: a list that a created, relinked or deleted object of
    // its kinds may have changed is emptied, to be filled again on its next
    // use. True.
    bool onUpdate(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                  const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes);
    // A live project resets the mode, the initialised flag and the option flag.
    void onProjectOpened(zel_PropertyObject* project);

    const Objects& plants() const { return m_plants; }
    const Objects& areasAndCabinets() const { return m_areasAndCabinets; }
    const Objects& devices() const { return m_devices; }
    const vc_Collection<int>& kindTypeNumbers() const { return m_kindTypeNumbers; }
    int plantTypeNumber() const { return m_plantTypeNumber; }
    int cabinetTypeNumber() const { return m_cabinetTypeNumber; }
    int areaTypeNumber() const { return m_areaTypeNumber; }
    int projectTypeNumber() const { return m_projectTypeNumber; }
    zel_PropertyObject* selectedPlant() const { return m_selectedPlant; }
    zel_PropertyObject* selectedAreaOrCabinet() const { return m_selectedAreaOrCabinet; }
    zel_PropertyObject* selectedObject() const { return m_selectedObject; }
    // -1 unset; 0 below the selected plant, 1 below the selected area or
    // cabinet, 2 over the project's links, 3 in the current drawing.
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    bool isInitialised() const { return m_initialised; }
    void setInitialised(bool on) { m_initialised = on; }
    const zel_UcTokenString& deviceKinds() const { return m_deviceKinds; }
    int chosenKind() const { return m_chosenKind; }
    void setChosenKind(int kind) { m_chosenKind = kind; }
    bool optionFlag() const { return m_optionFlag; }
    void setOptionFlag(bool on) { m_optionFlag = on; }

private:
    Objects m_plants;
    Objects m_areasAndCabinets;
    Objects m_devices;
    vc_Collection<int> m_kindTypeNumbers;  // values owned
    int m_plantTypeNumber = -1;
    int m_cabinetTypeNumber = -1;
    int m_areaTypeNumber = -1;
    int m_projectTypeNumber = -1;
    zel_PropertyObject* m_selectedPlant = nullptr;
    zel_PropertyObject* m_selectedAreaOrCabinet = nullptr;
    zel_PropertyObject* m_selectedObject = nullptr;
    int m_mode = -1;
    bool m_initialised = false;
    zel_UcTokenString m_deviceKinds;
    int m_chosenKind = 0;
    bool m_optionFlag = false;
};
