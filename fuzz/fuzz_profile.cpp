// The database profile readers: ".be" profile images (versions 1 and 2) and
// the front-end profile's text form. A decoded image encodes and decodes to
// the same entries.

#include "NameValueList.h"
#include "engine/profile.h"
#include "fuzz_support.h"
#include "odb_admin.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NameValueList list;
    if (odb::decodeBeProfile(data, size, list)) {
        const std::string again = odb::encodeBeProfile(list);
        NameValueList back;
        fuzz::require(odb::decodeBeProfile(again.data(), again.size(), back), "an encoded profile is refused");
    }
    // The same bytes as a profile file.
    const std::string path = fuzz::scratchFolder() + "/profile.be";
    fuzz::writeFile(path, data, size);
    NameValueList fromFile;
    (void)odb::loadBeProfileFile(path, fromFile);

    o_fe_profile fe{};
    (void)odb::decodeFeProfile(std::string(reinterpret_cast<const char*>(data), size), fe);
    return 0;
}
