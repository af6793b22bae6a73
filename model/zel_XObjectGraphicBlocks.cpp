// Source unit XOBJGRA: the block of an object graphic in its drawing, under a name no other process or
// thread makes, from a file inside the library folder.

#include "zel_XObjectGraphic.h"

#include "CadEntityInterface.h"
#include "PError.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"
#include "zel_XConnectionMarker.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr const char* kBlocksUnit = "XOBJGRA";

// Process-wide: every block name takes the next number, also when two threads make names at once.
std::atomic<int> g_blockCounter{0};

}  // namespace

zel_UcString zel_XObjectGraphic::newBlockName()
{
    const int counter = g_blockCounter.fetch_add(1);
    const long seconds = long(static_cast<int32_t>(std::time(nullptr) & 0xffffffff));
    char name[64];
    std::snprintf(name, sizeof name, "zel_%ld_%ld_%d", seconds, long(::getpid()), counter);
    return zel_UcString(name);
}

vc_String zel_XObjectGraphic::blockFilePath(const zel_UcString& storedName)
{
    std::string name = vc_String(storedName.asWChar()).asChar();
    for (char& c : name)
        if (c == '\\')
            c = '/';
    // Stored names begin with a separator; the folder is the library's, never the root.
    std::vector<std::string> parts;
    std::string part;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/') {
            if (part == "..")
                return vc_String();  // would leave the library folder
            if (!part.empty() && part != ".")
                parts.push_back(part);
            part.clear();
        } else {
            part += name[i];
        }
    }
    if (parts.empty() || name.find(':') != std::string::npos || name.find('\0') != std::string::npos)
        return vc_String();
    std::string path = vc_Environment::bibPath().asChar();
    if (path.empty())
        return vc_String();  // no library folder to keep the file in
    for (const std::string& p : parts)
        path += "/" + p;
    return vc_String(path.c_str());
}

int zel_XObjectGraphic::createEntities()
{
    ow_UtilityContext& context = ow_UtilityContext::instance();
    zel_XCadEvent* application = context.cadApplication();
    if (!application)
        return 0;
    zel_Property* blockFile = getProperty(zel_UcString(L"P_blockfilename"));
    if (!blockFile || blockFile->value().length() == 0) {
        if (blockFile)
            deleteProperty(blockFile);
        return 0;
    }
    const vc_String path = blockFilePath(blockFile->value());
    deleteProperty(blockFile);
    if (path.isEmpty())
        return 0;

    const zel_UcString blockName = newBlockName();
    zel_UcString handle;
    const int result = application->insertBlock(blockName, zel_UcString(path.asWChar()), zel_Point(0.0, 0.0, 0.0),
                                                1.0, 0.0, handle);
    if (result) {
        clearHandles();
        vc_Collection<zel_Property> values;
        getProperties(values, 255);
        if (CadEntityInterface* entities = context.cadEntityInterface())
            entities->writeEntityAttributes(handle, values);
        deletePropertyList(values);
        appendHandle(handle);
    }
    for (std::size_t i = 0; i < pConnectionMarker.size(); ++i)
        ow_model::guardAccess(this, kBlocksUnit, __LINE__, [&] {
            if (zel_XConnectionMarker* marker = pConnectionMarker[i].as<zel_XConnectionMarker>())
                marker->attachSubEntity();
        });
    return result;
}
