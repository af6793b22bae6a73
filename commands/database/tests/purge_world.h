#pragma once
// The world of the graphics purge and the copy of graphic entries: the
// stored project database "work.prj" of the plant-object tests with two
// projects in it, a drawing, graphic keys of each reality, helpers that give
// objects entries and graphics (in a drawing or in none), a main view whose
// questions and object manager a script answers, the console lines of the
// error manager, and the table dialog answered by choosing rows.

#include "world_object_test_world.h"

#include "PClass.h"
#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "win_test_support.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_InfoSystemManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace purgetest {

inline std::string narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// A main view whose three-button questions take the scripted answers in
// turn (0 once they are used up) and whose object manager hands back the
// scripted objects; both record what they were asked.
class ScriptedView : public zel_InfoSystemManager {
public:
    ScriptedView() : zel_InfoSystemManager(false) {}
    int askWithButtons(bool threeButtons, const wchar_t* title, const wchar_t* button1, const wchar_t* button2,
                       const wchar_t* button3, const wchar_t* format, const zel_MessageArgs&) override
    {
        asked.push_back(narrow(std::wstring(title) + L"|" + button1 + L"|" + button2 + L"|" +
                               (button3 ? button3 : L"-") + L"|" + format + L"|" + (threeButtons ? L"3" : L"2")));
        if (answers.empty())
            return 0;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void objectManager(vc_Collection<zel_PropertyObject>* result, const vc_String& typeCode,
                       const zel_UcTokenString& texts, bool flag1, zel_PropertyObject* object, bool flag2) override
    {
        managerAsked.push_back(std::string(typeCode.asAsciiChar()) + "|" + narrow(texts.asWChar()) + "|" +
                               (flag1 ? "1" : "0") + "|" + (object ? "object" : "-") + "|" + (flag2 ? "1" : "0"));
        for (zel_PropertyObject* picked : managerPicks)
            result->append(picked);
    }

    std::deque<int> answers;
    std::vector<std::string> asked;
    std::vector<zel_PropertyObject*> managerPicks;
    std::vector<std::string> managerAsked;
};

// The console lines of the error manager.
class ConsoleLines : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { lines.push_back(narrow(text ? text : L"")); }
    std::vector<std::string> lines;
};

