// The list generator object: its defaults, setters, the opening of its
// template and output files, and the plain run's choice of mode.

#include "zel_ListToRtf.h"

#include "win_test_support.h"

#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "vc_String.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

namespace list_generator_test {

using wintest::readBytes;
using wintest::TempDir;
using wintest::writeBytes;
namespace fs = std::filesystem;

// The working folder moved into a folder for the time of a scope (the
// fallback templates lie under "rtf\default\" of the working folder).
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& folder) : m_old(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(m_old); }

private:
    fs::path m_old;
};

TEST(ListGeneratorObject, CopyHasDefaultOptionsButThePdfFlag)
{
    zel_ListToRtf original(true);
    original.setLanguageMode(0);
    original.setReportLanguage(L"DE");
    original.setRecalcAnswer(1);
    EXPECT_EQ(original.getLanguageMode(), 3);

    zel_ListToRtf copy(original);
    EXPECT_TRUE(copy.getPdfOutput());
    EXPECT_EQ(copy.getLanguageMode(), 1);
    EXPECT_TRUE(copy.getReportLanguage().isEmpty());
    EXPECT_EQ(copy.getStatus(), zel_ListToRtf::Ready);
    EXPECT_EQ(copy.getDepth(), 0);
    EXPECT_EQ(copy.getTableNumber(), 1);
    EXPECT_EQ(copy.getOutputExtension().wstr(), L".rtf");
    EXPECT_FALSE(copy.outputIsRtf() || copy.outputIsCsv() || copy.outputIsXml());

    // Assignment is refused and changes nothing.
    zel_ListToRtf other(false);
    other = original;
    EXPECT_FALSE(other.getPdfOutput());
    EXPECT_EQ(other.getLanguageMode(), 1);
}

TEST(ListGeneratorObject, ReportLanguageNullEmptyAndGiven)
{
    zel_ListToRtf generator;
    generator.setLanguageMode(0);
    generator.setReportLanguage(L"");
    EXPECT_EQ(generator.getLanguageMode(), 0);
    EXPECT_TRUE(generator.getReportLanguage().isEmpty());

    generator.setReportLanguage(L"FR");
    EXPECT_EQ(generator.getLanguageMode(), 3);
    EXPECT_EQ(generator.getReportLanguage().wstr(), L"FR");

    generator.setLanguageMode(1);
    generator.setReportLanguage(nullptr);
    EXPECT_TRUE(generator.getReportLanguage().isEmpty());
    EXPECT_EQ(generator.getLanguageMode(), 1);
}

TEST(ListGeneratorObject, FullPropertyNamesInTheCacheUnlessTheSettingIsZero)
{
    const struct {
        std::optional<const wchar_t*> value;
        bool expected;
    } cases[] = {{std::nullopt, true}, {L"", true}, {L"0", false}, {L"1", true}, {L"00", true}};
    for (const auto& c : cases) {
        std::optional<vc_EnvironmentScope> scope;
        if (c.value)
            scope.emplace(vc_String(L"USE_FULL_PROPNAME_IN_REPORTCACHE"), vc_String(*c.value));
        zel_ListToRtf generator;
        EXPECT_EQ(generator.getFullPropNameInCache(), c.expected) << (c.value ? "set" : "unset");
    }
}

TEST(ListGeneratorObject, OutputKindFromTheExtensionAndMissingFoldersMade)
{
    TempDir dir;
    const struct {
        const char* name;
        bool rtf, csv, xml;
    } cases[] = {
        {"a/b/list.csv", false, true, false}, {"list.RTF", true, false, false}, {"c/list.Xml", false, false, true},
        {"list.txt", false, false, false},    {"list", false, false, false},
    };
    for (const auto& c : cases) {
        zel_ListToRtf generator;
        const std::wstring name = dir.wfile(c.name);
        generator.openOutputFile(name.c_str());
        EXPECT_EQ(generator.getStatus(), zel_ListToRtf::Ready) << c.name;
        EXPECT_EQ(generator.outputIsRtf(), c.rtf) << c.name;
        EXPECT_EQ(generator.outputIsCsv(), c.csv) << c.name;
        EXPECT_EQ(generator.outputIsXml(), c.xml) << c.name;
        EXPECT_EQ(generator.getOutputExtension().wstr(), L".rtf") << c.name;
        EXPECT_FALSE(fs::exists(dir.file(c.name))) << c.name << ": the file takes its place when it is complete";
        generator.closeFiles();
        EXPECT_TRUE(fs::is_regular_file(dir.file(c.name))) << c.name;
    }
}

