// Files inserted into lists: only a template's INSERTFILE or
// INSERTLANGUAGEFILE field inserts a file, and only a regular file of the
// allowed folders within the size limit; a value from the database is text,
// whatever it says. In documents (each kind of row template) and in plain
// output alike; a refused file leaves its field empty, is reported, and the
// run goes on.

#include "list_test_world.h"

#include "../../documents/tests/fifo_watchdog.h"
#include "../../documents/tests/rtf_recording_engine.h"
#include "ow_GlobalContext.h"
#include "rtfInterface.h"
#include "vc_EnvironmentScope.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace list_insertfile_test {

namespace fs = std::filesystem;

std::wstring wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

const char* const kHeader = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";

// The row template kinds of a document list, each with the given fields in
// it: a plain row filled once per object, a table-only row and a
// content-only row, each filled for all objects at once.
struct RowKind {
    const char* name;
    std::string (*rowTemplate)(const std::string& fields);
};

std::string kindOf(const char* kind)
{
    return std::string("{\\*\\userprops {\\propname reportProp_1}\\proptype30{\\staticval ") + kind + "}}\n";
}

const RowKind kRowKinds[] = {
    {"plain row", [](const std::string& fields) { return std::string(kHeader) + "\\pard [" + fields + "]\\par }"; }},
    {"table-only row",
     [](const std::string& fields) {
         return kHeader + kindOf("hasTableOnly") + "\\trowd\\cellx4000\\intbl [" + fields + "]\\cell\\row\n}";
     }},
    {"content-only row",
     [](const std::string& fields) { return kHeader + kindOf("hasContentOnly") + "\\pard [" + fields + "]\\par }"; }},
};

class ListInsertFile : public listtest::ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        define("NOTE", "ZEL-PIPE", 0);
        define("INSERTFILE", "ZEL-PIPE", 0);
        define("INSERTFILE", "ZEL-PLNT", 0);
        if (!ow_GlobalContext::instance().errorManager()) {
            errors = std::make_unique<zel_ErrorManager>();
            ow_GlobalContext::instance().setErrorManager(errors.get());
        }
        secret = writeFile(reportFolder() + "/secret.txt", "SECRET-TEXT");
        fifo = reportFolder() + "/notes/pipe.txt";
        fs::create_directories(reportFolder() + "/notes");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    }
    void TearDown() override
    {
        rtfInterface::setDriver(nullptr);
        if (errors)
            ow_GlobalContext::instance().setErrorManager(nullptr);
        errors.reset();
        ListTest::TearDown();
    }

    // The document list of the plant: its own DESCRIPTION and INSERTFILE
    // values and a row per pipe from the row template; its text as read
    // back, with what the run reported in `shown`.
    std::wstring documentList(const std::string& rowTemplate, std::string& shown)
    {
        rtftest::RecordingEngine engine;
        rtfInterface::setDriver(L"RTF");
        writeFile(reportFolder() + "/main.rtf", std::string(kHeader) +
                                                    "\\pard Plant $DESCRIPTION$/$INSERTFILE$\\par $" +
                                                    listtest::kChildren + "<row.rtf>$\\pard End\\par}");
        writeFile(reportFolder() + "/row.rtf", rowTemplate);
        zel_ListToRtf& generator = newLister();
        generator.setRecalcAnswer(0);
        testing::internal::CaptureStdout();
        generator.generate(PL, zel_UcString(wide(reportFolder() + "/main.rtf").c_str()),
                           zel_UcString(wide(reportFolder()).c_str()),
                           zel_UcString(wide(outFolder() + "/list.rtf").c_str()));
        shown = testing::internal::GetCapturedStdout();
        rtfInterface::setDriver(nullptr);
        EXPECT_EQ(generator.getStatus(), zel_ListToRtf::Ready);
        EXPECT_EQ(engine.openCount(), 0u);
        return rtfText::plainText(rtfText::readFile(wide(outFolder() + "/list.rtf")));
    }
    // The plain list of the pipe from the template; what the run reported
    // in `shown`.
    std::string textList(zel_PropertyObject* object, const std::string& templateText, std::string& shown)
    {
        const std::string path = writeFile(reportFolder() + "/main.txt", templateText);
        zel_ListToRtf& generator = newLister();
        generator.setRecalcAnswer(0);
        testing::internal::CaptureStdout();
        generator.generate(object, zel_UcString(wide(path).c_str()), zel_UcString(wide(reportFolder()).c_str()),
                           zel_UcString(wide(outFolder() + "/list.txt").c_str()));
        shown = testing::internal::GetCapturedStdout();
        EXPECT_EQ(generator.getStatus(), zel_ListToRtf::Ready);
        return readFile(outFolder() + "/list.txt");
    }

    // The report of a file that is not inserted, as the language has it.
    static std::string refusal()
    {
        return zel_LangInterface::langStr(vc_String(L"INFO_LISTFILE_NOT_INSERTED")).copyAsUTF8();
    }

    std::unique_ptr<zel_ErrorManager> errors;
    std::string secret;
    std::string fifo;
};

