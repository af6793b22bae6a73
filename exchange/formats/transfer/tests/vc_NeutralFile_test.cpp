// The neutral database dump: the bytes it writes, what it reads back, and how
// its readers answer damaged files.

#include "vc_NeutralFile.h"

#include "ProcessRunner.h"
#include "transfer_test_support.h"
#include "vc_Collection.h"
#include "vc_DbObject.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vc_NeutralFile_test {

using transfer_test::readBytes;
using transfer_test::utf16le;
using transfer_test::writeBytes;
using transfer_test::zlibCompress;

std::string fixture(const std::string& name)
{
    return readBytes((std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).string());
}

// A record as plain values, for building records and comparing what is read.
struct Entry {
    std::wstring text;
    std::wstring separator;
    bool operator==(const Entry&) const = default;
};
struct Record {
    std::uint32_t part1 = 0, part2 = 0, part3 = 0;
    std::wstring type1, type2;
    std::vector<Entry> props, links;
    bool operator==(const Record&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Record& r)
{
    out << r.part1 << "." << r.part2 << "." << r.part3 << " props " << r.props.size() << " links " << r.links.size();
    return out;
}

// The record and the entries it refers to, deleted together.
class OwnedRecord {
public:
    explicit OwnedRecord(const Record& r) : record(vc_DbConvLoid(0, 0))
    {
        record.loid.part1 = r.part1;
        record.loid.part2 = r.part2;
        record.loid.part3 = r.part3;
        record.setTypes(vc_String(r.type1), vc_String(r.type2));
        for (const Entry& e : r.props)
            props.append(new vc_TokenString(vc_String(e.text), vc_String(e.separator)));
        for (const Entry& e : r.links)
            links.append(new vc_TokenString(vc_String(e.text), vc_String(e.separator)));
        record.setProps(props);
        record.setLinks(links);
    }
    vc_DbObject record;
    vc_ObjectCollection<vc_TokenString> props;
    vc_ObjectCollection<vc_TokenString> links;
};

// The values of a record that was read; its entries are deleted.
Record takeRecord(vc_DbObject& read)
{
    Record r;
    read.loid.getParts(r.part3, r.part2, r.part1);
    vc_String t1, t2;
    read.getTypes(t1, t2);
    r.type1 = t1.wstr();
    r.type2 = t2.wstr();
    for (std::uint32_t i = 0; i < read.props.count(); ++i)
        r.props.push_back({read.props.at(i)->wstr(), read.props.at(i)->token().wstr()});
    for (std::uint32_t i = 0; i < read.links.count(); ++i)
        r.links.push_back({read.links.at(i)->wstr(), read.links.at(i)->token().wstr()});
    read.props.clearAndDestroy();
    read.links.clearAndDestroy();
    return r;
}

const Record kExample{12, 0, 305, L"VCS-DB", L"zel_PropertyObject", {{L"P_name;Main", L";"}}, {}};

std::vector<Record> sampleRecords()
{
    return {
        kExample,
        {4294967295u,
         4294967295u,
         4294967295u,
         L"ZEL-PIPE",
         L"zel_Pipe",
         {{L"P_text;first line\r\nsecond line", L";"},
          {L"P_formula;a=b=c", L";"},
          {L"P_unit|mm", L"|"},
          {L"P_empty;", L";"},
          {L"P_umlaut;\u00c4\u00d6\u00dc \u20ac", L";"}},
         {{L"MAJLNK;3;1.0.7;4294967295.0.1", L";"}, {L"SUBLNK;2;1.0.7;2.0.9", L";"}}},
        {0, 0, 0, L"", L"", {}, {}},
        {7, 1, 2, L"T", L"C", {}, {{L"SUBLNK;1;7.1.2;7.1.3", L";"}}},
    };
}

class NeutralFileTest : public transfer_test::ScratchFolder {
protected:
    void write(const std::string& file, int encoding, const std::vector<Record>& records)
    {
        vc_NeutralFile writer(vc_String(file.c_str()), 1);
        ASSERT_EQ(writer.setEncoding(encoding), vc_NeutralFile::kDone);
        for (const Record& r : records) {
            OwnedRecord owned(r);
            ASSERT_EQ(writer.writeObject(owned.record), vc_NeutralFile::kDone);
        }
        ASSERT_EQ(writer.close(), vc_NeutralFile::kDone);
    }

