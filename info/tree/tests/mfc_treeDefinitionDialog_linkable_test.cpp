// The tree-definition editor's linkable types: the button adds to the first
// type list the types the session's link table allows below the first type
// the definition is the default for, each once; without such a type, or
// with nothing new, a message says why and the list stays.

#include "slides_world.h"
#include "tree_definition_files.h"

#include "ow_GlobalContext.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_TokenString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TreeDefinitionLinkableTest : public slidestest::SlidesWorld {
protected:
    void SetUp() override
    {
        SlidesWorld::SetUp();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        files = std::make_unique<infotest::TreeFormatFolder>();
        manager->addLinkType(zel_TokenString("ZEL-UNIT;ZEL-PUMP;1:n;STRUCTURE;", ";"));
        manager->addLinkType(zel_TokenString("ZEL-UNIT;ZEL-MOTR;1:n;STRUCTURE;", ";"));
        manager->addLinkType(zel_TokenString("ZEL-UNIT;ZEL-AGIT;1:n;STRUCTURE;", ";"));
        // The editor offers the types of the template objects; a default
        // object of a type without one (the agitator) is not offered.
        for (const char* type : {"ZEL-MOTR", "ZEL-VALV", "ZEL-PUMP"})
            manager->addDefinitionObject(makeIn<zel_WorldObject>(definitions(), zel_String(type), 2));
        defaultObject("ZEL-PUMP", L"Pump", L"bib");
        defaultObject("ZEL-AGIT", L"Agitator", L"bib");
        zel_ObjectManager::discardSessionTables();
    }
    void TearDown() override
    {
        core.script().clear();
        files.reset();
        SlidesWorld::TearDown();
    }
    static std::wstring text(const wchar_t* key, const std::wstring& argument)
    {
        std::wstring out = zel_LangInterface::langStr(vc_String(key)).wstr();
        const std::wstring::size_type at = out.find(L"%s");
        if (at != std::wstring::npos)
            out.replace(at, 2, argument);
        return out;
    }
    std::unique_ptr<infotest::TreeFormatFolder> files;
};

TEST_F(TreeDefinitionLinkableTest, TheLinkableTypesJoinTheFirstListOnce)
{
    struct Case {
        const char* what;
        std::wstring roots;
        std::wstring types;
        std::wstring expected;
        std::wstring message;  // empty: none
    };
    const Case cases[] = {
        {"the types below the first root", L" ZEL-UNIT , ZEL-PLNT", L"", L"ZEL-MOTR,ZEL-PUMP", L""},
        {"those listed stay once", L"ZEL-UNIT", L"ZEL-VALV, ZEL-PUMP", L"ZEL-VALV,ZEL-PUMP,ZEL-MOTR", L""},
        {"nothing new", L"ZEL-UNIT", L"ZEL-PUMP,ZEL-MOTR", L"ZEL-PUMP,ZEL-MOTR",
         text(L"TEXT_TREEDEF_ALLLINKABLE", L"ZEL-UNIT")},
        {"nothing below the type", L"ZEL-PUMP", L"", L"", text(L"TEXT_TREEDEF_NOLINKABLE", L"ZEL-PUMP")},
        {"no root type", L"  ", L"ZEL-VALV", L"ZEL-VALV", text(L"TEXT_TREEDEF_NOROOTTYPE", L"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t boxes = core.messageBoxes().size();
        std::wstring after = L"(not read)";
        zel_UcString name(L"");
        core.script().then([&] {
            mfc_TreeDefinitionDialog* editor = infotest::openEditor();
            ASSERT_NE(editor, nullptr);
            ASSERT_TRUE(core.type(editor->field(2)->handle(), c.roots));
            ASSERT_TRUE(core.type(editor->field(3)->handle(), c.types));
            ASSERT_TRUE(core.click(editor->findControl(vc_String(L"linkablebutton"))->handle()));
        });
        if (!c.message.empty())
            core.script().answer(ui::kIdOk);
        core.script().then([&] {
            mfc_TreeDefinitionDialog* editor = infotest::openEditor();
            ASSERT_NE(editor, nullptr);
            after = editor->field(3)->text();
            core.click(editor->cancelButton()->handle());
        });
        mfc_treeDefinitionDialog(L"Trees", name);
        EXPECT_TRUE(core.script().empty());
        EXPECT_EQ(after, c.expected);
        if (c.message.empty()) {
            EXPECT_EQ(core.messageBoxes().size(), boxes);
        } else {
            ASSERT_EQ(core.messageBoxes().size(), boxes + 1);
            EXPECT_EQ(core.messageBoxes().back().text, c.message);
        }
    }
    EXPECT_NE(ow_GlobalContext::instance().linkDependencies(), nullptr) << "the editor's question built the table";
}

}  // namespace
