#pragma once
// zel_DefaultObjectReadCmd: reads one file in the default-object format
// (zel_DefaultObjectFormat.h) and builds the objects it describes, each a
// copy of the template object of its head's type, filled from its content
// lines, with its structure and composite sub-objects.
//
// Registering: persistent copies, registered as default objects of the
// object manager (the default-directory read runs one command per ".def"
// file with the definition database as the session's default database).
// Reading only: transient clones (or persistent copies) that are not
// registered; the first top-level object is handed back (readDefaultObject,
// the reader of configuration sets).
//
// With "SKIP_DEFECT_DEFFILES" set to "1", a file with a defect (a property
// its type does not define, a structure link the rules refuse) stops the
// reading; every object the file made is deleted again and the file is moved
// to <path>.skipped.
//
// Runs on the caller's thread inside its database session.

#include "vc_String.h"
#include "zel_DefaultObjectFormat.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ow_GraphicEntry;
class ow_PropertyDefinition;
class ow_PropertyManager;
class zel_Property;
class zel_PropertyFormat;
class zel_PropertyObject;

class zel_DefaultObjectReadCmd {
public:
    // An empty file name, persistent and registering.
    zel_DefaultObjectReadCmd();
    // register takes effect only with persistent.
    zel_DefaultObjectReadCmd(const vc_String& fileName, bool persistent, bool registerObjects);
    virtual ~zel_DefaultObjectReadCmd();
    zel_DefaultObjectReadCmd(const zel_DefaultObjectReadCmd&) = delete;
    zel_DefaultObjectReadCmd& operator=(const zel_DefaultObjectReadCmd&) = delete;

    // Reads the whole file; always 1 (finished).
    virtual int step();
    int run() { return step(); }

    // The first top-level object read when objects are not registered,
    // with "P_timestamp" (when it has one) set to the file's last-write time.
    zel_PropertyObject* stampFirstObject();
    zel_PropertyObject* firstObject() const { return m_firstObject; }
    bool defectFound() const { return m_defectFound; }
    // The defect words met, joined by ", ": "UNKNOWN_PROP", "INVALID_LINK".
    const std::wstring& defects() const { return m_defects; }

    // The object a file describes, read without registering; transient
    // unless persistent, a persistent one in the current project's database
    // (the session's default database without a current project). Null
    // when nothing could be read. A failure that leaves the read is reported
    // as an access failure ("WARNING_ACCESSFAILURESUBOBJECT_IN_DB", unit
    // "CGLOBALS", line 790): a database error with its description on the
    // console, any other with the call stack to the error file.
    static zel_PropertyObject* readDefaultObject(const vc_String& path, bool persistent);

    // One "ATTRIBUTE" line for the target (an object, a connection point or
    // an article); nothing for a null target.
    void readAttribute(const zel_DefaultObjectLine& line, zel_PropertyObject* target);
    // The template definition and format of a connection property such as
    // DN12 (the definition DN12_OBJECTPROPDEF of VCS-CP12); false without.
    static bool connectionPropertyTemplate(const std::wstring& name, zel_PropertyObject* target,
                                           ow_PropertyDefinition*& definition, zel_PropertyFormat*& format);
    // Applies the kept lines of link properties, then drops them.
    void applyDeferredAttributes();

    // The session's default database made the given one for the life of
    // the scope, the one before restored at its end.
    class DefaultDatabaseScope {
    public:
        explicit DefaultDatabaseScope(const vc_String& database);
        ~DefaultDatabaseScope();
        DefaultDatabaseScope(const DefaultDatabaseScope&) = delete;
        DefaultDatabaseScope& operator=(const DefaultDatabaseScope&) = delete;

    private:
        vc_String m_previous;
    };

    // Sub-object blocks nest at most this deep; a deeper head is refused
    // with its block.
    static constexpr int kMaxDepth = 256;

private:
    struct KeptLine {
        zel_DefaultObjectLine line;
        int lineNumber = 0;
    };

    zel_PropertyObject* readObjectHead(const zel_DefaultObjectLine& line, bool& isNew, int depth);
    void readObjectBody(zel_PropertyObject* object, int depth);
    void skipBlock(zel_DefaultObjectLineKind endKind);
    void readContentLines(const zel_DefaultObjectLine& first, zel_PropertyObject* object);
    void readConnectionPoints(const zel_DefaultObjectLine& first, zel_PropertyObject* object);
    void readArticle(zel_PropertyObject* object);
    void readGraphicLink(const zel_DefaultObjectLine& line, zel_PropertyObject* object);
    void closeGraphicEntry(zel_PropertyObject* object);
    void invalidLink(zel_PropertyObject* sub, bool isNew);
    void deleteObject(zel_PropertyObject* object);
    void addDefect(const wchar_t* word);
    bool stopping() const { return m_defectFound && m_skipDefectFiles; }
    // The steps of readAttribute.
    void storeAttributeValue(const zel_DefaultObjectLine& line, zel_PropertyObject* target, zel_Property* value,
                             std::wstring valueText, std::wstring unit, int lineNumber);
    void addAttribute(zel_PropertyObject* target, const std::wstring& name, const std::wstring& valueText,
                      const std::wstring& unit, ow_PropertyManager* manager, bool defined);
    void makeFormat(ow_PropertyDefinition* definition, zel_PropertyObject* target, const std::wstring& name,
                    zel_PropertyFormat* templateFormat, const std::wstring& group);
    void skipFile(zel_PropertyObject* object);

    vc_String m_fileName;
    zel_PropertyObject* m_firstObject = nullptr;
    ow_GraphicEntry* m_currentGraphicEntry = nullptr;
    // Objects of heads with a non-empty key, and the positions of the keys.
    std::vector<std::pair<std::wstring, zel_PropertyObject*>> m_keyedObjects;
    std::unordered_map<std::wstring, size_t> m_keyIndex;
    // The objects made since the last finished top-level object, in the
    // order made (an object's sub-objects follow it), so that a skipped file
    // or a refused link leaves none of them behind.
    std::vector<zel_PropertyObject*> m_made;
    std::wstring m_unknownPropertyText;
    bool m_defectFound = false;
    bool m_skipDefectFiles = false;
    std::wstring m_defects;
    bool m_persistentMode = true;
    bool m_registerMode = true;
    std::vector<std::pair<zel_PropertyObject*, std::vector<KeptLine>>> m_deferredAttributes;
    std::unordered_map<zel_PropertyObject*, size_t> m_deferredIndex;
    bool m_applyingDeferred = false;
    zel_DefaultObjectFileReader m_reader;
};