    // Every record until the end of data; the last result in result.
    std::vector<Record> readAll(const std::string& file, int& result)
    {
        vc_NeutralFile reader(vc_String(file.c_str()), 0);
        std::vector<Record> records;
        vc_DbObject record(vc_DbConvLoid(0, 0));
        result = vc_NeutralFile::kDone;
        while (!reader.isEof() && result == vc_NeutralFile::kDone && records.size() < 1000) {
            result = reader.readObject(record);
            if (result == vc_NeutralFile::kDone)
                records.push_back(takeRecord(record));
        }
        return records;
    }
};

TEST_F(NeutralFileTest, PlainDumpIsWrittenByteForByte)
{
    const std::string file = path("plain.dmp");
    write(file, 0, {kExample});
    EXPECT_EQ(readBytes(file), fixture("one_object_plain.dmp"));
}

TEST_F(NeutralFileTest, CompressedDumpIsOneZlibStreamFromByte26)
{
    const std::string file = path("packed.dmp");
    write(file, 1, {kExample});
    const std::string bytes = readBytes(file);
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes.substr(0, 26), "VCDBCONVERT-CU\r\n00000026\r\n");

    // zlib itself inflates it to the 16-bit text of the records.
    std::string text(4096, '\0');
    uLongf size = static_cast<uLongf>(text.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(text.data()), &size,
                         reinterpret_cast<const Bytef*>(bytes.data() + 26), static_cast<uLong>(bytes.size() - 26)),
              Z_OK);
    text.resize(size);
    EXPECT_EQ(text, fixture("one_object_cu_text.bin"));
}

TEST_F(NeutralFileTest, CompressedDumpInflatesInAnIndependentZlib)
{
    const std::string python = transfer_test::findPython();
    if (python.empty())
        GTEST_SKIP() << "python3 is not installed: the dump is not checked against an independent zlib";
    const std::string file = path("packed.dmp");
    const std::string inflated = path("inflated.bin");
    write(file, 1, {kExample});
    const std::wstring script = L"import sys, zlib; d = open(sys.argv[1], 'rb').read(); "
                                L"open(sys.argv[2], 'wb').write(zlib.decompress(d[int(d.split(b'\\r\\n')[1]):]))";
    const std::vector<std::wstring> args = {std::filesystem::path(python).wstring(), L"-c", script,
                                            std::filesystem::path(file).wstring(),
                                            std::filesystem::path(inflated).wstring()};
    ASSERT_TRUE(ProcessRunner().runExternalProgramAndWait(args));
    EXPECT_EQ(readBytes(inflated), fixture("one_object_cu_text.bin"));
}

TEST_F(NeutralFileTest, RecordsRoundTripInBothEncodings)
{
    for (int encoding : {0, 1}) {
        SCOPED_TRACE(encoding);
        const std::string file = path("roundtrip.dmp");
        write(file, encoding, sampleRecords());
        int result = 0;
        EXPECT_EQ(readAll(file, result), sampleRecords());
        EXPECT_EQ(result, vc_NeutralFile::kDone);
        vc_NeutralFile reader(vc_String(file.c_str()), 0);
        int named = -1;
        EXPECT_EQ(reader.getEncoding(named), vc_NeutralFile::kDone);
        EXPECT_EQ(named, encoding);
    }
}

TEST_F(NeutralFileTest, ManyRecordsRoundTripAcrossChunks)
{
    std::vector<Record> records;
    for (std::uint32_t i = 0; i < 300; ++i)
        records.push_back({i,
                           i % 7,
                           1000u * i,
                           L"ZEL-" + std::to_wstring(i),
                           L"zel_Object",
                           {{L"P_name;" + std::wstring(i % 37, L'n'), L";"}, {L"P_note;x\r\nyy", L";"}},
                           {{L"SUBLNK;1;" + std::to_wstring(i) + L".0.1;2.0.2", L";"}}});
    for (int encoding : {0, 1}) {
        SCOPED_TRACE(encoding);
        const std::string file = path("many.dmp");
        write(file, encoding, records);
        int result = 0;
        EXPECT_EQ(readAll(file, result), records);
        EXPECT_EQ(result, vc_NeutralFile::kDone);
    }
}

