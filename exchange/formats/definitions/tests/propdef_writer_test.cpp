// The writer of property-definition files: the definitions read from a
// file written back byte for byte as "qbr_pdef.obj" is, and the refusals of
// a file that cannot be written.

#include "propdef_test_world.h"

#include "zel_DefinitionObjectReadCmd.h"
#include "zel_PropertyDefinitionWriter.h"

#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_ObjectManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace propdeftest;

namespace {

class DefinitionWriterTest : public PropdefTest {
protected:
    void readWriterFixture()
    {
        const std::string path = writeAnsi("propdef_writer.obj", readFile(fixture("propdef_writer.obj")));
        zel_DefinitionObjectReadCmd command{vc_String(path.c_str())};
        ASSERT_EQ(command.run(), 1);
    }
    // The definitions the files made (those with a display format), in the manager's order.
    std::vector<ow_PropertyDefinition*> fileDefinitions() const
    {
        vc_Collection<ow_PropertyDefinition> all;
        definitionProperties()->collectDefinitions(all);
        std::vector<ow_PropertyDefinition*> result;
        for (std::uint32_t i = all.count(); i-- > 0;)
            if (all.at(i)->propertyFormat(nullptr))
                result.push_back(all.at(i));
        return result;
    }
};

TEST(PropertyDefinitionLimits, WholeNumbersAsIntegersOthersAsPercentF)
{
    struct Case {
        double value;
        const wchar_t* text;
    } cases[] = {
        {3.0, L"3"},
        {2.5, L"2.500000"},
        {0.0, L"0"},
        {-1.0, L"-1"},
        {-0.25, L"-0.250000"},
        {1e12, L"1000000000000"},
        {-3e10, L"-30000000000"},
        {0.0000001, L"0.000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zel_PropertyDefinitionWriter::limitText(c.value), c.text) << c.value;
}

TEST_F(DefinitionWriterTest, TheDefinitionsAreWrittenByteForByte)
{
    readWriterFixture();
    const std::string out = dir.file("qbr_pdef.obj");
    ASSERT_TRUE(zel_PropertyDefinitionWriter::write(vc_String(out.c_str()), fileDefinitions(), *manager));
    // UTF-16 with its mark and CR LF; the connection point's type has no
    // template object and is left out.
    EXPECT_EQ(readFile(out), readFile(fixture("propdef_qbr_pdef.obj")));
}

TEST_F(DefinitionWriterTest, TheWrittenFileReadsBackToTheSameDefinitions)
{
    readWriterFixture();
    const std::string out = dir.file("again.obj");
    ASSERT_TRUE(zel_PropertyDefinitionWriter::write(vc_String(out.c_str()), fileDefinitions(), *manager));
    // Written lines are only-definition lines: read back they clear the
    // file-defined mark and change nothing else.
    auto withoutMark = [this] {
        std::string text = dumpLines("definition ZEL-");
        for (std::size_t at; (at = text.find(" filedefined")) != std::string::npos;)
            text.erase(at, 12);
        return text;
    };
    const std::string before = withoutMark();
    zel_DefinitionObjectReadCmd command{vc_String(out.c_str())};
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(withoutMark(), before);
    EXPECT_EQ(dumpLines("definition ZEL-").find(" filedefined"), std::string::npos);
    EXPECT_TRUE(recorder->said.empty());
}

TEST_F(DefinitionWriterTest, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays)
{
    readWriterFixture();
    EXPECT_FALSE(zel_PropertyDefinitionWriter::write(vc_String(dir.file("none/qbr_pdef.obj").c_str()),
                                                     fileDefinitions(), *manager));
    // A link in the file's place is replaced, its target left alone.
    const std::string target = writeAnsi("target.txt", "keep");
    const std::string link = dir.file("linked.obj");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_TRUE(zel_PropertyDefinitionWriter::write(vc_String(link.c_str()), fileDefinitions(), *manager));
    EXPECT_EQ(readFile(target), "keep");
    EXPECT_EQ(readFile(link), readFile(fixture("propdef_qbr_pdef.obj")));
}

TEST_F(DefinitionWriterTest, ThePlaceIsTheTemporaryFolder)
{
    const std::wstring path = zel_PropertyDefinitionWriter::defaultPath().wstr();
    EXPECT_EQ(path.substr(path.size() - 13), L"\\qbr_pdef.obj");
}

}  // namespace
