// The types that may be linked under a type: the object manager's template
// objects that the session's link table pairs with it, the table built on
// first use; nothing without an object manager.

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
};

TEST_F(LinkableTypesTest, TheTemplatesTheLinkTablePairsWithTheTypeInTheirOrder)
{
    manager->addLinkType(zel_TokenString("ZEL-UNIT;ZEL-PUMP;1:n;STRUCTURE;", ";"));
    manager->addLinkType(zel_TokenString("ZEL-UNIT;ZEL-MOTR;1:n;STRUCTURE;", ";"));
    manager->addLinkType(zel_TokenString("ZEL-PLNT;ZEL-VALV;1:n;STRUCTURE;", ";"));
    defaultObject("ZEL-MOTR", L"Motor", L"bib");
    defaultObject("ZEL-VALV", L"Valve", L"bib");
    defaultObject("ZEL-PUMP", L"Pump", L"bib");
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
