#pragma once
// The property edit line's test world: a stored pipe with definitions in a
// project database that knows units, a window to put lines in, a recording
// error manager for the hints, and the commands the update manager ends.

#include "property_store_fixture.h"

#include "kit.h"
#include "ow_GlobalContext.h"
#include "vc_CommandAction.h"
#include "zel_ErrorManager.h"
#include "zel_Property.h"
#include "zel_PropertyEditLine.h"
#include "zel_UpdateManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace propedittest {

class HintRecorder : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { hints.emplace_back(text); }
    std::vector<std::wstring> hints;
};

class PropertyEditLineWorld : public storetest::UnitsTest {
protected:
    void SetUp() override
    {
        UnitsTest::SetUp();
        core.reset();
        loadTexts(
            "INFO_VALUELOWERMIN=Below the minimum\nINFO_VALUEHIGHERMAX=Above the maximum\n"
            "INFO_VALUE_NOT_INTEGER=Not a whole number\nINFO_VALUE_NOT_NUMBER=Not a number\nINFO_URL_INVALID=Not an allowed address\n"
            "TEXT_NONE=(none)\n");
        previous = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&hints);
        pipe = newObject(project(), "ZEL-PIPE");
        top = new VPopupWindow(VFrame{0, 0, 400, 300}, nullptr, ui::style::Visible);
        top->show();
        zel_UpdateManager::instance()->addCommandObserver(this, nullptr, &PropertyEditLineWorld::commandsEnded);
    }
    void TearDown() override
    {
        zel_UpdateManager::instance()->removeCommandObserver(this);
        delete top;
        core.reset();
        ow_GlobalContext::instance().setErrorManager(previous);
        UnitsTest::TearDown();
    }
    ow_PropertyDefinition* define(const char* name, int dataType, int access = 0, const wchar_t* unit = L"")
    {
        ow_PropertyDefinition* definition = newDefinition(project(), name, "ZEL-PIPE");
        definition->setDataType(dataType);
        definition->setAccessType(access);
        if (*unit != 0)
            definition->setUcUnit(zel_UcString(unit));
        return definition;
    }
    zel_PropertyEditLine* editLine(const wchar_t* property, zel_PropertyObject* object = nullptr,
                                   VWindow* parent = nullptr)
    {
        auto* line =
            new zel_PropertyEditLine(object != nullptr ? object : pipe, vc_String(property), VFrame{10, 10, 301, 20},
                                     parent != nullptr ? parent : top, ui::style::Visible | ui::style::Border);
        line->loadValue();
        return line;
    }
    std::wstring valueOf(const wchar_t* property, zel_PropertyObject* object = nullptr)
    {
        return (object != nullptr ? object : pipe)->getPropertyValue(property).wstr();
    }
    void setStored(const wchar_t* property, const wchar_t* text, zel_PropertyObject* object = nullptr)
    {
        zel_PropertyObject* target = object != nullptr ? object : pipe;
        target->setPropertyText(vc_String(property), vc_String(text), false);
        ASSERT_EQ(target->getPropertyValue(property).wstr(), text);
    }
    // The names of the commands ended since the last call.
    std::vector<std::wstring> endedCommands()
    {
        zel_UpdateManager::instance()->flush(false);
        std::vector<std::wstring> names;
        names.swap(commands);
        return names;
    }
    static bool commandsEnded(void* context, const vc_Collection<vc_CommandAction>& ended)
    {
        auto* world = static_cast<PropertyEditLineWorld*>(context);
        for (std::uint32_t i = 0; i < ended.count(); ++i)
            world->commands.push_back(ended.at(i)->name().wstr());
        return true;
    }

    ui::Core& core = ui::Core::instance();
    HintRecorder hints;
    zel_ErrorManager* previous = nullptr;
    zel_PropertyObject* pipe = nullptr;
    VPopupWindow* top = nullptr;
    std::vector<std::wstring> commands;
};

}  // namespace propedittest
