// The types that may be linked under a type: the object manager's template
// objects that the session's link table pairs with it, the table built on
// first use; nothing without an object manager. Default objects do not count:
// a type with only default objects is not offered, one with several default
// objects is offered once.

#include "slides_world.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_ObjectManager.h"
#include "zel_TokenString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

namespace {

class LinkableTypesTest : public slidestest::SlidesWorld {
protected:
    std::vector<std::wstring> linkable(const wchar_t* type)
    {
        vc_Collection<vc_String> found;
        giu_collectLinkableTypes(vc_String(type), found);
        std::vector<std::wstring> types;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            types.push_back(found.at(i)->wstr());
        found.clearAndDestroy();
        return types;
    }
    // The template object of the type, from which its new objects are made.
    void templateObject(const char* type)
    {
        auto* made = makeIn<zel_WorldObject>(definitions(), zel_String(type), 2);
        manager->addDefinitionObject(made);
        ASSERT_EQ(manager->definitionObject(type), made);
    }
};

TEST_F(LinkableTypesTest, TheTemplatesTheLinkTablePairsWithTheTypeInTheirOrder)
{
    manager->addLinkType(zel_TokenString("ZEL-UNIT;ZEL-PUMP;1:n;STRUCTURE;", ";"));
    manager->addLinkType(zel_TokenString("ZEL-UNIT;ZEL-MOTR;1:n;STRUCTURE;", ";"));
    manager->addLinkType(zel_TokenString("ZEL-PLNT;ZEL-VALV;1:n;STRUCTURE;", ";"));
    manager->addLinkType(zel_TokenString("ZEL-UNIT;ZEL-AGIT;1:n;STRUCTURE;", ";"));
    templateObject("ZEL-MOTR");
    templateObject("ZEL-VALV");
    templateObject("ZEL-PUMP");
    // Two default objects of one type and one of a type without a template.
    defaultObject("ZEL-PUMP", L"Pump A", L"bib");
    defaultObject("ZEL-PUMP", L"Pump B", L"bib");
    defaultObject("ZEL-AGIT", L"Agitator", L"bib");
    zel_ObjectManager::discardSessionTables();
    ASSERT_EQ(ow_GlobalContext::instance().linkDependencies(), nullptr);

    const struct {
        const wchar_t* type;
        std::vector<std::wstring> expected;
    } cases[] = {
        {L"ZEL-UNIT", {L"ZEL-MOTR", L"ZEL-PUMP"}},
        {L"ZEL-PLNT", {L"ZEL-VALV"}},
        {L"ZEL-PUMP", {}},
        {L"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linkable(c.type), c.expected) << std::string(c.type, c.type + std::wcslen(c.type));
    EXPECT_NE(ow_GlobalContext::instance().linkDependencies(), nullptr) << "built on first use";
}

TEST_F(LinkableTypesTest, WithoutAnObjectManagerTheListStaysAsItWas)
{
    ow_GlobalContext::instance().setObjectManager(nullptr);
    vc_Collection<vc_String> found;
    found.append(new vc_String(L"KEPT"));
    giu_collectLinkableTypes(vc_String(L"ZEL-UNIT"), found);
    ASSERT_EQ(found.count(), 1u);
    EXPECT_EQ(found.at(0)->wstr(), L"KEPT");
    found.clearAndDestroy();
}

}  // namespace
