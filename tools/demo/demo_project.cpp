#include "demo_project.h"

#include "PClass.h"
#include "PDOM.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "VskrBenchTypes.h"
#include "ow_Database.h"
#include "ow_DatabaseServices.h"
#include "ow_GlobalContext.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <random>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace demo {

namespace {

constexpr std::size_t kListedCount = sizeof kBenchTypeCodes / sizeof kBenchTypeCodes[0];
// Types the benchmark does not extract.
const char* const kOtherTypes[] = {"ZEL-AREA", "ZEL-PRUN", "DEMO-NOTE"};

const std::unordered_set<std::string_view>& listedTypes()
{
    static const std::unordered_set<std::string_view> types(std::begin(kBenchTypeCodes), std::end(kBenchTypeCodes));
    return types;
}

// A small, fast and reproducible mix of k and the seed.
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Text followed by the decimal digits of n (n >= 0), in place: the text
// keeps the room it had.
void assignNumbered(std::wstring& text, const wchar_t* head, std::int64_t n)
{
    // The digits from the back of a buffer, then one assignment.
    wchar_t digits[24];
    wchar_t* first = std::end(digits);
    do {
        *--first = wchar_t(L'0' + n % 10);
        n /= 10;
    } while (n > 0);
    text.assign(head);
    text.append(first, std::end(digits));
}

// The object number k as the demo makes it: a name and two stored values.
// Stored values are pooled per text, as in a real plant: a handful of
// descriptions and line tags shared by many objects. Written over one made
// for an earlier part, whose strings keep their room.
void describeObject(std::int64_t k, const char* type, zel_WorldObject::NewObject& one)
{
    one.type.assign(type);
    one.kind = 2;
    assignNumbered(one.name, L"D-", k);
    one.texts.resize(2);
    one.texts[0].first.assign(L"P_DESCRIPTION");
    assignNumbered(one.texts[0].second, L"Demo unit ", k % 20);
    one.texts[1].first.assign(L"P_TAG");
    assignNumbered(one.texts[1].second, L"Line ", k % 50);
    one.filings.clear();
}

}  // namespace

const char* typeCodeFor(std::int64_t k, std::uint32_t seed)
{
    const std::uint64_t h = mix(std::uint64_t(k) ^ (std::uint64_t(seed) << 40));
    if (h % 10 == 9)
        return kOtherTypes[(h / 10) % std::size(kOtherTypes)];
    return kBenchTypeCodes[(h / 10) % kListedCount];
}

bool isListedType(const char* type)
{
    return listedTypes().count(type) != 0;
}

