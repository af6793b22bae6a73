#pragma once
// The world of the document, terminal, parent and other plant-object command
// tests: the stored project of the plant-object tests with property
// definitions made on demand, a console that keeps what the user is told,
// and short forms for property texts.

#include "world_object_test_world.h"

#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_ValueCollection.h"
#include "zel_ErrorManager.h"
#include "zel_Property.h"
#include "zel_UcString.h"

#include <set>
#include <string>
#include <vector>

namespace objectcommandstest {

class Console : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { messages.emplace_back(text); }
    void reportFormatted(const wchar_t* format, ...) override { reports.emplace_back(format); }
    std::vector<std::wstring> messages;
    std::vector<std::wstring> reports;
};

class ObjectCommandsWorld : public objtest::WorldObjectInfoTest {
protected:
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        ow_GlobalContext::instance().setErrorManager(&console);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        WorldObjectInfoTest::TearDown();
    }

    // A text property of the type, editable, defined once.
    void define(zel_PropertyObject* object, const char* name)
    {
        const std::string key = object->type().asChar() + std::string("/") + name;
        if (!m_defined.insert(key).second)
            return;
        auto* definition = new (PClassObject<ow_PropertyDefinition>::Pointer())
            ow_PropertyDefinition(zel_String(name), zel_String(object->type().asChar()));
        definition->setDataType(ow_PropertyDataType::TEXT);
        definition->setAccessType(ow_PropertyAccessType::EDITABLE);
        object->propertyManager()->addDefinition(definition);
    }
    void set(zel_PropertyObject* object, const char* name, const wchar_t* text)
    {
        define(object, name);
        object->setPropertyText(vc_String(name), vc_String(text), false);
    }
    static std::wstring text(zel_PropertyObject* object, const char* name)
    {
        return object->getPropertyValue(vc_String(name).wstr().c_str()).wstr();
    }
    static std::vector<zel_PropertyObject*> subs(zel_PropertyObject* object, int kind)
    {
        vc_Collection<zel_PropertyObject> found;
        object->collectSubObjects(found, kind, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> list;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            list.push_back(found.at(i));
        return list;
    }

    Console console;

private:
    std::set<std::string> m_defined;
};

}  // namespace objectcommandstest
