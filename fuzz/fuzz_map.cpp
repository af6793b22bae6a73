// The map files of the selection manager: whatever a map file holds, every
// line other than a comment is held exactly once, the entries stay sorted
// for the search by halving, the full search finds each line where it is
// held, and the look-up by type and point gives every entry of that type and
// point, each once, in the stored order.

#include "fuzz_settings.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_FileReader.h"
#include "zel_MapEntry.h"
#include "zel_SelectionManager.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string cfgFolder()
{
    return fuzz::scratchFolder() + "/cfg";
}

// The lines the selection manager reads, by the same line reader.
std::vector<std::wstring> mapLines(const std::string& path)
{
    std::vector<std::wstring> lines;
    zel_FileReader reader{zel_UcString(path.c_str())};
    while (reader.isOpen() && !reader.eof()) {
        const zel_UcString line(reader.readLine());
        if (!zel_FileReader::isCommentLine(line))
            lines.emplace_back(line.asWChar());
    }
    return lines;
}

// Whether a is held before b by mistake: the entries' comparison puts it
// first. Twins in everything but the direction answer 1 both ways and so
// stand in either order (as read).
bool sortsBefore(const zel_MapEntry& a, const zel_MapEntry& b)
{
    return a.compare(b, true) < 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ::mkdir(cfgFolder().c_str(), 0700);
    fuzz::useGlobalSettings("GLOBAL_CFG_PATH=" + cfgFolder() + "\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = cfgFolder() + "/fuzz.map";
    fuzz::writeFile(path, data, size);
    zel_SelectionManager& manager = zel_SelectionManager::instance();
    manager.clearMapEntries();
    manager.loadMapFiles();

    // The distinct lines of the file, each as the entry it makes.
    std::vector<zel_MapEntry> distinct;
    for (const std::wstring& line : mapLines(path)) {
        const zel_MapEntry entry(line.c_str());
        bool seen = false;
        for (const zel_MapEntry& earlier : distinct)
            seen = seen || earlier == entry;
        if (!seen)
            distinct.push_back(entry);
    }

    for (const zel_MapEntry& entry : distinct) {
        int position = -1;
        const zel_MapEntry* hit = manager.findMapEntry(entry, position, true);
        fuzz::require(hit != nullptr && *hit == entry, "a line of the map file is not found where it is held");

        // The look-up by type and point gives this entry once, and as many
        // entries as the file has distinct lines of that type and point (so
        // over all points nothing is held twice), in order.
        vc_Collection<zel_MapEntry> found;
        manager.findMapEntries(entry.typeCode(), entry.pointName(), found);
        int times = 0;
        for (std::uint32_t i = 0; i < found.count(); ++i) {
            fuzz::require(entry.compare(*found.at(i), false) == 0, "the look-up gives an entry of another point");
            times += found.at(i) == hit ? 1 : 0;
            if (i > 0)
                fuzz::require(!sortsBefore(*found.at(i), *found.at(i - 1)), "the map entries are out of order");
        }
        fuzz::require(times == 1, "the look-up by type and point misses an entry or gives it twice");
        int ofThisPoint = 0;
        for (const zel_MapEntry& other : distinct)
            ofThisPoint += entry.compare(other, false) == 0 ? 1 : 0;
        fuzz::require(int(found.count()) == ofThisPoint, "a map line is held twice");
    }
    manager.clearMapEntries();
    return 0;
}
