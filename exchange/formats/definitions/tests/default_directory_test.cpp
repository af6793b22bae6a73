// Reading a library folder of default-object files, and default objects
// brought in line with their template objects.

#include "defobj_test_world.h"

#include "ow_PropertyDefinition.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_DefaultDirectoryReadCmd.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace default_directory_test {

using defobjtest::DefObjTest;

class DefaultDirectory : public DefObjTest {
protected:
    std::vector<std::string> defaultNames()
    {
        vc_Collection<zel_WorldObject> all;
        manager->defaultObjects(all);
        std::vector<std::string> names;
        for (std::uint32_t i = 0; i < all.count(); ++i)
            names.push_back(vc_String(all.at(i)->name().asWChar()).copyAsUTF8());
        all.clear();
        return names;
    }
    zel_WorldObject* onlyDefault()
    {
        vc_Collection<zel_WorldObject> all;
        manager->defaultObjects(all);
        zel_WorldObject* object = all.count() == 1 ? all.at(0) : nullptr;
        all.clear();
        return object;
    }
    static std::string value(zel_PropertyObject* object, const char* name)
    {
        zel_Property* value = object->getProperty(zel_UcString(name));
        if (!value)
            return "<none>";
        const std::string text = vc_String(value->value().asWChar()).copyAsUTF8();
        object->deleteProperty(value);
        return text;
    }
};

TEST_F(DefaultDirectory, EveryDefFileOfTheTreeIsReadInPathOrder)
{
    libraryFile("b.def", "OBJECT;ZEL-PIPE;b;;\n");
    libraryFile("A.DEF", "OBJECT;ZEL-PIPE;A;;\n");
    libraryFile("sub/c.def", "OBJECT;ZEL-PIPE;c;;\n");
    libraryFile("def", "OBJECT;ZEL-PIPE;whole-name;;\n");
    libraryFile("x.def.bak", "OBJECT;ZEL-PIPE;backup;;\n");
    libraryFile("y.txt", "OBJECT;ZEL-PIPE;text;;\n");
    zel_DefaultDirectoryReadCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(defaultNames(), (std::vector<std::string>{"A", "b", "whole-name", "c"}));
    zel_DefaultDirectoryReadCmd empty;
    std::filesystem::create_directories(dir.file("empty"));
    EXPECT_EQ(empty.readDirectory(zel_UcString(vc_String(dir.file("empty").c_str()).asWChar()), zel_String("")), 0);
    EXPECT_EQ(empty.readDirectory(zel_UcString(vc_String(dir.file("nowhere").c_str()).asWChar()), zel_String("")), 0);
}

TEST_F(DefaultDirectory, TheWaitDisplayCountsFilesInFifteenSteps)
{
    std::vector<int> thirty;
    for (int i = 0; i < 30; ++i)
        thirty.push_back(zel_DefaultDirectoryReadCmd::stepNumber(i, 30));
    EXPECT_EQ(thirty.front(), 0);
    EXPECT_EQ(thirty[1], 0);
    EXPECT_EQ(thirty[2], 1);
    EXPECT_EQ(thirty.back(), 14);
    EXPECT_TRUE(std::is_sorted(thirty.begin(), thirty.end()));
    const std::vector<int> three{zel_DefaultDirectoryReadCmd::stepNumber(0, 3),
                                 zel_DefaultDirectoryReadCmd::stepNumber(1, 3),
                                 zel_DefaultDirectoryReadCmd::stepNumber(2, 3)};
    EXPECT_EQ(three, (std::vector<int>{0, 5, 10}));
}

TEST_F(DefaultDirectory, ADefaultObjectTakesWhatItsTemplateGained)
{
    readRegistering(
        libraryFile("PUMP.def", "OBJECT;ZEL-PIPE;pump;;\nATTRIBUTE;DESCRIPTION;own;\nATTRIBUTE;WEIGHT;99;\n"));
    zel_WorldObject* object = onlyDefault();
    ASSERT_NE(object, nullptr);
    zel_WorldObject* templateObject = manager->definitionObject("ZEL-PIPE");
    ASSERT_NE(templateObject, nullptr);
    templateObject->setPropertyText(vc_String("COUNT"), vc_String("3"), false);
    for (bool removeSurplus : {false, true}) {
        SCOPED_TRACE(removeSurplus);
        EXPECT_TRUE(owu_DefaultObjectUtil::syncWithTemplate(templateObject, object, removeSurplus));
        // Missing properties come from the template; the object's own stay.
        EXPECT_EQ(value(object, "COUNT"), "3");
        EXPECT_EQ(value(object, "DESCRIPTION"), "own");
        // WEIGHT has no standard value: it stays also when surplus is reset.
        EXPECT_EQ(value(object, "WEIGHT"), "99");
    }
    EXPECT_FALSE(owu_DefaultObjectUtil::syncWithTemplate(nullptr, object, true));
    EXPECT_FALSE(owu_DefaultObjectUtil::syncWithTemplate(templateObject, nullptr, true));
}

