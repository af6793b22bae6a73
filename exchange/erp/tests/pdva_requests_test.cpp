// The request files of a PDV-A run, written from exchange sets made by hand:
// the control file, the file list, the data files with their unit columns,
// the structure and link files, and what happens when a file cannot be
// written.

#include "pdva_test_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pdvatest {
namespace pdva_requests_test_cpp {

class PdvaRequestsTest : public PdvaTest {
protected:
    void SetUp() override
    {
        PdvaTest::SetUp();
        pdva("config.txt", "LOID;RW\r\nTEXT;RW\r\nMATERIAL;RWD\r\nWEIGHT;R\r\n");
        pdvaObject.readAssignTable(vc_String(pdvaPath("assign.txt").c_str()));
        pdvaObject.readConfigTable(vc_String(pdvaPath("config.txt").c_str()));
        pdvaObject.readDefaultTable(vc_String(pdvaPath("default.txt").c_str()));
        pdvaObject.filePrefix = vc_String(kPrefix.c_str());

        entries.append(new vc_TokenString(vc_String(L"ZEL-PLNT")));
        entries.append(new vc_TokenString(vc_String(L"ZEL-PIPE;UNIT;WEIGHT;UNIT;TEXT;MATERIAL;TEXT;UNIT")));
        entries.append(new vc_TokenString(vc_String(L"ZEL-AREA")));
        sets.append(set({{{"<PL>", "P_loid"}, {"Water plant", "DESCRIPTION"}}}));
        sets.append(
            set({{{"<P1>", "P_loid"}, {"Feed line", "DESCRIPTION"}, {"1.5", "LENGTH", "m"}, {"12.5", "WEIGHT", "kg"}},
                 {{"<P2>", "P_loid"}, {"Return\nline", "DESCRIPTION"}, {"999999999", "LENGTH", "mm"}}}));
        sets.append(set({}));
        structure.append(lines({"<PL>;<PRJ>;1", "ZEL-PLNT;Project;1"}));
        structure.append(lines({"<P1>;<PL>;1", "ZEL-PIPE;ZEL-PLNT;1", "<P2>;<PL>;1", "ZEL-PIPE;ZEL-PLNT;1"}));
        structure.append(lines({}));
    }
    void TearDown() override
    {
        entries.clearAndDestroy();
        for (uint32_t i = 0; i < structure.count(); ++i)
            structure.at(i)->clearAndDestroy();
        structure.clearAndDestroy();
        sets.destroy();
        PdvaTest::TearDown();
    }
    // A pair of a record: value (<P1>... stand for LOIDs), field and unit.
    struct Entry {
        const char* value;
        const char* field;
        const char* unit = "";
    };
    ErpRecordList* set(std::initializer_list<std::initializer_list<Entry>> records)
    {
        auto* made = new ErpRecordList();
        for (const auto& pairs : records) {
            auto* record = new ErpRecord();
            for (const Entry& pair : pairs)
                record->append(
                    new ErpPair(vc_String(withLoids(pair.value).c_str()), vc_String(pair.field), vc_String(pair.unit)));
            made->append(record);
        }
        return made;
    }
    vc_Collection<vc_String>* lines(std::initializer_list<const char*> texts)
    {
        auto* made = new vc_Collection<vc_String>();
        for (const char* text : texts)
            made->append(new vc_String(withLoids(text).c_str()));
        return made;
    }
    bool write(int32_t mode, const std::string& controlFile)
    {
        return pdvaObject.writeRequestFiles(mode, project, vc_String(controlFile.c_str()),
                                            vc_String(L"UNIT;LOID;TEXT;LENGTH;UNIT"), entries, sets, structure);
    }
    std::string control() const { return pdvaFolder() + "\\" + kPrefix + "request.txt"; }

