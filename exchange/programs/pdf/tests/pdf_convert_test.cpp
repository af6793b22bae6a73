// PostScript to PDF and back through the real Ghostscript library (each run
// bounded in time and kept to a private folder), bookmarked PostScript byte
// for byte, and PDF files joined with and without bookmarks.

#include "pdf_test_world.h"

#include "vc_Collection.h"
#include "win_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace pdftest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs work on a thread of its own and waits for it at most bound: its
// answer, or none when it still runs then. The thread is left to itself,
// so a conversion that never ends fails the test instead of hanging it;
// work must therefore own what it uses.
std::optional<bool> within(std::chrono::seconds bound, std::function<bool()> work)
{
    auto task = std::make_shared<std::packaged_task<bool()>>(std::move(work));
    std::future<bool> answer = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    if (answer.wait_for(bound) != std::future_status::ready)
        return std::nullopt;
    return answer.get();
}

// The processes of this name that this process started and that are still
// there, running or not yet collected.
int childrenNamed(const std::string& name)
{
    int count = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and ")".
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        int parent = 0;
        char state = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == ::getpid() &&
            stat.substr(open + 1, close - open - 1) == name)
            ++count;
    }
    return count;
}

// A path as a PostScript string's text.
std::string psText(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\\' || c == '(' || c == ')')
            out += '\\';
        out += c;
    }
    return out;
}

// A page with a word on it, which every program below ends with.
const char* const kPage = "/Helvetica findfont 12 scalefont setfont 72 700 moveto (page) show showpage\n";

class PdfConvertTest : public PdfTest {
protected:
    // A copy of a fixture in the test folder.
    std::string copy(const std::string& name, const std::string& as)
    {
        const std::string path = dir.file(as);
        fs::create_directories(fs::path(path).parent_path());
        writeFile(path, readFile(fixturePath(name)));
        return path;
    }
    static vc_Collection<vc_String>* list(std::initializer_list<std::string> paths)
    {
        auto* files = new vc_Collection<vc_String>;
        for (const std::string& path : paths)
            files->append(new vc_String(path.c_str()));
        return files;
    }
    struct Files {
        vc_Collection<vc_String>* files;
        ~Files()
        {
            files->clearAndDestroy();
            delete files;
        }
    };
};

TEST_F(PdfConvertTest, PostScriptBecomesPdfOnThePaperAsked)
{
    const std::string ps = copy("Pump.ps", "in/Pump.ps");
    // No paper asked: letter. The resolution does not change the page.
    struct Case {
        const char* paper;
        const char* resolution;
        std::pair<int, int> box;
    } cases[] = {{nullptr, nullptr, {612, 792}}, {"a4", nullptr, {595, 842}}, {"a3", "300x300", {842, 1191}}};
    for (const Case& c : cases) {
        const std::string pdf = dir.file(std::string("out/") + (c.paper ? c.paper : "letter") + ".pdf");
        fs::create_directories(dir.file("out"));
        owu_Pdf converter;
        ASSERT_TRUE(converter.psToPdf(wide(ps), wide(pdf), c.resolution, c.paper)) << (c.paper ? c.paper : "none");
        EXPECT_EQ(readFile(pdf).substr(0, 5), "%PDF-");
        EXPECT_EQ(pageCount(pdf), 1);
        EXPECT_EQ(mediaBox(pdf), c.box) << (c.paper ? c.paper : "none");
    }
    // The input is untouched.
    EXPECT_EQ(readFile(ps), readFile(fixturePath("Pump.ps")));
}

TEST_F(PdfConvertTest, AFailedConversionLeavesTheEarlierTargetAndNoFileBehind)
{
    const std::string broken = dir.file("Broken.ps");
    writeFile(broken, "%!PS\n/nosuchoperator 1 2 3 nosuchoperator\nshowpage\n");
    const std::string pdf = dir.file("Target.pdf");
    writeFile(pdf, "the earlier PDF");
    const auto before = entries(dir.file("tmp"));
    owu_Pdf converter;
    EXPECT_FALSE(converter.psToPdf(wide(broken), wide(pdf)));
    EXPECT_EQ(readFile(pdf), "the earlier PDF");
    // A missing input fails the same way.
    EXPECT_FALSE(converter.psToPdf(wide(dir.file("Missing.ps")), wide(pdf)));
    EXPECT_EQ(readFile(pdf), "the earlier PDF");
    // Too long a paper text is refused before anything runs.
    EXPECT_FALSE(converter.psToPdf(wide(copy("Pump.ps", "Pump.ps")), wide(pdf), nullptr, std::string(38, 'a').c_str()));
    EXPECT_EQ(readFile(pdf), "the earlier PDF");
    // Every private work folder is gone again.
    EXPECT_EQ(entries(dir.file("tmp")), before);
}