TEST_F(NeutralFileTest, CompressedEightBitVariantIsRead)
{
    const std::string text =
        "LOID=5.6.7\r\nTYPE1=A\r\nTYPE2=B\r\nPropsDefinition=1\r\nP_x;1\r\n;\r\nLinksDefinition=0\r\n";
    const std::string file = path("eight.dmp");
    writeBytes(file, "VCDBCONVERT-C\r\n00000025\r\n" + zlibCompress(text));
    int result = 0;
    EXPECT_EQ(readAll(file, result), (std::vector<Record>{{5, 6, 7, L"A", L"B", {{L"P_x;1", L";"}}, {}}}));
    EXPECT_EQ(result, vc_NeutralFile::kDone);
    vc_NeutralFile reader(vc_String(file.c_str()), 0);
    int named = -1;
    EXPECT_EQ(reader.getEncoding(named), vc_NeutralFile::kDone);
    EXPECT_EQ(named, 1);
}

struct ReadCase {
    const char* name;
    std::string bytes;
    int result;     // of the first readObject
    Record record;  // what it read, when it answered 2
};

TEST_F(NeutralFileTest, ReadersAnswerEveryKindOfFile)
{
    const std::string body = "LOID=1.2.3\r\nTYPE1=T\r\nTYPE2=C\r\nPropsDefinition=0\r\nLinksDefinition=0\r\n";
    const Record plain{1, 2, 3, L"T", L"C", {}, {}};
    const std::vector<ReadCase> cases = {
        {"plain", "VCDBCONVERT-A\r\n00000025\r\n" + body, 2, plain},
        {"keys and header in other letter case",
         "vcdbconvert-a\r\n00000025\r\nloid=1.2.3\r\ntype1=T\r\ntype2=C\r\n"
         "propsdefinition=0\r\nlinksdefinition=0\r\n",
         2, plain},
        {"unknown variant", "VCDBCONVERT-X\r\n00000025\r\n" + body, 3, {}},
        {"header without dash", "VCDBCONVERTA\r\n00000024\r\n" + body, 3, {}},
        {"foreign header", "SOMETHING-A\r\n00000023\r\n" + body, 3, {}},
        {"empty file", "", 3, {}},
        {"header only", "VCDBCONVERT-A\r\n", 3, {}},
        {"no record after the offset", "VCDBCONVERT-A\r\n00000025\r\n", 3, {}},
        {"offset skips what lies before it", "VCDBCONVERT-A\r\n00000031\r\njunk\r\n" + body, 2, plain},
        {"offset beyond the file", "VCDBCONVERT-A\r\n00099999\r\n" + body, 3, {}},
        {"negative offset", "VCDBCONVERT-A\r\n-0000001\r\n" + body, 3, {}},
        {"wrong key", "VCDBCONVERT-A\r\n00000025\r\nLOIDX=1.2.3\r\n" + body.substr(12), 3, {}},
        {"key line without =", "VCDBCONVERT-A\r\n00000025\r\nLOID\r\n" + body.substr(12), 3, {}},
        {"value keeps every further =",
         "VCDBCONVERT-A\r\n00000025\r\nLOID=1.2.3\r\nTYPE1=T=U\r\nTYPE2==\r\nPropsDefinition=0\r\nLinksDefinition=0\r\n",
         2,
         {1, 2, 3, L"T=U", L"=", {}, {}}},
        {"short loid", "VCDBCONVERT-A\r\n00000025\r\nLOID=12\r\n" + body.substr(12), 2, {12, 0, 0, L"T", L"C", {}, {}}},
        {"part beyond 32 bits",
         "VCDBCONVERT-A\r\n00000025\r\nLOID=99999999999.4294967295.x\r\n" + body.substr(12),
         2,
         {4294967295u, 4294967295u, 0, L"T", L"C", {}, {}}},
        {"more entries announced than present",
         "VCDBCONVERT-A\r\n00000025\r\nLOID=1.2.3\r\nTYPE1=T\r\nTYPE2=C\r\nPropsDefinition=2147483647\r\nP;1\r\n;\r\n",
         3,
         {}},
        {"data ends inside a text over several lines",
         "VCDBCONVERT-A\r\n00000025\r\nLOID=1.2.3\r\nTYPE1=T\r\nTYPE2=C\r\nPropsDefinition=1\r\na\r\nbb\r\ncc\r\n",
         3,
         {}},
        {"links missing",
         "VCDBCONVERT-A\r\n00000025\r\nLOID=1.2.3\r\nTYPE1=T\r\nTYPE2=C\r\nPropsDefinition=0\r\n",
         3,
         {}},
        {"compressed variant with plain text", "VCDBCONVERT-CU\r\n00000026\r\n" + body, 3, {}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path("case.dmp");
        writeBytes(file, c.bytes);
        vc_NeutralFile reader(vc_String(file.c_str()), 0);
        EXPECT_FALSE(reader.isEof()) << "nothing has been read yet";
        vc_DbObject record(vc_DbConvLoid(0, 0));
        EXPECT_EQ(reader.readObject(record), c.result);
        const Record read = takeRecord(record);
        if (c.result == vc_NeutralFile::kDone) {
            EXPECT_EQ(read, c.record);
        } else {
            EXPECT_TRUE(read.props.empty() && read.links.empty());
        }
    }
}

TEST_F(NeutralFileTest, AFailedReadLeavesTheRecordWithoutEntries)
{
    // The caller deletes the first record's entries before reading the next;
    // the failing second read must not leave the record pointing at them.
    const std::string file = path("two.dmp");
    write(file, 0, sampleRecords());
    std::string bytes = readBytes(file);
    writeBytes(file, bytes.substr(0, bytes.find("LOID=4294967295") + 60));
    vc_NeutralFile reader(vc_String(file.c_str()), 0);
    vc_DbObject record(vc_DbConvLoid(0, 0));
    ASSERT_EQ(reader.readObject(record), vc_NeutralFile::kDone);
    EXPECT_EQ(takeRecord(record), kExample);
    record.props.append(new vc_TokenString(vc_String(L"stale"), vc_String(L";")));
    std::unique_ptr<vc_TokenString> stale(record.props.at(0));
    EXPECT_EQ(reader.readObject(record), vc_NeutralFile::kFailed);
    EXPECT_EQ(record.props.count(), 0u);
    EXPECT_EQ(record.links.count(), 0u);
}

TEST_F(NeutralFileTest, TruncatedCompressedDumpsFailWithoutLosingOrInventingRecords)
{
    const std::string whole = path("whole.dmp");
    write(whole, 1, sampleRecords());
    const std::string bytes = readBytes(whole);
    const std::string file = path("cut.dmp");
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        writeBytes(file, bytes.substr(0, cut));
        int result = 0;
        const std::vector<Record> read = readAll(file, result);
        ASSERT_LE(read.size(), sampleRecords().size());
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[i], sampleRecords()[i]);
        if (read.size() < sampleRecords().size()) {
            EXPECT_EQ(result, vc_NeutralFile::kFailed);
        }
    }
}

