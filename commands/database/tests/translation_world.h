#pragma once
// The world of the translation and settings command tests: a stored project
// in the engine's test databases, the configuration folder cfg/ copied from
// fixtures/translation/cfg (dictionaries, translation configurations, files that
// are never offered), the layer's layouts and English texts, and a few
// plant objects with German texts:
//
//   P1  ZEL-PUMP  DESC "Pumpe"   NOTE "Tank"   DESC_EN ""  NOTE_EN ""
//   T1  ZEL-TANK  DESC "Tank"    NOTE "Kessel" (in no dictionary), under P1
//   V1  ZEL-VALV  DESC "Ventil"  DESC_EN "old", under P1
//
// The dialogs run on the headless core; a test scripts the user's steps.

#include "info_test_support.h"
#include "win_test_support.h"

#include "PClass.h"
#include "kit.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "zel_InfoObject.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyValueBox.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace translationtest {

namespace fs = std::filesystem;

inline fs::path fixtures()
{
    return fs::path(COMMANDS_FIXTURES) / "database" / "tests" / "fixtures";
}

inline std::string narrow(const std::wstring& text)
{
    return vc_String(text).asChar();
}

class TranslWorld : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        fs::copy(fixtures() / "translation" / "cfg", cfg(), fs::copy_options::recursive);
        errors = std::make_unique<zel_ErrorManager>();
        ow_GlobalContext::instance().setErrorManager(errors.get());
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        errors.reset();
        InfoProjectTest::TearDown();
    }
    std::string extraIni() const override
    {
        return "GLOBAL_CFG_PATH=" + cfg() + "\nTEMP_PATH=" + dir.file("tmp") +
               "\nVRF_PATH=" + infotest::layerLayouts() + "\n";
    }
    std::string cfg() const { return dir.file("cfg"); }

    static std::wstring userValue(const wchar_t* name)
    {
        return vc_Environment::getRegUserVar(vc_String(), vc_String(name)).wstr();
    }
    static void setUserValue(const wchar_t* name, const wchar_t* value)
    {
        vc_Environment::setRegUserVar(vc_String(), vc_String(name), vc_String(value));
    }
    // The per-user settings file as it stands.
    std::string settingsFile() const { return wintest::readBytes(dir.file("config/voskare/registry.ini")); }

    // The plant of the header, stored in the project.
    void buildPlant()
    {
        pump = named("ZEL-PUMP", L"P1");
        tank = named("ZEL-TANK", L"T1");
        valve = named("ZEL-VALV", L"V1");
        set(pump, "DESC", L"Pumpe");
        set(pump, "NOTE", L"Tank");
        set(pump, "DESC_EN", L"");
        set(pump, "NOTE_EN", L"");
        set(tank, "DESC", L"Tank");
        set(tank, "NOTE", L"Kessel");
        set(tank, "DESC_EN", L"");
        set(tank, "NOTE_EN", L"");
        set(valve, "DESC", L"Ventil");
        set(valve, "DESC_EN", L"old");
        ASSERT_TRUE(pump->addSubObject(tank, 8));
        ASSERT_TRUE(pump->addSubObject(valve, 8));
    }
    zel_WorldObject* named(const char* type, const wchar_t* name)
    {
        zel_WorldObject* object = world(type);
        object->setName(zel_UcString(name));
        return object;
    }
    static void set(zel_PropertyObject* object, const char* name, const wchar_t* value)
    {
        object->setPropertyText(vc_String(name), vc_String(value), false);
    }
    static std::wstring valueOf(zel_PropertyObject* object, const char* name)
    {
        return object->getPropertyValue(vc_String(name).asWChar()).wstr();
    }
    // The texts of the plant as the database holds them: per object (by
    // name) its type and its stored and standard values of the text
    // properties, in name order.
    std::string dump() const
    {
        std::string out;
        for (zel_WorldObject* object : {pump, tank, valve}) {
            out += narrow(object->name().asWChar()) + " " + object->type().asChar() + "\n";
            vc_Collection<zel_Property> values;
            object->getProperties(values, 8);
            std::map<std::string, std::string> lines;
            for (uint32_t i = 0; i < values.count(); ++i) {
                const std::string name = values.at(i)->name().asChar();
                if (name.rfind("DESC", 0) == 0 || name.rfind("NOTE", 0) == 0)
                    lines[name] = narrow(values.at(i)->value().asWChar());
            }
            object->deletePropertyList(values);
            for (const auto& [name, value] : lines)
                out += "  " + name + "=" + value + "\n";
        }
        return out;
    }
    static std::string golden(const std::string& name) { return wintest::readBytes((fixtures() / name).string()); }

    // The modal dialog on top, and its controls.
    static zel_InfoObject* top() { return dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop()); }
    static zel_PropertyValueBox* box(const wchar_t* name)
    {
        return top() ? kit_cast<zel_PropertyValueBox>(top()->findControl(vc_String(name))) : nullptr;
    }
    static VWindow* control(const wchar_t* name) { return top() ? top()->findControl(vc_String(name)) : nullptr; }
    static VCheckBox* check(const wchar_t* name) { return kit_cast<VCheckBox>(control(name)); }
    // Chooses the entry of the text in the drop-down; false when it has none.
    static bool choose(const wchar_t* name, const std::wstring& text)
    {
        zel_PropertyValueBox* b = box(name);
        const int entry = b ? b->find(text) : -1;
        if (entry < 0)
            return false;
        b->choose(entry);
        return true;
    }
    // The user's steps on the dialog, then OK (or cancel).
    void whenShown(std::function<void()> look, bool ok = true)
    {
        core.script().then([this, look, ok] {
            ASSERT_NE(top(), nullptr);
            look();
            if (ok)
                core.click(top()->okButton()->handle());
            else
                core.click(top()->cancelButton()->handle());
        });
    }

    std::unique_ptr<zel_ErrorManager> errors;
    zel_WorldObject* pump = nullptr;
    zel_WorldObject* tank = nullptr;
    zel_WorldObject* valve = nullptr;
};

}  // namespace translationtest
