#pragma once
// The world of the transfer tests: the stored project of the information
// layer's tests with an object manager whose default objects are made per
// test, an error manager that keeps what it is told, and the fixtures.

#include "info_test_support.h"

#include "PClass.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace transfertest {

inline std::string narrow(const zel_UcString& text)
{
    return vc_String(text.asWChar()).copyAsUTF8();
}

inline std::string fixture(const std::string& name)
{
    return std::string(COMMANDS_FIXTURES) + "/transfer/tests/fixtures/" + name;
}

class Recorder : public zel_ErrorManager {
public:
    void report(const zel_UcString& text) override { lines.push_back("error " + narrow(text)); }
    void showMessage(const wchar_t* text) override { lines.push_back("message " + narrow(zel_UcString(text))); }
    void showText(const wchar_t* text) override { lines.push_back("text " + narrow(zel_UcString(text))); }
    void beginWait(const wchar_t* title) override { lines.push_back("begin " + narrow(zel_UcString(title))); }
    void waitProgress(const wchar_t* text, int32_t count) override
    {
        lines.push_back("step " + std::to_string(count) + " " + narrow(zel_UcString(text)));
    }
    void waitText(const wchar_t* text) override { lines.push_back("end " + narrow(zel_UcString(text))); }
    std::vector<std::string> lines;
};

class TransferWorld : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&recorder);
        manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        ow_GlobalContext::instance().setObjectManager(manager);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        zel_ObjectManager::discardSessionTables();
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        InfoProjectTest::TearDown();
    }

    // A default object of the type: what createObject copies.
    zel_WorldObject* defaultObject(const char* type,
                                   std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values = {})
    {
        auto* made = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), 2);
        made->setName(zel_UcString(vc_String(type).wstr().c_str()));
        for (const auto& [name, value] : values)
            made->setPropertyText(vc_String(name), vc_String(value), false);
        made->setObjectState(0);
        EXPECT_EQ(manager->addDefaultObject(made), made);
        defaults.push_back(made);
        return made;
    }

    static std::vector<zel_PropertyObject*> subs(zel_PropertyObject* object)
    {
        vc_Collection<zel_PropertyObject> found;
        object->collectSubObjects(found, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> out;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            out.push_back(found.at(i));
        return out;
    }
    static std::string value(zel_PropertyObject* object, const wchar_t* name)
    {
        return object->getPropertyValue(name).copyAsUTF8();
    }
    // The tree below the object as indented lines "type name [values]",
    // siblings sorted, so that two builds compare.
    static std::vector<std::string> tree(zel_PropertyObject* top, const std::vector<const wchar_t*>& names)
    {
        std::vector<std::string> lines;
        std::function<void(zel_PropertyObject*, const std::string&)> walk = [&](zel_PropertyObject* at,
                                                                                const std::string& indent) {
            std::vector<std::pair<std::string, zel_PropertyObject*>> below;
            for (zel_PropertyObject* sub : subs(at)) {
                std::string line = indent + sub->type().asChar() + " " + narrow(sub->name());
                for (const wchar_t* name : names) {
                    const std::string v = value(sub, name);
                    if (!v.empty())
                        line += " " + vc_String(name).copyAsUTF8() + "=" + v;
                }
                below.emplace_back(line, sub);
            }
            std::sort(below.begin(), below.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [line, sub] : below) {
                lines.push_back(line);
                walk(sub, indent + "  ");
            }
        };
        walk(top, "");
        return lines;
    }
    std::string writeFile(const std::string& name, const std::string& content)
    {
        const std::string path = dir.file(name);
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    Recorder recorder;
    zel_ObjectManager* manager = nullptr;
    std::vector<zel_WorldObject*> defaults;

private:
    zel_ErrorManager* previousErrors = nullptr;
};

}  // namespace transfertest
