// The job file of the report generator: its elements and attributes in
// order, jobs added to a file that is there, and a file that cannot be read
// or written left as it was.

#include "owu_ReportJob.h"
#include "utl_XMLHelper.h"

#include "vc_HostileXml.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

namespace report_job_file_test {

namespace fs = std::filesystem;

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string golden(const std::string& name)
{
    return bytesOf((fs::path(__FILE__).parent_path() / "fixtures" / name).string());
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

vc_String wide(const std::string& path)
{
    return vc_String(fs::path(path).wstring().c_str());
}

owu_ReportJob sampleJob()
{
    owu_ReportJob job;
    job.viewString = vc_String(L"Pump list \"A\" & <B>");
    job.loid = vc_String(L"7.0.1001");
    job.startFile = vc_String(L"c:\\reports\\pumps\\start.tpl");
    job.tempDoc = true;
    job.exportDoc = false;
    job.outputPdf = vc_String(L"xlsx");
    job.host = vc_String(L"WS-17");
    job.domain = vc_String(L"DEFAULT");
    job.database = vc_String(L"plant@srv1");
    job.projectName = vc_String(L"Water plant");
    job.projectLoid = vc_String(L"7.0.1");
    job.objectLoids = {vc_String(L"7.0.20"), vc_String(L"7.0.21")};
    job.userLoid = vc_String(L"3.0.5");
    return job;
}

class ReportJobFile : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return dir.file(name); }
    wintest::TempDir dir;
};

TEST_F(ReportJobFile, AJobMakesTheFileAndASecondJobIsAddedToIt)
{
    const std::string path = file("voskarereports.tdl");
    owu_ReportJob first = sampleJob();
    ASSERT_EQ(first.appendTo(wide(path)), owu_ReportJob::Result::Written);
    EXPECT_EQ(bytesOf(path), golden("one_job.tdl"));

    owu_ReportJob second;
    second.loid = vc_String(L"7.0.1002");
    second.startFile = vc_String(L"c:\\reports\\single\\start.tpl");
    second.exportDoc = true;
    second.withOutputPdf = true;
    second.outputPdf = vc_String(L"pdf");
    second.revisionNumber = vc_String(L"B");
    second.revisionLoid = vc_String(L"7.0.77");
    second.objectLoids = {vc_String(L"7.0.30")};
    ASSERT_EQ(second.appendTo(wide(path)), owu_ReportJob::Result::Written);
    EXPECT_EQ(bytesOf(path), golden("two_jobs.tdl"));
}

TEST_F(ReportJobFile, AFileThatIsNoJobFileIsKept)
{
    const std::string path = file("voskarereports.tdl");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"no XML", "these are no jobs"}, {"broken XML", "<Root><Report LOID=\"1\">"}, {"empty", ""}};
    for (const auto& c : cases) {
        writeBytes(path, c.bytes);
        EXPECT_EQ(sampleJob().appendTo(wide(path)), owu_ReportJob::Result::NoReportElement) << c.what;
        EXPECT_EQ(bytesOf(path), c.bytes) << c.what;
    }
}

// A file with entities of its own is no job file, whatever kind of entity
// and wherever used: it is kept as it is. One with the predefined entities
// and character references reads. A FIFO in the file's place is refused at
// once.
TEST_F(ReportJobFile, AFileWithEntitiesOfItsOwnOrNoRegularFileIsKept)
{
    const std::string path = file("voskarereports.tdl");
    for (const hostilexml::Case& c : hostilexml::cases()) {
        SCOPED_TRACE(c.name);
        const std::string bytes = "<?xml version=\"1.0\"?>\n" + c.prolog + "<Root><Report LOID=\"" + c.value + "\">" +
                                  c.text + "</Report></Root>\n";
        writeBytes(path, bytes);
        utl_XMLHelper xml;
        EXPECT_EQ(xml.readFile(wide(path)), !c.refused);
        if (c.refused) {
            EXPECT_EQ(sampleJob().appendTo(wide(path)), owu_ReportJob::Result::NoReportElement);
            EXPECT_EQ(bytesOf(path), bytes);
        }
    }
    const std::string fifo = file("pipe.tdl");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    bool read = true;
    EXPECT_TRUE(hostilexml::returnsOnFifo(fifo, [&] { read = utl_XMLHelper().readFile(wide(fifo)); }));
    EXPECT_FALSE(read);
}

TEST_F(ReportJobFile, TheFileIsNeverWrittenThroughALinkOrOverAFolder)
{
    const std::string victim = file("victim.txt");
    writeBytes(victim, "keep");
    fs::create_symlink(victim, file("linked.tdl"));
    EXPECT_NE(sampleJob().appendTo(wide(file("linked.tdl"))), owu_ReportJob::Result::Written);
    EXPECT_TRUE(fs::is_symlink(file("linked.tdl")));
    EXPECT_EQ(bytesOf(victim), "keep");

    // A link to a job file that does not exist yet is no way in either.
    fs::create_symlink(file("elsewhere.tdl"), file("dangling.tdl"));
    EXPECT_NE(sampleJob().appendTo(wide(file("dangling.tdl"))), owu_ReportJob::Result::Written);
    EXPECT_FALSE(fs::exists(file("elsewhere.tdl")));

    fs::create_directory(file("folder.tdl"));
    EXPECT_NE(sampleJob().appendTo(wide(file("folder.tdl"))), owu_ReportJob::Result::Written);
    EXPECT_TRUE(fs::is_directory(file("folder.tdl")));
}

TEST_F(ReportJobFile, AFailedWriteLeavesTheOldFile)
{
    // The new file stops growing half way (whoever runs the test).
    const std::string path = file("jobs.tdl");
    writeBytes(path, golden("one_job.tdl"));
    {
        wintest::FileSizeLimit halfWay(golden("one_job.tdl").size());
        EXPECT_EQ(sampleJob().appendTo(wide(path)), owu_ReportJob::Result::NotWritten);
    }
    EXPECT_EQ(bytesOf(path), golden("one_job.tdl"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no leftover";
}

TEST(XmlHelper, ElementsAndAttributesInTheOrderAdded)
{
    utl_XMLHelper xml;
    EXPECT_FALSE(xml.addChild(vc_String(L"A"))) << "no document yet";
    EXPECT_FALSE(xml.addAttribute(vc_String(L"a"), vc_String(L"1")));
    xml.newDocument(vc_String(L"Root"));
    EXPECT_FALSE(xml.toParent()) << "the root has no parent element";
    ASSERT_TRUE(xml.addChild(vc_String(L"A")));
    EXPECT_TRUE(xml.addAttribute(vc_String(L"z"), vc_String(L"Ä €")));
    EXPECT_TRUE(xml.addBoolAttribute(vc_String(L"b"), false));
    EXPECT_TRUE(xml.addBoolAttribute(vc_String(L"a"), true));
    EXPECT_FALSE(xml.addAttribute(vc_String(), vc_String(L"x")));
    EXPECT_FALSE(xml.addChild(vc_String()));
    ASSERT_TRUE(xml.addChild(vc_String(L"B")));
    EXPECT_TRUE(xml.toParent());
    EXPECT_TRUE(xml.toParent());
    EXPECT_TRUE(xml.addChild(vc_String(L"C")));
    EXPECT_EQ(xml.text(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<Root>\n"
                          "  <A z=\"\xC3\x84 \xE2\x82\xAC\" b=\"false\" a=\"true\">\n"
                          "    <B/>\n"
                          "  </A>\n"
                          "  <C/>\n"
                          "</Root>\n");
}

}  // namespace report_job_file_test
