#pragma once
// The world of the table-view tests: a stored project of thirty objects of
// three types, in this order in objects:
//
//   positions  0-9   Pipe 01 .. Pipe 10    ZEL-PIPE   ("Pipe 04" carries the deleted mark)
//   positions 10-19  Pump 01 .. Pump 10    ZEL-PUMP
//   positions 20-29  Valve 01 .. Valve 10  ZEL-VALV
//
// Every object has the text property "TV_MEDIUM", cycling "Water", "Oil",
// "Steam" along the positions (position % 3), and "TV_SIZE", the number of
// the object within its type ("1" .. "10").
//
// The database's table labels:
//   "Default"   P_name                       widths 200
//   "ZEL-PIPE"  P_name:TV_MEDIUM:TV_SIZE     widths 120;90 (the third column has none)
//   "USER_A"    TV_MEDIUM:P_name             widths 100;150
//
// Views made by newView live in a kit dialog (host, titled "Pipes") of the
// headless core; the dialog deletes them.

#include "info_test_support.h"

#include "PClass.h"
#include "kit.h"
#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_Collection.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_Table.h"
#include "zel_TableLabel.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace tableviewtest {

constexpr int kObjectCount = 30;
constexpr int kDeletedPosition = 3;

inline std::string narrow(const zel_UcString& text)
{
    std::string out;
    for (wchar_t c : std::wstring(text.asWChar()))
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

class TableViewWorld : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        const char* types[] = {"ZEL-PIPE", "ZEL-PUMP", "ZEL-VALV"};
        const wchar_t* prefixes[] = {L"Pipe ", L"Pump ", L"Valve "};
        const wchar_t* media[] = {L"Water", L"Oil", L"Steam"};
        for (int t = 0; t < 3; ++t) {
            for (int i = 1; i <= 10; ++i) {
                zel_WorldObject* object = world(types[t]);
                if (i == 1) {
                    define(object, "TV_MEDIUM", types[t]);
                    define(object, "TV_SIZE", types[t]);
                }
                std::wstring name = prefixes[t];
                name += (i < 10 ? L"0" : L"") + std::to_wstring(i);
                object->setName(zel_UcString(name.c_str()));
                const int position = static_cast<int>(all.size());
                object->setPropertyText(vc_String(L"TV_MEDIUM"), vc_String(media[position % 3]), false);
                object->setPropertyText(vc_String(L"TV_SIZE"), vc_String(std::to_wstring(i).c_str()), false);
                all.push_back(object);
                objects.append(object);
            }
        }
        all[kDeletedPosition]->setDeleted(true);
        addLabel("Default", "P_name", "200");
        addLabel("ZEL-PIPE", "P_name:TV_MEDIUM:TV_SIZE", "120;90");
        addLabel("USER_A", "TV_MEDIUM:P_name", "100;150");
        host = std::make_unique<VDialog>(VFrame{0, 0, 1100, 700}, nullptr, std::wstring(L"Pipes"));
    }
    void TearDown() override
    {
        host.reset();
        InfoProjectTest::TearDown();
    }

    // A view in the host, its cell area width wide (the row header is 40
    // more) with room for rows rows below the 20 high header.
    zel_TableView* newView(int width = 1000, int rows = 10, zel_TableView* partner = nullptr)
    {
        return new zel_TableView(VFrame{0, 0, width + 40, 20 + 20 * rows}, host.get(), 0, partner);
    }
    // A collection of the objects at the positions.
    void pick(vc_Collection<zel_PropertyObject>& into, std::initializer_list<int> positions)
    {
        for (int position : positions)
            into.append(all[static_cast<std::size_t>(position)]);
    }
    ow_GlobalElements* elements() { return all[0]->globalElements(); }
    zel_TableLabel* storedLabel(const char* name) { return elements()->tableLabel(zel_UcString(name)); }
    zel_TableLabel* addLabel(const char* name, const char* columns, const char* widths)
    {
        auto* label = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
        label->setName(zel_UcString(name));
        label->setTableProperties(zel_TokenString(columns, ":"));
        label->setColWidths(zel_TokenString(widths, ";"));
        EXPECT_TRUE(elements()->addTableLabel(label));
        return label;
    }
    // The names of the shown rows' objects, in row order.
    static std::vector<std::string> shownNames(zel_TableView& view)
    {
        std::vector<std::string> names;
        for (int row = 0; row < view.rowCount(); ++row) {
            zel_PropertyObject* object = view.rowObject(row);
            names.push_back(object != nullptr ? narrow(object->name()) : std::string("?"));
        }
        return names;
    }
    static std::string columnsOf(zel_TableView& view) { return view.columnProperties().asChar(); }

    std::unique_ptr<VDialog> host;
    std::vector<zel_WorldObject*> all;
    vc_Collection<zel_PropertyObject> objects;

private:
    static void define(zel_WorldObject* object, const char* name, const char* type)
    {
        ow_PropertyManager* properties = object->propertyManager();
        if (properties->definition(zel_String(name), zel_String(type)) != nullptr)
            return;
        auto* definition = new (PClassObject<ow_PropertyDefinition>::Pointer())
            ow_PropertyDefinition(zel_String(name), zel_String(type));
        definition->setDataType(ow_PropertyDataType::TEXT);
        definition->setAccessType(ow_PropertyAccessType::EDITABLE);
        ASSERT_TRUE(properties->addDefinition(definition));
    }
};

}  // namespace tableviewtest
