#pragma once
// zel_ClipBoard: a user's clipboard in a database. It never holds the copied
// objects themselves: copying makes persistent copies in the clipboard's own
// database and links them here; clearing deletes those copies; pasting copies
// the held copies once more into the target's database and links the new
// copies under the target, so one content can be pasted many times.
//
// Two stored integer properties keep the copy options for the paste:
// "QBR_RESETCREATOR" and "QBR_RESETCOUNTER" (a missing one counts 1). Option
// bit 0x40 marks a content with drawings (their CAD-side objects keep their
// entity handles).

#include "PLink.h"
#include "odb_types.h"
#include "vc_String.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

class zel_BinData;
class zel_CadDrawing;
class zel_Project;
class ow_Document;
template <class T>
class vc_Collection;
template <class T>
class vc_SSPCollection;

class zel_ClipBoard : public zel_PropertyObject {
public:
    // Empty, not pasting as component, the user "DefaultUser".
    zel_ClipBoard();
    // Empty, for that user.
    explicit zel_ClipBoard(const zel_UcString& userName);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_ClipBoard(_V_ACT* act);
    zel_ClipBoard(const zel_ClipBoard&) = delete;
    zel_ClipBoard& operator=(const zel_ClipBoard&) = delete;
    // Clears the clipboard: the held copies are deleted with it.
    ~zel_ClipBoard() noexcept(false) override;

    // --- queries ----------------------------------------------------------------------------------------------
    zel_UcString userName() const { return pUcUserName; }
    bool isEmpty() const { return pClipList.size() == 0; }
    bool contains(const zel_PersistentObject* object) const;
    int documents(vc_Collection<ow_Document>& result);
    int drawings(vc_Collection<zel_CadDrawing>& result);
    void projects(vc_Collection<zel_Project>& result);
    // The held copies in order (unreadable links left out).
    void heldObjects(vc_Collection<zel_PropertyObject>& result);
    void setPasteAsComponent(bool on);
    bool isPasteAsComponent() const { return pPasteAsComponent != 0; }
    bool hasDrawingContent() const { return hasOption(0x40); }
    void setDrawingContent(bool on);

    // --- copy options -------------------------------------------------------------------------------------------
    bool storeResetCreator(const vc_String& options);
    bool storeResetCounter(const vc_String& options);
    void resetOptions(bool& creator, bool& counter);

    // --- the copying pipeline --------------------------------------------------------------------------------
    // A current project or drawing of the global context may not be cut.
    bool checkCut(const vc_Collection<zel_PropertyObject>& objects, bool checkCurrent);
    // Walks the composite parts of the objects; a document with a file (not a
    // drawing) refuses the copy. With structure, the structure objects above
    // the listed plant objects join the list.
    bool extendForCopy(vc_Collection<zel_PropertyObject>& objects, bool withStructure);
    // Persistent copies of the objects in the current default database, with
    // their composite parts; links among the listed objects are made among
    // their copies. False when a copy failed (the copies made so far are in
    // copies).
    bool makeCopies(const vc_Collection<zel_PropertyObject>& objects, vc_Collection<zel_PropertyObject>& copies,
                    vc_Collection<zel_PersistentObject>& allCopies, const vc_String& options,
                    vc_SSPCollection<zel_PersistentObject>* skipSet);
    // Cuts the copies loose from every major and sub object not copied.
    void detachCopies(vc_Collection<zel_PropertyObject>& copies);
    // The CAD-side copies give up the entity handles they took over from the
    // copied objects (with a CAD host; the last first).
    static void detachCadEntities(vc_Collection<zel_PropertyObject>& copies);
    // Without "enableAutoMerge" the copies must not merge with their sources
    // later: their merge keys go. The first takes the held objects.
    void removeAutoMergeKeys();
    void removeAutoMergeKeysFrom(vc_Collection<zel_PropertyObject>& objects);

    // --- main operations ---------------------------------------------------------------------------------------
    // Replaces the content by copies of the objects. A refused copy leaves
    // the old content in place; false after any failure.
    bool copyIn(const vc_Collection<zel_PropertyObject>& objects, const vc_String& options,
                vc_SSPCollection<zel_PersistentObject>* skipSet);
    // Copies in and deletes the objects of the caller's collection.
    bool cut(vc_Collection<zel_PropertyObject>& objects);
    // Deletes the held copies.
    void clear();
    // Moves the held objects, with what they reach in their database, into
    // the clipboard's database when they lie in another one. When that
    // fails the clipboard is emptied and the user told; false.
    bool migrateToOwnDatabase();
    // Databases written before the wide texts: an empty wide user name takes
    // the narrow one, which is emptied. False when the object may not change.
    bool updateToVersion9();
    int refresh(vc_SSPCollection<zel_PersistentObject>& refreshed) override;
    void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds, const zel_TypeNumberList& listA,
                           const zel_TypeNumberList& listB) override;

    // --- paste ---------------------------------------------------------------------------------------------------------
    // 0 passed, 1 passed but the link rules refuse a plant object under the
    // target, 2 refused. Nothing is changed by a refused check: new file
    // names the user chose are given to the documents only when every check
    // passed.
    int checkPaste(zel_PropertyObject* target, const vc_Collection<zel_PropertyObject>& objects);
    // False when refused or when the linking failed; result receives the
    // pasted objects (not CAD-side objects).
    bool pasteObjects(const vc_Collection<zel_PropertyObject>& objects, zel_PropertyObject* target,
                      vc_Collection<zel_PropertyObject>& result, bool copyFirst);
    bool paste(zel_PropertyObject* target, vc_Collection<zel_PropertyObject>& result);
    // Whether the last paste that gave up (paste, pasteObjects or
    // copyAndPaste) told the user why in its own words. A caller that
    // reports a failed paste says its own, more general text only when it
    // did not: a refused question, or a link the database refused.
    static bool failureTold();
    bool copyAndPaste(const vc_Collection<zel_PropertyObject>& objects, zel_PropertyObject* target,
                      vc_Collection<zel_PropertyObject>& result, const vc_String& options,
                      vc_SSPCollection<zel_PersistentObject>* skipSet);
    static void separateCadObjects(vc_Collection<zel_PropertyObject>& objects, vc_Collection<zel_PropertyObject>& out);
    // Unless they belong to a pasted drawing, the CAD-side objects of pasted
    // plant objects get new entities from the CAD host; without a host they
    // are deleted.
    bool placeCadObjects(vc_Collection<zel_PropertyObject>& cadObjects);
    // Pasted projects are set up as new projects; a pasted document whose
    // file name its project uses already gets a new one.
    void adjustPastedObjects(vc_Collection<zel_PropertyObject>& pasted);

    // How often checkPaste asks for a free file name before it gives up.
    static constexpr int kMaxFileNameQuestions = 3;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    char pPasteAsComponent;
    LinkVstr<zel_PropertyObject> pClipList;
    LinkVstr<zel_String> pDwgList;
    LinkVstr<zel_BinData> pFileList;
    zel_String pUserName;
    zel_UcString pUcUserName;

private:
    bool storeFlag(const wchar_t* name, bool on);
};

template <>
PClass* PClassObject<zel_ClipBoard>::Pointer();