TEST_F(NeutralFileTest, AWriterWithoutRecordsLeavesAnEmptyFile)
{
    const std::string file = path("nothing.dmp");
    {
        vc_NeutralFile writer(vc_String(file.c_str()), 1);
        EXPECT_EQ(writer.setEncoding(1), vc_NeutralFile::kDone);
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    vc_NeutralFile reader(vc_String(file.c_str()), 0);
    EXPECT_FALSE(reader.isEof());
    vc_DbObject record(vc_DbConvLoid(0, 0));
    EXPECT_EQ(reader.readObject(record), vc_NeutralFile::kFailed);
}

TEST_F(NeutralFileTest, ReadObjectsStopsAtTheEndAndRestartGoesBackToTheFirst)
{
    for (int encoding : {0, 1}) {
        SCOPED_TRACE(encoding);
        const std::string file = path("three.dmp");
        std::vector<Record> three = sampleRecords();
        three.resize(3);
        write(file, encoding, three);
        vc_NeutralFile reader(vc_String(file.c_str()), 0);
        vc_Collection<vc_DbObject> records;
        int count = -1;
        EXPECT_EQ(reader.readObjects(5, records, count), vc_NeutralFile::kDone);
        EXPECT_EQ(count, 3);
        ASSERT_EQ(records.count(), 3u);
        for (std::uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(takeRecord(*records.at(i)), three[i]);
        records.clearAndDestroy();
        EXPECT_TRUE(reader.isEof());

        EXPECT_EQ(reader.restart(), vc_NeutralFile::kDone);
        EXPECT_FALSE(reader.isEof());
        EXPECT_EQ(reader.readObjects(1, records, count), vc_NeutralFile::kDone);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(takeRecord(*records.at(0)), three[0]);
        records.clearAndDestroy();
    }
}

TEST_F(NeutralFileTest, SetEncodingAfterRecordsStartsTheFileAgain)
{
    const std::string file = path("again.dmp");
    {
        vc_NeutralFile writer(vc_String(file.c_str()), 1);
        OwnedRecord first(sampleRecords()[1]);
        ASSERT_EQ(writer.writeObject(first.record), vc_NeutralFile::kDone);
        ASSERT_EQ(writer.writeObject(first.record), vc_NeutralFile::kDone);
        ASSERT_EQ(writer.setEncoding(1), vc_NeutralFile::kDone);
        OwnedRecord example(kExample);
        ASSERT_EQ(writer.writeObject(example.record), vc_NeutralFile::kDone);
    }
    EXPECT_EQ(readBytes(file).substr(0, 16), "VCDBCONVERT-CU\r\n");
    int result = 0;
    EXPECT_EQ(readAll(file, result), std::vector<Record>{kExample});
}

TEST_F(NeutralFileTest, AnExportReplacesTheOldDumpOnlyWhenItIsComplete)
{
    const std::string file = path("kept.dmp");
    write(file, 0, {kExample});
    const std::string old = readBytes(file);
    {
        vc_NeutralFile writer(vc_String(file.c_str()), 1);
        ASSERT_EQ(writer.setEncoding(1), vc_NeutralFile::kDone);
        OwnedRecord record(sampleRecords()[1]);
        ASSERT_EQ(writer.writeObject(record.record), vc_NeutralFile::kDone);
        EXPECT_EQ(readBytes(file), old) << "the old dump stays while the new one is written";
        ASSERT_EQ(writer.restart(), vc_NeutralFile::kDone);
        EXPECT_EQ(readBytes(file), old);
        ASSERT_EQ(writer.writeObject(record.record), vc_NeutralFile::kDone);
    }
    int result = 0;
    EXPECT_EQ(readAll(file, result), std::vector<Record>{sampleRecords()[1]});
}

TEST_F(NeutralFileTest, EachDirectionRefusesTheOther)
{
    const std::string file = path("dir.dmp");
    write(file, 0, {kExample});
    OwnedRecord record(kExample);
    vc_NeutralFile reader(vc_String(file.c_str()), 0);
    EXPECT_EQ(reader.writeObject(record.record), vc_NeutralFile::kNotOpen);
    EXPECT_EQ(reader.setEncoding(1), vc_NeutralFile::kNotOpen);
    vc_NeutralFile writer(vc_String(path("other.dmp").c_str()), 1);
    vc_DbObject into(vc_DbConvLoid(0, 0));
    EXPECT_EQ(writer.readObject(into), vc_NeutralFile::kNotOpen);
    EXPECT_FALSE(writer.isEof());
}

TEST_F(NeutralFileTest, APathThatCannotBeOpenedAnswersNotOpen)
{
    const std::string file = path("missing/none.dmp");
    OwnedRecord record(kExample);
    vc_NeutralFile writer(vc_String(file.c_str()), 1);
    EXPECT_EQ(writer.setEncoding(1), vc_NeutralFile::kNotOpen);
    EXPECT_EQ(writer.restart(), vc_NeutralFile::kNotOpen);
    EXPECT_EQ(writer.writeObject(record.record), vc_NeutralFile::kNotOpen);
    vc_NeutralFile reader(vc_String(file.c_str()), 0);
    vc_DbObject into(vc_DbConvLoid(0, 0));
    int encoding = 0;
    EXPECT_EQ(reader.getEncoding(encoding), vc_NeutralFile::kNotOpen);
    EXPECT_EQ(reader.readObject(into), vc_NeutralFile::kNotOpen);
    EXPECT_FALSE(reader.isEof());
}

TEST_F(NeutralFileTest, AnEncodingWithoutAHeaderWritesNothing)
{
    const std::string file = path("seven.dmp");
    vc_NeutralFile writer(vc_String(file.c_str()), 1);
    ASSERT_EQ(writer.setEncoding(7), vc_NeutralFile::kDone);
    OwnedRecord record(kExample);
    EXPECT_EQ(writer.writeObject(record.record), vc_NeutralFile::kFailed);
    EXPECT_EQ(writer.close(), vc_NeutralFile::kDone);
    EXPECT_EQ(readBytes(file), "");
}

TEST(DbConvLoidTest, TextFormsAndParts)
{
    struct Case {
        const wchar_t* text;
        std::uint32_t p1, p2, p3;
        const wchar_t* written;
    };
    const Case cases[] = {
        {L"12.0.305", 12, 0, 305, L"12.0.305"},
        {L"4294967295.4294967295.4294967295", 4294967295u, 4294967295u, 4294967295u,
         L"4294967295.4294967295.4294967295"},
        {L"7", 7, 0, 0, L"7.0.0"},
        {L"7.8", 7, 8, 0, L"7.8.0"},
        {L"", 0, 0, 0, L"0.0.0"},
        {L"a.b.c", 0, 0, 0, L"0.0.0"},
        {L"0012.00.1", 12, 0, 1, L"12.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << vc_String(c.text).asChar());
        vc_DbConvLoid loid(99, 99);
        loid.fromString(vc_String(c.text));
        std::uint32_t p1 = 0, p2 = 0, p3 = 0;
        loid.getParts(p3, p2, p1);
        EXPECT_EQ(p1, c.p1);
        EXPECT_EQ(p2, c.p2);
        EXPECT_EQ(p3, c.p3);
        vc_String text;
        loid.toString(text);
        EXPECT_EQ(text.wstr(), c.written);
    }
    vc_DbConvLoid made(305, 12);
    vc_String text;
    made.toString(text);
    EXPECT_EQ(text.wstr(), L"12.0.305");
    made.setParts(3, 1);
    made.toString(text);
    EXPECT_EQ(text.wstr(), L"1.0.3");
}

TEST(DbObjectTest, CollectionsShareTheEntriesWithoutOwningThem)
{
    vc_ObjectCollection<vc_TokenString> entries;
    entries.append(new vc_TokenString(vc_String(L"P_a;1"), vc_String(L";")));
    vc_DbObject record(vc_DbConvLoid(1, 2));
    record.setAll(vc_DbConvLoid(3, 4), vc_String(L"T1"), vc_String(L"T2"), entries, entries);
    vc_Collection<vc_TokenString> props, links;
    props.append(nullptr);  // emptied, not deleted, by getAll
    vc_DbConvLoid loid(0, 0);
    vc_String t1, t2;
    record.getAll(loid, t1, t2, props, links);
    EXPECT_EQ(loid.part1, 4u);
    EXPECT_EQ(loid.part3, 3u);
    EXPECT_EQ(t1.wstr(), L"T1");
    EXPECT_EQ(t2.wstr(), L"T2");
    ASSERT_EQ(props.count(), 1u);
    EXPECT_EQ(props.at(0), entries.at(0));
    EXPECT_EQ(links.at(0), entries.at(0));
}

}  // namespace vc_NeutralFile_test
