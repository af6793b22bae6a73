#pragma once
// owu_DbXmlImport: fills a database from an XML description: one project per
// PROJECT element below DATABASE, with the objects (OBJECT), property values
// (PROPERTY) and document files (FILE) described under it; "Properties"
// elements only group. The database-network dialogs call load (which gives
// the database name the file asks for) and then run on the database they
// chose; the project XML import applies one element's children to an
// object with importChildren.
//
// Objects are made by the object manager from its default objects in the
// database of the object they go under; an "xmlid" names an object once per
// PROJECT element, so that a later OBJECT with the same xmlid hangs that
// object under its own parent as well. Documents are made through the
// document maker (owu_DbXmlDocuments), which the information layer installs;
// without it, the document object is made by the object manager and keeps
// no file. Their files are read in through ow_DocumentReadIn (the
// information layer's document utility commits each). Nothing else is
// committed here.

#include "vc_String.h"
#include "vc_XmlData.h"

#include <map>
#include <string>

class ow_Document;
class zel_PropertyObject;
class zel_RootProject;

// How the import makes a document.
class owu_DbXmlDocuments {
public:
    virtual ~owu_DbXmlDocuments() = default;
    // A document of the type under the parent from the template, with that
    // file name, extension and application id; null when none was made.
    virtual zel_PropertyObject* createDocument(zel_PropertyObject* parent, const char* type, const vc_String& fileName,
                                               const vc_String& extension, const vc_String& templatePath,
                                               const char* applicationId);
    // The installed maker, else this default one. The caller keeps
    // ownership; null brings the default back.
    static owu_DbXmlDocuments& current();
    static void install(owu_DbXmlDocuments* maker);
};

class owu_DbXmlImport {
public:
    owu_DbXmlImport() = default;
    virtual ~owu_DbXmlImport();
    owu_DbXmlImport(const owu_DbXmlImport&) = delete;
    owu_DbXmlImport& operator=(const owu_DbXmlImport&) = delete;

    // Reads the file; false when it cannot be read or has no DATABASE
    // element with a non-empty "name". The name, cut to 30 characters with
    // every blank as "_", becomes the database name.
    bool load(const vc_String& path);
    // load on bytes in memory (the fuzz target and tests).
    bool loadText(const std::string& bytes);
    // Why the last load could not read the file (it names the file); empty
    // when the file was read but names no database.
    const vc_String& error() const { return m_xml.error(); }
    vc_String databaseName() const { return m_dbName; }
    // Creates the projects of the file in the database (connected for the
    // run when it was not); true when every PROJECT element was imported.
    bool run(const vc_String& databaseName);
    // Applies the element's children to the object; false when an OBJECT
    // or FILE child failed.
    bool importChildren(zel_PropertyObject* object, const vc_XmlElement* element);

    // The project made for the name and folder under the store object; null
    // when none could be made.
    zel_PropertyObject* createProject(const vc_String& name, const vc_String& mainPath, zel_RootProject* store);

private:
    bool loaded();
    void importProperty(zel_PropertyObject* object, const vc_XmlElement* element);
    bool importObject(zel_PropertyObject* parent, const vc_XmlElement* element);
    bool importFile(zel_PropertyObject* parent, const vc_XmlElement* element);

    vc_XmlData m_xml;
    vc_String m_dbName;
    std::map<std::wstring, zel_PropertyObject*> m_objectsByXmlId;
};
