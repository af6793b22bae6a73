#pragma once
// zel_DefaultObjectWriteCmd: writes default objects into default-object
// files (zel_DefaultObjectFormat.h), one object with its connection
// points, article values and nested structure and composite sub-objects
// per file, UTF-16 with its mark and CR LF line ends. A file replaces the
// old one only when it was written whole; a link in its place is replaced,
// never followed. Next to each file go copies of the drawing (".dwg") and
// slide (".sld") files of the object's graphic entries; copies are made
// only inside the library folder, from regular files, and a copy that
// fails is reported.
//
// step writes the default objects that need it: changed objects of library
// files (back into them, or into new user files when the user says so) and
// objects of user files or without a file; paths come from
// owu_DefaultObjectUtil::defaultDefFilePath. The definitions of the written
// properties that have a display format but no standard value are
// collected over every file written by one command and go at the end into
// "qbr_pdef.obj" in the temporary folder (zel_PropertyDefinitionWriter).
//
// Settings read once by the constructor: "USE_EXISTING_FILES_IN_MAIN_DEF_FILES"
// (sub-objects keep their file names unless "NO"), "DEFFILE_CATALOGS" ("1":
// article block), "DEFFILE_CLEAN" ("1": standard values and bookkeeping
// properties left out).

#include "zel_Command.h"

#include "vc_String.h"

#include <string>
#include <unordered_set>
#include <vector>

class ow_PropertyDefinition;
class vc_FileWriter;
class zel_Property;
class zel_PropertyObject;
class zel_UcString;

class zel_DefaultObjectWriteCmd : public zel_Command {
public:
    explicit zel_DefaultObjectWriteCmd(bool consoleMode);
    ~zel_DefaultObjectWriteCmd() override;

    // Writes every default object that needs writing, then "qbr_pdef.obj";
    // always 1.
    int step() override;
    // One object into one file: the given path (".def" appended unless the
    // path ends with it, any case), or with a null path the object's own.
    // False when nothing could be written (no free name, no file).
    bool writeDefFile(zel_PropertyObject* object, const zel_UcString* path, bool recordFileName);
    // "qbr_pdef.obj" from the collected definitions; nothing without any.
    // False when a file was due and could not be written.
    bool writeDefinitionFile();
    // One plant object into the file as given, in the single-object form;
    // its "P_timestamp" becomes the file's time. False for any other object
    // or when nothing was written.
    bool writeObjectFile(zel_PropertyObject* object, const zel_UcString& path);
    // Every default object and "qbr_pdef.obj", reporting on the console.
    void writeAll();

    // The definitions collected so far, in the order met.
    const std::vector<ow_PropertyDefinition*>& collectedDefinitions() const { return m_definitions; }
    // Where "qbr_pdef.obj" goes (default: the temporary folder's).
    void setDefinitionFilePath(const vc_String& path) { m_definitionPath = path; }

    // The step number of object i of n in the wait display: -1 with fewer
    // than 14 objects, else i divided by n / 14.
    static int stepNumber(int index, int count);
    // Sub-object blocks are written at most this deep.
    static constexpr int kMaxDepth = 256;

private:
    void writeObject(zel_PropertyObject* object, vc_FileWriter& writer, const wchar_t* head, const wchar_t* end);
    void writeGraphicEntries(zel_PropertyObject* object, vc_FileWriter& writer);
    void copySymbolFiles(zel_PropertyObject* object);
    void writeProperties(zel_PropertyObject* object, vc_FileWriter& writer);
    void writeConnectionPoints(zel_PropertyObject* object, vc_FileWriter& writer);
    void writeArticle(zel_PropertyObject* object, vc_FileWriter& writer);
    template <class Skip, class Write>
    void eachValue(zel_PropertyObject* object, Skip skip, Write write, const char* errorKey);
    void writeAttribute(zel_Property* value, const std::wstring& text, vc_FileWriter& writer);
    bool leftOutByName(const std::string& name) const;
    void recordDefaultFileName(zel_PropertyObject* object);
    void noteDefinition(ow_PropertyDefinition* definition);
    bool openAndWrite(zel_PropertyObject* object);
    void console(const vc_String& text);

    std::vector<ow_PropertyDefinition*> m_definitions;
    std::unordered_set<ow_PropertyDefinition*> m_definitionSet;
    vc_String m_filePath;
    vc_String m_definitionPath;
    bool m_nameGenerated = true;
    int m_depth = 0;
    bool m_consoleMode = false;
    bool m_useExistingFiles = true;
    bool m_cleanMode = false;
    bool m_recordFileName = true;
    bool m_singleObjectMode = false;
    bool m_writeCatalogs = false;
    bool m_writeFailed = false;
};