BuildResult buildProject(const std::string& projectName, const ProjectShape& shape,
                         const std::function<void(std::int64_t, std::int64_t)>& progress)
{
    ow_Database* database = getDatabaseMgr()->getDatabase();
    ow_GlobalContext& context = ow_GlobalContext::instance();
    BuildResult result;

    const auto timedCommit = [&result](const auto& commit) {
        const auto start = std::chrono::steady_clock::now();
        commit();
        result.commitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };

    auto* project = new (PClassObject<zel_Project>::Pointer()) zel_Project;
    project->setName(zel_UcString(incompleteName(projectName).c_str()));
    timedCommit([&] { database->commit(); });
    context.setCurrentProject(project, false);
    result.project = project;

    // Structure objects (areas and the objects of structure types filed
    // below them) and all objects, as candidates for the parents of later
    // ones.
    std::vector<std::size_t> structures;
    std::vector<zel_WorldObject*> all;
    all.reserve(std::size_t(shape.objects));
    // The structure children and parts of each object, by number, to work
    // out what the extraction reaches.
    std::vector<std::vector<std::uint32_t>> below(std::size_t(shape.objects));
    std::vector<char> listed(std::size_t(shape.objects), 0);
    std::vector<char> belowListed(std::size_t(shape.objects), 0);
    std::mt19937_64 random(shape.seed);
    const std::int64_t areas = std::max<std::int64_t>(1, (shape.objects + 99) / 100);

    // The objects are made a part at a time (up to the next commit): one call
    // makes the part's objects in order and files each below its majors, an
    // earlier part's object or one of the same part. The descriptions of a
    // part are written over those of the one before (used of them so far).
    std::vector<zel_WorldObject::NewObject> part;
    std::size_t used = 0;
    std::int64_t partBegin = 0;
    const auto majorAt = [&](std::size_t index, int linkKind) {
        zel_WorldObject::NewObject::Filing filing;
        filing.linkKind = linkKind;
        if (std::int64_t(index) < partBegin)
            filing.major = all[index];
        else
            filing.madeMajor = std::int64_t(index) - partBegin;
        return filing;
    };
    for (std::int64_t k = 0; k < shape.objects; ++k) {
        const bool area = k < areas;
        // One area in five is of a type outside the list: the extraction
        // starts only at the listed ones.
        const char* type = area ? (k % 5 == 4 ? "ZEL-AREA" : "ZEL-PLNT") : typeCodeFor(k, shape.seed);
        if (used == part.size())
            part.emplace_back();
        zel_WorldObject::NewObject& one = part[used++];
        describeObject(k, type, one);
        const auto fileBelow = [&](std::size_t parent, int linkKind) {
            one.filings.push_back(majorAt(parent, linkKind));
            below[parent].push_back(std::uint32_t(k));
            if (listed[parent])
                belowListed[std::size_t(k)] = 1;
        };
        // Objects so far, made or described.
        const std::size_t count = std::size_t(k);
        if (!area) {
            const std::uint64_t r = random() % 20;
            if (r < 12 || count == std::size_t(areas)) {
                const std::size_t parent = structures[random() % structures.size()];
                fileBelow(parent, ow_LinkKind::STRUCTURE);
                if (r == 0) {  // filed a second time
                    const std::size_t second = structures[random() % structures.size()];
                    if (second != parent)
                        fileBelow(second, ow_LinkKind::STRUCTURE);
                }
            } else {
                fileBelow(std::size_t(areas) + random() % (count - std::size_t(areas)), ow_LinkKind::COMPOSITE);
            }
        }
        if (area || random() % 4 == 0)
            structures.push_back(std::size_t(k));
        ++result.objects;
        if (isListedType(type)) {
            listed[std::size_t(k)] = 1;
            ++result.listed;
        }
        if ((k + 1) % shape.commitEvery == 0 || k + 1 == shape.objects) {
            // Only the last part can be shorter than the ones before.
            part.resize(used);
            zel_WorldObject::makeWorldObjects(part, all);
            used = 0;
            partBegin = k + 1;
            // The parts are stored with their write locks kept: later objects
            // are filed below stored ones, and each such change would
            // otherwise write the lock table once (the lock was given back
            // with the part). The locks go with the last commit.
            timedCommit([] { dom->checkpointcommit(); });
            if (progress)
                progress(k + 1, shape.objects);
        }
    }

    // What the benchmark extracts: the objects of listed types that hang
    // below no object of a listed type (the project's top level for the
    // list), and everything below them, whatever its type.
    std::vector<char> reached(all.size(), 0);
    std::vector<std::uint32_t> todo;
    for (std::size_t k = 0; k < all.size(); ++k)
        if (listed[k] && !belowListed[k])
            todo.push_back(std::uint32_t(k));
    while (!todo.empty()) {
        const std::uint32_t k = todo.back();
        todo.pop_back();
        if (reached[k])
            continue;
        reached[k] = 1;
        ++result.extracted;
        for (std::uint32_t child : below[k])
            todo.push_back(child);
    }
    // Complete: the project takes its name.
    project->dirty();
    project->setName(zel_UcString(projectName.c_str()));
    timedCommit([&] { database->commit(); });
    context.setCurrentProject(nullptr, false);
    return result;
}

std::string incompleteName(const std::string& projectName)
{
    return projectName + " (incomplete)";
}

int removeIncompleteProject(const std::string& projectName)
{
    ow_Database* database = getDatabaseMgr()->getDatabase();
    const vc_String wanted(incompleteName(projectName).c_str());
    PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select(nullptr, 1, PPredicate());
    int removed = 0;
    for (std::size_t i = 0; i < projects.size(); ++i) {
        auto* project = static_cast<zel_Project*>(projects[i].get());
        if (project == nullptr || vc_String((project)->name().asWChar()) != wanted)
            continue;
        // The project takes its type masters and their world objects with it.
        delete project;
        ++removed;
    }
    if (removed > 0)
        database->commit();
    return removed;
}

}  // namespace demo
