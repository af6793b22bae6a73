// The data transfer between two objects on a real project database: the
// values alone when one side has no components, the question when both
// have them, and its answers (cancel or a question closed without a choice
// changes nothing, keep takes the values only, replace puts copies of the
// source's components in place of the target's); a replacement whose paste
// fails leaves the target as it was.

#include "paste_world.h"

#include "cmd_DataFromTo.h"

namespace data_from_to_test_cpp {

using pastetest::EditWorld;
using pastetest::textOf;

class DataFromToTest : public EditWorld {
protected:
    void SetUp() override
    {
        EditWorld::SetUp();
        ow_GlobalContext::instance().setCurrentProject(plantProject, false);
        source = pumpWith(L"PS", L"DN50", L"MS");
        target = pumpWith(L"PT", L"DN10", L"MT");
        bare = pumpWith(L"PB", L"DN80", nullptr);
        db->commit();
    }

    zel_WorldObject* pumpWith(const wchar_t* name, const wchar_t* size, const wchar_t* motor,
                              const char* type = "ZEL-PUMP")
    {
        zel_WorldObject* made = plantObject(type, name);
        made->setPropertyText(vc_String(L"SIZE"), vc_String(size), false);
        if (motor != nullptr)
            plantObject("ZEL-MOTR", motor, made, ow_LinkKind::COMPOSITE);
        return made;
    }
    static std::wstring size(zel_PropertyObject* object) { return object->getPropertyValue(L"SIZE").wstr(); }
    std::vector<std::wstring> parts(zel_PropertyObject* object) { return namesBelow(object, ow_LinkKind::COMPOSITE); }

    zel_WorldObject* source = nullptr;
    zel_WorldObject* target = nullptr;
    zel_WorldObject* bare = nullptr;
};

TEST_F(DataFromToTest, WithoutComponentsOnOneSideOnlyTheValuesAreTakenOverUnasked)
{
    ASSERT_EQ(size(target), L"DN10");
    struct Case {
        const char* what;
        zel_WorldObject* from;
        zel_WorldObject* to;
        const wchar_t* size;
    } cases[] = {
        {"source without components", bare, target, L"DN80"},
        {"target without components", source, bare, L"DN50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::wstring> before = parts(c.to);
        EXPECT_EQ(cmd_DataFromTo().transfer(c.from, c.to), 1);
        EXPECT_EQ(size(c.to), c.size);
        EXPECT_EQ(parts(c.to), before);
    }
    EXPECT_TRUE(view->asked.empty());
    EXPECT_EQ(cmd_DataFromTo().transfer(nullptr, target), 0);
    EXPECT_EQ(cmd_DataFromTo().transfer(source, nullptr), 0);
}

TEST_F(DataFromToTest, TheAnswersCancelKeepAndReplace)
{
    using Names = std::vector<std::wstring>;
    struct Case {
        const char* what;
        int answer;
        int result;
        const wchar_t* size;
        Names targetParts;
    } cases[] = {
        {"cancel", 3, 0, L"DN10", Names{L"MT"}},
        {"closed without a choice", 0, 0, L"DN10", Names{L"MT"}},
        {"keep", 2, 1, L"DN50", Names{L"MT"}},
        {"replace", 1, 1, L"DN50", Names{L"MS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* from = pumpWith(L"PS", L"DN50", L"MS");
        zel_WorldObject* to = pumpWith(L"PT", L"DN10", L"MT");
        zel_PropertyObject* oldMotor = below(to, ow_LinkKind::COMPOSITE).at(0);
        zel_PropertyObject* sourceMotor = below(from, ow_LinkKind::COMPOSITE).at(0);
        view->asked.clear();
        view->answers = {c.answer};
        EXPECT_EQ(cmd_DataFromTo().transfer(from, to), c.result);
        ASSERT_EQ(view->asked.size(), 1u);
        EXPECT_EQ(view->asked[0], textOf(L"YESNOCANCEL_DATATOFROM_COMPONENTS_DETECTED") + L"|" +
                                      textOf(L"YES_DELETE_COMPONENTS") + L"|" + textOf(L"NO_DELETECOMPONENTS") + L"|" +
                                      textOf(L"BUTTON_CANCEL") + L"|" + textOf(L"TEXT_DATATOFROM_COMPONENTS_DETECTED"));
        EXPECT_EQ(size(to), c.size);
        EXPECT_EQ(parts(to), c.targetParts);
        EXPECT_EQ(parts(from), Names{L"MS"}) << "the source keeps its components";
        EXPECT_EQ(below(from, ow_LinkKind::COMPOSITE).at(0), sourceMotor);
        if (c.answer == 1)
            EXPECT_NE(below(to, ow_LinkKind::COMPOSITE).at(0), sourceMotor) << "a copy, not the source's motor";
        else
            EXPECT_EQ(below(to, ow_LinkKind::COMPOSITE).at(0), oldMotor);
    }
}

TEST_F(DataFromToTest, AReplacementWhosePasteFailsLosesNothing)
{
    // The source's component is of a type that may never be linked below
    // another object, so no copy of it can become a component: the
    // target's own motor and its values must survive the refused paste.
    zel_WorldObject* odd = pumpWith(L"PO", L"DN50", nullptr);
    plantObject("VCS-NODE", L"N1", odd, ow_LinkKind::COMPOSITE);
    ASSERT_EQ(below(odd, ow_LinkKind::COMPOSITE).size(), 1u);
    zel_PropertyObject* ownMotor = below(target, ow_LinkKind::COMPOSITE).at(0);
    const std::size_t before = storedPlantObjects();
    view->answers = {1};
    EXPECT_EQ(cmd_DataFromTo().transfer(odd, target), 0);
    EXPECT_EQ(view->asked.size(), 1u);
    ASSERT_EQ(below(target, ow_LinkKind::COMPOSITE).size(), 1u);
    EXPECT_EQ(below(target, ow_LinkKind::COMPOSITE).at(0), ownMotor);
    EXPECT_EQ(nameOf(ownMotor), L"MT");
    EXPECT_EQ(size(target), L"DN10");
    EXPECT_EQ(storedPlantObjects(), before);
    EXPECT_TRUE(console.said(L"INFO_DATATOFROM_COMPONENTS_NOTREPLACED"));
}

TEST_F(DataFromToTest, WithoutMainViewOrClipboardManagerTheComponentsStay)
{
    giu_GuiContext::instance().setMainView(nullptr);
    EXPECT_EQ(cmd_DataFromTo().transfer(source, target), 1);
    EXPECT_EQ(size(target), L"DN50");
    EXPECT_EQ(parts(target), std::vector<std::wstring>{L"MT"});
    giu_GuiContext::instance().setMainView(view.get());

    target->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN10"), false);
    ow_GlobalContext::instance().setClipBoardManager(nullptr);
    view->answers = {1};
    EXPECT_EQ(cmd_DataFromTo().transfer(source, target), 1);
    EXPECT_EQ(size(target), L"DN50");
    EXPECT_EQ(parts(target), std::vector<std::wstring>{L"MT"});
}

}  // namespace data_from_to_test_cpp
