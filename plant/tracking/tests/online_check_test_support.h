#pragma once
// The online checks' test fixture on the tracking world: a command system
// whose property check reads a tiny rule table, an error manager that keeps
// what is shown, and the online check manager of the project.
//
// A rule table has lines "PROPERTY;VALUE;TYPE;TEXT": a finding for an
// object whose PROPERTY has VALUE, of check type TYPE with the text TEXT
// ("Check_name" is PROPERTY, "Check_checkequal" VALUE). A check for several
// objects also looks at the direct structure sub objects of its object, as
// a check of several objects walks below where it starts.

#include "tracking_test_world.h"

#include "VirtualCmdSystem.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "owu_OnlineCheckManager.h"
#include "vc_FileReader.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableLine.h"

#include <memory>
#include <string>
#include <vector>

namespace trackingtest {
namespace online {

// "name:table:flag" of one run of the fake check (flag 1: several objects).
class FakeCheckCommands : public VirtualCmdSystem {
public:
    bool checkProperties(zel_PropertyObject* object, const vc_String& tablePath, vc_Collection<zel_TableLine>& lines,
                         vc_Collection<zel_PropertyObject>& lineObjects, vc_Collection<vc_String>& columns,
                         bool severalObjects) override
    {
        std::wstring table = tablePath.wstr();
        const std::size_t slash = table.find_last_of(L"/\\");
        if (slash != std::wstring::npos)
            table.erase(0, slash + 1);
        calls.push_back(std::wstring(object->name().asWChar()) + L":" + table + L":" + (severalObjects ? L"1" : L"0"));
        vc_FileReader reader;
        if (!reader.open(tablePath))
            return false;
        std::vector<vc_TokenString> rules;
        while (!reader.eof()) {
            vc_TokenString rule(reader.getLine(), vc_String(L";"));
            if (rule.wordNumber() == 4)
                rules.push_back(rule);
        }
        vc_Collection<zel_PropertyObject> objects;
        objects.append(object);
        if (severalObjects)
            object->collectSubObjects(objects, 8, zel_TypeNumberList(), zel_TypeNumberList());
        for (std::uint32_t i = 0; i < objects.count(); ++i) {
            zel_PropertyObject* checked = objects.at(i);
            for (const vc_TokenString& rule : rules) {
                if (checked->getPropertyValue(rule.word(0).asWChar()) != rule.word(1))
                    continue;
                auto* line = new zel_TableLine();
                line->setPropertyText(vc_String(L"Check_checktype"), rule.word(2), false);
                line->setPropertyText(vc_String(L"Check_name"), rule.word(0), false);
                line->setPropertyText(vc_String(L"Check_checkequal"), rule.word(1), false);
                line->setPropertyText(vc_String(L"Check_checktext"), rule.word(3), false);
                line->setPropertyText(vc_String(L"Check_table"), vc_String(table), false);
                lines.append(line);
                lineObjects.append(checked);
                columns.append(new vc_String(L"Check_table"));
            }
        }
        return true;
    }

    std::vector<std::wstring> calls;
};

// What is shown: message boxes as "caption|style|text", other messages as they are.
class ShownMessages : public zel_ErrorManager {
public:
    ShownMessages() : m_before(ow_GlobalContext::instance().errorManager())
    {
        ow_GlobalContext::instance().setErrorManager(this);
    }
    ~ShownMessages() override { ow_GlobalContext::instance().setErrorManager(m_before); }

    void showMessageBox(const wchar_t* text, const wchar_t* caption, int32_t style) override
    {
        boxes.push_back(std::wstring(caption) + L"|" + std::to_wstring(style) + L"|" + text);
    }
    void showMessage(const wchar_t* text) override { shown.push_back(text); }

    std::vector<std::wstring> boxes;
    std::vector<std::wstring> shown;

private:
    zel_ErrorManager* m_before;
};

class OnlineCheckTest : public TrackingTest {
protected:
    void SetUp() override
    {
        TrackingTest::SetUp();
        m_commandsBefore = ow_GlobalContext::instance().cmdSystem();
        ow_GlobalContext::instance().setCmdSystem(&commands);
        messages = std::make_unique<ShownMessages>();
    }

    void TearDown() override
    {
        manager.reset();
        messages.reset();
        ow_GlobalContext::instance().setCmdSystem(m_commandsBefore);
        TrackingTest::TearDown();
    }

    // A file of the language folder, and a check table of its check folder.
    void writeOck(const std::string& name, const std::string& text) { writeConfig("ENGLISH/" + name, text); }
    void writeTable(const std::string& name, const std::string& text)
    {
        writeConfig("ENGLISH/!Online_CHK/" + name, text);
    }

    // The project names the configuration and switches the checks; one flush
    // ends that batch, then the manager is made and configured as for a
    // newly opened project.
    owu_OnlineCheckManager& checks(const wchar_t* configName = L"check", const wchar_t* onlineCheck = L"ON")
    {
        manager.reset();
        if (configName)
            setting("ONLINECHECKCFG", configName);
        if (onlineCheck)
            setting("ONLINECHECK", onlineCheck);
        flush();
        manager = std::make_unique<owu_OnlineCheckManager>();
        manager->configure(project);
        return *manager;
    }

    // The definition of the property for the object's type gets the access type.
    static void defineAccess(zel_PropertyObject* object, const char* name, int accessType)
    {
        ow_PropertyDefinition* definition = object->propertyManager()->definition(name, object->type());
        if (!definition) {
            zel_Property probe(name, L"", object);
            definition = probe.definition();
        }
        ASSERT_NE(definition, nullptr) << name;
        definition->setAccessType(accessType);
    }

    FakeCheckCommands commands;
    std::unique_ptr<ShownMessages> messages;
    std::unique_ptr<owu_OnlineCheckManager> manager;

private:
    VirtualCmdSystem* m_commandsBefore = nullptr;
};

}  // namespace online
}  // namespace trackingtest
