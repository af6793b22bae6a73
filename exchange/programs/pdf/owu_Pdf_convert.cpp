// owu_Pdf: PostScript to PDF and back through Ghostscript, PostScript files
// joined with bookmarks, PDF files joined with qpdf.
//
// Ghostscript never sees the callers' files: the input is copied into a
// private temporary folder (made for this conversion alone, so no other
// user or run can take or plant a name there), the interpreter writes its
// output beside it, and the output replaces the target only when the run
// succeeded. A failed run leaves the earlier target as it was.
//
// The interpreter runs in a process of its own (vskr_gs), one per
// conversion: a PostScript program that never ends is killed past the time
// limit "GS_TIMEOUT" and holds nothing of ours, and conversions on several
// threads run side by side. That process works in the private folder,
// which is also its temporary folder, so the files a PostScript program may
// write in safe mode (-dSAFER lets it write into the temporary folder) land
// there and are removed with it.

#include "owu_Pdf.h"
#include "owu_PdfJoin.h"
#include "owu_PdfWorkFolder.h"

#include "ow_FileUtil.h"
#include "vc_Collection.h"
#include "vc_Settings.h"
#include "win_codepage.h"
#include "win_file.h"
#include "win_module.h"
#include "win_path.h"
#include "win_process.h"

#include <ghostscript/iapi.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace owu_Pdf_convert_cpp {

// The interpreter of a conversion: the library to load (empty: the one
// linked into the run's program) and its version, which chooses devices.
struct Interpreter {
    std::wstring library;
    double version = 0;
};

// The library of a conversion: the one given, else the one below
// "GS_DLL_ROOT", else the linked one, its version from its own revision
// number (10000 for 10.00.0).
void chooseInterpreter(Interpreter& gs, const wchar_t* libraryPath)
{
    if (libraryPath && *libraryPath) {
        gs.library = libraryPath;
        gs.version = 10.0;
        return;
    }
    const vc_String root = settings::GsDllRoot.text();
    if (!root.wstr().empty()) {
        std::wstring found;
        const double version = owu_Pdf::findGhostscriptLibrary(root, found);
        if (version != 0) {
            gs.library = found;
            gs.version = version;
            return;
        }
    }
    gsapi_revision_t revision{};
    gs.version = gsapi_revision(&revision, sizeof revision) == 0 ? double(revision.revision) / 1000.0 : 1.0;
}

// The program that runs the interpreter (tools/ghostscript/vskr_gs.cpp):
// the one beside the running program (an installation's bin/, the build's
// app/ with vskr_info and vskr_bench), else the one this build made; empty
// when neither is there. Never a name looked up in PATH or the current
// folder: whatever answered to it would run with the user's files.
std::wstring runProgram()
{
    const win::PathParts program = win::SplitPath(win::GetModuleFileName());
    if (!program.dir.empty()) {
        const std::wstring beside = win::ToNativePath(win::JoinPath(program.drive + program.dir, L"vskr_gs"));
        if (win::FileExists(beside))
            return beside;
    }
#ifdef VSKR_GS_PROGRAM
    const std::wstring built = win::FromOsPath(VSKR_GS_PROGRAM);
    if (win::FileExists(built))
        return built;
#endif
    return {};
}

// How long a killed run may take to be gone.
constexpr uint32_t kKilledRunMs = 5000;

// One interpreter run in a process of its own, with the work folder as its
// working folder and its temporary folder: all that Ghostscript's safe mode
// lets a PostScript program write to lies there, and goes with the folder.
// A run past the time limit is killed and fails. The process gets what any
// program needs and what finds Ghostscript's fonts and resources, no other
// variable of ours.
bool run(const Interpreter& gs, const std::wstring& folder, const std::vector<std::string>& arguments)
{
    std::vector<std::wstring> args{runProgram()};
    if (!gs.library.empty()) {
        args.push_back(L"-library");
        args.push_back(win::ToNativePath(gs.library));
    }
    args.push_back(L"--");
    for (const std::string& argument : arguments)
        args.push_back(win::utf8ToWide(argument));
    win::ProcessOptions options;
    options.workingDirectory = folder;
    std::vector<std::wstring> environment = win::MinimalEnvironment({L"GS_LIB", L"GS_FONTPATH"});
    std::erase_if(environment, [](const std::wstring& entry) {
        return entry.starts_with(L"TMPDIR=") || entry.starts_with(L"TEMP=") || entry.starts_with(L"TMP=");
    });
    for (const wchar_t* name : {L"TMPDIR=", L"TEMP=", L"TMP="})
        environment.push_back(name + folder);
    options.environment = std::move(environment);
    win::Process process;
    if (!process.Start(args, options))
        return false;
    if (!process.Wait(owu_Pdf::ghostscriptTimeLimit())) {
        process.Kill();
        process.Wait(kKilledRunMs);
        return false;
    }
    return !process.EndedBySignal() && process.ExitCode() == 0;
}

