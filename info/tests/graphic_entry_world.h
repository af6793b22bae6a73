#pragma once
// The graphic entry, merge and wiring tests' world: the stored project of
// the plant-object tests with the layer's layouts, a main view that answers
// text questions from a script and records what it was asked, shared
// graphic entries in the project or the definition database, and the view
// types of the definition database.

#include "property_assignment_world.h"

#include "ow_GlobalElements.h"
#include "ow_GraphicEntry.h"
#include "ow_UserManager.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectTable.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace graphicentrytest {

class TextView : public propertyassignmenttest::AskingView {
public:
    zel_UcString askText(bool& confirmed, const wchar_t* caption, const wchar_t* defaultText, const wchar_t* format,
                         const zel_MessageArgs&) override
    {
        textAsked.push_back(std::wstring(caption) + L"|" + defaultText + L"|" + format);
        confirmed = !texts.empty();
        if (!confirmed)
            return zel_UcString();
        const std::wstring text = texts.front();
        texts.pop_front();
        return zel_UcString(text.c_str());
    }
    // Confirmed answers in order; none left answers as a cancelled input.
    std::deque<std::wstring> texts;
    std::vector<std::wstring> textAsked;
};

class GraphicEntryTest : public propertyassignmenttest::PropertyAssignmentWorld {
protected:
    void SetUp() override
    {
        PropertyAssignmentWorld::SetUp();
        textView = std::make_unique<TextView>();
        giu_GuiContext::instance().setMainView(textView.get());
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(nullptr);
        textView.reset();
        PropertyAssignmentWorld::TearDown();
    }

    struct EntryValues {
        int type = 0;
        double x = 1.0, y = 1.0, z = 1.0;
        int reality = zel_GraphicKey::Symbol;
        const char* viewType = "PID";
        const wchar_t* file = L"/pumps/pump.dwg";
        const wchar_t* userLayer = L"";
    };
    // A shared entry of the values linked by the owner (made in the
    // owner's database) and a handle with the owner.
    std::unique_ptr<zel_GraphicEntry> entryWith(zel_WorldObject* owner, const EntryValues& v)
    {
        zel_GraphicKey key;
        key.setReality(v.reality);
        key.setViewType(zel_String(v.viewType));
        vc_Collection<zel_TokenString> none;
        zel_GraphicEntry made(owner->graphicEntryManager(), key, zel_UcString(v.file),
                              zel_String(owner->type().asChar()), v.type, zel_UcString(v.userLayer), v.x, v.y, v.z,
                              none, zel_String(""));
        EXPECT_NE(made.entry(), nullptr);
        owner->linkGraphicEntry(made.entry());
        return std::make_unique<zel_GraphicEntry>(made.entry(), made.manager(), owner);
    }
    // A user without any basic right (creating accounts included).
    static void withoutRights()
    {
        ow_UserManager::instance()->setBasicRights(false, false, false, false, false, false, false, false, false, false,
                                                   false, false, false);
    }
    // A plant object stored in the definition database.
    zel_WorldObject* definitionObject(const char* type)
    {
        return makeIn<zel_WorldObject>(definitions(), zel_String(type), 2);
    }

    // The view-type lines of the definition database ("DRAWING;<type>;<realities>").
    void addViewTypes(const std::vector<std::string>& lines)
    {
        ow_GlobalElements* elements = elementsOf(definitions());
        zel_ObjectTable* table = elements->objectTable(zel_String("viewtypes"));
        if (table == nullptr) {
            auto* made = makeIn<zel_ObjectTable>(definitions(), zel_String("viewtypes"));
            ASSERT_TRUE(elements->addObjectTable(made, false));
            table = elements->objectTable(zel_String("viewtypes"));
        }
        for (const std::string& line : lines)
            table->addLine(makeIn<zel_TokenString>(definitions(), line.c_str(), ";"));
    }
    std::vector<std::string> viewTypeLines()
    {
        std::vector<std::string> out;
        zel_ObjectTable* table = elementsOf(definitions())->objectTable(zel_String("viewtypes"));
        if (table == nullptr)
            return out;
        vc_Collection<zel_TokenString> lines;
        table->getLines(lines);
        for (std::uint32_t i = 0; i < lines.count(); ++i)
            out.emplace_back(lines.at(i)->asChar());
        return out;
    }
    // The texts of a list's first column.
    static std::vector<std::wstring> rows(VListBox* list)
    {
        std::vector<std::wstring> out;
        const ui::WindowInfo* info = list != nullptr ? ui::Core::instance().info(list->handle()) : nullptr;
        if (info == nullptr)
            return out;
        for (const std::vector<std::wstring>& row : info->rows)
            out.push_back(row.empty() ? L"" : row[0]);
        return out;
    }
    // The entries an object links.
    static std::vector<ow_GraphicEntry*> linked(zel_WorldObject* owner)
    {
        vc_Collection<zel_GraphicEntry> handles;
        owner->getGraphicEntries(&handles);
        std::vector<ow_GraphicEntry*> out;
        for (std::uint32_t i = 0; i < handles.count(); ++i)
            out.push_back(handles.at(i)->entry());
        zel_GraphicEntry::deleteAll(handles);
        return out;
    }

    std::unique_ptr<TextView> textView;
};

}  // namespace graphicentrytest
