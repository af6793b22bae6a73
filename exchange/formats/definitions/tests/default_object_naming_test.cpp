// Where default-object files go and the names made for them: library and
// user library, the USER001... table, "DEFFILE_NAME" patterns, and names
// that would lead out of their folder.

#include "defobj_test_world.h"

#include "owu_DefaultObjectUtil.h"
#include "vc_EnvironmentScope.h"
#include "vc_String.h"
#include "zel_ObjectManager.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace default_object_naming_test {

using defobjtest::DefObjTest;

class DefaultObjectNaming : public DefObjTest {
protected:
    // A default object of the library file PUMP.def, named Valve with DN 50
    // (DESCRIPTION holds the "DN" text: the world defines no DN).
    zel_WorldObject* readPump()
    {
        const std::string path = libraryFile("PUMP.def", "OBJECT;ZEL-PIPE;Valve;;Insertcmd;1.0.1\n"
                                                         "ATTRIBUTE;DESCRIPTION;5/0;\n");
        readRegistering(path);
        vc_Collection<zel_WorldObject> objects;
        manager->defaultObjects(objects);
        EXPECT_EQ(objects.count(), 1u);
        zel_WorldObject* object = objects.count() ? objects.at(0) : nullptr;
        objects.clear();
        return object;
    }
    static std::string text(const zel_UcString& path) { return vc_String(path.asWChar()).copyAsUTF8(); }
    std::string user() const { return library() + "/USER"; }
};

TEST_F(DefaultObjectNaming, FileNamesGoIntoTheLibraryOrTheUserLibrary)
{
    zel_WorldObject* object = readPump();
    ASSERT_NE(object, nullptr);
    struct Case {
        const char* name;
        std::string expected;
    };
    // Only a name of four or more characters beginning with "USER" (case
    // counts) is a user file; library files stay in the library.
    const Case cases[] = {
        {"PUMP.def", library() + "/PUMP.def"},
        {"USE.def", library() + "/USE.def"},
        {"user1.def", library() + "/user1.def"},
        {"USERX.def", user() + "/USERX.def"},
        {"USER003.def", user() + "/USER003.def"},
        // A stored name cannot lead out of its folder.
        {"../../etc/x.def", library() + "/.._.._etc_x.def"},
        {"..", library() + "/_"},
    };
    for (const Case& c : cases) {
        object->setDefaultFileName(vc_String(c.name));
        EXPECT_EQ(text(owu_DefaultObjectUtil::defaultDefFilePath(object)), c.expected) << c.name;
    }
    // The path a file was read from: the prefix test ignores case there.
    object->setDefaultFileName(vc_String("user7.def"));
    EXPECT_EQ(text(owu_DefaultObjectUtil::existingDefFilePath(object)), user() + "/user7.def");
    object->setDefaultFileName(vc_String("PUMP.def"));
    EXPECT_EQ(text(owu_DefaultObjectUtil::existingDefFilePath(object)), library() + "/PUMP.def");
    object->setDefaultFileName(vc_String(""));
    EXPECT_EQ(text(owu_DefaultObjectUtil::existingDefFilePath(object)), "");
}

TEST_F(DefaultObjectNaming, ObjectsWithoutFileNameTakeTheFirstFreeUserNumber)
{
    zel_WorldObject* object = readPump();
    ASSERT_NE(object, nullptr);
    object->setDefaultFileName(vc_String(""));
    EXPECT_EQ(text(owu_DefaultObjectUtil::defaultDefFilePath(object)), user() + "/USER001.def");
    libraryFile("USER/USER001.def", "x");
    libraryFile("USER/USER003.def", "x");
    EXPECT_EQ(text(owu_DefaultObjectUtil::defaultDefFilePath(object)), user() + "/USER002.def");
    libraryFile("USER/USER002.def", "x");
    EXPECT_EQ(text(owu_DefaultObjectUtil::defaultDefFilePath(object)), user() + "/USER004.def");
    // A dangling link takes its name too: writing there would go through it.
    std::filesystem::create_symlink("/nonexistent/target", user() + "/USER004.def");
    EXPECT_EQ(text(owu_DefaultObjectUtil::defaultDefFilePath(object)), user() + "/USER005.def");
    // A named user library.
    vc_EnvironmentScope named(vc_String("USER_BIB"), vc_String("MINE"));
    EXPECT_EQ(text(owu_DefaultObjectUtil::defaultDefFilePath(object)), library() + "/MINE/USER001.def");
}

TEST_F(DefaultObjectNaming, PatternsMakeNamesFromTheObjectsValues)
{
    zel_WorldObject* object = readPump();
    ASSERT_NE(object, nullptr);
    object->setDefaultFileName(vc_String(""));
    struct Case {
        const char* pattern;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"PN_$P_name$_$DESCRIPTION$", "PN_Valve_5_0.def", "PN_Valve_5_0002.def"},
        // A name the object has no property of stands for itself.
        {"A$NOSUCH$B", "ANOSUCHB.def", "ANOSUCHB002.def"},
        // Without a closing "$" the last word comes once more.
        {"A$P_name", "AValveP_name.def", "AValveP_name002.def"},
        {"$DESCRIPTION$", "5_0.def", "5_0002.def"},
        // Words that give nothing fall back to the USER stem.
        {"$$", "USER001.def", "USER002.def"},
    };
    for (const Case& c : cases) {
        vc_EnvironmentScope scope(vc_String("DEFFILE_NAME"), vc_String(c.pattern));
        const std::string first = text(owu_DefaultObjectUtil::defaultDefFilePath(object));
        EXPECT_EQ(first, user() + "/" + c.first) << c.pattern;
        libraryFile(std::string("USER/") + c.first, "x");
        EXPECT_EQ(text(owu_DefaultObjectUtil::defaultDefFilePath(object)), user() + "/" + c.second) << c.pattern;
    }
}

TEST_F(DefaultObjectNaming, AUniqueNameIsTheWantedPathUntilItIsTaken)
{
    zel_WorldObject* object = readPump();
    ASSERT_NE(object, nullptr);
    const std::string outside = dir.file("elsewhere/A.def");
    EXPECT_EQ(
        text(owu_DefaultObjectUtil::uniqueDefFileName(object, zel_UcString(vc_String(outside.c_str()).asWChar()))),
        outside);
    const std::string taken = libraryFile("export/A.def", "x");
    EXPECT_EQ(text(owu_DefaultObjectUtil::uniqueDefFileName(object, zel_UcString(vc_String(taken.c_str()).asWChar()))),
              library() + "/export/USER001.def");
}

TEST_F(DefaultObjectNaming, WhenEveryNameIsTakenNoneIsHandedOut)
{
    zel_WorldObject* object = readPump();
    ASSERT_NE(object, nullptr);
    object->setDefaultFileName(vc_String(""));
    for (int n = 1; n <= owu_DefaultObjectUtil::kMaxGeneratedNames; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "USER/USER%03d.def", n);
        libraryFile(name, "");
    }
    EXPECT_EQ(text(owu_DefaultObjectUtil::defaultDefFilePath(object)), "");
}

}  // namespace default_object_naming_test
