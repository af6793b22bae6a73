#pragma once
// qbr_AucotecInterfaceManager: the exchange of plant objects with the
// electrical engineering product of Aucotec through ";"-separated text files
// in a folder the user chooses for the project. It knows the definitions of
// "standard.aif" in the global configuration folder (which types go out and
// come in, their columns and file names, the character rules) and the
// project's exchange folder; it writes the export files, reads export and
// import files back into lines keyed by LOID, builds an object's exchange
// line and sets an object's properties from an import line.
//
// "standard.aif", one definition a line, "#" at the start a comment:
//     <key word><type code>;<attribute list>;<file name>
// with the key words "AUCOEXPO" (export), "AUCOIMPO" (import) and
// "AUCO_CFG" (character rules "NAME.c:NAME.c" for the one type named).
// Attribute entries are property names with an optional ".suffix"; in an
// import list the entry "P_loid.160" marks the field holding the LOID.
//
// Export lines: the LOID, then a field per attribute entry (a magnitude adds
// its view unit). Import lines: a field per entry of the import list, as the
// import files hold them. The format knows no quoting, so a
// ";" inside a value travels as "," and a line break as "|": a value never
// shifts the columns behind it.
//
// One instance, made on first use (it then asks for the folder and reads the
// definitions) and deleted when a project is opened.

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include <map>
#include <vector>

class zel_PropertyObject;

// One line of "standard.aif" that defines an export or an import.
struct AucotecExchangeDefinition {
    vc_String typeCode;
    vc_String attributes;  // entries separated by ":"
    vc_String fileName;    // in the project folder
    bool isExport = false;
};

class qbr_AucotecInterfaceManager {
public:
    // LOID text to whole line; the first line read of a LOID is kept.
    using LinesByLoid = std::map<vc_String, vc_String>;
    using Lines = std::vector<vc_String>;
    // Type code of an import definition to the lines without LOID of its
    // file; a type has an entry (maybe empty) exactly when its file was read.
    using LinesByType = std::map<vc_String, Lines>;
    using Objects = vc_Collection<zel_PropertyObject>;

    static qbr_AucotecInterfaceManager* instance();
    static void deleteInstance();
    // Whether the manager was made (and its folder asked for) already.
    static bool exists() { return s_instance != nullptr; }
    virtual ~qbr_AucotecInterfaceManager();
    qbr_AucotecInterfaceManager(const qbr_AucotecInterfaceManager&) = delete;
    qbr_AucotecInterfaceManager& operator=(const qbr_AucotecInterfaceManager&) = delete;

    // --- the exchange folder ------------------------------------------------------------------------------
    // The folder; the user is asked first while none is chosen.
    vc_String getProjectFolder();
    // The folder dialog; true when a folder was chosen.
    bool selectProjectFolder();
    void setProjectFolder(const vc_String& folder) { projectFolder = folder; }
    // The folder chosen so far, empty while none is (nobody is asked).
    const vc_String& chosenProjectFolder() const { return projectFolder; }

    // --- the definitions ---------------------------------------------------------------------------------
    // Reads "standard.aif" of the global configuration folder; false (nothing
    // changed) when it cannot be opened.
    bool readDefinitions();
    // The definition file "standard.aif" of the global configuration folder.
    static vc_String definitionFilePath();
    // The type codes of the export or the import definitions, in file order.
    void exchangeTypes(vc_TokenString& list, bool forExport) const;
    // Appends the property names of the type's definition of that direction
    // (each entry up to its first "."); false when there is no such
    // definition or its list gives no name.
    bool attributeNames(const vc_String& typeCode, vc_TokenString& names, bool forExport) const;
    const std::vector<AucotecExchangeDefinition>& definitionList() const { return definitions; }
    const vc_TokenString& configurationLine() const { return configLine; }

    // --- lines ---------------------------------------------------------------------------------------------
    // The exchange line of the object by the definition of its type; false
    // (line unchanged) when its type has none of that direction.
    bool buildObjectLine(vc_String& line, zel_PropertyObject* object, bool forExport);
    // The exchange line of the object for the attribute list; always true.
    bool formatObjectLine(vc_String& line, zel_PropertyObject* object, const vc_String& attributeList, bool forExport);
    // The value without the characters the rules of "AUCO_CFG" remove from
    // this property of objects of this type.
    vc_String filterValue(const vc_String& propertyName, const vc_String& value, const vc_String& typeCode) const;
    // Sets the object's properties from an import line: field i is the value
    // of entry i of its type's import list. Properties the object lacks or
    // refuses stay as they were; always true.
    bool applyLine(const vc_String& line, zel_PropertyObject* object);
    // The text form of the object's LOID, as the exchange files hold it;
    // empty without a database session.
    static vc_String loidText(zel_PropertyObject* object);
    // The text without its first character and cut before its last double
    // quote: a quoted text loses its quotes.
    static vc_TokenString stripQuotes(const vc_String& text);

    // --- files ---------------------------------------------------------------------------------------------
    // Writes the type's export file anew with a line per object, in order.
    // False when nothing was written: no export definition of the type, no
    // folder, a file name outside the folder, or a failed write (the old
    // file then stays).
    bool writeExportFile(const vc_String& typeCode, const Objects& objects);
    // Adds the lines of the export files (key: field 0) and of the import
    // files (key: the LOID field); lines with an empty key go to
    // linesWithoutLoid. Files that cannot be read are passed over. 1.
    int readExportFiles(LinesByLoid& linesByLoid, Lines& linesWithoutLoid);
    int readImportFiles(LinesByLoid& linesByLoid, Lines& linesWithoutLoid);
    // The same, the lines without LOID kept by the type of the file they
    // stand in, so that each makes an object of that type only.
    int readImportFiles(LinesByLoid& linesByLoid, LinesByType& linesWithoutLoid);
    // The file of a definition inside the project folder (native form);
    // empty without a folder or when the name leads out of it.
    vc_String exchangeFilePath(const AucotecExchangeDefinition& definition);

private:
    qbr_AucotecInterfaceManager();

    const AucotecExchangeDefinition* findDefinition(const vc_String& typeCode, bool forExport) const;
    // Reads the file of every import definition; each line goes to
    // linesByLoid or, LOID empty, to add(type, line).
    template <class AddLine>
    void readImportLines(LinesByLoid& linesByLoid, AddLine add);

    vc_String projectFolder;
    vc_TokenString exportTypes;
    vc_TokenString importTypes;
    vc_TokenString configLine;
    std::vector<AucotecExchangeDefinition> definitions;

    static qbr_AucotecInterfaceManager* s_instance;
};
