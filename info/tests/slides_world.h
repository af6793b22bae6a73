#pragma once
// The graphic dialogs' tests: the stored project of the plant-object tests
// with an object manager whose default objects lie in libraries, graphic
// entries linked to objects, slide files in the library folder, and the
// layer's layouts.

#include "world_object_test_world.h"

#include "PClass.h"
#include "ow_GlobalContext.h"
#include "sld_test_builder.h"
#include "vc_Collection.h"
#include "win_test_support.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectManager.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace slidestest {

class SlidesWorld : public objtest::WorldObjectInfoTest {
protected:
    std::string extraIni() const override { return "BIB_PATH=" + dir.file("bib") + "\n"; }
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        std::filesystem::create_directories(dir.file("bib"));
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        manager = makeIn<zel_ObjectManager>(definitions());
        ow_GlobalContext::instance().setObjectManager(manager);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        zel_ObjectManager::discardSessionTables();
        layouts.reset();
        WorldObjectInfoTest::TearDown();
    }

    static zel_GraphicKey key(const char* viewType, int reality, int norm = 1)
    {
        zel_GraphicKey made;
        made.setViewType(zel_String(viewType));
        made.setReality(reality);
        made.setNorm(norm);
        return made;
    }
    // A default object of the type in the library, used count times.
    zel_WorldObject* defaultObject(const char* type, const wchar_t* name, const wchar_t* library, int count = 0)
    {
        auto* made = makeIn<zel_WorldObject>(definitions(), zel_String(type), 2);
        made->setName(zel_UcString(name));
        made->setPropertyText(vc_String(L"DEFAULTOBJBIB"), vc_String(library), false);
        made->setPropertyText(vc_String(L"DEFAULTOBJECTCOUNT"), vc_String(std::to_wstring(count).c_str()), false);
        made->setObjectState(0);
        EXPECT_EQ(manager->addDefaultObject(made), made);
        return made;
    }
    // Links an entry of the symbol file ("\name.dwg" below the library
    // folder), view type, reality and graphic type to the object.
    static void link(zel_WorldObject* object, const wchar_t* file, const char* viewType = "SYMBOL", int reality = 2,
                     int graphicType = 0)
    {
        zel_GraphicEntry working(object->graphicEntryManager(), key(viewType, reality), zel_UcString(file),
                                 object->type(), graphicType, zel_UcString(L""), 1, 1, 1,
                                 vc_Collection<zel_TokenString>(), zel_String(""));
        object->addGraphicEntry(&working);
    }
    // The symbol files of the object's linked entries, in list order.
    static std::vector<std::string> filesOf(zel_WorldObject* object)
    {
        vc_Collection<zel_GraphicEntry> entries;
        object->getGraphicEntries(&entries);
        std::vector<std::string> files;
        for (std::uint32_t i = 0; i < entries.count(); ++i)
            files.push_back(narrow(entries.at(i)->graphicFileName()));
        zel_GraphicEntry::deleteAll(entries);
        return files;
    }
    // The object's entry links, one line each: file, reality, view type,
    // graphic type, scales, user layer, and the shared entry's address
    // rank among the lines (so a relinked entry shows).
    static std::vector<std::string> linkDump(zel_WorldObject* object)
    {
        vc_Collection<zel_GraphicEntry> entries;
        object->getGraphicEntries(&entries);
        std::vector<std::string> lines;
        for (std::uint32_t i = 0; i < entries.count(); ++i) {
            const zel_GraphicEntry& entry = *entries.at(i);
            lines.push_back(narrow(entry.graphicFileName()) + ";" + narrow(entry.graphicKey().getRealityName()) + ";" +
                            entry.graphicKey().getViewType().asChar() + ";" + std::to_string(entry.graphicType()) +
                            ";" + std::to_string(entry.scaleX()) + ";" + narrow(entry.userLayer()));
        }
        zel_GraphicEntry::deleteAll(entries);
        return lines;
    }
    // A slide of a house under the library folder, for the symbol file.
    void writeSlide(const wchar_t* symbolFile)
    {
        std::wstring stem = symbolFile;
        stem = stem.substr(1, stem.rfind(L'.') - 1);
        sldtest::house(sldtest::Layout::LittleEndian)
            .writeTo(dir.file("bib/" + std::string(stem.begin(), stem.end()) + ".sld"));
    }
    static std::string narrow(const zel_UcString& text)
    {
        std::string out;
        for (wchar_t c : std::wstring(text.asWChar()))
            out += c < 0x80 ? static_cast<char>(c) : '?';
        return out;
    }

    ui::Core& core = ui::Core::instance();
    std::unique_ptr<wintest::ScopedEnv> layouts;
    zel_ObjectManager* manager = nullptr;
};

}  // namespace slidestest
