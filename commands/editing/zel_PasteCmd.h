#pragma once
// zel_PasteCmd: pastes copied objects under a target: the user's clipboard
// (pasteInto) or a given list of objects (pasteObjects). Callers build the
// command, call one of the two operations and destroy it.
//
// While the command lives it can keep the user's paste container: with the
// setting "PASTECONTAINER" "ON" and a current project, the named container
// of type "CTN-PASTE" named after the user (found in the current project's
// database and emptied, or made there) is registered in the global context,
// so that every copy made meanwhile files itself in it. The destructor gives
// the registration up and deletes the container when it stayed empty. A
// container that another part registered first is left alone.

#include "vc_String.h"
#include "zel_Command.h"

class ow_NamedContainer;
class zel_PersistentObject;
class zel_PropertyObject;
template <class T>
class vc_Collection;
template <class T>
class vc_SSPCollection;

class zel_PasteCmd : public zel_Command {
public:
    zel_PasteCmd();
    zel_PasteCmd(const zel_PasteCmd&) = delete;
    zel_PasteCmd& operator=(const zel_PasteCmd&) = delete;
    ~zel_PasteCmd() override;

    // Pastes the user's clipboard under the target; the pasted objects go
    // to result. A network entry stands for its project, opened for the
    // paste. False without target or clipboard manager (the busy phase is
    // ended then) or when the paste failed.
    bool pasteInto(zel_PropertyObject* target, vc_Collection<zel_PropertyObject>& result);
    // Pastes copies of the objects under the target (a network entry stays
    // the target while its project is open); the copies go to created.
    // Nothing is pasted when the user may not create one of the objects'
    // types ("INFO_NORIGHT").
    bool pasteObjects(const vc_Collection<zel_PropertyObject>& objects, zel_PropertyObject* target,
                      vc_Collection<zel_PropertyObject>& created, const vc_String& options,
                      vc_SSPCollection<zel_PersistentObject>* skipSet);

    // Does nothing: the work is in the paste operations.
    int step() override;

    // Whether the last pasteObjects refused the paste for a type the user
    // may not create.
    bool rightRefused() const { return m_rightRefused; }

    ow_NamedContainer* pasteContainer() const { return m_pasteContainer; }
    zel_PropertyObject* targetProject() const { return m_targetProject; }

private:
    void preparePasteContainer();
    void releasePasteContainer();

    ow_NamedContainer* m_pasteContainer = nullptr;
    zel_PropertyObject* m_targetProject = nullptr;
    bool m_rightRefused = false;
};
