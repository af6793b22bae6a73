#pragma once
// The scratch world of the values-layer tests: an INI file of their own whose
// project folder (error file) lies in a temporary folder, the computer name
// "host7", a few language texts, and on demand a database folder with the
// databases "alpha" and "beta" and a session begun on alpha.

#include "win_test_support.h"

#include "PDOM.h"
#include "VSession.h"
#include "zel_PersistentObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace valuestest {

using wintest::readBytes;
using wintest::ScopedEnv;
using wintest::TempDir;
using wintest::writeBytes;

// A class of its own for the tests of the persistent base: the base's
// behaviour under a class name the reports do not single out.
class tst_Value : public zel_PersistentObject {
public:
    tst_Value();
    tst_Value(const tst_Value& other);
    explicit tst_Value(_V_ACT* act) noexcept : zel_PersistentObject(act) {}

    // A change as the system writes one: prepareChange first.
    bool set(int32_t value);

    // Sets the stored lock counter as another session may have left it.
    void forceLockCounter(unsigned char value) { pPersOptions = static_cast<char>(value); }

    int32_t pValue;

    static int _V_pclass_init(_V_Context* ctx, void* obj);
};

// A persistent class that embeds the four persistent strings, as the
// property objects do.
class tst_Named : public zel_PersistentObject {
public:
    tst_Named();
    explicit tst_Named(_V_ACT* act) noexcept
        : zel_PersistentObject(act), pName(act), pUcName(act), pList(act), pUcList(act)
    {}

    zel_String pName;
    zel_UcString pUcName;
    zel_TokenString pList;
    zel_UcTokenString pUcList;

    static int _V_pclass_init(_V_Context* ctx, void* obj);
};

class ValuesWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Entries added to the [GLOBAL] section of the INI file.
    virtual std::string extraIni() const { return ""; }

    std::string errorFile() const { return readBytes(dir.file("prj/voskare.err")); }
    // The number of lines of the error file that contain text.
    int errorLines(const std::string& text) const;

    TempDir dir;
    ScopedEnv home{"HOME", dir.file("home")};
    ScopedEnv config{"XDG_CONFIG_HOME", dir.file("config")};
    ScopedEnv data{"XDG_DATA_HOME", dir.file("data")};
    ScopedEnv tmp{"TMPDIR", dir.path()};
    ScopedEnv computer{"COMPUTERNAME", std::string("host7")};
    std::optional<ScopedEnv> ini;
};

class ValuesDbTest : public ValuesWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    void beginSession();
    void endSession();
    // Commits and begins the session anew, so objects are read from the store.
    void reopen();
    std::string root() const { return dir.file("db"); }

    std::unique_ptr<PDOM> m_dom;
    std::unique_ptr<VSession> m_session;
};

template <class T>
T* newPersistent()
{
    return new (PClassObject<T>::Pointer()) T;
}

}  // namespace valuestest

template <>
PClass* PClassObject<valuestest::tst_Value>::Pointer();
template <>
PClass* PClassObject<valuestest::tst_Named>::Pointer();
