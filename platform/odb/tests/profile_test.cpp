// Backend profile files (".be"), the name-value list they travel in, and the
// text form of the front-end profile.

#include "NameValueList.h"
#include "PError.h"
#include "engine/profile.h"
#include "odb_admin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "odb_profile_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string path(const std::string& name) const { return m_dir + "/" + name; }
    std::string readBytes(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void writeBytes(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(path(name), std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    std::string m_dir;
};

std::string le32(uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(char(v >> (8 * i)));
    return s;
}

std::string le16(uint16_t v)
{
    return std::string{char(v & 0xFF), char(v >> 8)};
}

std::string le64(uint64_t v)
{
    return le32(uint32_t(v)) + le32(uint32_t(v >> 32));
}

// (logging, on), (transaction, 200) as version 2, byte for byte.
const std::string kLoggingTransaction = std::string("\x02\x00\x00\x00", 4) + std::string("\x07\x00\x00\x00", 4) +
                                        "logging" + std::string("\x02\x00\x00\x00", 4) + "on" +
                                        std::string("\x0B\x00\x00\x00", 4) + "transaction" +
                                        std::string("\x03\x00\x00\x00", 4) + "200" + std::string(4, '\0');

NameValueList listOf(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    NameValueList l;
    for (const auto& [n, v] : entries)
        l.add(n, v);
    return l;
}

// A version 1 record of 100 bytes.
std::string version1(uint64_t sysvol, uint64_t plogvol, uint64_t llogvol)
{
    std::string r = le32(1) + le64(sysvol) + le64(plogvol) + le64(llogvol) + le32(2);
    r += le16(1) + le16(0) + le16(1) + le16(0);                  // logging, locking, commit flush, polling
    r += le64(2 * 1048576) + le64(4 * 1048576);                  // log buffers
    r += le64(uint64_t(-5));                                     // heap size (signed)
    r += le64(99) + le64(99) + le16(7) + le16(7);                // not used
    r += le32(8192) + le32(200) + le32(5) + le32(uint32_t(-1));  // page buffers .. time-out
    return r;
}

}  // namespace

TEST_F(ProfileFileTest, WritesVersion2ByteForByte)
{
    ASSERT_TRUE(odb::saveBeProfileFile(path("export.db"), listOf({{"logging", "on"}, {"transaction", "200"}})));
    EXPECT_EQ(readBytes("export.be"), kLoggingTransaction);
    EXPECT_FALSE(std::filesystem::exists(path("export.db")));
}

TEST_F(ProfileFileTest, ReadsBackWhatItWroteSkippingEntriesWithoutValue)
{
    NameValueList written = listOf({{"sysvol", "2047M\tsystem"},
                                    {"datavol", "1024M\tsystem2"},
                                    {"datavol", "1024M\tsystem3"},
                                    {"empty", ""},
                                    {"unset", nullptr}});
    ASSERT_TRUE(odb::saveBeProfileFile(path("plant.db"), written));

    NameValueList read;
    read.add("kept", "before");
    ASSERT_TRUE(odb::loadBeProfileFile(path("plant.db"), read));

    const NameValueList expected = listOf({{"kept", "before"},
                                           {"sysvol", "2047M\tsystem"},
                                           {"datavol", "1024M\tsystem2"},
                                           {"datavol", "1024M\tsystem3"},
                                           {"empty", ""}});
    EXPECT_EQ(read, expected);
}

TEST_F(ProfileFileTest, FileNameReplacesTheExtensionAndRefusesBe)
{
    const struct {
        const char* given;
        const char* file;
    } cases[] = {
        {"export.db", "export.be"},
        {"export", "export.be"},
        {"a.b/export", "a.b/export.be"},
        {"dir\\x.tar.db", "dir\\x.tar.be"},
        {"/tmp/x/plant.prj.db", "/tmp/x/plant.prj.be"},
        {"export.be", ""},
        {"export.BE", ""},
        {"export.bE", ""},
        {"dir/", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(odb::beProfilePath(c.given), c.file) << c.given;

    EXPECT_FALSE(odb::saveBeProfileFile(path("export.BE"), listOf({{"logging", "on"}})));
    EXPECT_TRUE(std::filesystem::is_empty(m_dir));
    writeBytes("export.be", kLoggingTransaction);
    NameValueList l;
    EXPECT_FALSE(odb::loadBeProfileFile(path("export.be"), l));
    EXPECT_TRUE(odb::loadBeProfileFile(path("export.db"), l));
    EXPECT_EQ(l, listOf({{"logging", "on"}, {"transaction", "200"}}));
}

TEST_F(ProfileFileTest, ReadsTheVersion1Record)
{
    ASSERT_EQ(version1(0, 0, 0).size(), odb::kBeProfileV1Size);

    const NameValueList common = listOf({{"extent_size", "2"},
                                         {"logging", "on"},
                                         {"locking", "off"},
                                         {"commit_flush", "on"},
                                         {"polling_optimize", "off"},
                                         {"llog_buf_size", "2048K"},
                                         {"plog_buf_size", "4096K"},
                                         {"heap_size", "-5"},
                                         {"max_page_buffs", "8192"},
                                         {"transaction", "200"},
                                         {"lock_wait_timeout", "5"},
                                         {"db_timeout", "-1"}});
    // At the thresholds the volumes give no entry; one KB above, they do.
    NameValueList none;
    ASSERT_TRUE(odb::decodeBeProfile(version1(104857600, 1048576, 1048576).data(), 100, none));
    EXPECT_EQ(none, common);

    const std::string r = version1(104858624, 1049600, 2 * 1048576);
    NameValueList some;
    ASSERT_TRUE(odb::decodeBeProfile(r.data(), r.size(), some));
    NameValueList expected = listOf(
        {{"sysvol", "\t102401K system"}, {"plogvol", "\t\t1025K physical.log"}, {"llogvol", "\t\t2048K logical.log"}});
    for (std::size_t i = 0; i < common.size(); ++i)
        expected.add(common.name_at(i).c_str(), common.value_at(i));
    EXPECT_EQ(some, expected);
}

TEST_F(ProfileFileTest, RefusesShortAndMalformedFilesLeavingTheListAlone)
{
    const NameValueList before = listOf({{"kept", "yes"}});
    auto refused = [&](const std::string& bytes) {
        NameValueList l = before;
        const bool ok = odb::decodeBeProfile(bytes.data(), bytes.size(), l);
        return !ok && l == before;
    };
    // Every cut of a good file, down to nothing.
    for (std::size_t n = 0; n < kLoggingTransaction.size(); ++n)
        EXPECT_TRUE(refused(kLoggingTransaction.substr(0, n))) << "cut at " << n;
    // A version 1 record one byte short.
    EXPECT_TRUE(refused(version1(0, 0, 0).substr(0, 99)));

    const struct {
        const char* what;
        std::string bytes;
    } bad[] = {
        {"version 3", le32(3) + le32(0)},
        {"version 0", le32(0)},
        {"name length past the end", le32(2) + le32(1000) + "logging" + le32(0) + le32(0)},
        {"huge name length", le32(2) + le32(0xFFFFFFFFu) + "x"},
        {"value length past the end", le32(2) + le32(7) + "logging" + le32(3) + "on" + le32(0)},
        {"no end marker", le32(2) + le32(7) + "logging" + le32(2) + "on"},
        {"a 0 byte inside a name", le32(2) + le32(3) + std::string("a\0b", 3) + le32(1) + "x" + le32(0)},
    };
    for (const auto& b : bad)
        EXPECT_TRUE(refused(b.bytes)) << b.what;

    // The same through a file: false, and the list keeps what it held.
    writeBytes("cut.be", kLoggingTransaction.substr(0, kLoggingTransaction.size() - 1));
    NameValueList l = before;
    EXPECT_FALSE(odb::loadBeProfileFile(path("cut.db"), l));
    EXPECT_EQ(l, before);
    EXPECT_FALSE(odb::loadBeProfileFile(path("missing.db"), l));
}

TEST(ProfileNameValueList, WalksAndReplaces)
{
    NameValueList l = listOf({{"a", "1"}, {"b", nullptr}, {"a", "2"}});

    std::vector<std::string> walked;
    for (char* name = l.get_first_name(); name; name = l.get_next_name()) {
        char* value = l.get_current_value();
        walked.push_back(std::string(name) + "=" + (value ? value : "<none>"));
        NameValueList::free(value);
        NameValueList::free(name);
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"a=1", "b=<none>", "a=2"}));
    EXPECT_EQ(l.get_next_name(), nullptr);  // stays at the end
    EXPECT_EQ(l.get_current_value(), nullptr);

    l.replace("a", 1, "two");   // the second "a"
    l.replace("b", 0, "set");   // gives "b" a value
    l.replace("c", 0, "new");   // absent: appended
    l.replace("a", 5, "more");  // no sixth "a": appended
    EXPECT_EQ(l, listOf({{"a", "1"}, {"b", "set"}, {"a", "two"}, {"c", "new"}, {"a", "more"}}));
    EXPECT_STREQ(l.find("a"), "1");
    EXPECT_EQ(l.find("zz"), nullptr);
    EXPECT_EQ(l.remove("a"), 3u);
    EXPECT_EQ(l, listOf({{"b", "set"}, {"c", "new"}}));

    EXPECT_THROW(l.add("", "x"), PError);
    EXPECT_THROW(l.replace(nullptr, 0, "x"), PError);
    EXPECT_THROW(l.replace("b", -1, "x"), PError);
}

TEST(ProfileFrontEnd, TextFormKeepsEveryField)
{
    o_fe_profile p = {};
    p.trace = 1;
    p.heap_growable = 1;
    p.cache_percent = 100;
    p.user_number = -7;
    p.page_buffer_bytes = 0x100000;
    p.heap_size = 64LL * 0x100000;
    p.heap_size_max = 0x7FFFFFFFFFFFLL;
    p.heap_size_increment = 10 * 0x100000;
    p.swap_threshold = 0xC800000;
    o_fe_profile back;
    ASSERT_TRUE(odb::decodeFeProfile(odb::encodeFeProfile(p), back));
    EXPECT_EQ(std::memcmp(&p, &back, sizeof p), 0);
    EXPECT_FALSE(odb::decodeFeProfile("heap_size ten\n", back));
    EXPECT_FALSE(odb::decodeFeProfile("heap_size\n", back));
}