TEST_F(PdfConvertTest, AConversionThatNeverEndsIsKilledAtTheTimeLimit)
{
    rewriteIni("GS_TIMEOUT=1\n");
    // It writes into the temporary folder first, then loops for ever.
    const std::string job = win::ToOsPath(owu_Pdf::batchPlotJobFile().wstr());
    const std::string ps = dir.file("Endless.ps");
    writeFile(ps, "%!PS\n{ null (w) .tempfile pop (x) writestring } stopped pop\n{ (" + psText(job) +
                      ") (w) file (x) writestring } stopped pop\n{ } loop\n");
    const std::string pdf = dir.file("Target.pdf");
    writeFile(pdf, "the earlier PDF");
    const auto before = entries(dir.file("tmp"));
    const auto start = std::chrono::steady_clock::now();
    const std::optional<bool> converted = within(20s, [ps, pdf] {
        owu_Pdf converter;
        return converter.psToPdf(vc_String(ps.c_str()), vc_String(pdf.c_str()));
    });
    ASSERT_TRUE(converted.has_value()) << "the conversion still runs after 20 s";
    EXPECT_FALSE(*converted);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(readFile(pdf), "the earlier PDF");
    // The interpreter's process is gone, and so is its folder with what it wrote.
    EXPECT_EQ(childrenNamed("vskr_gs"), 0);
    EXPECT_EQ(entries(dir.file("tmp")), before);
    EXPECT_FALSE(fs::exists(job));
}

