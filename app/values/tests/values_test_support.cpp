#include "values_test_support.h"

#include "zel_Arc.h"
#include "zel_BinData.h"
#include "zel_GeoObject.h"
#include "zel_Line.h"
#include "zel_Point.h"
#include "zel_PolyLine.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_UnitElement.h"
#include "zel_UnitVector.h"
#include "zel_Vector.h"

#include "engine/store.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_LangInterface.h"
#include "zel_SchemaSupport.h"

#include <sstream>
#include <sys/stat.h>

using namespace zel_schema;

namespace valuestest {

// --- tst_Value ---------------------------------------------------------------------------------------

tst_Value::tst_Value() : pValue(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<tst_Value>::Pointer()->vppConstruct(this);
}

tst_Value::tst_Value(const tst_Value& other) : zel_PersistentObject(other), pValue(other.pValue)
{
    if (!vpp_o_during_scap_p())
        PClassObject<tst_Value>::Pointer()->vppConstruct(this);
}

bool tst_Value::set(int32_t value)
{
    if (!prepareChange())
        return false;
    pValue = value;
    return true;
}

int tst_Value::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<tst_Value> p(obj);
    tst_Value* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<tst_Value>::Pointer(), 3);
    int rc = describeBase(ctx, s, static_cast<zel_PersistentObject*>(s), "zel_PersistentObject",
                          &zel_PersistentObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pValue, "pValue", 4, 1, "o_4b");
    if (rc == 0)
        writeSuperClasses(ctx, s, {PClassObject<zel_PersistentObject>::Pointer()});
    return rc;
}

// --- tst_Named -------------------------------------------------------------------------------------------

tst_Named::tst_Named()
{
    if (!vpp_o_during_scap_p())
        PClassObject<tst_Named>::Pointer()->vppConstruct(this);
}

int tst_Named::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<tst_Named> p(obj);
    tst_Named* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<tst_Named>::Pointer(), 24);
    int rc = describeBase(ctx, s, static_cast<zel_PersistentObject*>(s), "zel_PersistentObject",
                          &zel_PersistentObject::_V_pclass_init);
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pName, "pName");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pUcName, "pUcName");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pList, "pList");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pUcList, "pUcList");
    if (rc == 0)
        writeSuperClasses(ctx, s, {PClassObject<zel_PersistentObject>::Pointer()});
    return rc;
}

// --- the world ------------------------------------------------------------------------------------------

void ValuesWorld::SetUp()
{
    ASSERT_FALSE(dir.path().empty());
    ::mkdir(dir.file("prj").c_str(), 0755);
    writeBytes(dir.file("voskare.ini"), "[GLOBAL]\n"
                                        "PRJ_PATH=" +
                                            dir.file("prj") + "\n" + extraIni());
    ini.emplace("VOSKARE_INI", dir.file("voskare.ini"));
    vc_Environment::reload();
    writeBytes(dir.file("texts.lng"), "ERROR_IN_CATCH=Caught an error\n"
                                      "ERROR_IN_CATCH2=Database error: %s\n"
                                      "WAIT_DIRTY=Waiting for a change\n"
                                      "WAIT_DIRTY_UNRELEVANT=Change given up\n"
                                      "WAIT_ULOCK=Waiting for an update lock\n"
                                      "WAIT_ULOCK_UNRELEVANT=Update lock given up\n"
                                      "INFO_LOCK_FAILED=The object is locked\n"
                                      "WARNING_NOREFRESH=Not refreshed\n"
                                      "CHECK_CLIENT=Client\n");
    zel_LangInterface::clear();
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(dir.file("texts.lng").c_str())));
}

void ValuesWorld::TearDown()
{
    zel_LangInterface::clear();
    ini.reset();
    vc_Environment::reload();
}

int ValuesWorld::errorLines(const std::string& text) const
{
    std::istringstream in(errorFile());
    int count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos)
            ++count;
    return count;
}

// --- the database ------------------------------------------------------------------------------------------

void ValuesDbTest::SetUp()
{
    ValuesWorld::SetUp();
    ::mkdir(root().c_str(), 0755);
    m_dom = std::make_unique<PDOM>(0, nullptr);
    m_dom->setdbpath(root().c_str());
    odb::Store::create(root(), "alpha", 301);
    odb::Store::create(root(), "beta", 302);
    beginSession();
}

void ValuesDbTest::TearDown()
{
    endSession();
    m_dom.reset();
    ValuesWorld::TearDown();
}

void ValuesDbTest::beginSession()
{
    m_session = std::make_unique<VSession>("values_tests", "alpha", "VOSKARE", 0, 0, nullptr);
}

void ValuesDbTest::endSession()
{
    m_session.reset();
}

void ValuesDbTest::reopen()
{
    m_session->commit();
    endSession();
    beginSession();
}

}  // namespace valuestest

// --- registration -------------------------------------------------------------------------------------------------

ZEL_CLASS_OBJECT_OF(valuestest::tst_Value, "tst_Value", 0x5445535400000001ull, &destroyObject<valuestest::tst_Value>,
                    &constructInPlace<valuestest::tst_Value>, &adjustToPObject<valuestest::tst_Value>)
ZEL_CLASS_OBJECT_OF(valuestest::tst_Named, "tst_Named", 0x5445535400000002ull, &destroyObject<valuestest::tst_Named>,
                    &constructInPlace<valuestest::tst_Named>, &adjustToPObject<valuestest::tst_Named>)

namespace {
// The value layer's own classes, in the schema's order: the tests of the
// layer run without the schema of the layers above.
PClassWakeup wakeupPersistent(PClassObject<zel_PersistentObject>::Pointer());
PClassWakeup wakeupUcString(PClassObject<zel_UcString>::Pointer());
PClassWakeup wakeupUcTokenString(PClassObject<zel_UcTokenString>::Pointer());
PClassWakeup wakeupPoint(PClassObject<zel_Point>::Pointer());
PClassWakeup wakeupString(PClassObject<zel_String>::Pointer());
PClassWakeup wakeupVector(PClassObject<zel_Vector>::Pointer());
PClassWakeup wakeupUnitVector(PClassObject<zel_UnitVector>::Pointer());
PClassWakeup wakeupTokenString(PClassObject<zel_TokenString>::Pointer());
PClassWakeup wakeupBinData(PClassObject<zel_BinData>::Pointer());
PClassWakeup wakeupUnitElement(PClassObject<zel_UnitElement>::Pointer());
PClassWakeup wakeupGeoObject(PClassObject<zel_GeoObject>::Pointer());
PClassWakeup wakeupLine(PClassObject<zel_Line>::Pointer());
PClassWakeup wakeupArc(PClassObject<zel_Arc>::Pointer());
PClassWakeup wakeupPolyLine(PClassObject<zel_PolyLine>::Pointer());
PClassWakeup wakeupValue(PClassObject<valuestest::tst_Value>::Pointer());
PClassWakeup wakeupNamed(PClassObject<valuestest::tst_Named>::Pointer());
}  // namespace
