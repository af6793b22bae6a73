// The object model's start-up: it answers what the persistent base, the
// error reports, the global context and the database object ask of the
// property objects and of the managers stored in each database.

#include "zel_ModelServices.h"
#include "OwDynPropManager.h"
#include "ow_GlobalContext.h"
#include "ow_ListFromFile.h"
#include "ow_PropertyServices.h"

#include "ow_DatabaseServices.h"

#include "PClass.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_ArticleManager.h"
#include "ow_CheckPrjManager.h"
#include "ow_ContextServices.h"
#include "ow_Database.h"
#include "ow_DatabaseDetail.h"
#include "ow_GlobalElements.h"
#include "ow_GraphicEntryManager.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_StoredInstances.h"
#include "ow_TypeManager.h"
#include "ow_accessData.h"
#include "zel_ErrorManager.h"
#include "zel_LayerServices.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"
#include "zel_UnitElement.h"

using odbase::kUnit;

namespace {

// The stored members of the classes, reached the way a derived class may.
struct ServicesPropertyObjectFields : zel_PropertyObject {
    static constexpr auto options = &ServicesPropertyObjectFields::pOptions;
    static constexpr auto accessStruct = &ServicesPropertyObjectFields::pAccessStruct;
    static constexpr auto properties = &ServicesPropertyObjectFields::pProperties;
};
struct ServicesDefinitionFields : ow_PropertyDefinition {
    static constexpr auto name = &ServicesDefinitionFields::pName;
    static constexpr auto objectType = &ServicesDefinitionFields::pObjectType;
};

bool isPropertyObject(const zel_PersistentObject* object)
{
    return object && object->is_instance_of(PClassObject<zel_PropertyObject>::Pointer(), 1);
}

bool isDefinition(const zel_PersistentObject* object)
{
    return object && object->is_instance_of(PClassObject<ow_PropertyDefinition>::Pointer(), 1);
}

// The object as a property object; null when it is none.
const zel_PropertyObject* propertyObject(const zel_PersistentObject* object)
{
    return isPropertyObject(object) ? static_cast<const zel_PropertyObject*>(object) : nullptr;
}

// The stored value of that name in the object's own list; null when none.
ow_Property* storedValue(const zel_PersistentObject* object, const char* name)
{
    auto* owner = const_cast<zel_PropertyObject*>(propertyObject(object));
    long position = 0;
    if (!owner || !owner->findPropertyIndex(name, position))
        return nullptr;
    return (owner->*ServicesPropertyObjectFields::properties)[std::size_t(position)].get();
}

// The manager of class T stored in the database, made there when it has none.
template <class T>
T* storedManager(ow_Database& db, const vc_String& name)
{
    try {
        return ow_storedOrNewInstance<T>(db, name);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return nullptr;
}

// A transient manager of the shared record goes with the record; the
// managers stored in a database belong to it.
template <class T>
void deleteTransient(T*& manager)
{
    if (manager && !manager->checkPersistent())
        delete manager;
    manager = nullptr;
}

class DatabaseModel final : public ow_DatabaseModel {
public:
    void fillStoredManagers(ow_Database& db, ow_accessData& record) override
    {
        record.propertyManager = storedManager<ow_PropertyManager>(db, record.name);
        record.graphicEntryManager = storedManager<ow_GraphicEntryManager>(db, record.name);
        record.articleManager = storedManager<ow_ArticleManager>(db, record.name);
        record.typeManager = storedManager<ow_TypeManager>(db, record.name);
        record.globalElements = storedManager<ow_GlobalElements>(db, record.name);
    }
    void fillTransientManagers(ow_accessData& record) override
    {
        record.propertyManager = new ow_PropertyManager;
        record.graphicEntryManager = new ow_GraphicEntryManager;
        record.articleManager = new ow_ArticleManager;
        record.typeManager = new ow_TypeManager;
        record.globalElements = new ow_GlobalElements;
    }
    void releaseTransientManagers(ow_accessData& record) override
    {
        deleteTransient(record.propertyManager);
        deleteTransient(record.graphicEntryManager);
        deleteTransient(record.articleManager);
        deleteTransient(record.typeManager);
        deleteTransient(record.globalElements);
    }
    void dropInvalidObjects(ow_accessData& record) override
    {
        if (record.globalElements)
            record.globalElements->revalidateLists();
    }

    bool isPropertyObject(const zel_PersistentObject* object) const override { return ::isPropertyObject(object); }
    const int32_t* optionsField(const zel_PersistentObject* object) const override
    {
        return &(static_cast<const zel_PropertyObject*>(object)->*ServicesPropertyObjectFields::options);
    }
    void* const* accessStructField(const zel_PersistentObject* object) const override
    {
        return &(static_cast<const zel_PropertyObject*>(object)->*ServicesPropertyObjectFields::accessStruct);
    }
    bool isDeleted(const zel_PersistentObject* object) const override
    {
        const zel_PropertyObject* owner = propertyObject(object);
        return owner && owner->isDeleted();
    }

    bool propertyValue(const zel_PersistentObject* object, const char* name, vc_String& value) const override
    {
        const ow_Property* stored = storedValue(object, name);
        if (!stored)
            return false;
        value = vc_String(stored->ucValue().asWChar());
        return true;
    }
    ow_PropertyDefinition* propertyDefinition(const zel_PersistentObject* object, const char* name) const override
    {
        const ow_Property* stored = storedValue(object, name);
        return stored ? stored->definition() : nullptr;
    }
    int setPropertyText(zel_PersistentObject* object, const vc_String& name, const vc_String& value) override
    {
        auto* owner = const_cast<zel_PropertyObject*>(propertyObject(object));
        return owner ? owner->setPropertyText(name, value, false) : 0;
    }
    bool deleteDefinitionValue(ow_PropertyDefinition* definition, const vc_String& text) override
    {
        return definition && definition->deleteValue(zel_UcString(text.asWChar()));
    }

    zel_TableLine* newTableLine(const vc_String& name) override
    {
        auto* line = new zel_TableLine();
        line->setName(zel_UcString(name.asWChar()));
        return line;
    }
    void addTableLineProperty(zel_TableLine* line, const vc_String& name, const vc_String& value,
                              bool readOnly) override
    {
        line->setPropertyText(name, value, readOnly);
    }
};

// What an object tells about itself in the error reports.
class ObjectDescriptions final : public zel_ObjectDescriptions {
public:
    bool isPropertyObject(const zel_PersistentObject* object) const override { return ::isPropertyObject(object); }
    vc_String propertyObjectType(zel_PersistentObject* object) override
    {
        const zel_PropertyObject* owner = propertyObject(object);
        return owner ? vc_String(owner->type().asChar()) : vc_String();
    }
    vc_String propertyObjectName(zel_PersistentObject* object) override
    {
        const zel_PropertyObject* owner = propertyObject(object);
        return owner ? vc_String(owner->name().asWChar()) : vc_String();
    }
    vc_String definitionObjectType(zel_PersistentObject* object) override
    {
        return isDefinition(object)
                   ? vc_String(
                         (static_cast<ow_PropertyDefinition*>(object)->*ServicesDefinitionFields::objectType).asChar())
                   : vc_String();
    }
    vc_String definitionName(zel_PersistentObject* object) override
    {
        return isDefinition(object)
                   ? vc_String((static_cast<ow_PropertyDefinition*>(object)->*ServicesDefinitionFields::name).asChar())
                   : vc_String();
    }
    const zel_UnitElement* definitionUnitElement(const zel_UcString& unit) const override
    {
        ow_Database& db = theDatabase();
        ow_accessData* record = db.accessData(db.definitionDbName());
        return record && record->globalElements ? record->globalElements->unitElement(unit) : nullptr;
    }
};

// The current project's settings and its check-out recording; objects'
// properties for the text files and the hyperlink rules.
class ContextModel final : public ow_ModelServices {
public:
    bool projectSetting(zel_PropertyObject* project, const wchar_t* name, vc_String& text, bool& real) override
    {
        zel_OwnedProperty value(project, zel_UcString(name));
        if (!value)
            return false;
        text = vc_String(value->value().asWChar());
        const int type = value->dataType();
        real = type == 2 || type == 3;  // REAL, MAGNITUDE
        return true;
    }
    void ensurePropertyFormat(zel_Property* value) override { ow_propertyServices::ensurePropertyFormat(value); }
    void assignNewUid(zel_PropertyObject* object) override { ow_propertyServices::assignNewUid(object); }
    void uidOf(zel_PropertyObject* object, vc_String& text) override { ow_propertyServices::uidOf(object, text); }
    bool addLanguageVariant(zel_PropertyObject* object, const vc_TokenString& name) override
    {
        return ow_propertyServices::addLanguageVariant(object, name);
    }
    void defineProperty(zel_Property* value, const vc_TokenString& line, bool steps) override
    {
        ow_propertyServices::defineProperty(value, line, steps);
    }
    void listConfigSets(vc_Collection<ow_ConfigSetEntry>& entries, bool compare, const vc_String& module,
                        const vc_String& subType) override
    {
        ow_propertyServices::listConfigSets(entries, compare, module, subType);
    }
    void resetValueLists() override
    {
        if (ow_ListFromFile* lists = ow_GlobalContext::instance().listFromFile())
            lists->reset();
    }
    void projectEntered(zel_PropertyObject* project) override
    {
        if (ow_CheckPrjManager* manager = checkOutManagerOf(project))
            manager->startRecording();
    }
    void projectLeft(zel_PropertyObject* project) override
    {
        if (ow_CheckPrjManager* manager = checkOutManagerOf(project))
            manager->stopRecording();
    }
    vc_String propertyValueText(zel_PropertyObject* object, const wchar_t* name) override
    {
        return object ? object->getPropertyValue(name) : vc_String();
    }
    bool describeProperty(zel_Property* property, zel_PropertyObject* object, vc_String& name, vc_String& typeCode,
                          vc_String& value) override
    {
        if (!property || !object)
            return false;
        name = vc_String(property->name().asChar());
        typeCode = vc_String(object->type().asChar());
        // The value as the user sees it, in its display format.
        value = vc_String(property->formattedValue().asWChar());
        return true;
    }

private:
    // The incoming project gets its manager now when it has none.
    static ow_CheckPrjManager* checkOutManagerOf(zel_PropertyObject* project)
    {
        if (!project->is_instance_of(PClassObject<zel_Project>::Pointer()))
            return nullptr;
        return static_cast<zel_Project*>(project)->getCheckPrjManager();
    }
};

}  // namespace

void zel_installCadEventBodies();  // zel_XCadEventServices.cpp

void zel_startUpModel()
{
    static DatabaseModel database;
    static ObjectDescriptions descriptions;
    static ContextModel context;
    // Program-wide, never destroyed: objects ask them until the very end.
    static OwDynPropManager* dynamicProperties = new OwDynPropManager;
    static ow_ListFromFile* valueLists = new ow_ListFromFile;
    ow_startUpDatabase();
    ow_GlobalContext::instance().setDynPropManager(dynamicProperties);
    ow_GlobalContext::instance().setListFromFile(valueLists);
    ow_DatabaseModel::install(&database);
    zel_ObjectDescriptions::install(&descriptions);
    ow_ModelServices::install(&context);
    zel_installCadEventBodies();
}
