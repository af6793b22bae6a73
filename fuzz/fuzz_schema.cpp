// The schema-file reader: any text is parsed into classes or refused with
// the binding's error.

#include "PError.h"
#include "engine/schema_file.h"
#include "fuzz_support.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const std::vector<odb::SchemaClass> classes =
            odb::parseSchemaText(std::string(reinterpret_cast<const char*>(data), size));
        for (const odb::SchemaClass& c : classes)
            fuzz::require(!c.name.empty(), "a class without a name");
    } catch (const PError&) {
    }
    return 0;
}
