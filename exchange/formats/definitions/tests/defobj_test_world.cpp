#include "defobj_test_world.h"

#include "ow_Database.h"

#include "PClass.h"
#include "ow_Article.h"
#include "ow_DependencyTable.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_Article.h"
#include "zel_ConnectionPoint.h"
#include "zel_DefaultObjectReadCmd.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace defobjtest {

namespace fs = std::filesystem;

namespace defobj_test_world_detail {

std::string narrowOf(const std::wstring& text)
{
    return vc_String(text).asAsciiChar();
}

// Values that change from run to run or only mirror the object's identity.
bool volatileValue(const std::string& name)
{
    return name == "P_creationuser" || name == "P_updateuser";
}

void dumpValues(zel_PropertyObject* object, const std::string& indent, std::ostringstream& out)
{
    vc_Collection<zel_Property> values;
    object->getStoredProperties(values);
    std::vector<std::string> lines;
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* value = values.at(i);
        const std::string name = value->name().asChar();
        if (!volatileValue(name))
            lines.push_back(indent + name + "=" + narrowOf(value->storedUcValue().asWChar()));
    }
    object->deletePropertyList(values);
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines)
        out << line << "\n";
}

void dumpObject(zel_PropertyObject* object, const std::string& indent, std::ostringstream& out)
{
    out << indent << object->type().asChar() << " \"" << narrowOf(object->name().asWChar()) << "\"\n";
    const std::string inner = indent + "  ";
    dumpValues(object, inner, out);
    auto* world = dynamic_cast<zel_WorldObject*>(object);
    if (!world)
        return;
    vc_Collection<zel_GraphicEntry> handles;
    world->getGraphicEntries(&handles);
    for (std::uint32_t i = 0; i < handles.count(); ++i) {
        ow_GraphicEntry* entry = handles.at(i)->entry();
        if (!entry)
            continue;
        const zel_GraphicKey& key = entry->getGraphicKey();
        char scales[96];
        std::snprintf(scales, sizeof scales, "%g,%g,%g", entry->getScaleX(), entry->getScaleY(), entry->getScaleZ());
        out << inner << "GRAPHIC " << narrowOf(ow_GraphicEntry::realityName(key)) << "/"
            << narrowOf(ow_GraphicEntry::normName(key)) << "/" << ow_GraphicEntry::viewType(key).asChar()
            << " file=" << narrowOf(entry->getGraphicFileName().asWChar())
            << " type=" << ow_GraphicEntry::getGraphicTypeName(entry->getGraphicType())
            << " layer=" << narrowOf(entry->getUserLayer().asWChar()) << " scales=" << scales
            << " default=" << (entry->isDefaultEntry() ? 1 : 0);
        if (entry->getExchangePropertyName().length() > 0)
            out << " exchange=" << narrowOf(entry->getExchangePropertyName().asWChar()) << "="
                << narrowOf(entry->getExchangePropertyValue().asWChar());
        out << " stamp=" << handles.at(i)->timestamp().asAsciiChar() << "\n";
        vc_Collection<zel_TokenString> assignments;
        entry->getPropertyAssignments(assignments);
        for (std::uint32_t j = 0; j < assignments.count(); ++j)
            out << inner << "  PROP " << assignments.at(j)->asChar() << "\n";
        assignments.clear();
        vc_Collection<vc_TokenString> variants;
        entry->getVariantDefinition(variants);
        for (std::uint32_t j = 0; j < variants.count(); ++j)
            out << inner << "  VARIANT " << variants.at(j)->asAsciiChar() << "\n";
        variants.clearAndDestroy();
    }
    zel_GraphicEntry::deleteAll(handles);
    vc_Collection<zel_ConnectionPoint> points;
    world->getConnectionPoints(points);
    for (std::uint32_t i = 0; i < points.count(); ++i) {
        out << inner << "POINT\n";
        dumpObject(points.at(i), inner + "  ", out);
    }
    points.clear();
    if (zel_Article* article = world->getArticle()) {
        out << inner << "ARTICLE\n";
        if (article->article())
            dumpValues(article->article(), inner + "  ", out);
        world->deleteArticle(article);
    }
    for (auto [kind, label] : {std::pair{8, "STRUCTURE"}, std::pair{4, "COMPOSITE"}}) {
        vc_Collection<zel_PropertyObject> subs;
        object->collectSubObjects(subs, kind, zel_TypeNumberList(), zel_TypeNumberList());
        for (std::uint32_t i = 0; i < subs.count(); ++i) {
            out << inner << label << "\n";
            dumpObject(subs.at(i), inner + "  ", out);
        }
        subs.clear();
    }
}

}  // namespace defobj_test_world_detail

