// Backend profiles of databases, their ".be" files and the volumes of a database.

#include "admin_test_support.h"

#include "NameValueList.h"
#include "ow_Database.h"
#include "zel_String.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

using namespace dbtest;

namespace {

class ProfileTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        makeDatabase("data.prj");
    }

    NameValueList profile(const std::string& database = "data.prj")
    {
        NameValueList list;
        db->readBackendProfile(name(database), &list);
        return list;
    }
    std::string value(const NameValueList& list, const char* entry)
    {
        const char* text = list.find(entry);
        return text ? text : "<none>";
    }
};

TEST_F(ProfileTest, TheVolumeSizeComesFromTheSettingWithinItsLimits)
{
    struct Case {
        const char* setting;
        int size;
        const char* message;
    };
    const Case cases[] = {
        {"", 2047, ""},
        {"1024", 1024, ""},
        {"65535", 65535, ""},
        {"1023", 2047, "below 1024 MB"},
        {"65536", 2047, "above 65535 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        setSettings(std::string("VERSANT_VOLSIZE=") + c.setting + "\n");
        int size = 0;
        const std::string loud = shown([&] { size = db->volumeSize(false); });
        EXPECT_EQ(size, c.size);
        if (*c.message)
            EXPECT_NE(loud.find(c.message), std::string::npos) << loud;
        else
            EXPECT_EQ(loud, "");
        EXPECT_EQ(shown([&] { size = db->volumeSize(true); }), "");
        EXPECT_EQ(size, c.size);
    }
}

TEST_F(ProfileTest, WithoutSettingsTheDefaultsAreWritten)
{
    setSettings("VERSANT_VOLSIZE=4096\nVERSANT_DB_TIMEOUT=240\nVERSANT_LLOG_BUF_SIZE=4194304\n"
                "VERSANT_PLOG_BUF_SIZE=1048575\n");
    ASSERT_TRUE(db->writeBackendProfile(name("data.prj"), nullptr));
    const NameValueList list = profile();
    EXPECT_EQ(value(list, "sysvol"), "4096M\tsystem");
    EXPECT_EQ(value(list, "logging"), "on");
    EXPECT_EQ(value(list, "locking"), "on");
    EXPECT_EQ(value(list, "commit_flush"), "off");
    EXPECT_EQ(value(list, "lock_wait_timeout"), "5");
    EXPECT_EQ(value(list, "transaction"), "200");
    EXPECT_EQ(value(list, "db_timeout"), "240");
    EXPECT_EQ(value(list, "max_page_buffs"), "8192");
    EXPECT_EQ(value(list, "extent_size"), "2");
    EXPECT_EQ(value(list, "llog_buf_size"), "4M");
    EXPECT_EQ(value(list, "plog_buf_size"), "0M");
    EXPECT_EQ(value(list, "be_syslog_level"), "<none>");
}

TEST_F(ProfileTest, GivenSettingsComeAfterTheSystemVolume)
{
    setSettings("VERSANT_SYSLOG=0\n");
    NameValueList given;
    given.add("sysvol", "100M\tsystem");
    given.add("max_page_buffs", "1000");
    ASSERT_TRUE(db->writeBackendProfile(name("data.prj"), &given));
    const NameValueList list = profile();
    EXPECT_EQ(value(list, "sysvol"), "100M\tsystem");
    EXPECT_EQ(value(list, "max_page_buffs"), "1000");
    // Entries that nobody names keep what the profile held.
    EXPECT_EQ(value(list, "logging"), "on");
    EXPECT_EQ(value(list, "be_syslog_level"), "0");
}

TEST_F(ProfileTest, AProfileOfADatabaseThatDoesNotExistIsNotWritten)
{
    EXPECT_FALSE(db->writeBackendProfile(name("nothere.prj"), nullptr));
    NameValueList list;
    list.add("kept", "1");
    db->readBackendProfile(name("nothere.prj"), &list);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_NE(errorFile().find("Database error"), std::string::npos);
}

TEST_F(ProfileTest, AVolumeIsAddedWithTheConfiguredSize)
{
    setSettings("VERSANT_VOLSIZE=1500\n");
    EXPECT_TRUE(db->addVolume(zel_String("data.prj"), zel_String("system2")));
    const NameValueList list = profile();
    bool found = false;
    for (std::size_t i = 0; i < list.size(); ++i)
        found = found || (list.name_at(i) == "datavol" && std::string(list.value_at(i)) == "1500M\tsystem2");
    EXPECT_TRUE(found);
    // The same volume twice is refused by the client.
    EXPECT_FALSE(db->addVolume(zel_String("data.prj"), zel_String("system2")));
}

std::string le32(uint32_t v)
{
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

std::string le64(uint64_t v)
{
    return le32(uint32_t(v)) + le32(uint32_t(v >> 32));
}

TEST_F(ProfileTest, AProfileFileIsWrittenBesideTheExport)
{
    NameValueList settings;
    settings.add("logging", "on");
    settings.add("noValue", nullptr);
    settings.add("transaction", "200");
    db->saveBackendProfileFile(name(dir.file("export.db")), &settings);
    EXPECT_EQ(readBytes(dir.file("export.be")),
              le32(2) + le32(7) + "logging" + le32(2) + "on" + le32(11) + "transaction" + le32(3) + "200" + le32(0));

    NameValueList loaded;
    ASSERT_TRUE(db->loadBackendProfileFile(name(dir.file("export.db")), &loaded));
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(value(loaded, "transaction"), "200");

    // A path that names a profile file already is refused both ways.
    db->saveBackendProfileFile(name(dir.file("other.BE")), &settings);
    EXPECT_EQ(readBytes(dir.file("other.BE")), "");
    EXPECT_FALSE(db->loadBackendProfileFile(name(dir.file("export.be")), &loaded));
    // Without a list nothing is written or read.
    db->saveBackendProfileFile(name(dir.file("none.db")), nullptr);
    EXPECT_EQ(readBytes(dir.file("none.be")), "");
    EXPECT_FALSE(db->loadBackendProfileFile(name(dir.file("export.db")), nullptr));
}

TEST_F(ProfileTest, ProfileFilesOfTheFirstVersionAndUnknownVersionsAreRead)
{
    // The fixed record of the first version: sizes in bytes, shown in KB.
    auto versionOne = [](uint64_t systemVolume) {
        return le32(1) + le64(systemVolume) + le64(0) + le64(0) + le32(2) + std::string("\1\0\1\0\0\0\0\0", 8) +
               le64(2048 * 1024) + le64(2048 * 1024) + le64(0) + le64(0) + le64(0) + std::string(4, '\0') + le32(8192) +
               le32(200) + le32(5) + le32(180);
    };
    struct Case {
        uint64_t systemVolume;
        const char* sysvol;
    };
    const Case cases[] = {{104857600, "<none>"}, {104858624, "\t102401K system"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.systemVolume);
        const std::string bytes = versionOne(c.systemVolume);
        ASSERT_EQ(bytes.size(), 100u);
        writeBytes(dir.file("old.be"), bytes);
        NameValueList loaded;
        ASSERT_TRUE(db->loadBackendProfileFile(name(dir.file("old.dat")), &loaded));
        EXPECT_EQ(value(loaded, "sysvol"), c.sysvol);
        EXPECT_EQ(value(loaded, "logging"), "on");
        EXPECT_EQ(value(loaded, "locking"), "on");
        EXPECT_EQ(value(loaded, "commit_flush"), "off");
        EXPECT_EQ(value(loaded, "llog_buf_size"), "2048K");
        EXPECT_EQ(value(loaded, "db_timeout"), "180");
    }

    writeBytes(dir.file("new.be"), le32(3) + le32(0));
    NameValueList untouched;
    untouched.add("kept", "1");
    EXPECT_FALSE(db->loadBackendProfileFile(name(dir.file("new.dat")), &untouched));
    EXPECT_EQ(untouched.size(), 1u);
    // A file that ends before its end marker is refused.
    writeBytes(dir.file("short.be"), le32(2) + le32(7) + "logg");
    EXPECT_FALSE(db->loadBackendProfileFile(name(dir.file("short.dat")), &untouched));
    EXPECT_EQ(untouched.size(), 1u);
}

}  // namespace
