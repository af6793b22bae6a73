#pragma once
// OLE compound document files for tests, made and read back with libgsf: a file with a "WordDocument" stream
// and an "ObjectPool" storage holding "inner", and what libgsf reads of one (the user-defined text
// properties and those streams' bytes). The header keeps libgsf out of the tests that use it.

#include <map>
#include <string>

namespace compoundfile {

// The "WordDocument" stream's bytes of a made file.
std::string body();

// Makes the compound document file at that path (a test failure when it cannot).
void makeCompoundFile(const std::string& path);

struct Read {
    // The text of a user-defined property; "<none>" when the file has none of that name.
    std::string property(const char* name) const;
    std::map<std::string, std::string> properties;
    std::string wordDocument;
    std::string inner;
};

// Empty when the file is no compound document.
Read readBack(const std::string& path);

}  // namespace compoundfile