    vc_Collection<vc_TokenString> entries;
    PdvaExchangeSets sets;
    vc_Collection<vc_Collection<vc_String>> structure;
};

TEST_F(PdvaRequestsTest, TheStructureModeWritesEveryFileByteForByte)
{
    ASSERT_TRUE(write(0, control()));
    EXPECT_EQ(withMarks(runFile("request.txt")), golden("pdva_request_control.txt"));
    EXPECT_EQ(withMarks(runFile("Dateilist.lst")), golden("pdva_request_list.txt"));
    EXPECT_EQ(withMarks(runFile("ZEL-PLNT.dat")), golden("pdva_request_ZEL-PLNT.dat"));
    EXPECT_EQ(withMarks(runFile("ZEL-PIPE.dat")), golden("pdva_request_ZEL-PIPE.dat"));
    EXPECT_EQ(withMarks(runFile("STRUKTUR.dat")), golden("pdva_request_STRUKTUR.dat"));
    EXPECT_EQ(withMarks(runFile("LINKS.dat")), golden("pdva_request_LINKS.dat"));
    // A type without objects gets no data file.
    EXPECT_FALSE(fs::exists(pdvaPath(kPrefix + "ZEL-AREA.dat")));
}

TEST_F(PdvaRequestsTest, OtherModesWriteNoStructureFilesAndNoTypesNoDataFiles)
{
    ASSERT_TRUE(write(1, control()));
    EXPECT_EQ(runFile("Dateilist.lst"), kPrefix + "ZEL-PLNT.dat\r\n" + kPrefix + "ZEL-PIPE.dat\r\n");
    EXPECT_EQ(withMarks(runFile("ZEL-PIPE.dat")), golden("pdva_request_ZEL-PIPE.dat"));
    EXPECT_FALSE(fs::exists(pdvaPath(kPrefix + "STRUKTUR.dat")));
    EXPECT_FALSE(fs::exists(pdvaPath(kPrefix + "LINKS.dat")));

    // Without types the control file is whole and the list is empty.
    fs::remove_all(pdvaFolder());
    fs::create_directories(pdvaFolder());
    entries.clearAndDestroy();
    ASSERT_TRUE(write(1, control()));
    EXPECT_EQ(withMarks(runFile("request.txt")), golden("pdva_request_control.txt"));
    EXPECT_EQ(runFile("Dateilist.lst"), "");
    EXPECT_EQ(exchangeFiles(), (std::vector<std::string>{kPrefix + "Dateilist.lst", kPrefix + "request.txt"}));
}

TEST_F(PdvaRequestsTest, FilesThatCannotBeWrittenFailOrLeaveTheirTypeOut)
{
    // A data file that cannot be made leaves its type out; the rest is written.
    fs::create_directories(pdvaPath(kPrefix + "ZEL-PLNT.dat"));
    ASSERT_TRUE(write(0, control()));
    EXPECT_EQ(withMarks(runFile("Dateilist.lst")), golden("pdva_request_list.txt"));
    EXPECT_EQ(withMarks(runFile("STRUKTUR.dat")), "P_loid;Connect_to;Anzahl\r\n<P1>;<PL>;1\r\n<P2>;<PL>;1\r\n");
    EXPECT_EQ(withMarks(runFile("ZEL-PIPE.dat")), golden("pdva_request_ZEL-PIPE.dat"));

    // No control file, no structure file: false.
    EXPECT_FALSE(write(0, dir.file("no-such-folder") + "\\request.txt"));
    fs::remove_all(pdvaPath(kPrefix + "ZEL-PLNT.dat"));
    fs::remove(pdvaPath(kPrefix + "LINKS.dat"));
    fs::create_directories(pdvaPath(kPrefix + "LINKS.dat"));
    EXPECT_FALSE(write(0, control()));
}

TEST_F(PdvaRequestsTest, AClockThatFailsLeavesTheControlFileAsItWasAndWritesNothingElse)
{
    pdva(kPrefix + "request.txt", "");
    stamps.clockWorks = false;
    EXPECT_FALSE(write(0, control()));
    EXPECT_EQ(runFile("request.txt"), "");
    EXPECT_EQ(exchangeFiles().size(), 4u);  // the three tables and the control file
}

TEST_F(PdvaRequestsTest, AFileIsReplacedNeverWrittenThroughALink)
{
    const std::string outside = dir.file("outside.txt");
    writeFile(outside, "keep me");
    fs::create_symlink(outside, pdvaPath(kPrefix + "Dateilist.lst"));
    ASSERT_TRUE(write(0, control()));
    EXPECT_EQ(readFile(outside), "keep me");
    EXPECT_FALSE(fs::is_symlink(pdvaPath(kPrefix + "Dateilist.lst")));
    EXPECT_EQ(withMarks(runFile("Dateilist.lst")), golden("pdva_request_list.txt"));
}

}  // namespace pdva_requests_test_cpp
}  // namespace pdvatest
