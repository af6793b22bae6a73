// The archive's readers: the restore request files of both archiving forms
// and the extraction of ZIP archives. Any bytes are read without a fault; the
// request list holds one name per line that is not empty; a restored request
// leaves no line of its name; an extraction writes nothing outside its folder,
// a refused one changes nothing in it, and none leaves its private folder.

#include "fuzz_settings.h"
#include "owu_QbrArchiv.h"
#include "owu_Zip.h"
#include "vc_String.h"
#include "win_file.h"

#include <cstdlib>
#include <dirent.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fuzz_archive_cpp {

bool once()
{
    const std::string& scratch = fuzz::scratchFolder();
    ::mkdir((scratch + "/tmp").c_str(), 0700);
    ::mkdir((scratch + "/arch").c_str(), 0755);
    ::mkdir((scratch + "/out").c_str(), 0755);
    fuzz::useGlobalSettings("TEMP_PATH=" + scratch + "/tmp\n[ARCHIVIERUNG]\nBatchAskForProject=1\nPath=" + scratch +
                            "/arch\n[QBR_ARCHIVE]\nArchivPath=" + scratch + "/arch\nUnzipMaxSizeMB=16\n");
    return true;
}

std::size_t filledLines(const std::string& bytes)
{
    std::size_t count = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r')
            --stop;
        if (stop > start)
            ++count;
        start = end + 1;
    }
    return count;
}

// The names in the folder with their sizes (folders as -1); an extraction's
// private folder (".unzip-...") must never stay behind.
std::map<std::string, long long> listing(const std::string& folder)
{
    std::map<std::string, long long> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (name.rfind(".unzip-", 0) == 0)
            std::abort();
        struct stat info {};
        ::lstat((folder + "/" + name).c_str(), &info);
        names[name] = S_ISDIR(info.st_mode) ? -1 : static_cast<long long>(info.st_size);
    }
    return names;
}

}  // namespace fuzz_archive_cpp

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fuzz_archive_cpp;
    static const bool ready = once();
    (void)ready;
    if (size == 0)
        return 0;
    const std::string& scratch = fuzz::scratchFolder();
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        fuzz::writeFile(scratch + "/tmp/RestoreFromArchiv.txt", data + 1, size - 1);
        owu_QbrArchiv archive;
        std::vector<vc_String> names;
        const bool any = archive.readRestoreRequests(names);
        if (any != (names.size() > 0) || names.size() != filledLines(bytes) ||
            owu_QbrArchiv::hasRestoreRequests() != any)
            std::abort();
        if (any) {
            archive.prepareRestore(names.front());
            archive.removeRestoreRequest(names.front());
            std::vector<vc_String> left;
            owu_QbrArchiv again;
            again.readRestoreRequests(left);
            for (const vc_String& name : left)
                if (name.wstr() == names.front().wstr())
                    std::abort();
        }
        break;
    }
    case 1: {
        fuzz::writeFile(scratch + "/tmp/reak.txt", data + 1, size - 1);
        owu_YokArchiv customer;
        if (customer.readRestoreRequest()) {
            if (customer.requestedName().isEmpty())
                std::abort();
            customer.prepareRestore();
        }
        break;
    }
    default: {
        fuzz::writeFile(scratch + "/arch/fuzz.zip", data + 1, size - 1);
        CZip zip;
        zip.setExtractFolder(vc_String((scratch + "/out").c_str()));
        const auto before = listing(scratch + "/out");
        const bool extracted = zip.unzip(vc_String((scratch + "/arch/fuzz.zip").c_str()), size % 2 == 0);
        const auto after = listing(scratch + "/out");
        if (!extracted && after != before)
            std::abort();
        if (extracted) {
            std::vector<vc_String> files;
            zip.extractedFiles(files);
            for (const vc_String& file : files) {
                std::string path = file.copyAsUTF8();
                for (char& c : path)
                    if (c == '\\')
                        c = '/';
                if (path.rfind(scratch + "/out/", 0) != 0 || path.find("/../") != std::string::npos)
                    std::abort();
            }
        }
        break;
    }
    }
    return 0;
}