TEST_F(PdfConvertTest, WhatPostScriptWritesStaysInThePrivateFolder)
{
    const std::string tmp = dir.file("tmp");
    const std::string job = win::ToOsPath(owu_Pdf::batchPlotJobFile().wstr());
    const std::string here = fs::current_path().string();
    // Safe mode lets a program write into the temporary folder; each of these
    // tries to put a file beside the private folder, or into the current one.
    struct Case {
        const char* what;
        std::string name;
    } cases[] = {
        {"a file in the temporary folder", tmp + "/planted.txt"},
        {"the batch plot job", job},
        {"the same through the %os% device", "%os%" + tmp + "/planted-os.txt"},
        {"a name relative to the current folder", "planted-here.txt"},
        {"a name leading out of the temporary folder", tmp + "/../planted-up.txt"},
    };
    for (const Case& c : cases) {
        const auto before = entries(tmp);
        const std::string ps = dir.file("Writer.ps");
        writeFile(ps, "%!PS\n{ (" + psText(c.name) + ") (w) file dup (planted) writestring closefile } stopped pop\n" +
                          kPage);
        const std::string pdf = dir.file("Writer.pdf");
        owu_Pdf converter;
        EXPECT_TRUE(converter.psToPdf(wide(ps), wide(pdf))) << c.what;
        EXPECT_EQ(entries(tmp), before) << c.what;
        EXPECT_FALSE(fs::exists(job)) << c.what;
        EXPECT_FALSE(fs::exists(here + "/planted-here.txt")) << c.what;
        EXPECT_FALSE(fs::exists(dir.file("planted-up.txt"))) << c.what;
    }

    // The interpreter's own temporary files lie in the conversion's private
    // folder below the temporary folder, which is gone afterwards: the
    // program names its file in a bookmark.
    const std::string ps = dir.file("Tempfile.ps");
    writeFile(ps, std::string("%!PS\nnull (w) .tempfile closefile /made exch def\n") + kPage +
                      "[ /Title made /Page 1 /OUT pdfmark\n");
    const std::string pdf = dir.file("Tempfile.pdf");
    owu_Pdf converter;
    ASSERT_TRUE(converter.psToPdf(wide(ps), wide(pdf)));
    const auto marks = outlines(pdf);
    ASSERT_EQ(marks.size(), 1u);
    const fs::path folder = fs::path(marks[0].first).parent_path();
    EXPECT_EQ(folder.parent_path(), fs::path(tmp)) << marks[0].first;
    EXPECT_EQ(folder.filename().string().substr(0, 4), "vskr") << marks[0].first;
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(PdfConvertTest, ConversionsRunSideBySide)
{
    // Two at once both convert.
    const std::string ps = copy("Pump.ps", "Pump.ps");
    const std::string first = dir.file("First.pdf"), second = dir.file("Second.pdf");
    const auto convert = [ps](const std::string& pdf) {
        return [ps, pdf] {
            owu_Pdf converter;
            return converter.psToPdf(vc_String(ps.c_str()), vc_String(pdf.c_str()));
        };
    };
    auto one = std::make_shared<std::optional<bool>>();
    std::thread other([one, work = convert(first)] { *one = within(20s, work); });
    const std::optional<bool> two = within(20s, convert(second));
    other.join();
    ASSERT_TRUE(one->has_value() && two.has_value());
    EXPECT_TRUE(**one);
    EXPECT_TRUE(*two);
    EXPECT_EQ(pageCount(first), 1);
    EXPECT_EQ(pageCount(second), 1);

    // One that never ends holds up no other: the other is done while the
    // first still runs towards its limit.
    rewriteIni("GS_TIMEOUT=4\n");
    const std::string endless = dir.file("Endless.ps");
    writeFile(endless, "%!PS\n{ } loop\n");
    const std::string never = dir.file("Never.pdf");
    std::atomic<bool> done{false};
    std::thread looping([&done, endless, never] {
        within(20s, [endless, never] {
            owu_Pdf converter;
            return converter.psToPdf(vc_String(endless.c_str()), vc_String(never.c_str()));
        });
        done = true;
    });
    // Its interpreter runs before the other starts.
    const auto start = std::chrono::steady_clock::now();
    while (childrenNamed("vskr_gs") == 0 && std::chrono::steady_clock::now() - start < 10s)
        std::this_thread::sleep_for(10ms);
    const std::string third = dir.file("Third.pdf");
    const std::optional<bool> beside = within(20s, convert(third));
    const bool stillRunning = !done;
    looping.join();
    ASSERT_TRUE(beside.has_value()) << "the conversion beside the endless one still runs after 20 s";
    EXPECT_TRUE(*beside);
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(pageCount(third), 1);
    EXPECT_FALSE(fs::exists(never));
}

TEST_F(PdfConvertTest, ATargetThatIsALinkIsNotWrittenThrough)
{
    const std::string elsewhere = dir.file("elsewhere.pdf");
    writeFile(elsewhere, "not yours");
    const std::string link = dir.file("Link.pdf");
    ASSERT_EQ(::symlink(elsewhere.c_str(), link.c_str()), 0);
    owu_Pdf converter;
    EXPECT_FALSE(converter.psToPdf(wide(copy("Pump.ps", "Pump.ps")), wide(link)));
    EXPECT_EQ(readFile(elsewhere), "not yours");
}

TEST_F(PdfConvertTest, PdfBecomesPostScriptAndBack)
{
    const std::string ps = dir.file("Two.ps");
    owu_Pdf converter;
    ASSERT_TRUE(converter.pdfToPs(wide(copy("Two.pdf", "Two.pdf")), wide(ps)));
    EXPECT_EQ(readFile(ps).substr(0, 4), "%!PS");
    const std::string again = dir.file("Again.pdf");
    ASSERT_TRUE(converter.psToPdf(wide(ps), wide(again)));
    EXPECT_EQ(pageCount(again), 2);
    // A file that is no PDF gives no PostScript and leaves the target.
    writeFile(dir.file("Bad.pdf"), "no pdf at all");
    EXPECT_FALSE(converter.pdfToPs(wide(dir.file("Bad.pdf")), wide(ps)));
    EXPECT_EQ(readFile(ps).substr(0, 4), "%!PS");
}

TEST_F(PdfConvertTest, BookmarkedPostScriptIsWrittenAnewByteForByte)
{
    const std::string target = dir.file("out/Joined.ps");
    fs::create_directories(dir.file("out"));
    // An earlier file of that name is replaced, not extended.
    writeFile(target, "earlier content\n");
    Files files{list({copy("Pump.ps", "a/Pump.ps"), copy("Valve.ps", "b/Valve.ps")})};
    ASSERT_TRUE(owu_Pdf::writeBookmarkedPs(*files.files, wide(target)));
    EXPECT_EQ(readFile(target), readFile(fixturePath("bookmarked.ps")));

    // Nothing to join: false, the file stays.
    vc_Collection<vc_String> none;
    EXPECT_FALSE(owu_Pdf::writeBookmarkedPs(none, wide(target)));
    EXPECT_EQ(readFile(target), readFile(fixturePath("bookmarked.ps")));
}

TEST_F(PdfConvertTest, BookmarksSkipMissingFilesAndKeepOddTitlesInTheirString)
{
    const std::string odd = dir.file("Pump (old.ps");
    writeFile(odd, readFile(fixturePath("Pump.ps")));
    writeFile(dir.file("Empty.ps"), "");
    Files files{list({dir.file("Missing.ps"), dir.file("Empty.ps"), odd, copy("Valve.ps", "Valve.ps")})};
    const std::string joined = dir.file("Joined.ps");
    ASSERT_TRUE(owu_Pdf::writeBookmarkedPs(*files.files, wide(joined)));
    const std::string text = readFile(joined);
    EXPECT_NE(text.find("[ /DEST (Seite_0) /Title (Pump \\(old) /OUT pdfmark\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[ /DEST (Seite_1) /Title (Valve) /OUT pdfmark\n"), std::string::npos);
    EXPECT_EQ(text.find("Seite_2"), std::string::npos);
    // The joined file is a program Ghostscript runs: two pages, two bookmarks.
    const std::string pdf = dir.file("Joined.pdf");
    owu_Pdf converter;
    ASSERT_TRUE(converter.psToPdf(wide(joined), wide(pdf)));
    EXPECT_EQ(outlines(pdf), (std::vector<std::pair<std::string, int>>{{"Pump (old", 1}, {"Valve", 2}}));
}

TEST_F(PdfConvertTest, GhostscriptMergeMarksEachFileAndLeavesNoPostScriptBehind)
{
    owu_Pdf converter;
    owu_Pdf::converter = vc_String(L"GHOSTWRITER");
    const std::string one = copy("One.pdf", "docs/A.pdf");
    const std::string two = copy("Two.pdf", "docs/B.pdf");
    // A user's PostScript files beside the PDFs are none of the merge's business.
    writeFile(dir.file("docs/A.ps"), "mine");
    fs::create_directories(dir.file("out"));
    const std::string target = dir.file("out/All.pdf");
    const auto tempBefore = entries(dir.file("tmp"));
    Files files{list({one, dir.file("docs/Missing.pdf"), two})};
    ASSERT_TRUE(converter.mergePdfs(*files.files, wide(target)));
    EXPECT_EQ(pageCount(target), 3);
    EXPECT_EQ(outlines(target), (std::vector<std::pair<std::string, int>>{{"A", 1}, {"B", 2}}));
    EXPECT_EQ(entries(dir.file("docs")), (std::vector<std::string>{"A.pdf", "A.ps", "B.pdf"}));
    EXPECT_EQ(readFile(dir.file("docs/A.ps")), "mine");
    EXPECT_EQ(entries(dir.file("out")), (std::vector<std::string>{"All.pdf"}));
    EXPECT_EQ(entries(dir.file("tmp")), tempBefore);

    // No file converts: the merge fails and the target stays.
    Files missing{list({dir.file("docs/Missing.pdf")})};
    EXPECT_FALSE(converter.mergePdfs(*missing.files, wide(target)));
    EXPECT_EQ(pageCount(target), 3);
}

TEST_F(PdfConvertTest, OtherConvertersJoinThePagesWithoutBookmarks)
{
    owu_Pdf converter;
    owu_Pdf::converter = vc_String(L"Distiller");
    const std::string target = dir.file("All.pdf");
    Files files{list({copy("Two.pdf", "B.pdf"), copy("One.pdf", "A.pdf")})};
    ASSERT_TRUE(converter.mergePdfs(*files.files, wide(target)));
    EXPECT_EQ(pageCount(target), 3);
    EXPECT_TRUE(outlines(target).empty());

    // One file is a plain copy; none is nothing.
    Files single{list({dir.file("A.pdf")})};
    ASSERT_TRUE(converter.mergeWithAcrobat(*single.files, wide(dir.file("Single.pdf"))));
    EXPECT_EQ(readFile(dir.file("Single.pdf")), readFile(fixturePath("One.pdf")));
    vc_Collection<vc_String> none;
    EXPECT_FALSE(converter.mergeWithAcrobat(none, wide(target)));
    // A file that is no PDF fails the join and leaves the target.
    writeFile(dir.file("Bad.pdf"), "no pdf");
    Files bad{list({dir.file("A.pdf"), dir.file("Bad.pdf")})};
    EXPECT_FALSE(converter.mergeWithAcrobat(*bad.files, wide(target)));
    EXPECT_EQ(pageCount(target), 3);
}

TEST_F(PdfConvertTest, TheLibraryBelowTheRootFolderGivesItsVersionFromItsFolders)
{
    struct Case {
        std::vector<std::string> libraries;
        double version;
        int found;  // index into libraries, -1 none
    } cases[] = {
        {{"gs/gs9.52/lib/libgs.so"}, 9.52, 0},
        {{"gs/gs9.10/lib/libgs.so"}, 9.1, 0},
        // Only the folders below the root count: the root's own name (here
        // with a number in it) is the user's, not the installation's.
        {{"gs/lib/libgs.so"}, 1, 0},
        {{"gs/gs0.5/lib/libgs.so"}, 5, 0},
        {{"a/libgs.so", "b/libgs.so"}, 0, -1},
        {{"a/libgs.so.10"}, 0, -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string root = dir.file("root" + std::to_string(n++));
        for (const std::string& library : c.libraries) {
            fs::create_directories(fs::path(root + "/" + library).parent_path());
            writeFile(root + "/" + library, "library");
        }
        fs::create_directories(root);
        std::wstring path = L"left over";
        EXPECT_DOUBLE_EQ(owu_Pdf::findGhostscriptLibrary(wide(root), path), c.version) << root;
        if (c.found < 0) {
            EXPECT_TRUE(path.empty());
        } else {
            EXPECT_EQ(win::ToNativePath(path), win::FromOsPath(root + "/" + c.libraries[c.found]));
        }
    }
}

TEST_F(PdfConvertTest, TheRootFoldersLibraryIsTheOneLoaded)
{
    // The installed library, found below the configured folder.
    std::string installed;
    for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/libgs.so", "/usr/lib/aarch64-linux-gnu/libgs.so",
                                  "/usr/lib64/libgs.so", "/usr/lib/libgs.so"})
        if (fs::exists(candidate))
            installed = candidate;
    if (installed.empty())
        GTEST_SKIP() << "no libgs.so to load";
    fs::create_directories(dir.file("gsroot/gs10.0/lib"));
    fs::create_symlink(installed, dir.file("gsroot/gs10.0/lib/libgs.so"));
    rewriteIni("GS_DLL_ROOT=" + dir.file("gsroot") + "\n");
    owu_Pdf converter;
    const std::string pdf = dir.file("Loaded.pdf");
    ASSERT_TRUE(converter.psToPdf(wide(copy("Pump.ps", "Pump.ps")), wide(pdf)));
    EXPECT_EQ(pageCount(pdf), 1);

    // A root whose library is no library fails the conversion.
    fs::create_directories(dir.file("badroot/gs10.0/lib"));
    writeFile(dir.file("badroot/gs10.0/lib/libgs.so"), "no library");
    rewriteIni("GS_DLL_ROOT=" + dir.file("badroot") + "\n");
    EXPECT_FALSE(converter.psToPdf(wide(dir.file("Pump.ps")), wide(dir.file("NotMade.pdf"))));
    EXPECT_FALSE(fs::exists(dir.file("NotMade.pdf")));
}

