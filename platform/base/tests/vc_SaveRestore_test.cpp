#include "vc_SaveRestore.h"
#include "vc_String.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vc_SaveRestore_test_cpp {

// A setting behind a getter and a setter, as the kernel state and the
// database keep theirs; the setter answers something, as some do.
class Settings {
public:
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    vc_String name() const { return m_name; }
    bool setName(const vc_String& name)
    {
        m_name = name;
        ++m_sets;
        return true;
    }
    int sets() const { return m_sets; }

private:
    int m_mode = 7;
    vc_String m_name = vc_String(L"first");
    int m_sets = 0;
};

vc_String g_user(L"anna");
vc_String user()
{
    return g_user;
}
void setUser(const vc_String& name)
{
    g_user = name;
}

// Leaves the scope by an exception half-way.
template <class Body>
void throwInside(Body&& body)
{
    try {
        body();
        throw std::runtime_error("inside");
    } catch (const std::runtime_error&) {
    }
}

}  // namespace vc_SaveRestore_test_cpp

using namespace vc_SaveRestore_test_cpp;

TEST(SaveRestoreTest, VariableGetsItsValueBackOnEveryWayOut)
{
    bool busy = false;
    {
        const vc_SaveRestore scope(busy, true);
        EXPECT_TRUE(busy);
        EXPECT_FALSE(scope.saved());
    }
    EXPECT_FALSE(busy);

    throwInside([&] {
        const vc_SaveRestore scope(busy, true);
        EXPECT_TRUE(busy);
    });
    EXPECT_FALSE(busy);

    // Only kept: the scope changes the variable itself.
    int depth = 3;
    {
        const vc_SaveRestore scope(depth);
        depth = 10;
    }
    EXPECT_EQ(3, depth);
}

TEST(SaveRestoreTest, NestedScopesGiveBackWhatEachFound)
{
    // Not a plain clear at the end: the outer scope's value survives the inner scope.
    bool flag = false;
    {
        const vc_SaveRestore outer(flag, true);
        {
            const vc_SaveRestore inner(flag, true);
        }
        EXPECT_TRUE(flag);
    }
    EXPECT_FALSE(flag);
}

TEST(SaveRestoreTest, SettingBehindGetterAndSetter)
{
    Settings settings;
    {
        const vc_SaveRestoreBy mode(settings, &Settings::mode, &Settings::setMode, 0);
        EXPECT_EQ(0, settings.mode());
        EXPECT_EQ(7, mode.saved());
        {
            const vc_SaveRestoreBy inner(settings, &Settings::mode, &Settings::setMode, 2);
            EXPECT_EQ(2, settings.mode());
        }
        EXPECT_EQ(0, settings.mode());
    }
    EXPECT_EQ(7, settings.mode());

    throwInside([&] {
        const vc_SaveRestoreBy name(settings, &Settings::name, &Settings::setName, vc_String(L"second"));
        EXPECT_EQ(vc_String(L"second"), settings.name());
    });
    EXPECT_EQ(vc_String(L"first"), settings.name());
    EXPECT_EQ(2, settings.sets());  // set once on entry, once on the way out
}

TEST(SaveRestoreTest, SettingWithCallableSetter)
{
    {
        const vc_SaveRestoreBy name(user(), &setUser);
        setUser(vc_String(L"bert"));
    }
    EXPECT_EQ(vc_String(L"anna"), g_user);

    // A setter that answers the old value: its answer is what is kept.
    bool on = false;
    auto exchange = [&on](bool value) {
        const bool was = on;
        on = value;
        return was;
    };
    throwInside([&] {
        const vc_SaveRestoreBy scope(exchange(true), [&exchange](bool was) { exchange(was); });
        EXPECT_TRUE(on);
    });
    EXPECT_FALSE(on);
}
