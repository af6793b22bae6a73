#include "list_test_world.h"

#include "PClass.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_accessData.h"
#include "vc_String.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_UnitElement.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace listtest {

namespace fs = std::filesystem;

void ListTest::SetUp()
{
    ElectricTest::SetUp();
    for (const std::string& folder : {reportFolder(), objectRtfFolder(), cfgFolder(), outFolder()})
        fs::create_directories(folder);

    for (const char* type : {"ZEL-PIPE", "ZEL-PLNT"}) {
        define("DESCRIPTION", type, 0);
        define("COUNT", type, 1);
        define("ZERO", type, 1);
        define("WEIGHT", type, 2);
        define("LENGTH", type, 3, L"mm");
    }

    // Millimetres and metres, so that magnitudes convert.
    const vc_String definitions = db->definitionDbName();
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(definitions);
    for (auto [unit, factor] : {std::pair{L"mm", 0.001}, std::pair{L"m", 1.0}})
        EXPECT_TRUE(db->accessData(definitions)
                        ->globalElements->addUnitElement(new (PClassObject<zel_UnitElement>::Pointer()) zel_UnitElement(
                            zel_UcString(L"m"), zel_UcString(unit), factor, 0.0)));
    db->setDefaultDatabase(previous);

    PL = make("ZEL-PLNT", L"PLANT-1");
    set(PL, "DESCRIPTION", L"Water plant");
    P1 = make("ZEL-PIPE", L"PIPE-1");
    set(P1, "DESCRIPTION", L"Feed line");
    set(P1, "COUNT", L"3");
    set(P1, "WEIGHT", L"12.5");
    set(P1, "LENGTH", L"1500");
    set(P1, "ZERO", L"0");
    P2 = make("ZEL-PIPE", L"PIPE-2");
    set(P2, "DESCRIPTION", L"Return line");
    set(P2, "COUNT", L"5");
    set(P2, "WEIGHT", L"7.25");
    set(P2, "LENGTH", L"2250");
    set(P2, "ZERO", L"0");
    E = make("ZEL-PIPE", L"PIPE-3");
    link(PL, P1);
    link(PL, P2);
    ow_GlobalContext::instance().setCurrentProject(project, false);
}

void ListTest::TearDown()
{
    lister_.reset();
    ElectricTest::TearDown();
}

std::string ListTest::extraIni() const
{
    return "REPORT_PATH=" + reportFolder() + "\nOBJECTRTF_PATH=" + objectRtfFolder() +
           "\nGLOBAL_CFG_PATH=" + cfgFolder() + "\nTEMP_PATH=" + dir.file("tmp") + "\n";
}

ow_PropertyDefinition* ListTest::define(const char* name, const char* type, int dataType, const wchar_t* unit)
{
    const vc_String database = db->definitionDbName();
    const vc_String previous = db->defaultDatabaseName();
    db->setDefaultDatabase(database);
    auto* definition =
        new (PClassObject<ow_PropertyDefinition>::Pointer()) ow_PropertyDefinition(zel_String(name), zel_String(type));
    db->setDefaultDatabase(previous);
    definition->setDataType(dataType);
    if (unit)
        definition->setUcUnit(zel_UcString(unit));
    EXPECT_TRUE(db->accessData(database)->propertyManager->addDefinition(definition)) << name << " of " << type;
    return definition;
}

std::string ListTest::writeFile(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return path;
}

std::string ListTest::readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ListTest::fixture(const std::string& name)
{
    return readFile((fs::path(__FILE__).parent_path() / "fixtures" / name).string());
}

zel_ListToRtf& ListTest::newLister(bool pdf)
{
    lister_.reset();
    lister_ = std::make_unique<zel_ListToRtf>(pdf);
    return *lister_;
}

std::wstring ListTest::textOf(zel_Property* value)
{
    if (!value)
        return L"";
    const zel_UcString& text = value->value();
    return text.asWChar() ? text.asWChar() : L"";
}

void ListTest::release(zel_PropertyObject* object, zel_Property*& value)
{
    if (value && object)
        object->deleteProperty(value);
    value = nullptr;
}

std::wstring ListTest::field(zel_PropertyObject* object, const wchar_t* expression, std::wstring* fieldText)
{
    zel_UcString attached;
    zel_Property* value = lister().evaluateField(object, zel_UcString(expression), attached);
    if (fieldText)
        *fieldText = attached.asWChar() ? attached.asWChar() : L"";
    const std::wstring text = value ? textOf(value) : L"<null>";
    release(object, value);
    return text;
}

}  // namespace listtest
