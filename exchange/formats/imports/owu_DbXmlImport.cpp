#include "owu_DbXmlImport.h"

#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_Document.h"
#include "ow_DocumentReadIn.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_accessData.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_RootProject.h"
#include "zel_SelectionManager.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cwctype>
#include <set>

namespace owu_DbXmlImport_cpp {

constexpr int kNameLength = 30;
constexpr int kFilePartLength = 255;

owu_DbXmlDocuments*& installedMaker()
{
    static owu_DbXmlDocuments* maker = nullptr;
    return maker;
}

ow_Database* sessionDatabase()
{
    return getDatabaseMgr() ? getDatabaseMgr()->getDatabase() : nullptr;
}

// Makes the database of the object the session's default one for the scope.
class DefaultDatabaseOf {
public:
    explicit DefaultDatabaseOf(zel_PersistentObject* object)
    {
        ow_Database* db = sessionDatabase();
        if (!db || !object)
            return;
        previous = db->defaultDatabaseName();
        const vc_String name = db->databaseNameOf(object);
        if (!name.isEmpty() && db->setDefaultDatabase(name))
            switched = true;
    }
    ~DefaultDatabaseOf()
    {
        if (switched)
            sessionDatabase()->setDefaultDatabase(previous);
    }
    DefaultDatabaseOf(const DefaultDatabaseOf&) = delete;
    DefaultDatabaseOf& operator=(const DefaultDatabaseOf&) = delete;

private:
    vc_String previous;
    bool switched = false;
};

vc_String attribute(const vc_XmlElement* element, const wchar_t* name, bool& present)
{
    const vc_XmlAttribute* found = element->getAttribute(vc_String(name));
    present = found != nullptr;
    return found ? found->getAttribValue() : vc_String();
}

void warnAccessFailure(int line, const char* detail)
{
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (!errors)
        return;
    vc_String text = zel_LangInterface::langStr(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"));
    text += L"  ( DbXmlImport / ";
    text += vc_String(std::to_string(line).c_str());
    text += L" )";
    if (detail && *detail) {
        text += L" ";
        text += vc_String(detail);
    }
    errors->reportWarning(text.asWChar());
}

}  // namespace owu_DbXmlImport_cpp

// --- the default document maker ----------------------------------------------------------------------------

zel_PropertyObject* owu_DbXmlDocuments::createDocument(zel_PropertyObject* parent, const char* type,
                                                       const vc_String& fileName, const vc_String& extension,
                                                       const vc_String&, const char*)
{
    zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
    if (!objects || !parent)
        return nullptr;
    zel_WorldObject* document = objects->createObjectOfType(vc_String(type).asWChar());
    if (!document)
        return nullptr;
    if (const int kind = objects->mayLink(parent, document))
        parent->addSubObject(document, kind);
    if (auto* file = dynamic_cast<ow_Document*>(document)) {
        vc_String name(fileName);
        if (!extension.isEmpty()) {
            name += L".";
            name += extension;
        }
        file->setFileName(zel_UcString(name.asWChar()));
    }
    return document;
}

owu_DbXmlDocuments& owu_DbXmlDocuments::current()
{
    static owu_DbXmlDocuments standard;
    owu_DbXmlDocuments* maker = owu_DbXmlImport_cpp::installedMaker();
    return maker ? *maker : standard;
}

void owu_DbXmlDocuments::install(owu_DbXmlDocuments* maker)
{
    owu_DbXmlImport_cpp::installedMaker() = maker;
}

// --- the import ------------------------------------------------------------------------------------------

owu_DbXmlImport::~owu_DbXmlImport()
{
    m_objectsByXmlId.clear();
}

bool owu_DbXmlImport::load(const vc_String& path)
{
    return m_xml.read(path) && loaded();
}

bool owu_DbXmlImport::loadText(const std::string& bytes)
{
    return m_xml.readMemory(bytes) && loaded();
}

bool owu_DbXmlImport::loaded()
{
    const vc_XmlElement* root = m_xml.getChild(vc_String(L"DATABASE"));
    if (!root)
        return false;
    bool present = false;
    vc_String name = owu_DbXmlImport_cpp::attribute(root, L"name", present);
    if (name.isEmpty())
        return false;
    name = name.left(owu_DbXmlImport_cpp::kNameLength);
    std::wstring text = name.wstr();
    std::replace(text.begin(), text.end(), L' ', L'_');
    m_dbName = vc_String(text);
    return true;
}

bool owu_DbXmlImport::run(const vc_String& databaseName)
{
    using namespace owu_DbXmlImport_cpp;
    ow_Database* db = sessionDatabase();
    if (!db)
        return false;
    bool connectedHere = false;
    if (!db->isConnected(databaseName)) {
        if (!db->connectDatabase(databaseName))
            return false;
        connectedHere = true;
    }
    bool result = false;
    try {
        const vc_String previous = db->projectDbName();
        db->setProjectDbName(databaseName);
        zel_RootProject* store = zel_SelectionManager::instance().storeObject();
        db->setProjectDbName(previous);
        const vc_XmlElement* root = m_xml.getChild(vc_String(L"DATABASE"));
        if (store && root) {
            result = true;
            for (int i = 0; i < root->getChildCount() && result; ++i) {
                const vc_XmlElement* child = root->getChildAt(i);
                if (!child || child->getElementName() != L"PROJECT")
                    continue;
                bool hasName = false, hasPath = false;
                const vc_String name = attribute(child, L"name", hasName);
                const vc_String path = attribute(child, L"mainpath", hasPath);
                if (!hasName || !hasPath) {
                    result = false;
                    break;
                }
                zel_PropertyObject* project = createProject(name, path, store);
                result = project && importChildren(project, child);
            }
        }
    } catch (...) {
        result = false;
    }
    if (connectedHere)
        db->disconnectDatabase(databaseName);
    return result;
}

zel_PropertyObject* owu_DbXmlImport::createProject(const vc_String& name, const vc_String& mainPath,
                                                   zel_RootProject* store)
{
    using namespace owu_DbXmlImport_cpp;
    zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
    ow_Database* db = sessionDatabase();
    if (!objects || !store || !db)
        return nullptr;
    zel_Project* project = nullptr;
    {
        DefaultDatabaseOf scope(store);
        zel_WorldObject* made = objects->createObjectOfType(L"Project");
        project = dynamic_cast<zel_Project*>(made);
        if (!project)
            project = new (PClassObject<zel_Project>::Pointer()) zel_Project;
    }
    const vc_String language = vc_Environment::language();
    project->setPropertyValue(vc_String(L"LANGUAGE"), language.asWChar());
    if (ow_accessData* access = db->accessData(db->databaseNameOf(project)))
        if (access->articleManager)
            access->articleManager->switchLanguage(language);

    // The names of the other projects of the database, in capitals.
    std::set<std::wstring> taken;
    {
        ow_DirtyHelper guard;
        const vc_String storeDb = db->databaseNameOf(store);
        const PLinkVstr found = PClassObject<zel_Project>::Pointer()->select(storeDb.asAsciiChar(), 0, PPredicate());
        for (std::size_t i = 0; i < found.size(); ++i) {
            try {
                auto* other = dynamic_cast<zel_Project*>(found[i].as<zel_PersistentObject>());
                if (!other || other == project || !other->getRootProject())
                    continue;
                vc_SSPCollection<zel_PersistentObject> refreshed;
                other->refresh(refreshed);
                vc_String otherName = other->getPropertyValue(L"P_name");
                taken.insert(otherName.toUpper().wstr());
            } catch (const std::exception& error) {
                warnAccessFailure(370, error.what());
            } catch (...) {
                warnAccessFailure(370, nullptr);
            }
        }
    }
    vc_String unique(name);
    for (int n = 1; taken.count(vc_String(unique).toUpper().wstr()); ++n) {
        unique = name;
        unique += L"_";
        unique += vc_String(std::to_string(n).c_str());
    }
    project->setName(zel_UcString(unique.asWChar()));
    // The folder is the last part of the main path.
    std::wstring folder = mainPath.wstr();
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    const std::size_t slash = folder.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        folder = folder.substr(slash + 1);
    if (!folder.empty())
        project->setFolderName(zel_UcString(folder.c_str()));
    // Taken in as every new project of a root project is: linked and set up
    // with the user's and the role's link objects.
    store->addProject(project);
    m_objectsByXmlId.clear();
    return project;
}

bool owu_DbXmlImport::importChildren(zel_PropertyObject* object, const vc_XmlElement* element)
{
    if (!object || !element)
        return false;
    const bool inFile = element->getElementName() == L"FILE";
    for (int i = 0; i < element->getChildCount(); ++i) {
        const vc_XmlElement* child = element->getChildAt(i);
        if (!child)
            continue;
        const vc_String& name = child->getElementName();
        if (name == L"PROPERTY") {
            importProperty(object, child);
        } else if (name == L"OBJECT") {
            if (!inFile && !importObject(object, child))
                return false;
        } else if (name == L"FILE") {
            if (!importFile(object, child))
                return false;
        } else if (name == L"Properties") {
            importChildren(object, child);
        }
    }
    return true;
}

void owu_DbXmlImport::importProperty(zel_PropertyObject* object, const vc_XmlElement* element)
{
    using namespace owu_DbXmlImport_cpp;
    bool hasName = false, hasAdd = false;
    const vc_String name = attribute(element, L"name", hasName);
    if (!hasName)
        return;
    const vc_String add = attribute(element, L"add", hasAdd);
    const vc_String& text = element->getElementValue();
    if (zel_OwnedProperty property{object, zel_UcString(name.asWChar())}) {
        property->setValue(text.asWChar());
        object->setProperty(property.get(), true);
    } else if (hasAdd && vc_equalsNoCase(add, L"true")) {
        object->setPropertyText(name, text, false);
    }
}

bool owu_DbXmlImport::importObject(zel_PropertyObject* parent, const vc_XmlElement* element)
{
    using namespace owu_DbXmlImport_cpp;
    zel_PropertyObject* object = nullptr;
    bool hasXmlId = false;
    const vc_String xmlId = attribute(element, L"xmlid", hasXmlId);
    bool known = false;
    try {
        bool hasType = false, hasObjId = false;
        const vc_String type = attribute(element, L"type", hasType);
        const vc_String objId = attribute(element, L"objid", hasObjId);
        if (!hasType)
            return false;
        auto found = hasXmlId ? m_objectsByXmlId.find(xmlId.wstr()) : m_objectsByXmlId.end();
        zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
        if (found != m_objectsByXmlId.end()) {
            object = found->second;
            known = true;
        } else if (objects) {
            DefaultDatabaseOf scope(parent);
            if (hasObjId)
                object = objects->createObjectOfType(objId.asWChar());
            if (!object)
                object = objects->createObjectOfType(type.asWChar());
        }
        if (!object || !objects)
            return false;
        if (const int kind = objects->mayLink(parent, object))
            parent->addSubObject(object, kind);
    } catch (...) {
        return false;
    }
    if (hasXmlId && !known)
        m_objectsByXmlId[xmlId.wstr()] = object;
    importChildren(object, element);
    return true;
}

bool owu_DbXmlImport::importFile(zel_PropertyObject* parent, const vc_XmlElement* element)
{
    using namespace owu_DbXmlImport_cpp;
    bool hasType = false, hasTemplate = false, hasAppId = false;
    const vc_String type = attribute(element, L"type", hasType);
    const vc_String templateName = attribute(element, L"template", hasTemplate);
    const vc_String appId = attribute(element, L"appid", hasAppId);
    if (!hasType || !hasTemplate)
        return false;
    const vc_String templateFolder = settings::PatPath.text();
    vc_String templatePath = templateFolder;
    templatePath += templateName;
    // The file names the template; it may not lead out of the template folder.
    if (ow_FileUtil::confinedPath(templateFolder.wstr(), templatePath.wstr()).empty())
        return false;
    vc_String text = element->getElementValue();
    text.trim();
    // The extension is the part after the last "."; a longer part than the
    // file system takes is refused.
    const std::wstring& whole = text.wstr();
    const std::size_t dot = whole.find_last_of(L'.');
    const std::wstring fileName = dot == std::wstring::npos ? whole : whole.substr(0, dot);
    const std::wstring extension = dot == std::wstring::npos ? std::wstring() : whole.substr(dot + 1);
    if (fileName.size() > kFilePartLength || extension.size() > kFilePartLength)
        return false;
    zel_PropertyObject* document = nullptr;
    {
        DefaultDatabaseOf scope(parent);
        document =
            owu_DbXmlDocuments::current().createDocument(parent, vc_narrow(type).c_str(), vc_String(fileName),
                                                         vc_String(extension), templatePath, vc_narrow(appId).c_str());
    }
    if (!document)
        return false;
    importChildren(document, element);
    if (auto* file = dynamic_cast<ow_Document*>(document))
        ow_DocumentReadIn::readIn(file);
    return true;
}
