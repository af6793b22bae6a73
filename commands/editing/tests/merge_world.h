#pragma once
// The world of the merge tests: the stored project database of the graphics
// purge tests (projects "Plant" and "Other", a drawing, graphic keys of each
// reality, a scripted main view and table answers), with "Plant" the current
// project, and a dump of the objects a case made (by the suffix of their
// names): each plant object with its project, its structure and composite
// sub objects, its object graphics by reality and its waste-basket state.
#include "../../database/tests/purge_world.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_GlobalContext.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mergetest {

using purgetest::narrow;

class MergeWorld : public purgetest::PurgeWorld {
protected:
    void SetUp() override
    {
        PurgeWorld::SetUp();
        ow_GlobalContext::instance().setCurrentProject(plant, false);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        PurgeWorld::TearDown();
    }

    // A plant object of the project, named name + suffix.
    zel_WorldObject* make(zel_Project* in, const char* type, const std::wstring& name)
    {
        return plantObject(in, type, (name + suffix).c_str());
    }
    zel_WorldObject* below(zel_WorldObject* owner, const char* type, const std::wstring& name, int kind)
    {
        zel_WorldObject* made = make(plant, type, name);
        owner->addSubObject(made, kind);
        return made;
    }

    static std::string names(zel_PropertyObject* object, int kind, bool majors)
    {
        vc_Collection<zel_PropertyObject> found;
        const zel_TokenString anyType("", ",");
        if (majors)
            object->collectMajorObjectsBySpec(found, kind, anyType, anyType);
        else
            object->collectSubObjectsBySpec(found, kind, anyType, anyType);
        std::vector<std::string> parts;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            if (found.at(i) != nullptr && dynamic_cast<zel_Project*>(found.at(i)) == nullptr)
                parts.push_back(narrow(found.at(i)->name().asWChar()));
        std::sort(parts.begin(), parts.end());
        std::string out;
        for (const std::string& part : parts)
            out += (out.empty() ? "" : ",") + part;
        return out.empty() ? "-" : out;
    }

    // The plant objects whose names end with the suffix, one line each, sorted.
    std::string dump()
    {
        db->commit();
        PLinkVstr found = PClassObject<zel_PropertyObject>::Pointer()->select("work.prj", 1, PPredicate());
        std::vector<std::string> lines;
        const std::string tail = narrow(suffix);
        for (std::size_t i = 0; i < found.size(); ++i) {
            auto* object = dynamic_cast<zel_WorldObject*>(static_cast<zel_PropertyObject*>(found[i].get()));
            if (object == nullptr || !db->isValidObject(object, false))
                continue;
            const std::string name = narrow(object->name().asWChar());
            if (name.size() < tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
                continue;
            std::string line = std::string(object->type().asChar()) + " " + name;
            if (!db->isValidObject(object, true))
                line += " (waste basket)";
            zel_PropertyObject* in = object->project();
            line += " in " + (in ? narrow(in->name().asWChar()) : std::string("-"));
            line += " | structure " + names(object, ow_LinkKind::STRUCTURE, false);
            line += " | composite " + names(object, ow_LinkKind::COMPOSITE, false);
            line += " | owners " + names(object, ow_LinkKind::STRUCTURE, true);
            vc_Collection<zel_XObjectGraphic> graphics;
            object->getObjectGraphics(graphics);
            std::vector<int> realities;
            for (std::uint32_t n = 0; n < graphics.count(); ++n)
                realities.push_back(graphics.at(n)->reality());
            std::sort(realities.begin(), realities.end());
            line += " | graphics";
            for (int r : realities)
                line += " " + std::to_string(r);
            for (const wchar_t* extra : extraColumns) {
                const std::string value = narrow(object->getPropertyValue(extra).wstr());
                if (!value.empty())
                    line += " | " + narrow(extra) + "=" + value;
            }
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        std::string out;
        for (const std::string& line : lines)
            out += line + "\n";
        // Without the suffix, so that cases of one outcome share a golden file.
        for (std::size_t at = out.find(tail); !tail.empty() && at != std::string::npos; at = out.find(tail, at))
            out.erase(at, tail.size());
        return out;
    }
    // The dump against the golden file fixtures/merge/<name>; with
    // ED3_UPDATE_GOLDEN set the golden file is written instead.
    void expectGolden(const std::string& name)
    {
        const std::string path = fixture(name);
        const std::string got = dump();
        if (std::getenv("ED3_UPDATE_GOLDEN") != nullptr) {
            std::ofstream(path, std::ios::binary) << got;
            return;
        }
        std::ifstream in(path, std::ios::binary);
        std::stringstream wanted;
        wanted << in.rdbuf();
        EXPECT_EQ(got, wanted.str()) << name;
    }
    static std::string fixture(const std::string& name)
    {
        return std::string(COMMANDS_FIXTURES) + "/editing/tests/fixtures/merge/" + name;
    }

    // Set per case so that its objects are told apart from the earlier ones.
    std::wstring suffix = L"";
    std::vector<const wchar_t*> extraColumns;
};

}  // namespace mergetest
