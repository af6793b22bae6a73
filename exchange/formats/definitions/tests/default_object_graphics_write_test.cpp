// The graphic entries in the default-object writer: a library file with
// "GRAPHIC", "GRAPHICPROP" and "GRAPHICVARIANT" lines read and written back
// the same byte for byte, and the copies of the drawing and slide files
// next to an exported file: inside the library only, from regular files,
// over a link without following it, and every failed copy reported.

#include "defobj_test_world.h"

#include "vc_Collection.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_DefaultObjectWriteCmd.h"
#include "zel_ObjectManager.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace default_object_graphics_write_test {

namespace fs = std::filesystem;

class GraphicsWrite : public defobjtest::DefObjTest {
protected:
    void SetUp() override
    {
        DefObjTest::SetUp();
        vc_DateTime::setTestTime(1700000000);
        previousUser = vc_Environment::userName();
        vc_Environment::setUserName(vc_String("tester"));
        libraryFile("PIPES/A.DWG", "drawing A");
        libraryFile("PIPES/A.SLD", "slide A");
        libraryFile("PIPES/B.DWG", "drawing B");
        libraryFile("PIPES/B.SLD", "slide B");
    }
    void TearDown() override
    {
        vc_Environment::setUserName(previousUser);
        DefObjTest::TearDown();
    }
    // The library file read as the default-directory read does; its object.
    zel_WorldObject* readFlange()
    {
        readRegistering(libraryFile("PIPES/FLANGE.def", defFixture("default_object_graphics.def")));
        vc_Collection<zel_WorldObject> all;
        manager->defaultObjects(all);
        zel_WorldObject* object = all.count() == 1 ? all.at(0) : nullptr;
        all.clear();
        return object;
    }
    bool write(zel_WorldObject* object, const std::string& path)
    {
        zel_DefaultObjectWriteCmd command(true);
        const zel_UcString target(vc_String(path.c_str()).asWChar());
        return command.writeDefFile(object, &target, true);
    }
    static std::string text(const std::string& path) { return writtenText(path); }
    static std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix)
    {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }
    vc_String previousUser;
};

TEST_F(GraphicsWrite, ALibraryFileWithGraphicEntriesIsWrittenBackTheSameByteForByte)
{
    const std::string fixture = defFixture("default_object_graphics.def");
    zel_WorldObject* object = readFlange();
    ASSERT_NE(object, nullptr);
    const std::string path = library() + "/PIPES/FLANGE.def";
    ASSERT_TRUE(write(object, path));
    if (const char* copy = std::getenv("DEFAULT_OBJECT_GRAPHICS_COPY"))
        writeFile(copy, readFile(path));
    EXPECT_EQ(readFile(path), fixture);
    // The drawings lie where the file is: nothing to copy, nothing reported.
    EXPECT_EQ(errorFile().find("INFO_DEFFILE_NOTCOPIED"), std::string::npos);
    EXPECT_EQ(readFile(library() + "/PIPES/A.DWG"), "drawing A");
}

TEST_F(GraphicsWrite, AnExportInsideTheLibraryTakesCopiesOfTheDrawingsAndSlides)
{
    zel_WorldObject* object = readFlange();
    ASSERT_NE(object, nullptr);
    // A link where a copy goes is replaced, and what it pointed to stays.
    writeFile(dir.file("elsewhere.txt"), "not to be touched");
    fs::create_directories(library() + "/EXPORT");
    fs::create_symlink(dir.file("elsewhere.txt"), library() + "/EXPORT/A.DWG");
    const std::string path = library() + "/EXPORT/F.def";
    ASSERT_TRUE(write(object, path));
    for (const char* name : {"A.DWG", "A.SLD", "B.DWG", "B.SLD"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fs::symlink_status(library() + "/EXPORT/" + name).type(), fs::file_type::regular);
        EXPECT_EQ(readFile(library() + "/EXPORT/" + name), readFile(library() + "/PIPES/" + name));
    }
    EXPECT_EQ(readFile(dir.file("elsewhere.txt")), "not to be touched");
    // The graphic lines name the files next to the written file.
    const std::vector<std::string> graphics = linesStartingWith(text(path), "GRAPHIC;");
    ASSERT_EQ(graphics.size(), 2u);
    EXPECT_EQ(graphics[0].substr(0, 22), "GRAPHIC;\\EXPORT\\A.DWG;");
    EXPECT_EQ(graphics[1].substr(0, 22), "GRAPHIC;\\EXPORT\\B.DWG;");
    EXPECT_EQ(errorFile().find("INFO_DEFFILE_NOTCOPIED"), std::string::npos);
}

TEST_F(GraphicsWrite, ACopyThatCannotBeMadeIsReported)
{
    zel_WorldObject* object = readFlange();
    ASSERT_NE(object, nullptr);
    struct Case {
        const char* name;
        std::string path;  // where the file is written
        int reported;      // failed copies
    };
    // A slide that is a link into another folder is not copied.
    fs::remove(library() + "/PIPES/B.SLD");
    writeFile(dir.file("secret.sld"), "secret");
    fs::create_symlink(dir.file("secret.sld"), library() + "/PIPES/B.SLD");
    const Case cases[] = {
        // Outside the library folder nothing is copied: four refusals.
        {"outside the library", dir.file("out/F.def"), 4},
        // Inside: the linked slide is refused, the rest copied.
        {"linked source", library() + "/EXPORT/F.def", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = errorFile().size();
        EXPECT_TRUE(write(object, c.path));
        const std::string reported = errorFile().substr(before);
        size_t count = 0;
        for (size_t at = reported.find("INFO_DEFFILE_NOTCOPIED"); at != std::string::npos;
             at = reported.find("INFO_DEFFILE_NOTCOPIED", at + 1))
            ++count;
        EXPECT_EQ(count, size_t(c.reported)) << reported;
    }
    EXPECT_FALSE(fs::exists(dir.file("out/A.DWG")));
    EXPECT_FALSE(fs::exists(library() + "/EXPORT/B.SLD"));
    EXPECT_EQ(readFile(library() + "/EXPORT/B.DWG"), "drawing B");
}

}  // namespace default_object_graphics_write_test
