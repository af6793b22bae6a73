#pragma once
// The world of the as-built export and the lighting calculation: the stored
// project of the information tests with its folder on disk, an object
// manager that makes report documents (the meta files are reports of a
// template in the global configuration folder), a PostScript printer and
// office programs of the test's own (the PDF service's interfaces), the
// section "DOCUMENTUM" with a transfer folder and an import folder, an error
// manager that keeps what it is told and a main view that answers from a
// script.

#include "info_test_support.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "owu_Pdf.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace asbuilttest {

namespace fs = std::filesystem;

inline std::string narrow(const std::wstring& text)
{
    return win::ToOsPath(text);
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A golden file of these tests, byte for byte. With ASBT_UPDATE_GOLDEN set
// the actual text is written first (to review it).
inline std::string golden(const std::string& name, const std::string& actual)
{
    const std::string path = std::string(COMMANDS_FIXTURES) + "/transfer/tests/fixtures/as_built/" + name;
    if (std::getenv("ASBT_UPDATE_GOLDEN") != nullptr)
        writeFile(path, actual);
    return readFile(path);
}

// Every file below the folder (links included), as paths relative to it,
// sorted; folders are left out.
inline std::vector<std::string> filesBelow(const std::string& folder)
{
    std::vector<std::string> found;
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return found;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_symlink() || !it->is_directory())
            found.push_back(fs::relative(it->path(), folder).string());
    std::sort(found.begin(), found.end());
    return found;
}

class RecordingErrors : public zel_ErrorManager {
public:
    void showText(const wchar_t* text) override { events.push_back("shown " + narrow(text)); }
    void showMessage(const wchar_t* text) override { events.push_back("shown " + narrow(text)); }
    void reportWithUser(const wchar_t* text) override { events.push_back("error " + narrow(text)); }
    // The error file and the user both.
    void reportAndShow(const zel_UcString& text) override { events.push_back("shown " + narrow(text.asWChar())); }
    void reportDetail(const zel_UcString& text, const wchar_t*) override
    {
        events.push_back("error " + narrow(text.asWChar()));
    }
    bool has(const std::string& part) const
    {
        return std::any_of(events.begin(), events.end(),
                           [&](const std::string& e) { return e.find(part) != std::string::npos; });
    }
    // What the user was shown that holds the part.
    bool shown(const std::string& part) const
    {
        return std::any_of(events.begin(), events.end(), [&](const std::string& e) {
            return e.starts_with("shown ") && e.find(part) != std::string::npos;
        });
    }
    std::string all() const
    {
        std::string text;
        for (const std::string& e : events)
            text += e + "\n";
        return text;
    }
    std::vector<std::string> events;
};

// The main view's questions: yes/no answers and button numbers from queues
// (no answer left: no, and button 3), each question kept.
class ScriptedView : public zel_InfoManager {
public:
    bool askYesNo(bool, const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override
    {
        std::string text = narrow(caption) + "|" + narrow(format);
        for (const auto& arg : args.values())
            text += "|" + narrow(arg.text);
        questions.push_back(text);
        if (yes.empty())
            return false;
        const bool answer = yes.front();
        yes.pop_front();
        return answer;
    }
    int askWithButtons(bool, const wchar_t* title, const wchar_t*, const wchar_t*, const wchar_t*,
                       const wchar_t* format, const zel_MessageArgs&) override
    {
        questions.push_back(narrow(title) + "|" + narrow(format));
        if (buttons.empty())
            return 3;
        const int answer = buttons.front();
        buttons.pop_front();
        return answer;
    }
    int messageBox(const wchar_t* text, const wchar_t* caption, int) override
    {
        messages.push_back(narrow(caption) + "|" + narrow(text));
        if (onMessage)
            onMessage();
        return 1;
    }
    // What else the user sees while a box is up.
    std::function<void()> onMessage;
    std::deque<bool> yes;
    std::deque<int> buttons;
    std::vector<std::string> questions;
    std::vector<std::string> messages;
};

// A printer named "PS Out" and nothing else.
class FakePrinter : public Printer {
public:
    bool exists(const std::wstring& name) override { return ready && name == L"PS Out"; }
    bool defaults(const std::wstring& name, PrintJobSettings& settings) override
    {
        settings = PrintJobSettings{};
        return exists(name);
    }
    std::vector<std::pair<std::wstring, int16_t>> papers(const std::wstring&) override { return {{L"A4", 9}}; }
    bool ready = true;
};

// Office programs that print a page naming the document, and export Visio
// drawings as a PDF page whose size is given by the drawing's own file
// (its text "W H" in points).
class FakeOffice : public OfficeConverter {
public:
    bool start(Program) override { return true; }
    void quit(Program) override {}
    bool printToPs(Program, const std::wstring& document, const std::wstring&, const Page&,
                   const std::wstring& psFile) override
    {
        calls.push_back("print " + narrow(win::SplitPath(document).name));
        // A document whose file reads "W H" prints on a page of that size.
        std::string size = readFile(narrow(win::ToNativePath(document)));
        if (size.find_first_not_of("0123456789 ") != std::string::npos || size.empty())
            size = "595 842";
        return win::WriteFileAtomically(win::ToNativePath(psFile),
                                        "%!PS\n<< /PageSize [" + size +
                                            "] >> setpagedevice\n/Helvetica findfont 12 scalefont setfont 72 "
                                            "100 moveto (" +
                                            narrow(win::SplitPath(document).name) + ") show showpage\n");
    }
    bool sheetNames(const std::wstring&, std::vector<std::wstring>& names) override
    {
        names.clear();
        return false;
    }
    bool printSheetToPs(const std::wstring&, int, const std::wstring&, const std::wstring&) override { return false; }
    bool exportPdf(Program, const std::wstring& document, const std::wstring& pdfFile) override;
    std::vector<std::string> calls;
};

// A one-page PDF of the given size in points.
std::string onePagePdf(int width, int height);
// The page sizes of a PDF written by Ghostscript, in page order ("W H").
std::vector<std::string> pageSizes(const std::string& pdf);

class AsBuiltTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string extraIni() const override;

    // A document of the type in the project: its file (with the bytes,
    // unless null) in the project folder, "DOC_HASNOFILE" "0" and the marks
    // of the export ("DMS_SYNC" only when sync is not null).
    ow_Document* document(const char* type, const wchar_t* fileName, const char* bytes, const wchar_t* sync = L"0");
    zel_WorldObject* fileGroup(const wchar_t* name);
    static std::string valueOf(zel_PropertyObject* object, const wchar_t* name)
    {
        return object->getPropertyValue(name).copyAsUTF8();
    }
    std::string loidOf(zel_PropertyObject* object) { return theDatabase().loidText(object).asChar(); }
    // The export of the project's database through the command's steps.
    int runExport();

    std::string projectFolder;  // on disk
    std::string importFolder() const { return dir.file("import"); }
    std::string transferFolder() const { return dir.file("transfer"); }
    // The import folder's copy of a path of the project folder.
    std::string imported(const std::string& inProject) const
    {
        return importFolder() + projectFolder + "/" + inProject;
    }
    std::string documentum;     // more entries of the section "DOCUMENTUM"
    std::string globalEntries;  // more entries of the section "GLOBAL"

    RecordingErrors errors;
    ScriptedView view;
    FakePrinter printer;
    FakeOffice office;
    zel_ObjectManager* objects = nullptr;
};

}  // namespace asbuilttest