std::string native(const vc_String& path)
{
    return win::ToOsPath(win::ToNativePath(path.wstr()));
}

// An output the interpreter made: a file that is not empty.
bool made(const vc_String& path)
{
    struct stat status {};
    return ::stat(native(path).c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

// A title of a bookmark as a PostScript string: "\", "(" and ")" escaped, so
// that no file name breaks the program.
std::string postScriptString(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\\' || c == '(' || c == ')')
            out += '\\';
        out += c;
    }
    return out;
}

// The file's name without folder and extension.
std::wstring baseName(const vc_String& path)
{
    return win::SplitPath(path.wstr()).name;
}

}  // namespace owu_Pdf_convert_cpp

owu_PdfWorkFolder::owu_PdfWorkFolder()
{
    std::string pattern = win::ToOsPath(win::GetTempPath()) + "vskrXXXXXX";
    if (::mkdtemp(pattern.data()))
        m_path = win::FromOsPath(pattern);
}

owu_PdfWorkFolder::~owu_PdfWorkFolder()
{
    if (!m_path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(win::ToOsPath(m_path), ignored);
    }
}

vc_String owu_PdfWorkFolder::file(const std::wstring& name) const
{
    return vc_String((m_path + L"/" + name).c_str());
}

// The bytes of from put in the place of to, whole or not at all. A link or
// anything but a regular file at to is refused, never written through.
bool owu_Pdf::storeFile(const vc_String& from, const vc_String& to)
{
    std::string bytes;
    if (!win::ReadFileBytes(from.wstr(), bytes))
        return false;
    struct stat status {};
    const std::string target = owu_Pdf_convert_cpp::native(to);
    if (::lstat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        errno = S_ISDIR(status.st_mode) ? EISDIR : S_ISLNK(status.st_mode) ? ELOOP : EINVAL;
        return false;
    }
    return win::WriteFileAtomically(win::ToNativePath(to.wstr()), bytes);
}

