// Source unit UDEFOBJ: the graphic lines of default-object files and the
// graphic-entry definition files they link.

#include "owu_DefaultObjectUtil.h"

#include "GraphicDefinitionFiles.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "vc_Collection.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "vc_Exception.h"
#include "vc_String.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_DefaultObjectFormat.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <system_error>
#include <vector>

namespace owu_DefaultObjectUtil_graphics_cpp {

constexpr const char* kGraphicsUnit = "UDEFOBJ";

// The entries the last "GRAPHICPROP" and "GRAPHICVARIANT" lines went to: a
// further line for the same entry adds to its lists, the first line for
// another entry replaces them. Every new entry resets both, so that an entry
// made at the address of a freed one is never taken for it.
ow_GraphicEntry* g_lastPropEntry = nullptr;
ow_GraphicEntry* g_lastVariantEntry = nullptr;

// The path with "\" separators.
std::wstring withBackslashes(std::wstring path)
{
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

std::wstring libraryPath()
{
    std::wstring library = withBackslashes(vc_Environment::bibPath().wstr());
    while (!library.empty() && library.back() == L'\\')
        library.pop_back();
    return library;
}

// The "\"-separated components; a leading "\" gives an empty first one.
std::vector<std::wstring> componentsOf(const std::wstring& path)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i)
        if (i == path.size() || path[i] == L'\\') {
            parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

std::wstring folderOf(const std::wstring& path)
{
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring lastComponent(const std::wstring& path)
{
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The file on disk for a path of the library, letter case of the names
// ignored; empty when it is no regular file or lies outside the library.
std::wstring libraryFileOnDisk(const std::wstring& library, const std::wstring& path)
{
    const std::wstring native = win::ToNativePath(path);
    // The name as written first: the search without case lists folders.
    std::wstring onDisk = native;
    if (!win::FileExists(onDisk)) {
        onDisk = win::FindPathNoCase(native);
        if (onDisk.empty())
            return {};
    }
    if (!win::FileExists(onDisk))
        return {};
    return win::ConfinePath(win::ToNativePath(library), onDisk);
}

double scaleOf(const std::wstring& word)
{
    if (word.empty())
        return 0.0;
    wchar_t* end = nullptr;
    const double value = std::wcstod(word.c_str(), &end);
    return end == word.c_str() ? 0.0 : value;
}

// The norms a graphic key takes by name: the built-in ones and those the
// global context knows.
bool isNormName(const std::wstring& word)
{
    static const wchar_t* const norms[] = {L"\u00D6NORM", L"DIN", L"ANSI", L"GOST", L"EN",
                                           L"ISO",        L"JIC", L"IEEE", L"NFPA", L"ISA"};
    for (const wchar_t* norm : norms)
        if (word == norm)
            return true;
    return ow_GlobalContext::instance().normNumber(zel_UcString(word.c_str())) != -1;
}

bool isMode(const zel_String& word)
{
    const std::string w = word.asChar();
    return w == "0" || w == "1" || w == "2" || w == "3";
}

// The answer of the environment whether it knows the property for the
// graphic type: the base library here records no graphic-type properties,
// so property names are kept as written.
int knowsGraphicTypeProperty(const zel_String& /*property*/, const char* /*graphicType*/)
{
    return 0;
}

}  // namespace owu_DefaultObjectUtil_graphics_cpp

using namespace owu_DefaultObjectUtil_graphics_cpp;

owu_DefaultObjectUtil::LibraryFileFound
owu_DefaultObjectUtil::findLibraryFile(const std::wstring& given, const vc_String& fileName, std::wstring& result)
{
    result.clear();
    const std::wstring library = libraryPath();
    const std::wstring file = withBackslashes(fileName.wstr());
    const std::wstring path = withBackslashes(given);
    const std::wstring folder = folderOf(file);
    const std::wstring candidate = folder + L"\\" + lastComponent(path);
    const std::wstring upperCandidate = win::UpperCase(candidate);
    const std::wstring upperLibrary = win::UpperCase(library);
    const size_t at = library.empty() ? std::wstring::npos : upperCandidate.find(upperLibrary);
    std::wstring nextToFile;
    if (at != std::wstring::npos)
        nextToFile = upperCandidate.substr(at + upperLibrary.size());
    if (at != std::wstring::npos && !libraryFileOnDisk(library, candidate).empty()) {
        result = nextToFile;
        return LibraryFileFound::NextToFile;
    }
    if (!library.empty()) {
        // From the library itself down to the file's folder.
        const std::vector<std::wstring> libraryParts = componentsOf(library);
        const std::vector<std::wstring> folderParts = componentsOf(folder);
        std::wstring sub;
        for (size_t i = libraryParts.size();; ++i) {
            if (!libraryFileOnDisk(library, library + sub + path).empty()) {
                result = sub + path;
                return LibraryFileFound::InWalk;
            }
            if (i >= folderParts.size())
                break;
            sub += L"\\" + folderParts[i];
        }
    }
    result = nextToFile;
    return LibraryFileFound::Nowhere;
}

void owu_DefaultObjectUtil::readGraphicLine(const zel_DefaultObjectLine& line, zel_PropertyObject* object,
                                            ow_GraphicEntry*& entry, const vc_String& fileName, int lineNumber)
{
    try {
        auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(object);
        zel_GraphicKey key;
        if (!owner || !key.setRealityName(zel_UcString(line.word(2).c_str())) || !isNormName(line.word(3)) ||
            !key.setNormName(zel_UcString(line.word(3).c_str()))) {
            zel_DefaultObjectFormat::message("INFO_WRONGGRAENTDEF", fileName, lineNumber);
            return;
        }
        key.setViewType(zel_String(line.word(11).c_str()));
        std::wstring graphicFile;
        findLibraryFile(line.word(1), fileName, graphicFile);
        const std::string typeName = zel_String(line.word(10).c_str()).asChar();
        auto* made = new ow_GraphicEntry(
            key, zel_UcString(graphicFile.c_str()), owner->type(), ow_GraphicEntry::parseGraphicType(typeName.c_str()),
            zel_UcString(line.word(6).c_str()), scaleOf(line.word(7)), scaleOf(line.word(8)), scaleOf(line.word(9)),
            vc_Collection<zel_TokenString>(), zel_String());
        const std::wstring exchange = line.word(12);
        if (!exchange.empty()) {
            const size_t eq = exchange.find(L'=');
            const std::wstring name = exchange.substr(0, eq);
            const std::wstring value = eq == std::wstring::npos ? std::wstring() : exchange.substr(eq + 1);
            made->setExchangeRule(zel_UcString(name.c_str()), zel_UcString(value.c_str()));
        }
        bool hasDefault = false;
        if (zel_GraphicEntry* existing = owner->findGraphicEntry(key, false)) {
            hasDefault = existing->entry() && existing->entry()->isDefaultEntry();
            zel_GraphicEntry::deleteEntry(&existing);
        }
        made->setDefaultEntry(!hasDefault);
        std::wstring stamp = line.word(13);
        while (!stamp.empty() && stamp.back() == L' ')
            stamp.pop_back();
        while (!stamp.empty() && stamp.front() == L' ')
            stamp.erase(0, 1);
        if (!stamp.empty())
            made->setDefinitionStamp(vc_String(stamp));
        g_lastPropEntry = nullptr;
        g_lastVariantEntry = nullptr;
        entry = made;
    } catch (vc_Exception* e) {
        delete e;
        reportCaughtException(kGraphicsUnit, __LINE__);
    }
}

void owu_DefaultObjectUtil::readGraphicPropLine(const zel_DefaultObjectLine& line, ow_GraphicEntry* entry,
                                                const vc_String& fileName, int lineNumber)
{
    if (!entry) {
        zel_DefaultObjectFormat::message("INFO_WRONGGRAENTDEF", fileName, lineNumber);
        return;
    }
    zel_TokenString assignment(zel_String(line.word(1).c_str()), ",");
    if (assignment.wordNumber() != 3 || !isMode(assignment.word(2))) {
        zel_DefaultObjectFormat::message("INFO_WRONGGRAENTDEF", fileName, lineNumber);
        return;
    }
    if (entry != g_lastPropEntry) {
        entry->deletePropertyAssignments();
        g_lastPropEntry = entry;
    }
    const char* typeName = ow_GraphicEntry::getGraphicTypeName(entry->getGraphicType());
    if (knowsGraphicTypeProperty(assignment.word(0), typeName) != 0) {
        const zel_String prefixed = zel_String(typeName) + "_" + assignment.word(0);
        assignment.delWord(0);
        assignment.insWord(0, prefixed);
    }
    entry->addPropertyAssignment(new zel_TokenString(assignment));
}

void owu_DefaultObjectUtil::readGraphicVariantLine(const zel_DefaultObjectLine& line, ow_GraphicEntry* entry,
                                                   const vc_String& fileName, int lineNumber)
{
    if (!entry) {
        zel_DefaultObjectFormat::message("INFO_WRONGGRAENTDEF", fileName, lineNumber);
        return;
    }
    if (entry != g_lastVariantEntry) {
        entry->deleteVariantDefinition();
        g_lastVariantEntry = entry;
    }
    entry->addVariantDefinitionLine(new zel_TokenString(zel_String(line.afterKeyword().c_str()), ";"));
}

void owu_DefaultObjectUtil::closeGraphicEntry(ow_GraphicEntry*& entry, zel_PropertyObject* object)
{
    if (!entry)
        return;
    ow_GraphicEntry* open = entry;
    entry = nullptr;
    if (g_lastPropEntry == open)
        g_lastPropEntry = nullptr;
    if (g_lastVariantEntry == open)
        g_lastVariantEntry = nullptr;
    try {
        if (auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(object)) {
            zel_GraphicEntry handle(open, owner->graphicEntryManager(), owner);
            owner->addGraphicEntry(&handle);
        }
    } catch (vc_Exception* e) {
        delete e;
        reportCaughtException(kGraphicsUnit, __LINE__);
    }
    delete open;
}

void owu_DefaultObjectUtil::readGraphicEntryFile(const vc_String& path, zel_PropertyObject* object,
                                                 const vc_String& fileName)
{
    const std::wstring library = libraryPath();
    const std::wstring file = libraryFileOnDisk(library, library + withBackslashes(path.wstr()));
    zel_DefaultObjectFileReader reader;
    if (file.empty() || !object || !reader.open(vc_String(file)))
        return;
    const vc_String messageName = fileName.wstr().empty() ? vc_String(file) : fileName;
    ow_GraphicEntry* open = nullptr;
    std::wstring stamp;
    auto close = [&] {
        if (!open)
            return;
        // The stamp marks the entry as one of the file's, which a newer
        // version of the file replaces.
        if (open->definitionStamp().isEmpty())
            open->setDefinitionStamp(vc_DateTime().getTimeStampString());
        closeGraphicEntry(open, object);
    };
    zel_DefaultObjectLine line;
    while (reader.next(line)) {
        switch (line.contentKind()) {
        case zel_DefaultObjectLineKind::Graphic:
            close();
            readGraphicLine(line, object, open, messageName, reader.lineNumber());
            break;
        case zel_DefaultObjectLineKind::GraphicProp:
            readGraphicPropLine(line, open, messageName, reader.lineNumber());
            break;
        case zel_DefaultObjectLineKind::GraphicVariant:
            readGraphicVariantLine(line, open, messageName, reader.lineNumber());
            break;
        case zel_DefaultObjectLineKind::TimeStamp:
            if (!line.word(1).empty()) {
                stamp = line.word(1);
                object->setPropertyText(vc_String("P_egdinfo"), vc_String(path.wstr() + L";" + stamp), false);
            }
            break;
        default:
            break;
        }
    }
    close();
    if (stamp.empty())
        object->setPropertyText(vc_String("P_egdinfo"), path, false);
}

std::wstring owu_DefaultObjectUtil::existingLibraryFile(const std::wstring& path)
{
    const std::wstring library = libraryPath();
    if (library.empty())
        return {};
    return owu_DefaultObjectUtil_graphics_cpp::libraryFileOnDisk(library, withBackslashes(path));
}

bool owu_DefaultObjectUtil::copyLibraryFile(const std::wstring& source, const std::wstring& target)
{
    namespace fs = std::filesystem;
    const std::wstring library = win::ToNativePath(libraryPath());
    const std::wstring from = existingLibraryFile(source);
    // The target's folder must lie in the library; the target itself may
    // be a link, which is replaced and so not resolved here.
    const std::wstring nativeTarget = win::ToNativePath(target);
    const size_t slash = nativeTarget.rfind(L'/');
    if (from.empty() || library.empty() || slash == std::wstring::npos || slash + 1 == nativeTarget.size())
        return false;
    const std::wstring folder = win::ConfinePath(library, nativeTarget.substr(0, slash));
    if (folder.empty())
        return false;
    const std::wstring to = folder + nativeTarget.substr(slash);
    std::error_code error;
    const fs::path fromPath(win::ToOsPath(from));
    const fs::path toPath(win::ToOsPath(to));
    if (fs::symlink_status(fromPath, error).type() != fs::file_type::regular)
        return false;
    const fs::file_type existing = fs::symlink_status(toPath, error).type();
    if (existing != fs::file_type::not_found && existing != fs::file_type::regular &&
        existing != fs::file_type::symlink)
        return false;
    if (existing == fs::file_type::regular && fs::equivalent(fromPath, toPath, error))
        return true;
    // Beside the target first, then put in its place: a failed copy leaves
    // the old target, and a link there is replaced, not written through.
    fs::path partial = toPath;
    partial += ".copying";
    fs::remove(partial, error);
    if (!fs::copy_file(fromPath, partial, fs::copy_options::none, error)) {
        fs::remove(partial, error);
        return false;
    }
    fs::rename(partial, toPath, error);
    if (error) {
        fs::remove(partial, error);
        return false;
    }
    return true;
}

vc_String owu_DefaultObjectUtil::graphicEntryFileTimeStamp(const vc_String& path)
{
    const std::wstring library = libraryPath();
    const std::wstring file = libraryFileOnDisk(library, library + withBackslashes(path.wstr()));
    zel_DefaultObjectFileReader reader;
    if (file.empty() || !reader.open(vc_String(file)))
        return vc_String();
    zel_DefaultObjectLine line;
    while (reader.next(line))
        if (line.word(0) == L"TIMESTAMP")
            return vc_String(line.word(1));
    return vc_String();
}

namespace owu_DefaultObjectUtil_graphics_cpp {

class DefinitionFiles : public GraphicDefinitionFiles {
public:
    vc_String timeStamp(const vc_String& path) override
    {
        return owu_DefaultObjectUtil::graphicEntryFileTimeStamp(path);
    }
    void read(const vc_String& path, zel_PropertyObject* object) override
    {
        owu_DefaultObjectUtil::readGraphicEntryFile(path, object, vc_String());
    }
};

}  // namespace owu_DefaultObjectUtil_graphics_cpp

GraphicDefinitionFiles& owu_DefaultObjectUtil::graphicDefinitionFiles()
{
    static owu_DefaultObjectUtil_graphics_cpp::DefinitionFiles files;
    return files;
}
