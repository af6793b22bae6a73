// zel_OwnedProperty: a value getProperty handed out goes back through its
// object's own deleteProperty once, on every way out of the scope (its end,
// an early return, an exception), after moves and resets; an empty holder
// and a holder without object do nothing wrong.

#include "schema_fixture.h"

#include "vc_String.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace schematest;

namespace owned_property_test_cpp {

// An object that counts what comes back through its deleteProperty and
// deletes it as a plain property object does.
class CountingOwner : public zel_TableLine {
public:
    void deleteProperty(zel_Property*& value) override
    {
        returned.push_back(value);
        delete value;
        value = nullptr;
    }
    std::vector<const zel_Property*> returned;
};

// Counts the values deleted, whoever deletes them.
class CountedValue : public zel_Property {
public:
    explicit CountedValue(int& deleted) : m_deleted(deleted) {}
    ~CountedValue() override { ++m_deleted; }

private:
    int& m_deleted;
};

class OwnedPropertyTest : public SchemaDbTest {
protected:
    void SetUp() override
    {
        SchemaDbTest::SetUp();
        m_owner = std::make_unique<CountingOwner>();
    }
    void TearDown() override
    {
        m_owner.reset();
        SchemaDbTest::TearDown();
    }
    CountedValue* made() { return new CountedValue(deleted); }

    std::unique_ptr<CountingOwner> m_owner;
    int deleted = 0;
};

// Gives the value back on whichever way the function ends.
int readAndLeave(CountingOwner& owner, zel_Property* value, int way)
{
    zel_OwnedProperty held(&owner, value);
    if (way == 0)
        return 1;  // early return
    if (way == 1)
        throw std::runtime_error("half-way");
    return held ? 2 : 3;
}

}  // namespace owned_property_test_cpp

using namespace owned_property_test_cpp;

TEST_F(OwnedPropertyTest, GoesBackThroughTheOwnerOnEveryWayOut)
{
    CountingOwner& owner = *m_owner;
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        owner.returned.clear();
        CountedValue* value = made();
        const int before = deleted;
        if (way == 1)
            EXPECT_THROW(readAndLeave(owner, value, way), std::runtime_error);
        else
            readAndLeave(owner, value, way);
        ASSERT_EQ(1u, owner.returned.size());
        EXPECT_EQ(value, owner.returned[0]);
        EXPECT_EQ(before + 1, deleted);
    }
}

TEST_F(OwnedPropertyTest, MovesHandOverTheValueOnce)
{
    CountingOwner& owner = *m_owner;
    CountedValue* first = made();
    CountedValue* second = made();
    {
        zel_OwnedProperty a(&owner, first);
        zel_OwnedProperty b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(nullptr, a.get());
        EXPECT_EQ(first, b.get());
        EXPECT_EQ(&owner, b.owner());

        zel_OwnedProperty c(&owner, second);
        c = std::move(b);  // second goes back now, first moves over
        EXPECT_EQ(1, deleted);
        ASSERT_EQ(1u, owner.returned.size());
        EXPECT_EQ(second, owner.returned[0]);
        EXPECT_EQ(first, c.get());
        EXPECT_FALSE(b);
    }
    EXPECT_EQ(2, deleted);
    ASSERT_EQ(2u, owner.returned.size());
    EXPECT_EQ(first, owner.returned[1]);
}

TEST_F(OwnedPropertyTest, ResetAndReleaseEndTheHolding)
{
    CountingOwner& owner = *m_owner;
    CountedValue* kept = made();
    {
        zel_OwnedProperty held(&owner, made());
        held.reset();
        EXPECT_FALSE(held);
        EXPECT_EQ(1, deleted);
        held.reset(kept);
        EXPECT_EQ(kept, held.get());
        EXPECT_EQ(kept, held.release());
        EXPECT_FALSE(held);
    }
    EXPECT_EQ(1, deleted);  // the released value is the caller's
    zel_Property* value = kept;
    owner.deleteProperty(value);
    EXPECT_EQ(2, deleted);
}

TEST_F(OwnedPropertyTest, EmptyAndOwnerlessHolders)
{
    CountingOwner& owner = *m_owner;
    {
        zel_OwnedProperty none;
        zel_OwnedProperty noValue(&owner, nullptr);
        zel_OwnedProperty noOwner(nullptr, zel_UcString(L"NAME"));
        EXPECT_FALSE(none);
        EXPECT_FALSE(noValue);
        EXPECT_FALSE(noOwner);
        EXPECT_EQ(nullptr, noOwner.owner());
    }
    EXPECT_TRUE(owner.returned.empty());

    // A value without object is deleted plainly.
    {
        zel_OwnedProperty alone(nullptr, made());
    }
    EXPECT_EQ(1, deleted);
}

TEST_F(OwnedPropertyTest, ByNameAsksTheOwnerAndGivesBackThroughIt)
{
    // A table line hands out its own values and keeps them when they come
    // back: a plain delete here would free the line's value twice.
    zel_TableLine line;
    ASSERT_EQ(1, line.setPropertyText(vc_String("NAME"), vc_String(L"pump"), false));
    for (int round = 0; round < 2; ++round) {
        zel_OwnedProperty value(&line, zel_UcString(L"NAME"));
        ASSERT_TRUE(value);
        EXPECT_EQ(std::wstring(L"pump"), value->value().asWChar());
    }
    zel_OwnedProperty missing(&line, zel_UcString(L"NONE"));
    EXPECT_FALSE(missing);
}