TEST_F(DefaultDirectory, ASurplusValueThatItsRuleHidesForTheObjectGoes)
{
    // FLOW is shown only for the pump kinds its file names.
    writeFile(cfgFolder() + "/DynProp/ZEL-PIPE_KIND.sop", "centrifugal;FLOW\npiston;HEAD\n");
    ow_PropertyDefinition* flow = define("FLOW", "ZEL-PIPE", 0);
    define("KIND", "ZEL-PIPE", 0);
    readRegistering(libraryFile("P1.def", "OBJECT;ZEL-PIPE;piston;;\nATTRIBUTE;KIND;piston;\nATTRIBUTE;FLOW;12;\n"));
    readRegistering(
        libraryFile("P2.def", "OBJECT;ZEL-PIPE;centrifugal;;\nATTRIBUTE;KIND;centrifugal;\nATTRIBUTE;FLOW;7;\n"));
    flow->setRule(zel_String("KIND"));
    flow->setRuleControlled(true);
    zel_WorldObject* templateObject = manager->definitionObject("ZEL-PIPE");
    vc_Collection<zel_WorldObject> all;
    manager->defaultObjects(all);
    ASSERT_EQ(all.count(), 2u);
    const auto storedFlow = [](zel_PropertyObject* object) {
        vc_Collection<zel_Property> stored;
        object->getStoredProperties(stored);
        std::string text = "none";
        for (std::uint32_t i = 0; i < stored.count(); ++i)
            if (std::string(stored.at(i)->name().asChar()) == "FLOW")
                text = vc_String(stored.at(i)->value().asWChar()).copyAsUTF8();
        object->deletePropertyList(stored);
        return text;
    };
    struct Case {
        bool removeSurplus;
        const char* piston;       // FLOW stored on the piston pump afterwards
        const char* centrifugal;  // on the centrifugal one
    } cases[] = {
        {false, "12", "7"},   // nothing surplus is looked at
        {true, "none", "7"},  // hidden: goes; shown, without standard value: stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removeSurplus);
        for (std::uint32_t i = 0; i < all.count(); ++i)
            EXPECT_TRUE(owu_DefaultObjectUtil::syncWithTemplate(templateObject, all.at(i), c.removeSurplus));
        for (std::uint32_t i = 0; i < all.count(); ++i) {
            const bool piston = value(all.at(i), "KIND") == "piston";
            EXPECT_EQ(storedFlow(all.at(i)), piston ? c.piston : c.centrifugal);
        }
    }
    all.clear();
}

TEST_F(DefaultDirectory, EveryDefaultObjectFollowsTheTemplateOfItsType)
{
    readRegistering(libraryFile("A.def", "OBJECT;ZEL-PIPE;a;;\n"));
    readRegistering(libraryFile("B.def", "OBJECT;ZEL-PIPE;b;;\n"));
    readRegistering(libraryFile("P.def", "OBJECT;ZEL-PLNT;p;;\n"));
    manager->definitionObject("ZEL-PIPE")->setPropertyText(vc_String("COUNT"), vc_String("4"), false);
    EXPECT_TRUE(owu_DefaultObjectUtil::applyDefaultObjects());
    vc_Collection<zel_WorldObject> all;
    manager->defaultObjects(all);
    ASSERT_EQ(all.count(), 3u);
    for (std::uint32_t i = 0; i < all.count(); ++i) {
        const bool pipe = std::string(all.at(i)->type().asChar()) == "ZEL-PIPE";
        EXPECT_EQ(value(all.at(i), "COUNT") == "4", pipe) << all.at(i)->type().asChar();
    }
    all.clear();
}

TEST_F(DefaultDirectory, ExternalModelsAreListedAndFoundBelowTheGlobalConfiguration)
{
    struct Case {
        const char* list;
        std::vector<std::pair<std::wstring, bool>> models;
    };
    const Case cases[] = {
        {"", {}},
        {"[Pumps]1[Valves]0", {{L"Pumps", true}, {L"Valves", false}}},
        {"[Pumps]", {{L"Pumps", false}}},
        {"[Pumps]10", {{L"Pumps", false}}},
        {"[][X]1", {{L"X", true}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::wstring, bool>> found;
        for (const auto& model : owu_DefaultObjectUtil::externalModels(vc_String(c.list).wstr()))
            found.emplace_back(model.name, model.flag);
        EXPECT_EQ(found, c.models) << c.list;
    }
    writeFile(cfgFolder() + "/ext_models/extmodels.ini", "[Pumps]\nPATH=\\Pumps\\\n[Deep]\nPATH=a\\b\n");
    const std::wstring base = vc_String((cfgFolder() + "/ext_models").c_str()).wstr();
    EXPECT_EQ(owu_DefaultObjectUtil::externalModelFolder(L"Pumps"), base + L"/Pumps");
    EXPECT_EQ(owu_DefaultObjectUtil::externalModelFolder(L"Deep"), base + L"/a/b");
    EXPECT_EQ(owu_DefaultObjectUtil::externalModelFolder(L"Missing"), base);
}

}  // namespace default_directory_test
