#pragma once
// The schema file (format in odb_admin.h) and loading it into a database:
// what the schema tool does.

#include <cstdint>
#include <string>
#include <vector>

namespace odb {

struct SchemaClass {
    std::string name;
    std::vector<std::string> supers;  // root first
    std::string signature;            // the layout signature (layoutSignature's text)
};

// The schema file's text of the program's registered classes.
std::string schemaText();
// The classes of a schema file's text; BadArgument with the line number for
// a malformed file.
std::vector<SchemaClass> parseSchemaText(const std::string& text);
// The largest schema file read (the system's own is well under 1 MB).
constexpr uint64_t kMaxSchemaFileBytes = 64ull << 20;

// parseSchemaText of a file; BadArgument also when it cannot be read, is not
// a regular file (a FIFO, a device) or is larger than kMaxSchemaFileBytes.
std::vector<SchemaClass> readSchemaFile(const std::string& path);

struct SchemaLoad {
    std::vector<std::string> defined;  // classes new to the database
    std::vector<std::string> evolved;  // classes given a new layout
    std::vector<std::string> unchanged;
    uint64_t converted = 0;  // objects brought to a new layout
};

// Loads the classes into a created database, in one transaction. A class the
// database does not know is defined. A class it stores with another layout
// is a SchemaMismatch unless evolve is set; with evolve it takes the new
// layout and its objects are converted (attributes kept by qualified name
// keep their values, new ones start zero or empty, dropped ones go). A kept
// attribute whose type, width or count changed cannot be converted
// (SchemaMismatch). Nothing is written when anything fails.
SchemaLoad loadSchema(const std::string& database, const std::vector<SchemaClass>& classes, bool evolve);

}  // namespace odb
