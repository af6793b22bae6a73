// The stream-file reader (vstream -i): any file is read into a database or
// refused whole with the binding's error; what it brings in reads back.

#include "PDOM.h"
#include "engine/admin.h"
#include "engine/stream.h"
#include "fuzz_objects.h"
#include "fuzz_support.h"

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<PDOM> g_dom;

void makeTarget()
{
    odb::makeDatabase("target", "group", false);
    odb::createDatabase("target");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string& root = fuzz::scratchFolder();
    ::setenv("VERSANT_DB", root.c_str(), 1);
    ::setenv("VERSANT_DBID", root.c_str(), 1);
    g_dom = std::make_unique<PDOM>(0, nullptr);
    g_dom->setdbpath(root.c_str());
    g_dom->setdbidpath(root.c_str());
    // The seed streams come from a database of id 1: the target must have
    // another id to take their objects.
    odb::makeDatabase("first", "group", false);
    makeTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!g_dom)
        LLVMFuzzerInitialize(nullptr, nullptr);
    const std::string file = fuzz::scratchFolder() + "/input.stream";
    fuzz::writeFile(file, data, size);
    try {
        odb::importDatabase("target", file);
    } catch (const PError&) {
        fuzz::require(odb::databaseStatistics("target", false).objects == 0, "a refused stream left objects");
        return 0;
    }
    fuzz::readEveryObject("target");
    // A fresh target for the next input.
    odb::removeDatabase("target");
    makeTarget();
    return 0;
}
