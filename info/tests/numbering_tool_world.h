#pragma once
// The numbering tool's test world: a stored project with plant objects, the
// tool's layout, a table interface over a list of objects (the opener's
// side of the tool: the column, the objects in row order) and an error
// manager that keeps the messages it is shown.

#include "world_object_test_world.h"

#include "ITblInterface.h"
#include "kit_Object.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ui_Core.h"
#include "zel_ErrorManager.h"
#include "zel_NumberingToolInfo.h"
#include "zel_PropertyValueBox.h"
#include "zel_QuickEditLine.h"
#include "zel_SheetButton.h"
#include "zel_StepLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <memory>
#include <string>
#include <vector>

namespace numberingtooltest {

// The opener's table: one column per property name, the objects in order.
class ObjectTable : public ITblInterface {
public:
    // The persistent texts are held by pointer: their destructors may throw.
    ObjectTable(const char* properties, int column)
        : m_properties(std::make_unique<zel_TokenString>(properties, ";")), m_column(column),
          m_label(std::make_unique<zel_UcString>())
    {}
    std::vector<zel_PropertyObject*> objects;

    const zel_TokenString& columnProperties() override { return *m_properties; }
    bool hasModel() override { return true; }
    zel_UcString columnTitle(int column) override { return zel_UcString(m_properties->word(column).asChar()); }
    int numberingColumn() override { return m_column; }
    zel_PropertyObject* numberingObject(int index) override
    {
        return index >= 0 && index < int(objects.size()) ? objects[std::size_t(index)] : nullptr;
    }
    int numberingObjectCount() override { return int(objects.size()); }
    int columnCount() override { return m_properties->wordNumber(); }
    int rowCount() override { return int(objects.size()); }
    void setColumnWidth(int, int) override {}
    int columnWidth(int) override { return 160; }
    zel_UcString& labelName() override { return *m_label; }
    void setLabelName(const zel_String&) override {}
    zel_PropertyObject* rowObject(int row) override { return numberingObject(row); }
    void setGrid(int) override {}
    int grid() override { return 0; }
    void setShade(int) override {}
    int shade() override { return 0; }
    std::uintptr_t windowHandle() override { return 0; }

private:
    std::unique_ptr<zel_TokenString> m_properties;
    int m_column;
    std::unique_ptr<zel_UcString> m_label;
};

// Keeps the messages shown to the user.
class MessageRecorder : public zel_ErrorManager {
public:
    MessageRecorder() { ow_GlobalContext::instance().setErrorManager(this); }
    ~MessageRecorder() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    void showMessage(const wchar_t* text) override { messages.push_back(text != nullptr ? text : L""); }
    std::vector<std::wstring> messages;
};

class NumberingToolTest : public objtest::WorldObjectInfoTest {
protected:
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        messages = std::make_unique<MessageRecorder>();
        // The controls of the tool's layout, as the program's start-up
        // registers them.
        for (const VClass* record :
             {&zel_PropertyValueBox::classRecord(), &zel_StepLine::classRecord(), &zel_SheetButton::classRecord()})
            VClassTable::instance().add(*record);
    }
    void TearDown() override
    {
        messages.reset();
        layouts.reset();
        WorldObjectInfoTest::TearDown();
    }
    ow_PropertyDefinition* define(const char* name, const char* type, int dataType, int access)
    {
        ow_PropertyDefinition* definition = newDefinition(definitions(), name, type);
        definition->setDataType(dataType);
        definition->setAccessType(access);
        return definition;
    }
    static std::wstring valueOf(zel_PropertyObject* object, const char* name)
    {
        return object->getPropertyValue(vc_String(name).wstr().c_str()).wstr();
    }
    static void setValue(zel_PropertyObject* object, const char* name, const wchar_t* text)
    {
        object->setPropertyText(vc_String(name), vc_String(text), false);
    }
    std::unique_ptr<wintest::ScopedEnv> layouts;
    std::unique_ptr<MessageRecorder> messages;
};

}  // namespace numberingtooltest
