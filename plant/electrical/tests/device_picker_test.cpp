// The global device picker: its state after start-up, the kinds it offers,
// its registration with the update manager from construction to destruction,
// and the reset when a project is opened.

#include "electric_test_world.h"

#include "owu_DevicePicker.h"

#include "vc_Action.h"
#include "zel_Project.h"
#include "zel_UpdateManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace electrictest {
namespace device_picker_test {

class DevicePickerTest : public ElectricTest {
protected:
    void TearDown() override { ElectricTest::TearDown(); }
    static void flush() { zel_UpdateManager::instance()->flush(false); }
};

TEST_F(DevicePickerTest, AfterStartTheGlobalPickerIsEmptyAndUnsetAndAFlushLeavesItSo)
{
    owu_DevicePicker& picker = owu_DevicePicker::global();
    make("ZEL-PLNT", L"P1");
    flush();
    EXPECT_EQ(picker.mode(), -1);
    EXPECT_FALSE(picker.isInitialised());
    EXPECT_EQ(picker.plants().count(), 0u);
    EXPECT_EQ(picker.areasAndCabinets().count(), 0u);
    EXPECT_EQ(picker.devices().count(), 0u);
    EXPECT_EQ(picker.kindTypeNumbers().count(), 0u);
    for (int number :
         {picker.plantTypeNumber(), picker.cabinetTypeNumber(), picker.areaTypeNumber(), picker.projectTypeNumber()})
        EXPECT_EQ(number, -1);
    EXPECT_EQ(picker.selectedPlant(), nullptr);
    EXPECT_EQ(picker.chosenKind(), 0);
    EXPECT_FALSE(picker.optionFlag());
}

TEST_F(DevicePickerTest, TheNineDeviceKindsInOrder)
{
    const zel_UcTokenString& kinds = owu_DevicePicker::global().deviceKinds();
    EXPECT_EQ(std::wstring(kinds.asWChar()),
              L"ZEL-RLAY,ZEL-SWIT,ZEL-PSWT,ZEL-MPRO,ZEL-MREL,ZEL-CBRK,ZEL-CPRO,ZEL-FISC,ZEL-FICP");
    EXPECT_EQ(std::wstring(kinds.word(8).asWChar()), L"ZEL-FICP");
}

TEST_F(DevicePickerTest, AnOpenedProjectResetsTheModeAndFlags)
{
    owu_DevicePicker picker;
    picker.setMode(1);
    picker.setInitialised(true);
    picker.setOptionFlag(true);
    zel_UpdateManager::instance()->projectOpened(project);
    EXPECT_EQ(picker.mode(), -1);
    EXPECT_FALSE(picker.isInitialised());
    EXPECT_FALSE(picker.optionFlag());
}

TEST_F(DevicePickerTest, WithTheModeSetAnewPlantEmptiesThePlantList)
{
    owu_DevicePicker picker;
    picker.setMode(0);
    picker.setInitialised(true);
    zel_WorldObject* area = make("ZEL-AREA", L"A1");
    vc_Collection<vc_Action> created;
    vc_Action made(area);
    created.append(&made);
    picker.onUpdate({}, {}, created, {});
    EXPECT_FALSE(picker.isInitialised()) << "the areas are to be listed again";
}

TEST_F(DevicePickerTest, NoCallbackReachesAPickerAfterItsDestructor)
{
    // The picker lives in storage of our own; after its destructor the
    // storage is filled with a pattern that a late callback would overwrite.
    alignas(owu_DevicePicker) unsigned char storage[sizeof(owu_DevicePicker)];
    auto* picker = new (storage) owu_DevicePicker;
    picker->setMode(2);
    picker->~owu_DevicePicker();
    std::memset(storage, 0x5a, sizeof storage);
    zel_UpdateManager::instance()->projectOpened(project);
    make("ZEL-PLNT", L"P1");
    flush();
    for (unsigned char byte : storage)
        ASSERT_EQ(byte, 0x5a);
}

}  // namespace device_picker_test
}  // namespace electrictest