TEST_F(PdfConvertTest, TemporaryCopiesLieInPrivateFoldersOfUniqueNames)
{
    const std::string source = copy("Pump.ps", "Pump.ps");
    const vc_String first = owu_Pdf::makeTempCopy(wide(source), vc_String(L".ps"));
    const vc_String second = owu_Pdf::makeTempCopy(wide(source), vc_String(L".ps"));
    const vc_String empty = owu_Pdf::makeTempCopy(wide(dir.file("Missing.ps")), vc_String(L".PDF"));
    ASSERT_FALSE(first.wstr().empty());
    EXPECT_NE(first.wstr(), second.wstr());
    EXPECT_EQ(readFile(win::ToOsPath(first.wstr())), readFile(source));
    EXPECT_EQ(readFile(win::ToOsPath(empty.wstr())), "");
    EXPECT_EQ(win::SplitPath(empty.wstr()).ext, L".PDF");
    struct stat status {};
    ASSERT_EQ(::stat(fs::path(win::ToOsPath(first.wstr())).parent_path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    for (const vc_String* made : {&first, &second, &empty}) {
        owu_Pdf::removeTempCopy(*made);
        EXPECT_FALSE(fs::exists(fs::path(win::ToOsPath(made->wstr())).parent_path()));
    }
}

}  // namespace pdftest
