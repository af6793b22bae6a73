#pragma once
// The error manager: receives every caught error, warning and message of the
// lower layers. This implementation writes reports to the error file
// "voskare.err" and the log file "voskare.log" in the project folder
// (vc_Environment::prjPath) and everything meant for the user to standard
// output; questions get fixed answers and selection hooks select nothing.
//
// Every line of the two files ends with CR LF and is narrow text in the ANSI
// code page. Each report opens its file for appending, writes its lines and
// closes it again, under one process-wide lock, so that reports from the
// user-interface thread and a worker never lose or split each other's lines.
//
// Reporting code reaches the registered manager through zel_ReportScope, which
// creates a temporary manager when none is registered (the usual case) and
// keeps the registration stable while the report runs.

#include <cstdarg>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class vc_String;
class vc_TokenString;
class zel_String;
class zel_UcString;
class zel_PropertyObject;
class zel_Property;
class vc_KelvornObject;
class PError;
template <class T>
class vc_Collection;
template <class T>
class vc_SSPCollection;
class zel_PersistentObject;

class zel_ErrorManager {
public:
    // A temporary manager unregisters itself from the global context when it
    // is destroyed.
    explicit zel_ErrorManager(bool temporary = false);
    // Virtual, so that a windowed manager derived from this one can be deleted
    // through the registration.
    virtual ~zel_ErrorManager();
    zel_ErrorManager(const zel_ErrorManager&) = delete;
    zel_ErrorManager& operator=(const zel_ErrorManager&) = delete;

    // The log file is written only while logging is 1.
    void setLogging(int32_t on) { m_logging = on; }
    int32_t logging() const { return m_logging; }
    bool isTemporary() const { return m_temporary; }

    // Error line: the text, the user mark, "  (", the time stamp, ")".
    void writeErrorFile(const wchar_t* text);

    // Builds a text from a format that knows "%d" (int) and "%s" (wide text)
    // only; any other character after "%" is dropped with it. A text argument
    // is placed as shownMessageArgument shows it.
    static void formatShort(const wchar_t* format, va_list args, zel_UcString& result);