double owu_Pdf::findGhostscriptLibrary(const vc_String& rootFolder, std::wstring& libraryPath)
{
    libraryPath.clear();
    vc_Collection<vc_String> found;
    ow_FileUtil::findFiles(rootFolder, found, vc_String(L"libgs.so"));
    const uint32_t count = found.count();
    double version = 0;
    if (count == 1) {
        libraryPath = found.at(0)->wstr();
        version = 1;
        // The version is the first number in the folder names from the
        // library up to the root: .../gs/gs9.52/lib/libgs.so gives 9.52.
        const win::PathParts parts = win::SplitPath(libraryPath);
        std::wstring root = rootFolder.wstr();
        while (!root.empty() && win::IsPathSeparator(root.back()))
            root.pop_back();
        const std::wstring below = parts.dir.size() > root.size() ? parts.dir.substr(root.size()) : std::wstring();
        std::vector<std::wstring> words;
        std::wstring word;
        for (const wchar_t c : below) {
            if (win::IsPathSeparator(c)) {
                words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        words.push_back(word);
        for (auto it = words.rbegin(); it != words.rend(); ++it) {
            const size_t start = it->find_first_of(L"123456789");
            if (start != std::wstring::npos) {
                version = std::wcstod(it->c_str() + start, nullptr);
                break;
            }
        }
    }
    found.clearAndDestroy();
    return version;
}

vc_String owu_Pdf::makeTempCopy(const vc_String& sourceFile, const vc_String& extension)
{
    std::string pattern = win::ToOsPath(win::GetTempPath()) + "vskrXXXXXX";
    if (!::mkdtemp(pattern.data()))
        return vc_String();
    const std::wstring path = win::FromOsPath(pattern) + L"/vskr" + extension.wstr();
    std::string bytes;
    const bool copied = !sourceFile.wstr().empty() && win::ReadFileBytes(sourceFile.wstr(), bytes);
    if (!win::CreateNewFile(path, copied ? bytes : std::string())) {
        ::rmdir(pattern.c_str());
        return vc_String();
    }
    return vc_String(path.c_str());
}

void owu_Pdf::removeTempCopy(const vc_String& tempFile)
{
    if (tempFile.wstr().empty())
        return;
    win::DeleteFile(tempFile.wstr());
    // The copy's own folder goes with whatever a program run there left in
    // it (only a folder of makeTempCopy's making: "vskr" and six characters,
    // right in the temporary folder).
    const auto folderOf = [](std::filesystem::path path) {
        path = path.lexically_normal();
        return path.has_filename() ? path : path.parent_path();
    };
    const win::PathParts parts = win::SplitPath(tempFile.wstr());
    const std::filesystem::path own = folderOf(win::ToOsPath(parts.drive + parts.dir));
    const std::filesystem::path root = folderOf(win::ToOsPath(win::GetTempPath()));
    const std::string name = own.filename().string();
    std::error_code error;
    if (name.size() == 10 && name.rfind("vskr", 0) == 0 && own.parent_path() == root)
        std::filesystem::remove_all(own, error);
    else
        win::RemoveDirectory(parts.drive + parts.dir);
}

namespace owu_Pdf_convert_cpp {

// The temporary copies of one run, each in a private folder of its own;
// removed however the run ends.
class TempCopies {
public:
    TempCopies() = default;
    TempCopies(const TempCopies&) = delete;
    TempCopies& operator=(const TempCopies&) = delete;
    ~TempCopies()
    {
        for (const vc_String& file : m_files)
            owu_Pdf::removeTempCopy(file);
    }
    vc_String make(const vc_String& source, const wchar_t* extension)
    {
        const vc_String made = owu_Pdf::makeTempCopy(source, vc_String(extension));
        if (!made.wstr().empty())
            m_files.push_back(made);
        return made;
    }

private:
    std::vector<vc_String> m_files;
};

// One interpreter run: the input copied to a temporary file, the output made
// in an empty temporary file (the interpreter runs in its folder), and put in
// the target's place only when the run succeeded and made something.
bool convert(const vc_String& from, const vc_String& to, const wchar_t* libraryPath, const wchar_t* inExtension,
             const wchar_t* outExtension,
             const std::function<std::vector<std::string>(double, const std::string&, const std::string&)>& arguments)
{
    Interpreter gs;
    chooseInterpreter(gs, libraryPath);
    if (!win::FileExists(from.wstr()))
        return false;
    TempCopies temp;
    const vc_String tempIn = temp.make(from, inExtension);
    const vc_String tempOut = temp.make(vc_String(), outExtension);
    if (tempIn.wstr().empty() || tempOut.wstr().empty())
        return false;
    const win::PathParts out = win::SplitPath(tempOut.wstr());
    return run(gs, win::ToNativePath(out.drive + out.dir), arguments(gs.version, native(tempIn), native(tempOut))) &&
           made(tempOut) && owu_Pdf::storeFile(tempOut, to);
}

}  // namespace owu_Pdf_convert_cpp

bool owu_Pdf::psToPdf(const vc_String& psFile, const vc_String& pdfFile, const char* resolution, const char* paperSize,
                      const wchar_t* libraryPath)
{
    // Longer texts than the interpreter's argument buffers take are refused.
    if ((resolution && std::strlen(resolution) > 77) || (paperSize && std::strlen(paperSize) > 37))
        return false;
    return owu_Pdf_convert_cpp::convert(
        psFile, pdfFile, libraryPath, L".ps", L".PDF",
        [&](double, const std::string& in, const std::string& out) -> std::vector<std::string> {
            return {"PsToPdf",
                    "-dNOPAUSE",
                    "-dBATCH",
                    "-dSAFER",
                    std::string("-r") + (resolution ? resolution : "150x150"),
                    std::string("-sPAPERSIZE=") + (paperSize ? paperSize : "letter"),
                    "-sDEVICE=pdfwrite",
                    "-sOutputFile=" + out,
                    "-f",
                    in};
        });
}

bool owu_Pdf::pdfToPs(const vc_String& pdfFile, const vc_String& psFile, const wchar_t* libraryPath)
{
    return owu_Pdf_convert_cpp::convert(
        pdfFile, psFile, libraryPath, L".pdf", L".ps",
        [](double version, const std::string& in, const std::string& out) -> std::vector<std::string> {
            // Ghostscript before 9.10 knew only pswrite; later ones only ps2write.
            return {"PdfToPs",
                    "-dNOPAUSE",
                    "-dBATCH",
                    "-P-",
                    "-dSAFER",
                    "-r150x150",
                    version >= 9.1 ? "-sDEVICE=ps2write" : "-sDEVICE=pswrite",
                    "-sOutputFile=" + out,
                    "-f",
                    in};
        });
}

bool owu_Pdf::writeBookmarkedPs(const vc_Collection<vc_String>& files, const vc_String& targetFile)
{
    using namespace owu_Pdf_convert_cpp;
    std::string text = "%%BeginDocument:";
    int number = 0;
    for (uint32_t i = 0; i < files.count(); ++i) {
        const vc_String* file = const_cast<vc_Collection<vc_String>&>(files).at(i);
        std::string content;
        // A file that cannot be read, or is empty, has no page to mark.
        if (!file || !win::ReadFileBytes(file->wstr(), content) || content.empty())
            continue;
        const std::string index = std::to_string(number++);
        const std::string title = postScriptString(vc_String(baseName(*file).c_str()).asChar());
        text += "[ /Dest /Seite_" + index + " /View [ /XYZ null null null ] /DEST pdfmark\n";
        text += "[ /DEST (Seite_" + index + ") /Title (" + title + ") /OUT pdfmark\n";
        text += content;
        text += "\n";
    }
    if (number == 0)
        return false;
    text += "%%EndDocument\n";
    // The joined file is made anew: what a file of that name held before
    // is no page of this document.
    struct stat status {};
    if (::lstat(native(targetFile).c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return false;
    return win::WriteFileAtomically(win::ToNativePath(targetFile.wstr()), text);
}

bool owu_Pdf::distill(const vc_String& psFile, const vc_String& pdfFile, const vc_String& /*options*/)
{
    return psToPdf(psFile, pdfFile);
}

bool owu_Pdf::mergeWithAcrobat(const vc_Collection<vc_String>& files, const vc_String& targetFile)
{
    using namespace owu_Pdf_convert_cpp;
    auto& list = const_cast<vc_Collection<vc_String>&>(files);
    if (list.count() == 0)
        return false;
    if (list.count() == 1)
        return list.at(0) && storeFile(*list.at(0), targetFile);
    owu_PdfWorkFolder work;
    if (!work.ok())
        return false;
    const vc_String tempOut = work.file(L"merged.pdf");
    std::vector<std::string> inputs;
    for (uint32_t i = 0; i < list.count(); ++i) {
        if (!list.at(i))
            return false;
        inputs.push_back(native(*list.at(i)));
    }
    if (!owu_PdfJoin::joinPages(inputs, native(tempOut)))
        return false;
    return storeFile(tempOut, targetFile);
}

bool owu_Pdf::mergePdfs(const vc_Collection<vc_String>& files, const vc_String& targetFile)
{
    using namespace owu_Pdf_convert_cpp;
    if (!usesGhostscript())
        return mergeWithAcrobat(files, targetFile);
    // The PostScript of each file lies in a folder of its own in the private
    // folder, under the file's own name, which titles its bookmark; nothing
    // is written beside the users' files.
    owu_PdfWorkFolder work;
    if (!work.ok())
        return false;
    auto& list = const_cast<vc_Collection<vc_String>&>(files);
    vc_Collection<vc_String> converted;
    for (uint32_t i = 0; i < list.count(); ++i) {
        const vc_String* pdf = list.at(i);
        if (!pdf)
            continue;
        const vc_String folder = work.file(std::to_wstring(i));
        if (!win::CreateDirectory(folder.wstr()))
            continue;
        const vc_String ps((folder.wstr() + L"/" + baseName(*pdf) + L".ps").c_str());
        if (pdfToPs(*pdf, ps))
            converted.append(new vc_String(ps));
    }
    const vc_String joined = work.file(L"joined.ps");
    const bool ok = writeBookmarkedPs(converted, joined) && psToPdf(joined, targetFile);
    converted.clearAndDestroy();
    return ok;
}
