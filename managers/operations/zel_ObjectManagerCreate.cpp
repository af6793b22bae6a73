// zel_ObjectManager: making new objects by copying a default object or the
// definition object of a type code, and the empty objects of the classes a
// definition file names.

#include "zel_ObjectManager.h"

#include "PError.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_ModelGuards.h"
#include "ow_User.h"
#include "ow_UserManager.h"
#include "vc_Text.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectCopier.h"
#include "zel_ObjectManagerDetail.h"
#include "zel_Project.h"
#include "zel_RootProject.h"
#include "zel_WorldObject.h"

#include <cstring>
#include <typeinfo>

using objmgr::kUnit;

namespace {

bool mayCreate(const zel_String& type)
{
    return zel_ObjectManager::userMayCreate(type);
}

// A new empty stored object of exactly the class of source, for the classes
// whose copy the model does not make in their own class; null for the others.
template <class T>
zel_WorldObject* newIfExactly(const zel_WorldObject* source)
{
    return typeid(*source) == typeid(T) ? new (PClassObject<T>::Pointer()) T() : nullptr;
}

vc_String standardLibraryName()
{
    return zel_LangInterface::langStr(vc_String(L"defaultbib"));
}

// An empty library or the key itself becomes the standard library's name.
void correctLibrary(zel_WorldObject* copy)
{
    const vc_String library = zel_ObjectManager::libraryOf(copy);
    if (library.isEmpty() || library.wstr() == L"defaultbib")
        copy->setPropertyText(vc_String(L"DEFAULTOBJBIB"), standardLibraryName(), false);
}

}  // namespace

bool zel_ObjectManager::userMayCreate(const zel_String& type)
{
    ow_UserManager* users = ow_UserManager::instance();
    return !users || users->mayCreate(type) != 0;
}

zel_WorldObject* zel_ObjectManager::newOfSameClass(const zel_WorldObject* source)
{
    zel_WorldObject* made = newIfExactly<ow_User>(source);
    if (!made)
        made = newIfExactly<zel_RootProject>(source);
    if (!made)
        made = newIfExactly<zel_CadDrawing>(source);
    if (!made)
        made = newIfExactly<ow_Document>(source);
    if (!made)
        made = newIfExactly<ow_DocuGroup>(source);
    return made;
}

zel_WorldObject* zel_ObjectManager::copyPrototype(zel_WorldObject* source)
{
    if (!source)
        return nullptr;
    zel_WorldObject* copy = nullptr;
    try {
        if (zel_WorldObject* target = newOfSameClass(source)) {
            target->copyFrom(*source);
            copy = static_cast<zel_WorldObject*>(source->copyPersistentOrSelf(target));
        } else {
            copy = static_cast<zel_WorldObject*>(source->copyPersistentOrSelf(nullptr));
        }
    } catch (const PError& error) {
        ow_model::reportAccessFailure(error, source, kUnit, __LINE__);
        return nullptr;
    } catch (...) {
        ow_model::reportAccessFailure(source, kUnit, __LINE__);
        return nullptr;
    }
    return copy;
}

zel_WorldObject* zel_ObjectManager::copyWithSubObjects(zel_WorldObject* source)
{
    // A new object is made with everything filed under its prototype and
    // with its composite parts, linked among themselves as the originals.
    zel_ObjectCopier copier;
    return source ? copier.copyObjectWithSubObjects(source, false, vc_String()) : nullptr;
}

zel_WorldObject* zel_ObjectManager::createCopyOf(zel_WorldObject* source, bool fromDefinition)
{
    zel_WorldObject* copy = copyWithSubObjects(source);
    if (!copy)
        return nullptr;
    correctLibrary(copy);
    // A new project gets its numbered name, folder and settings; any other
    // object made from a definition object is named after its type.
    if (auto* project = dynamic_cast<zel_Project*>(copy))
        project->initNewProject();
    else if (fromDefinition)
        copy->setName(zel_UcString(zel_LangInterface::langStr(vc_String(copy->type().asChar())).asWChar()));
    return copy;
}

zel_WorldObject* zel_ObjectManager::createObject(const wchar_t* name)
{
    if (!name)
        return nullptr;
    const zel_UcString wanted(name);
    for (std::size_t i = 0; i < pDefaultObjects.size(); ++i) {
        zel_WorldObject* object = readEntry(pDefaultObjects, i, __LINE__);
        if (!object)
            continue;
        const bool byName = std::wcscmp(object->name().asWChar(), name) == 0;
        const vc_String shortName = objmgr::property(object, L"P_shortname");
        if (!byName && !(!shortName.isEmpty() && vc_equalsNoCase(shortName.asWChar(), name)))
            continue;
        if (!mayCreate(object->type())) {
            objmgr::message(L"SYSWARNING_NO_CREATE_RIGHT");
            return nullptr;
        }
        return createCopyOf(object, false);
    }
    const vc_String type(name);
    for (std::size_t i = 0; i < pDefinitionObjects.size(); ++i) {
        zel_WorldObject* object = readEntry(pDefinitionObjects, i, __LINE__);
        if (!object || std::strcmp(object->type().asChar(), type.asChar()) != 0)
            continue;
        if (!mayCreate(object->type())) {
            vc_String text = zel_LangInterface::langStr(vc_String(L"SYSWARNING_NO_CREATE_RIGHT"));
            text += L"\n";
            text += zel_LangInterface::langStr(vc_String(object->type().asChar()));
            objmgr::message(text);
            return nullptr;
        }
        return createCopyOf(object, true);
    }
    return nullptr;
}