    // The operations the other layers call. Formats follow the platform's wide
    // printf with Windows' conventions ("%s" takes wide text); never pass a
    // text from outside as the format: pass L"%s" and the text.
    virtual bool askText(const vc_String& question, vc_String& answer, int32_t mode);
    virtual void reportFormatted(const wchar_t* format, ...);
    virtual bool selectObjects(vc_Collection<zel_PropertyObject>& objects, int32_t mode);
    virtual int32_t catalogSelection(vc_KelvornObject& item, const vc_String& parameters);
    virtual int32_t catalogSelectionWithRights(vc_KelvornObject& item, const vc_String& parameters,
                                               const vc_String& language, vc_Collection<vc_String>* rightNames,
                                               vc_Collection<vc_String>* rightValues,
                                               const vc_TokenString& selectorTokens);
    virtual bool editProperty(zel_PropertyObject* object, zel_Property* property, const vc_String& text);
    virtual void reportWithCallStack(const zel_UcString& text);
    virtual void reportWithCallStackNarrow(const zel_String& text);
    virtual void log(const zel_String& text);
    virtual bool confirm(const zel_UcString& message, int32_t style);
    virtual void report(const zel_UcString& text);
    virtual void messageFormatted(int32_t unused1, int32_t unused2, const wchar_t* format, ...);
    virtual void reportDetail(const zel_UcString& text, const wchar_t* detail);
    virtual void reportAndShow(const zel_UcString& text);
    virtual void reportWithUser(const wchar_t* text);
    virtual void showMessage(const wchar_t* text);
    virtual void showFormatted(const wchar_t* format, ...);
    virtual void showNarrowText(const char* text);
    virtual void showText(const wchar_t* text);
    virtual bool askYesNo(zel_UcString question);
    virtual int32_t askYesNoCancel(zel_UcString question);
    // A yes/no question that offers to remember the choice: 0 or 1 for no or
    // yes, 10 or 11 for no or yes to be remembered. Without a dialog: 0.
    virtual int32_t askYesNoRemembered(zel_UcString question);
    // The wait display: its title, a text at a step (waitProgress), its final
    // text (waitText). Without a window each goes to the console (a step as
    // its number, two blanks and the text).
    virtual void beginWait(const wchar_t* title);
    // Whether the user asked to cancel what the wait display waits for (a
    // display with a cancel button answers); without one: never.
    virtual bool waitCancelled();
    virtual void waitText(const wchar_t* text);
    virtual void statusText(const wchar_t* text);
    virtual void waitProgress(const wchar_t* text, int32_t count);
    virtual void showHintList();
    virtual void clearErrorList();
    virtual const wchar_t* hintText();
    virtual bool selectObjectsFromList(vc_Collection<zel_PropertyObject>& objects, int32_t mode,
                                       vc_Collection<zel_PropertyObject>& selected, const wchar_t* title);
    virtual void showObjectList(const wchar_t* title, vc_Collection<zel_PropertyObject>& objects);
    virtual void showLockWait(const wchar_t* text);
    virtual void endLockWait();
    // The pause of a lock wait, while this session has given its objects
    // back and waits to take them up again: the application-starting cursor
    // on (true), the cursor shown before it back (false). Without a window
    // nothing changes.
    virtual void showLockPauseCursor(bool /*on*/) {}
    virtual void messageBox(const wchar_t* text, const wchar_t* title, int32_t style);
    // A message with a caption and the style of a Windows message box (its
    // icon flags: 16 error, 48 warning, 64 information); without a window
    // it is shown as messageBox shows it.
    virtual void showMessageBox(const wchar_t* text, const wchar_t* caption, int32_t style)
    {
        messageBox(text, caption, style);
    }
    // The approval of the deletion of objects that a drawing command erased
    // (callerList: the command's own list, may be null) and the choice of
    // the plant objects and options of a copy of drawing entities. Without a
    // dialog layer both are refused.
    virtual bool approveDeletion(vc_Collection<zel_PropertyObject>& /*objects*/,
                                 vc_Collection<zel_PropertyObject>* /*callerList*/)
    {
        return false;
    }
    virtual bool chooseCopyObjects(vc_Collection<zel_PropertyObject>& /*owners*/,
                                   vc_Collection<zel_PropertyObject>& /*objectsToCopy*/, vc_String& /*options*/,
                                   bool /*flag*/, vc_SSPCollection<zel_PersistentObject>& /*skipSet*/)
    {
        return false;
    }

    // The catalogue search of a host that provides a catalogue: fills the new
    // object from the first catalogue entry of the pipe specification that
    // matches one of the queries (token strings with the separator ";");
    // true when one matched. This manager has no catalogue.
    virtual bool selectCatalogObject(zel_PropertyObject* /*object*/, vc_Collection<vc_TokenString>& /*queries*/,
                                     const vc_String& /*pipeSpecName*/)
    {
        return false;
    }
    // The catalogue hooks of the centre-line overlay. fillFromCatalog fills the
    // new object from the catalogue entry that one of the selections (token
    // strings with the separator ";") selects, as selectCatalogObject does;
    // true when filled. queryCatalog lists, for each catalogue entry of the
    // element type that a selection selects, the values of the requested
    // columns (a ";" token string), each as a token string of the value
    // (word 0) and its column name (word 1); this manager has no catalogue
    // and lists nothing.
    virtual bool fillFromCatalog(zel_PropertyObject* object, vc_Collection<vc_TokenString>& selections,
                                 const vc_String& catalogName)
    {
        return selectCatalogObject(object, selections, catalogName);
    }
    virtual void queryCatalog(const zel_String& /*typeCode*/, const vc_String& /*catalogName*/,
                              const vc_Collection<vc_TokenString>& /*selections*/,
                              std::vector<std::vector<vc_TokenString>>& /*result*/,
                              const vc_Collection<vc_String>& /*rights1*/, const vc_Collection<vc_String>& /*rights2*/,
                              const zel_UcString& /*userName*/, const vc_String& /*userManagerText*/,
                              const vc_TokenString& /*selectorTokens*/, const vc_String& /*language*/,
                              const vc_TokenString& /*columns*/)
    {}
    // The catalogue choice and the catalogue update of a layer that offers a
    // catalogue selection: the items chosen (each a list of "value;property"
    // entries) under the two catalogue filters, the preset items, the user's
    // right lists, name, uid and selector tokens, a language text and the
    // properties asked for (null: all); the update writes the items back by
    // their key field. This manager offers none: nothing is chosen and
    // nothing written (0).
    virtual int32_t selectCatalogItems(const vc_String& /*filter1*/, const vc_String& /*filter2*/,
                                       vc_Collection<vc_TokenString>& /*preset*/,
                                       vc_Collection<vc_Collection<vc_TokenString>>& /*items*/,
                                       vc_Collection<vc_String>* /*rights1*/, vc_Collection<vc_String>* /*rights2*/,
                                       const zel_UcString& /*userName*/, const wchar_t* /*userUid*/,
                                       const vc_TokenString& /*selectorTokens*/, const vc_String& /*text*/,
                                       const vc_TokenString* /*fields*/)
    {
        return 0;
    }
    virtual int32_t updateCatalogData(const vc_String& /*filter*/,
                                      vc_Collection<vc_Collection<vc_TokenString>>& /*items*/, int32_t /*flag*/,
                                      const vc_String& /*keyField*/, vc_Collection<vc_String>* /*rights1*/,
                                      vc_Collection<vc_String>* /*rights2*/, const zel_UcString& /*userName*/,
                                      const wchar_t* /*userUid*/, const vc_TokenString& /*selectorTokens*/)
    {
        return 0;
    }
    // A warning: to the error file (with the user, the computer and the time)
    // and to the console.
    virtual void reportWarning(const wchar_t* text);

