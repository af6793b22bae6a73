// The plain records that other layers keep: they start empty and own nothing.

#include "owu_DrawingEditTime.h"
#include "zel_CalcThreadArgs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

namespace {

TEST(RecordsTest, ANewDrawingEditTimeHasNoRecordNoTimesAndNoSeconds)
{
    // Made with new, as the change tracking makes it: value-initialisation
    // must not be what zeroes it.
    alignas(owu_DrawingEditTime) unsigned char storage[sizeof(owu_DrawingEditTime)];
    for (unsigned char& byte : storage)
        byte = 0xA5;
    auto* record = new (storage) owu_DrawingEditTime;
    EXPECT_EQ(record->m_record, nullptr);
    EXPECT_EQ(record->m_startTime, 0);
    EXPECT_EQ(record->m_activeSince, 0);
    EXPECT_EQ(record->m_activeUntil, 0);
    EXPECT_EQ(record->m_activeSeconds, 0);
    record->~owu_DrawingEditTime();
}

TEST(RecordsTest, CalcThreadArgsKeepTheFourArgumentsInOrderAndNoResult)
{
    auto* manager = reinterpret_cast<zel_CalculationManager*>(std::uintptr_t(0x1000));
    auto* object = reinterpret_cast<zel_PropertyObject*>(std::uintptr_t(0x2000));
    auto* name = reinterpret_cast<zel_String*>(std::uintptr_t(0x3000));
    auto* value = reinterpret_cast<zel_Property*>(std::uintptr_t(0x4000));
    const zel_CalcThreadArgs args(manager, object, name, value);
    EXPECT_EQ(args.m_manager, manager);
    EXPECT_EQ(args.m_object, object);
    EXPECT_EQ(args.m_propertyName, name);
    EXPECT_EQ(args.m_property, value);
    EXPECT_EQ(args.m_result, nullptr);
    EXPECT_FALSE(args.m_failure);
}

}  // namespace
