#pragma once
// A demo plant project made through the object model: areas, structure
// trees and composite parts of world objects, most of them of the types the
// benchmark extracts, some of other types, each with a name and two stored
// properties (a description and a line tag, from small sets of texts).
//
// The shape is fixed by the size and the seed, so a demo of the same size is
// always the same project:
// - one area per 100 objects, filed directly in the project: a plant
//   ("ZEL-PLNT"), or for one area in five an area type outside the
//   benchmark's list: the extraction starts below it, at the objects of
//   listed types, and misses the others there with what hangs below them;
// - every other object filed below an earlier area or structure object
//   (structure tree), or made a part of an earlier object (composite tree);
//   one in twenty is filed below a second structure object too, so the walks
//   meet it twice;
// - one object in ten is of a type outside the benchmark's list.

#include <cstdint>
#include <functional>
#include <string>

class zel_Project;

namespace demo {

struct ProjectShape {
    std::int64_t objects = 10000;  // world objects in all, areas included
    std::uint32_t seed = 1;
    // Objects per commit. Every commit writes the type masters and the
    // project again, whose lists grow with the project, and every stored
    // object that got a child in the part (at 1M objects in parts of 50,000,
    // about 130,000 of them per commit, spread over the whole file), so a
    // large demo made in small parts writes them over and over. A part of
    // 200,000 holds about 120 MB more until its commit than one of 50,000.
    std::int64_t commitEvery = 200000;
};

struct BuildResult {
    zel_Project* project = nullptr;
    std::int64_t objects = 0;    // world objects made
    std::int64_t listed = 0;     // of those, of a type on the benchmark's list
    std::int64_t extracted = 0;  // what the benchmark's extraction finds
    // Of the making, the seconds spent in its commits (the objects written
    // to the store, with their locks).
    double commitSeconds = 0;
};

// Makes the project named projectName in the session's default database
// and commits it. The project is current while its objects are made, and no
// longer afterwards. progress (may be empty) hears the objects made so far
// after every commit. Database errors go to the caller.
//
// The objects are committed in parts; until the last part is committed the
// project carries the name incompleteName(projectName), and only then its
// own. So a run that is killed half-way leaves no project of that name, only
// an incomplete one that removeIncompleteProject takes away.
BuildResult buildProject(const std::string& projectName, const ProjectShape& shape,
                         const std::function<void(std::int64_t done, std::int64_t total)>& progress);

// The name a project carries while it is being made.
std::string incompleteName(const std::string& projectName);

// Deletes, with everything made for it, the incomplete project of that name
// in the session's default database that a killed run left, and commits.
// The number of incomplete projects removed.
int removeIncompleteProject(const std::string& projectName);

// The type code the demo gives its object number k; outside the benchmark's
// list for one number in ten.
const char* typeCodeFor(std::int64_t k, std::uint32_t seed);
bool isListedType(const char* type);

}  // namespace demo
