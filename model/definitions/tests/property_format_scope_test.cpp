// The display format looked up once per definition while a look-up scope
// lives: the same answers as without the scope, also after the formats
// change within it (a format added, the formats removed), and nothing kept
// after it.

#include "property_store_fixture.h"

#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "zel_PropertyFormat.h"

#include <gtest/gtest.h>

namespace storetest {
namespace {

class FormatScopeTest : public PropertyStoreTest {
protected:
    zel_PropertyFormat* addFormat(const wchar_t* name)
    {
        auto* format = makeIn<zel_PropertyFormat>(project());
        format->setName(zel_UcString(name));
        EXPECT_TRUE(elementsOf(project())->addFormat(format));
        return format;
    }
};

TEST_F(FormatScopeTest, AScopeAnswersAsTheLookUpAloneThroughChangesOfTheFormats)
{
    ow_GlobalElements* elements = elementsOf(project());
    ow_PropertyDefinition* length = newDefinition(project(), "LEN", "ZEL-PIPE");
    ow_PropertyDefinition* width = newDefinition(project(), "WID", "ZEL-PIPE");
    zel_PropertyFormat* plainWidth = addFormat(L"WID");
    {
        const ow_PropertyDefinition::FormatLookUpScope scope;
        // Asked twice each, per set of elements: the second answer is kept.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(length->propertyFormat(nullptr), nullptr);
            EXPECT_EQ(length->propertyFormat(elements), nullptr);
            EXPECT_EQ(width->propertyFormat(elements), plainWidth);
        }
        // Formats that come first by their names, added within the scope.
        zel_PropertyFormat* plainLength = addFormat(L"LEN");
        EXPECT_EQ(length->propertyFormat(elements), plainLength);
        EXPECT_EQ(length->propertyFormat(nullptr), plainLength);
        zel_PropertyFormat* typedWidth = addFormat(L"WID_ZEL-PIPE");
        EXPECT_EQ(width->propertyFormat(elements), typedWidth);
        {
            // A nested scope shares the memo and leaves it to the outer one.
            const ow_PropertyDefinition::FormatLookUpScope inner;
            EXPECT_EQ(width->propertyFormat(elements), typedWidth);
        }
        EXPECT_EQ(width->propertyFormat(elements), typedWidth);
        elements->removeAllFormats();
        EXPECT_EQ(length->propertyFormat(elements), nullptr);
        EXPECT_EQ(width->propertyFormat(elements), nullptr);
    }
    // After the scope: looked up again.
    zel_PropertyFormat* again = addFormat(L"LEN");
    EXPECT_EQ(length->propertyFormat(elements), again);
}

}  // namespace
}  // namespace storetest