    // The lock that keeps the registration of the global context's manager
    // stable while a report uses it. Recursive: a report may report.
    static std::recursive_mutex& registrationLock();

private:
    int32_t m_logging = 0;
    bool m_temporary = false;
};

// The registered error manager for the life of the scope: when none is
// registered and create is true, a temporary manager is created, registered,
// and deleted again at the end of the scope (which unregisters it). Other
// threads' reports wait while the scope lives, so the manager in hand is never
// replaced or deleted under it.
class zel_ReportScope {
public:
    explicit zel_ReportScope(bool create = true);
    ~zel_ReportScope();
    zel_ReportScope(const zel_ReportScope&) = delete;
    zel_ReportScope& operator=(const zel_ReportScope&) = delete;

    // Null only when none is registered and create was false.
    zel_ErrorManager* manager() const { return m_manager; }
    zel_ErrorManager* operator->() const { return m_manager; }
    explicit operator bool() const { return m_manager != nullptr; }

private:
    std::unique_lock<std::recursive_mutex> m_lock;
    zel_ErrorManager* m_manager = nullptr;
    bool m_created = false;
};

// The catch-site convention: a caught exception is reported as the language
// text of "ERROR_IN_CATCH", then "  ( ", the source unit, " / ", the line and
// " )", through reportFormatted of the registered (or a temporary) manager.
void reportCaughtException(const char* unit, int32_t line);
// A caught database error: the language text of "ERROR_IN_CATCH2" with the
// error's description in the place its "%s" marks, then the unit and line as
// above. The language text is data: only its "%s" (and "%%") are read.
void reportCaughtDatabaseError(const PError& error, const char* unit, int32_t line);
// A text argument of a message as the message shows it: a file path of 64
// or more characters is shortened at its middle, to its first 30
// characters, "..." and its last 30, so that a long path leaves room for
// the rest of the message; any other text (a language text, a list of names
// or of files one to a line) is shown whole: cut, it would lose what the
// message is about.
std::wstring shownMessageArgument(const std::wstring& argument);
// A file path argument that mixes "/" and "\" (a stored path joined to a
// folder of this machine) in the one form of the machine; any other text
// as it is.
std::wstring shownPathArgument(const std::wstring& argument);
// Whether a message's argument is a file path: one line, with a path
// separator, that begins as a path does (a separator, "~", ".", a drive) or
// holds no blank.
bool isFilePathArgument(const std::wstring& argument);
// A language text with the argument in the place its first "%s" (or "%ls")
// marks. The text is data, not a format: nothing else in it is read.
vc_String placeArgument(const vc_String& text, const vc_String& argument);
// The same with the text given as the argument of "ERROR_IN_CATCH2".
void reportCaughtDatabaseError(const vc_String& argument, const char* unit, int32_t line);
