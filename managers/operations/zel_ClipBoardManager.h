#pragma once
// zel_ClipBoardManager: the holder of the clipboards of a database, one per
// user name (compared ignoring case), and the entry point of the cut, copy,
// paste and clear commands: each operation finds or makes the user's
// clipboard and hands the work to it, wrapped in the checks, kernel-state
// marks and change notices that belong around a clipboard operation.

#include "PLink.h"
#include "vc_String.h"
#include "zel_PropertyObject.h"

class ow_Document;
class vc_Action;
class zel_CadDrawing;
class zel_ClipBoard;
class zel_Project;
template <class T>
class vc_Collection;
template <class T>
class vc_SSPCollection;

class zel_ClipBoardManager : public zel_PropertyObject {
public:
    // No clipboard.
    zel_ClipBoardManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_ClipBoardManager(_V_ACT* act);
    zel_ClipBoardManager(const zel_ClipBoardManager&) = delete;
    zel_ClipBoardManager& operator=(const zel_ClipBoardManager&) = delete;
    // Deletes the clipboards (and so their held copies), last first.
    ~zel_ClipBoardManager() noexcept(false) override;

    // The user's clipboard, made in the manager's database when the user has
    // none; null when the manager may not change.
    zel_ClipBoard* clipBoardFor(const zel_UcString& userName);
    // Root projects and table lines cannot be cut or copied (an information text).
    bool mayCut(const vc_Collection<zel_PropertyObject>& objects);
    bool mayCopy(const vc_Collection<zel_PropertyObject>& objects);
    bool cut(const zel_UcString& userName, const vc_Collection<zel_PropertyObject>& objects);
    bool copy(const zel_UcString& userName, const vc_Collection<zel_PropertyObject>& objects, const vc_String& options,
              vc_SSPCollection<zel_PersistentObject>* skipSet);
    bool paste(const zel_UcString& userName, zel_PropertyObject* target, vc_Collection<zel_PropertyObject>& result);
    bool pasteAsComponent(const zel_UcString& userName, zel_PropertyObject* target,
                          vc_Collection<zel_PropertyObject>& result);
    bool copyAndPaste(const zel_UcString& userName, const vc_Collection<zel_PropertyObject>& objects,
                      zel_PropertyObject* target, vc_Collection<zel_PropertyObject>& result, const vc_String& options,
                      bool asComponent, vc_SSPCollection<zel_PersistentObject>* skipSet);
    void clear(const zel_UcString& userName);
    void projects(const zel_UcString& userName, vc_Collection<zel_Project>& result);
    bool isEmpty(const zel_UcString& userName);
    int documents(const zel_UcString& userName, vc_Collection<ow_Document>& result);
    int drawings(const zel_UcString& userName, vc_Collection<zel_CadDrawing>& result);
    bool contains(const zel_PersistentObject* object);
    // Re-reads every clipboard of the manager that one of the records names
    // (the update manager's records stand for the objects they name); true.
    bool refreshClipBoards(const vc_Collection<vc_Action>& stamps);
    // The same for a manager that may be missing: false without one.
    static bool refreshClipBoards(zel_ClipBoardManager* manager, const vc_Collection<vc_Action>& stamps);
    // Re-reads the clipboard that the LOID text names, when it is one.
    static void refreshClipBoardByLoid(const char* loid);
    int clipBoardCount() const { return static_cast<int>(pClipBoards.size()); }

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<zel_ClipBoard> pClipBoards;

private:
    zel_ClipBoard* readClipBoard(std::size_t i);
    bool copyWith(const zel_UcString& userName, const vc_Collection<zel_PropertyObject>& objects,
                  const vc_String& options, vc_SSPCollection<zel_PersistentObject>* skipSet, bool cutting);
    void announce(zel_ClipBoard* clipBoard, bool linkNotice);
};

template <>
PClass* PClassObject<zel_ClipBoardManager>::Pointer();
