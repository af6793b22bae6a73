#include "vc_Exception.h"

#include <gtest/gtest.h>

TEST(vc_Exception, ObjectCarriesCodeTextAndSourcePosition)
{
    vc_Exception* e = vc_Exception::getExceptionObject(vc_Exception::OutOfRange, "vc_Array", 285);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->code(), 1001);
    EXPECT_EQ(e->file(), "vc_Array");
    EXPECT_EQ(e->line(), 285);
    EXPECT_FALSE(e->text().empty());
    delete e;
}

TEST(vc_Exception, ThrownPointerIsCaughtAsPointer)
{
    try {
        throw vc_Exception::getExceptionObject(vc_Exception::NoMemory, __FILE__, __LINE__);
    } catch (vc_Exception* e) {
        EXPECT_EQ(e->code(), 1000);
        delete e;
        return;
    }
    FAIL() << "no exception";
}