using namespace defobj_test_world_detail;

void DefObjTest::SetUp()
{
    ListTest::SetUp();
    fs::create_directories(library());
    define("NOTE", "ZEL-PIPE", 7);
    const vc_String definitions = db->definitionDbName();
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(definitions);
    manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager();
    ow_GlobalContext::instance().setObjectManager(manager);
    for (const char* type : {"ZEL-PIPE", "ZEL-PLNT"}) {
        // Kind 3: the link table decides how objects go below each other.
        auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), 3);
        object->setPropertyText(vc_String("DESCRIPTION"), vc_String(L"template"), false);
        manager->addDefinitionObject(object);
    }
    manager->addLinkType(zel_TokenString("ZEL-PLNT;ZEL-PIPE;1:n;STRUCTURE;", ";"));
    db->setDefaultDatabase(previous);
}

void DefObjTest::TearDown()
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_ObjectManager::discardSessionTables();
    delete context.assignDependencies();
    context.setAssignDependencies(nullptr);
    context.setObjectManager(nullptr);
    ListTest::TearDown();
}

std::string DefObjTest::extraIni() const
{
    return ListTest::extraIni() + "BIB_PATH=" + library() + "\n" + (skipDefects ? "SKIP_DEFECT_DEFFILES=1\n" : "");
}

std::string DefObjTest::libraryFile(const std::string& relative, const std::string& bytes) const
{
    return writeFile(library() + "/" + relative, bytes);
}

std::string DefObjTest::defFixture(const std::string& name)
{
    return readFile((fs::path(__FILE__).parent_path() / "fixtures" / name).string());
}

std::string DefObjTest::utf16(const std::string& utf8)
{
    const std::wstring wide = vc_String(utf8.c_str()).wstr();
    std::string out = "\xFF\xFE";
    auto unit = [&](unsigned u) {
        out += char(u & 0xff);
        out += char((u >> 8) & 0xff);
    };
    for (wchar_t c : wide) {
        if (c == L'\n')
            unit(L'\r');
        if (unsigned(c) > 0xffff) {
            const unsigned v = unsigned(c) - 0x10000;
            unit(0xd800 + (v >> 10));
            unit(0xdc00 + (v & 0x3ff));
        } else {
            unit(unsigned(c));
        }
    }
    return out;
}

std::string DefObjTest::writtenText(const std::string& path)
{
    const std::string bytes = readFile(path);
    std::wstring wide;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const wchar_t c = wchar_t((unsigned char)bytes[i] | ((unsigned char)bytes[i + 1] << 8));
        if (c != L'\r')
            wide += c;
    }
    return vc_String(wide).copyAsUTF8();
}

std::string DefObjTest::readRegistering(const std::string& path)
{
    const std::string before = errorFile();
    zel_DefaultObjectReadCmd command(vc_String(path.c_str()), true, true);
    EXPECT_EQ(command.run(), 1);
    const std::string after = errorFile();
    return after.substr(std::min(before.size(), after.size()));
}

std::string DefObjTest::dumpDefaultObjects()
{
    std::string text;
    vc_Collection<zel_WorldObject> objects;
    manager->defaultObjects(objects);
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        text += dump(objects.at(i));
    objects.clear();
    return text;
}

std::string DefObjTest::dump(zel_PropertyObject* object)
{
    std::ostringstream out;
    if (object)
        dumpObject(object, "", out);
    return out.str();
}

}  // namespace defobjtest
