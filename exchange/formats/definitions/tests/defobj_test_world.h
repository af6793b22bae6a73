#pragma once
// The world of the default-object reader's tests: the list generator's
// stored world (ZEL-PIPE and ZEL-PLNT with DESCRIPTION, COUNT, ZERO, WEIGHT,
// LENGTH in mm; units mm and m), a MEMO property NOTE of ZEL-PIPE, an object
// manager with a template object of each type and the link rule that puts
// pipes below plants, and a library folder (BIB_PATH) the tests fill with
// files. Objects are dumped as text for golden files.

#include "../../../reports/lists/tests/list_test_world.h"

#include <string>

class zel_ObjectManager;
class zel_PropertyObject;

namespace defobjtest {

class DefObjTest : public listtest::ListTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string extraIni() const override;

    // The library folder (native) and a file below it, written with the bytes.
    std::string library() const { return dir.file("lib"); }
    std::string libraryFile(const std::string& relative, const std::string& bytes) const;
    // A fixture of this folder's fixtures folder (tests/fixtures/<name>).
    static std::string defFixture(const std::string& name);
    // UTF-16LE with the mark FF FE and CR LF line ends, from UTF-8 text with LF.
    static std::string utf16(const std::string& utf8);
    // The text of a written UTF-16 file (mark FF FE) as UTF-8 with LF line ends.
    static std::string writtenText(const std::string& path);

    // Reads the file as the default-directory read does (persistent,
    // registering); the error file's lines written meanwhile.
    std::string readRegistering(const std::string& path);
    // The registered default objects, each dumped.
    std::string dumpDefaultObjects();
    // The object with its values, graphic entries, connection points and
    // sub-objects, as indented text.
    static std::string dump(zel_PropertyObject* object);

    zel_ObjectManager* manager = nullptr;
    bool skipDefects = false;
};

}  // namespace defobjtest
