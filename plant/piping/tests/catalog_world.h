#pragma once
// The world of the catalogue tests of the piping connection manager: the piping world with a CAD host
// attached, part types the object manager can create, the manager's catalogue state reset around each test,
// configuration files written into the global configuration folder, components placed in pipe lines, and a
// catalogue selector that logs each query text before it hands the question on.

#include "piping_test_world.h"

#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_WorldObject.h"

#include <filesystem>
#include <string>
#include <vector>

namespace pipingtest {

// Logs each query as its text, then asks the selector it stands before (none: nothing matches).
class RecordingSelector : public CatalogSelector {
public:
    explicit RecordingSelector(CatalogSelector* inner = nullptr) : inner(inner) {}
    bool select(zel_PropertyObject& part, const vc_Collection<vc_TokenString>& queries,
                const vc_String& pipeSpecName) override
    {
        for (uint32_t i = 0; i < queries.count(); ++i)
            if (queries.at(i))
                asked.push_back(textOf(*queries.at(i)));
        return inner && inner->select(part, queries, pipeSpecName);
    }
    CatalogSelector* inner = nullptr;
    std::vector<std::string> asked;
};

class CatalogTest : public PipingTest {
protected:
    void SetUp() override
    {
        PipingTest::SetUp();
        host.attach();
        definePartTypes({"ZEL-PFLG", "ZEL-PBRD", "ZEL-PGSK", "ZEL-PCOP"}, {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
        resetManager();
    }
    void TearDown() override
    {
        resetManager();
        for (const std::string& file : written)
            std::filesystem::remove(file);
        PipingTest::TearDown();
    }
    void resetManager()
    {
        owu_ConnectionManager& m = manager();
        m.clearCloneCache();
        m.pipeSpecName = vc_String();
        m.pipeSpec = nullptr;
        m.standardAliases.clear();
        m.aliasesLoaded = false;
        m.selTypeProperty = vc_String(L"TYPE");
        m.ignoreCpStandard = false;
        m.ignoreShapeOnPbnd = false;
        m.generatedParts.clear();
    }

    // A file of the global configuration folder with the text (removed at the end of the test).
    void writeConfig(const char* name, const std::string& text)
    {
        const std::string folder = cadtest::narrow(zel_UcString(vc_Environment::globalCfgPath().asWChar()));
        ASSERT_FALSE(folder.empty());
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + name;
        wintest::writeBytes(path, text);
        written.push_back(path);
    }

    void removeConfig(const char* name)
    {
        const std::string folder = cadtest::narrow(zel_UcString(vc_Environment::globalCfgPath().asWChar()));
        std::filesystem::remove(folder + "/" + name);
    }

    // A query from its text (words separated by ";").
    static vc_TokenString query(const char* text) { return vc_TokenString(vc_String(text), vc_String(L";")); }

    // A pipe line holding the component as a structure sub object, with a pipe specification when given.
    zel_WorldObject* inPipeLine(zel_PropertyObject* component, zel_WorldObject* spec = nullptr)
    {
        zel_WorldObject* line = world("ZEL-PLIN");
        EXPECT_EQ(line->addSubObject(component, ow_LinkKind::STRUCTURE), 1);
        if (spec) {
            EXPECT_EQ(spec->addSubObject(line, ow_LinkKind::STRUCTURE), 1);
        }
        return line;
    }

    std::vector<std::string> written;
};

}  // namespace pipingtest