class PurgeWorld : public objtest::WorldObjectInfoTest {
protected:
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        const struct {
            zel_GraphicKey& key;
            int reality;
            const char* viewType;
        } made[] = {{threeD, 0, "PID"}, {twoD, 1, "PID"}, {text, 3, "PID"}, {layout, 4, "PID"}, {iso, 1, "ISO"}};
        for (const auto& m : made) {
            m.key.setReality(m.reality);
            m.key.setViewType(zel_String(m.viewType));
        }
        keys().clear();
        plant = makeIn<zel_Project>(project());
        plant->setName(zel_UcString(L"Plant"));
        other = makeIn<zel_Project>(project());
        other->setName(zel_UcString(L"Other"));
        drawing = makeIn<zel_CadDrawing>(project());
        drawing->setName(zel_UcString(L"D1"));
        previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&console);
        // Made after the user-interface core was reset.
        viewHolder = std::make_unique<ScriptedView>();
        giu_GuiContext::instance().setMainView(viewHolder.get());
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(nullptr);
        viewHolder.reset();
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ow_KernelState::instance().setReadOnly(false);
        keys().clear();
        layouts.reset();
        WorldObjectInfoTest::TearDown();
    }

    static vc_Collection<zel_GraphicKey>& keys() { return *ow_UtilityContext::instance().entryCollection(); }

    // A plant object of the project (of none for null) with its name.
    zel_WorldObject* plantObject(zel_Project* owner, const char* type, const wchar_t* name)
    {
        zel_WorldObject* made = object(type);
        made->setName(zel_UcString(name));
        if (owner != nullptr)
            owner->addWorldObject(made);
        return made;
    }
    // A graphic entry of the object for the key.
    static void giveEntry(zel_ObjectWithGraphic* object, const zel_GraphicKey& key, const wchar_t* file,
                          int graphicType = 0)
    {
        zel_GraphicEntry entry(object->graphicEntryManager(), key, zel_UcString(file), object->type(), graphicType,
                               zel_UcString(L""), 1.0, 1.0, 1.0, vc_Collection<zel_TokenString>(), zel_String(""));
        object->addGraphicEntry(&entry);
    }
    // An object graphic of the object's entry for the key (a new entry of
    // the key's reality when it has none), in the drawing or in none.
    zel_XObjectGraphic* giveGraphic(zel_ObjectWithGraphic* object, const zel_GraphicKey& key, zel_CadDrawing* in)
    {
        zel_GraphicEntry* handle = object->findGraphicEntry(key, false);
        if (handle == nullptr) {
            giveEntry(object, key, L"block.dwg");
            handle = object->findGraphicEntry(key, false);
        }
        EXPECT_NE(handle, nullptr);
        if (handle == nullptr)
            return nullptr;
        zel_XObjectGraphic* graphic = nullptr;
        {
            ow_model::DefaultDatabaseSwitch here(object);
            graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic(*handle);
        }
        zel_GraphicEntry::deleteEntry(&handle);
        object->addObjectGraphic(graphic);
        if (in != nullptr)
            in->addXCadObject(graphic);
        return graphic;
    }
    // A graphic of the object without a graphic entry and without a drawing.
    zel_XObjectGraphic* giveBareGraphic(zel_ObjectWithGraphic* object)
    {
        zel_XObjectGraphic* graphic = nullptr;
        {
            ow_model::DefaultDatabaseSwitch here(object);
            graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
        }
        object->addObjectGraphic(graphic);
        return graphic;
    }

    // The next table dialog records the names of its rows' objects (a
    // graphic by its object's name and its reality) and is answered by
    // choosing the rows given; none cancels it.
    void answerTable(std::vector<int> rows, std::vector<std::string>* offered)
    {
        answerTableWith(
            [rows](const std::string&, int row) { return std::find(rows.begin(), rows.end(), row) != rows.end(); },
            !rows.empty(), offered);
    }
    // The same, choosing the rows of the names given (as describe gives
    // them) and confirming.
    void answerTableNamed(std::vector<std::string> names, std::vector<std::string>* offered)
    {
        answerTableWith([names](const std::string& name,
                                int) { return std::find(names.begin(), names.end(), name) != names.end(); },
                        true, offered);
    }
    void answerTableWith(std::function<bool(const std::string&, int)> choose, bool confirm,
                         std::vector<std::string>* offered)
    {
        core.script().then([this, choose, confirm, offered] {
            auto* dialog = dynamic_cast<zel_TableDialog*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr) << "a table dialog is shown";
            zel_TableView* table = dialog->tableView();
            tableColumns.emplace_back(table->columnProperties().asChar());
            bool extend = false;
            for (int i = 0; i < table->rowCount(); ++i) {
                const std::string name = describe(table->rowObject(i));
                if (offered != nullptr)
                    offered->push_back(name);
                if (confirm && choose(name, i)) {
                    table->selectObject(table->rowObject(i), extend, true);
                    extend = true;
                }
            }
            core.click(confirm ? dialog->okButton()->handle() : dialog->cancelButton()->handle());
        });
    }
    static std::string describe(zel_PropertyObject* object)
    {
        if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(object)) {
            zel_ObjectWithGraphic* owner = graphic->graphicObject();
            return (owner ? narrow(owner->name().asWChar()) : std::string("-")) + "/" +
                   std::to_string(graphic->reality());
        }
        return narrow(object->name().asWChar());
    }

    ui::Core& core = ui::Core::instance();
    // The property columns of each table shown, in turn.
    std::vector<std::string> tableColumns;
    std::unique_ptr<wintest::ScopedEnv> layouts;
    // Held on the heap: a key's destructor may throw, a test's may not.
    std::unique_ptr<zel_GraphicKey> keysHeld[5] = {
        std::make_unique<zel_GraphicKey>(), std::make_unique<zel_GraphicKey>(), std::make_unique<zel_GraphicKey>(),
        std::make_unique<zel_GraphicKey>(), std::make_unique<zel_GraphicKey>()};
    zel_GraphicKey& threeD = *keysHeld[0];
    zel_GraphicKey& twoD = *keysHeld[1];
    zel_GraphicKey& text = *keysHeld[2];
    zel_GraphicKey& layout = *keysHeld[3];
    zel_GraphicKey& iso = *keysHeld[4];
    zel_Project* plant = nullptr;
    zel_Project* other = nullptr;
    zel_CadDrawing* drawing = nullptr;
    std::unique_ptr<ScriptedView> viewHolder;
    ScriptedView& view() { return *viewHolder; }
    ConsoleLines console;
    zel_ErrorManager* previousErrors = nullptr;
};

}  // namespace purgetest
