#pragma once
// What the error manager was told while the benchmark tried something: a run
// shows the reason of a failed connection in its log pane, and the database
// layer gives that reason only to the error manager.
//
// While a listener lives it is the registered error manager. Every call still
// goes where it went before: on to the manager that was registered when the
// listener was made, or, when none was, through the plain manager's own
// behaviour (the error file, the log file, the console), exactly as the
// temporary manager of a report would. Besides, the texts of the reports,
// messages and status texts that the listener's own thread makes are kept, in order; other
// threads' reports pass through untouched.

#include "vc_String.h"
#include "zel_ErrorManager.h"

#include <mutex>
#include <thread>
#include <vector>

class VskrBenchErrorListener : public zel_ErrorManager {
public:
    // Registers the listener for the calling thread.
    VskrBenchErrorListener();
    // Puts the manager registered before back (when the listener is still
    // the registered one).
    ~VskrBenchErrorListener() override;

    // The texts kept so far, one entry per report or message.
    std::vector<vc_String> texts() const;

    bool askText(const vc_String& question, vc_String& answer, int32_t mode) override;
    void reportFormatted(const wchar_t* format, ...) override;
    bool selectObjects(vc_Collection<zel_PropertyObject>& objects, int32_t mode) override;
    int32_t catalogSelection(vc_KelvornObject& item, const vc_String& parameters) override;
    int32_t catalogSelectionWithRights(vc_KelvornObject& item, const vc_String& parameters, const vc_String& language,
                                       vc_Collection<vc_String>* rightNames, vc_Collection<vc_String>* rightValues,
                                       const vc_TokenString& selectorTokens) override;
    bool editProperty(zel_PropertyObject* object, zel_Property* property, const vc_String& text) override;
    void reportWithCallStack(const zel_UcString& text) override;
    void reportWithCallStackNarrow(const zel_String& text) override;
    void log(const zel_String& text) override;
    bool confirm(const zel_UcString& message, int32_t style) override;
    void report(const zel_UcString& text) override;
    void messageFormatted(int32_t unused1, int32_t unused2, const wchar_t* format, ...) override;
    void reportDetail(const zel_UcString& text, const wchar_t* detail) override;
    void reportAndShow(const zel_UcString& text) override;
    void reportWithUser(const wchar_t* text) override;
    void showMessage(const wchar_t* text) override;
    void showFormatted(const wchar_t* format, ...) override;
    void showNarrowText(const char* text) override;
    void showText(const wchar_t* text) override;
    bool askYesNo(zel_UcString question) override;
    int32_t askYesNoCancel(zel_UcString question) override;
    void beginWait(const wchar_t* title) override;
    void waitText(const wchar_t* text) override;
    void statusText(const wchar_t* text) override;
    void waitProgress(const wchar_t* text, int32_t count) override;
    void showHintList() override;
    void clearErrorList() override;
    const wchar_t* hintText() override;
    bool selectObjectsFromList(vc_Collection<zel_PropertyObject>& objects, int32_t mode,
                               vc_Collection<zel_PropertyObject>& selected, const wchar_t* title) override;
    void showObjectList(const wchar_t* title, vc_Collection<zel_PropertyObject>& objects) override;
    void showLockWait(const wchar_t* text) override;
    void endLockWait() override;
    void showLockPauseCursor(bool on) override;
    void messageBox(const wchar_t* text, const wchar_t* title, int32_t style) override;
    bool approveDeletion(vc_Collection<zel_PropertyObject>& objects,
                         vc_Collection<zel_PropertyObject>* callerList) override;
    bool chooseCopyObjects(vc_Collection<zel_PropertyObject>& owners, vc_Collection<zel_PropertyObject>& objectsToCopy,
                           vc_String& options, bool flag, vc_SSPCollection<zel_PersistentObject>& skipSet) override;

private:
    class Keep;

    zel_ErrorManager* m_next = nullptr;
    std::thread::id m_thread;
    mutable std::mutex m_lock;
    std::vector<vc_String> m_texts;
};

// The lines a text makes in the log pane: split at its line breaks, empty
// lines left out.
std::vector<vc_String> logLinesOf(const vc_String& text);