zel_WorldObject* zel_ObjectManager::createObjectFrom(zel_WorldObject* source)
{
    if (!source || !mayCreate(source->type()))
        return nullptr;
    return createCopyOf(source, false);
}

zel_WorldObject* zel_ObjectManager::createObjectOfType(const wchar_t* typeCode)
{
    if (!typeCode || !*typeCode)
        return nullptr;
    zel_WorldObject* source = defaultObjectOfType(vc_String(typeCode).asChar());
    if (!source)
        return nullptr;
    if (!mayCreate(source->type())) {
        objmgr::message(L"SYSWARNING_NO_CREATE_RIGHT");
        return nullptr;
    }
    return createCopyOf(source, false);
}

zel_WorldObject* zel_ObjectManager::createObjectFromDefinition(const char* type)
{
    zel_WorldObject* definition = type ? definitionObject(type) : nullptr;
    if (!definition)
        return nullptr;
    if (!mayCreate(definition->type())) {
        vc_String text = zel_LangInterface::langStr(vc_String(L"SYSWARNING_NO_CREATE_RIGHT"));
        text += L"\n";
        text += zel_LangInterface::langStr(vc_String(type));
        objmgr::message(text);
        return nullptr;
    }
    return createCopyOf(definition, true);
}

zel_WorldObject* zel_ObjectManager::createObjectFromDefault(const char* type)
{
    zel_WorldObject* source = type && *type ? defaultObjectOfType(type) : nullptr;
    if (!source)
        return nullptr;
    if (!mayCreate(source->type())) {
        vc_String text = zel_LangInterface::langStr(vc_String(L"SYSWARNING_NO_CREATE_RIGHT"));
        text += L"\n";
        text += zel_LangInterface::langStr(vc_String(type));
        objmgr::message(text);
        return nullptr;
    }
    return createCopyOf(source, true);
}

zel_CadDrawing* zel_ObjectManager::createDrawing(const wchar_t* name)
{
    if (!mayCreate(zel_String("CadDrawing")))
        return nullptr;
    if (auto* drawing = dynamic_cast<zel_CadDrawing*>(createObject(name)))
        return drawing;
    return new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
}

zel_PropertyObject* zel_ObjectManager::createObjectOfClass(const zel_UcString& name, const char* className)
{
    const char* wanted = className ? className : "";
    auto is = [&](const char* candidate) { return std::strcmp(wanted, candidate) == 0; };
    zel_PropertyObject* made = nullptr;
    try {
        if (is("zel_Project")) {
            made = new (PClassObject<zel_Project>::Pointer()) zel_Project();
        } else if (is("zel_HTObject") || is("zel_Component")) {
            made = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
            made->setKindCode(2);
        } else if (is("zel_HTStructure") || is("zel_StructureObject")) {
            made = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
            made->setKindCode(1);
        } else if (is("zel_RootProject")) {
            made = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject();
            made->setKindCode(1);
        } else if (is("zel_User")) {
            made = new (PClassObject<ow_User>::Pointer()) ow_User();
            made->setKindCode(1);
        } else if (is("zel_CadDrawing")) {
            made = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
        } else if (is("zel_DocuGroup")) {
            made = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup();
        } else if (is("zel_Document")) {
            made = new (PClassObject<ow_Document>::Pointer()) ow_Document();
        }
        if (made)
            made->setName(name);
    } catch (const PError&) {
        made = nullptr;
    } catch (...) {
        objmgr::reportKey(L"ERROR_IN_CATCH", __LINE__);
        made = nullptr;
    }
    if (!made)
        objmgr::message(L"E2001");
    return made;
}

zel_WorldObject* zel_ObjectManager::createFromDefaultObjectWithProperty(const char* type, const char* property,
                                                                        const wchar_t* value)
{
    if (!type || !*type || !property || !*property || !value)
        return nullptr;
    const vc_String propertyName(property);
    for (std::size_t i = 0; i < pDefaultObjects.size(); ++i) {
        zel_WorldObject* object = readEntry(pDefaultObjects, i, __LINE__);
        if (!object || std::strcmp(object->type().asChar(), type) != 0 ||
            !objmgr::hasProperty(object, propertyName.asWChar()))
            continue;
        if (objmgr::property(object, propertyName.asWChar()).wstr() != value)
            continue;
        if (!mayCreate(object->type()))
            return nullptr;
        zel_WorldObject* copy = copyWithSubObjects(object);
        if (auto* project = dynamic_cast<zel_Project*>(copy))
            project->initNewProject();
        return copy;
    }
    return nullptr;
}