TEST(ListGeneratorObject, OutputRefusedUnderAFileOverALinkAndOverAFolder)
{
    TempDir dir;
    writeBytes(dir.file("plain"), "kept");
    writeBytes(dir.file("target.rtf"), "target");
    fs::create_symlink(dir.file("target.rtf"), dir.file("link.rtf"));
    fs::create_directory(dir.file("folder.rtf"));
    for (const char* name : {"plain/list.rtf", "link.rtf", "folder.rtf"}) {
        zel_ListToRtf generator;
        const std::wstring path = dir.wfile(name);
        generator.openOutputFile(path.c_str());
        EXPECT_EQ(generator.getStatus(), zel_ListToRtf::CannotOpenOutput) << name;
    }
    EXPECT_EQ(readBytes(dir.file("plain")), "kept");
    EXPECT_EQ(readBytes(dir.file("target.rtf")), "target");
    EXPECT_TRUE(fs::is_symlink(dir.file("link.rtf")));

    // A regular file is written over; closeFiles makes the generator ready again.
    writeBytes(dir.file("old.rtf"), "old text");
    zel_ListToRtf generator;
    const std::wstring bad = dir.wfile("link.rtf");
    generator.openOutputFile(bad.c_str());
    generator.closeFiles();
    EXPECT_EQ(generator.getStatus(), zel_ListToRtf::Ready);
    const std::wstring old = dir.wfile("old.rtf");
    generator.openOutputFile(old.c_str());
    EXPECT_EQ(generator.getStatus(), zel_ListToRtf::Ready);
    generator.closeFiles();
    EXPECT_EQ(readBytes(dir.file("old.rtf")), "");
}

TEST(ListGeneratorObject, TemplatesFallBackToTheDefaultFolders)
{
    TempDir dir;
    fs::create_directories(dir.file("rtf/default"));
    writeBytes(dir.file("rtf/default/only-there.rtf"), "fallback\n");
    WorkingFolder inside(dir.path());

    zel_ListToRtf generator;
    generator.openTemplateFile(L"only-there.rtf");
    EXPECT_EQ(generator.getStatus(), zel_ListToRtf::Ready);
    generator.openTemplateFile(L"nowhere.rtf");
    EXPECT_EQ(generator.getStatus(), zel_ListToRtf::CannotOpenTemplateFile);

    // The template reader falls back to "rtf\default.rtf" only.
    generator.openTemplate(L"nowhere.rtf");
    EXPECT_EQ(generator.getStatus(), zel_ListToRtf::CannotOpenTemplate);
    writeBytes(dir.file("rtf/default.rtf"), "default\n");
    generator.openTemplate(L"nowhere.rtf");
    EXPECT_EQ(generator.getStatus(), zel_ListToRtf::Ready);
}

TEST(ListGeneratorObject, NamedConstructorStatusFromItsFiles)
{
    TempDir dir;
    WorkingFolder inside(dir.path());
    {
        zel_ListToRtf missing(L"nowhere.rtf", L"out.rtf");
        EXPECT_EQ(missing.getStatus(), zel_ListToRtf::CannotOpenTemplate);
        EXPECT_EQ(missing.getTableNumber(), 1);
        EXPECT_FALSE(fs::exists(dir.file("out.rtf")));
    }
    writeBytes(dir.file("main.rtf"), "text\n");
    {
        zel_ListToRtf ready(L"main.rtf", L"out.rtf");
        EXPECT_EQ(ready.getStatus(), zel_ListToRtf::Ready);
    }
    // Unicode output: the mark FF FE.
    EXPECT_EQ(readBytes(dir.file("out.rtf")), "\xFF\xFE");
    {
        // The named output lies under a file: "output.rtf" takes the list.
        writeBytes(dir.file("blocker"), "x");
        zel_ListToRtf fallback(L"main.rtf", dir.wfile("blocker/out.rtf").c_str());
        EXPECT_EQ(fallback.getStatus(), zel_ListToRtf::Ready);
    }
    EXPECT_TRUE(fs::is_regular_file(dir.file("output.rtf")));
}

}  // namespace list_generator_test