TEST_F(ListInsertFile, DatabaseValuesThatNameAFileAreWrittenAsText)
{
    // A value may look like the old directive, or be the value of a property
    // that happens to be called INSERTFILE: either way it is text.
    const std::wstring directive = L"<INSERTFILE>" + wide(secret);
    const std::wstring system = L"<INSERTFILE>/etc/passwd";
    set(PL, "DESCRIPTION", directive.c_str());
    set(PL, "INSERTFILE", wide(secret).c_str());
    set(P1, "DESCRIPTION", directive.c_str());
    set(P1, "INSERTFILE", wide(secret).c_str());
    set(P2, "DESCRIPTION", system.c_str());
    set(P2, "INSERTFILE", L"/etc/passwd");
    for (const RowKind& kind : kRowKinds) {
        SCOPED_TRACE(kind.name);
        std::string shown;
        const std::wstring list = documentList(kind.rowTemplate("$P_name$:$DESCRIPTION$:$INSERTFILE$"), shown);
        EXPECT_NE(list.find(L"Plant " + directive + L"/" + wide(secret) + L"\n"), std::wstring::npos)
            << std::string(list.begin(), list.end());
        EXPECT_NE(list.find(L"[PIPE-1:" + directive + L":" + wide(secret) + L"]"), std::wstring::npos);
        EXPECT_NE(list.find(L"[PIPE-2:" + system + L":/etc/passwd]"), std::wstring::npos);
        EXPECT_EQ(list.find(L"SECRET-TEXT"), std::wstring::npos);
        EXPECT_EQ(list.find(L"root:"), std::wstring::npos);
        EXPECT_NE(list.find(L"End"), std::wstring::npos);
    }

    std::string shown;
    const std::string text = textList(P1, "[$DESCRIPTION$|$INSERTFILE$]", shown);
    EXPECT_EQ(text, "[<INSERTFILE>" + secret + "|" + secret + "]\n");
}

// The template's field inserts a regular file of the allowed folders within
// the limit; a FIFO is not waited for, a device not read, a file outside the
// folders or above the limit not taken.
TEST_F(ListInsertFile, ATemplateFieldInsertsOnlyARegularFileOfTheFoldersWithinTheLimit)
{
    const std::string rtf =
        writeFile(reportFolder() + "/notes/part.rtf", std::string(kHeader) + "\\pard INSERTED-RTF\\par}");
    const std::string text = writeFile(reportFolder() + "/notes/note.txt", "INSERTED-TEXT");
    const std::string big = writeFile(reportFolder() + "/notes/big.txt", "INSERTED" + std::string(3000, 'B'));
    const std::string outside = writeFile(dir.file("elsewhere/note.txt"), "INSERTED-OUTSIDE");
    fs::create_symlink("/dev/zero", reportFolder() + "/notes/zero.txt");
    // Small files are large here: the limit is a setting.
    vc_EnvironmentScope limit(vc_String(L"REPORT_INSERTFILE_MAX_KB"), vc_String(L"2"));
    const struct {
        std::string file;
        const char* inserted;  // null: refused
        const char* why;
    } cases[] = {
        {rtf, "INSERTED-RTF", nullptr},
        {text, "INSERTED-TEXT", nullptr},
        {fifo, nullptr, "is a pipe"},
        {"/dev/zero", nullptr, "lies outside the folders"},
        {reportFolder() + "/notes/zero.txt", nullptr, "lies outside the folders"},
        {outside, nullptr, "lies outside the folders"},
        {big, nullptr, "is larger than 2048 bytes"},
    };
    for (const auto& c : cases) {
        set(P1, "NOTE", wide(c.file).c_str());
        set(P2, "NOTE", wide(c.file).c_str());
        for (const RowKind& kind : kRowKinds) {
            SCOPED_TRACE(c.file + ", " + kind.name);
            std::string shown;
            std::wstring list;
            EXPECT_TRUE(rtftest::returnsWithoutWaiting(
                fifo, [&] { list = documentList(kind.rowTemplate("$P_name$:$INSERTFILE(NOTE)$"), shown); }));
            EXPECT_NE(list.find(L"PIPE-1:"), std::wstring::npos) << std::string(list.begin(), list.end());
            EXPECT_NE(list.find(L"PIPE-2:"), std::wstring::npos);
            EXPECT_NE(list.find(L"End"), std::wstring::npos) << "the run goes on";
            EXPECT_EQ(list.find(L"$INSERTFILE"), std::wstring::npos) << "no field is left";
            if (c.inserted) {
                EXPECT_NE(list.find(wide(c.inserted)), std::wstring::npos);
                EXPECT_EQ(shown.find(refusal()), std::string::npos) << shown;
                continue;
            }
            EXPECT_EQ(list.find(L"INSERTED"), std::wstring::npos);
            EXPECT_NE(shown.find(refusal() + " " + c.file), std::string::npos) << shown;
            EXPECT_NE(shown.find(c.why), std::string::npos) << shown;
        }
        std::string shown;
        std::string written;
        EXPECT_TRUE(
            rtftest::returnsWithoutWaiting(fifo, [&] { written = textList(P1, "[$INSERTFILE(NOTE)$]", shown); }));
        SCOPED_TRACE(c.file + ", plain output");
        if (c.inserted) {
            EXPECT_NE(written.find(c.inserted), std::string::npos) << written;
        } else {
            EXPECT_EQ(written, "[]\n");
            EXPECT_NE(shown.find(refusal() + " " + c.file), std::string::npos) << shown;
        }
    }
}

}  // namespace list_insertfile_test
