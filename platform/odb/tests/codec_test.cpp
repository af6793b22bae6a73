// The codec: round trips, inline vectors, single attributes, malformed blobs.

#include "odb_fixture.h"
#include "sharing_record.h"

#include "PError.h"
#include "engine/cod.h"
#include "engine/codec.h"
#include "engine/vblock.h"
#include "engine/vector_pool.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using odb::AttrKind;
using odb::AttrValue;

namespace {

const odb::ClassInfo& rootInfo()
{
    return odb::classInfo(PClassObject<tst_Root>::Pointer());
}

// Activated memory for a tst_Root: zeroed, built by the in-place
// constructor, with room for inline vectors behind it.
struct Activated {
    explicit Activated(std::size_t extra = 0)
    {
        PClass* cls = PClassObject<tst_Root>::Pointer();
        base = (cls->size() + 7) & ~std::size_t(7);
        mem = static_cast<char*>(PObject::operator new(base + extra, static_cast<_V_ACT*>(nullptr)));
        cls->constructFn()(mem);
    }
    ~Activated()
    {
        for (uint32_t off : rootInfo().vectorOffsets) {
            odb::VBlock* b;
            std::memcpy(&b, mem + off, sizeof b);
            odb::vblockFree(b);
        }
        PObject::operator delete(mem, static_cast<_V_ACT*>(nullptr));
    }
    tst_Root* obj() { return reinterpret_cast<tst_Root*>(mem); }
    char* mem;
    std::size_t base;
};

uint64_t bitsOf(double d)
{
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// A transient tst_Root with every attribute set.
void fill(tst_Root& r)
{
    r.pMark = 'D';
    r.pChar = 'x';
    r.pU1 = 200;
    r.p2 = -12345;
    r.pU2 = 54321;
    r.p4 = -2000000000;
    const uint64_t nanPattern = 0x7FF4000000000ABCull;  // a packed LOID can look like this
    std::memcpy(&r.pD, &nanPattern, sizeof nanPattern);
    r.pPtr = &r;
    r.pName.set("embedded text");
    r.pOther = PLink::fromLoid(odb::makeLoid(101, 7));
    r.pList.add(PLink::fromLoid(odb::makeLoid(101, 8)));
    r.pList.add(PLink::fromLoid(odb::makeLoid(102, 9)));
    const o_4b numbers[] = {1, -2, 300000};
    r.pNumbers.set(numbers, 3);
    r.pParent.set(nullptr);
}

std::string encoded(const tst_Root& r)
{
    std::string blob;
    odb::encode(rootInfo(), reinterpret_cast<const char*>(&r), blob);
    return blob;
}

const unsigned char* bytes(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

void expectSameStoredValues(tst_Root& a, tst_Root& b)
{
    EXPECT_EQ(a.pMark, b.pMark);
    EXPECT_EQ(a.pChar, b.pChar);
    EXPECT_EQ(a.pU1, b.pU1);
    EXPECT_EQ(a.p2, b.p2);
    EXPECT_EQ(a.pU2, b.pU2);
    EXPECT_EQ(a.p4, b.p4);
    EXPECT_EQ(bitsOf(a.pD), bitsOf(b.pD));
    EXPECT_STREQ(a.pName.text(), b.pName.text());
    EXPECT_EQ(a.pOther.loid(), b.pOther.loid());
    ASSERT_EQ(a.pList.size(), b.pList.size());
    for (std::size_t i = 0; i < a.pList.size(); ++i)
        EXPECT_EQ(a.pList[i].loid(), b.pList[i].loid());
    ASSERT_EQ(a.pNumbers.size(), b.pNumbers.size());
    for (std::size_t i = 0; i < a.pNumbers.size(); ++i)
        EXPECT_EQ(a.pNumbers[i], b.pNumbers[i]);
}

}  // namespace

TEST(CodecTest, RoundTripKeepsEveryStoredValueBitExactAndDropsPointers)
{
    tst_Root r;
    fill(r);
    const std::string blob = encoded(r);
    // The scalars 1+1+1+1+2+2+4+8, the embedded mark 1, two links 8+8.
    EXPECT_EQ(rootInfo().fixedBytes, 20u + 8u + 8u);

    for (bool inlineVectors : {false, true}) {
        SCOPED_TRACE(inlineVectors ? "inline" : "heap");
        const std::size_t extent = odb::decodeExtent(rootInfo(), bytes(blob), blob.size());
        Activated a(inlineVectors ? extent : 0);
        odb::decode(rootInfo(), a.mem, bytes(blob), blob.size(), inlineVectors ? a.mem + a.base : nullptr);
        expectSameStoredValues(r, *a.obj());
        EXPECT_EQ(a.obj()->pPtr, nullptr);  // never stored
        EXPECT_EQ(encoded(*a.obj()), blob);
    }
}

// The stored form is sized before it is copied: vectors whose length takes
// one, two or three bytes to write and empty ones all come back exactly, and
// the form appended after other bytes is the form alone.
TEST(CodecTest, TheStoredFormIsSizedToItsVectorsAndAppendsAfterOtherBytes)
{
    struct Case {
        std::size_t numbers;  // elements of pNumbers (4 bytes each)
        std::size_t links;    // elements of pList
    };
    const Case cases[] = {{0, 0}, {1, 1}, {31, 15}, {32, 16}, {4095, 2}, {4096, 20}, {5000, 0}};
    const auto withVectors = [](tst_Root& r, std::size_t count, std::size_t links) {
        std::vector<o_4b> numbers(count);
        for (std::size_t k = 0; k < count; ++k)
            numbers[k] = o_4b(k * 7919) - 3;
        r.pNumbers.set(numbers.data(), numbers.size());
        while (r.pList.size() > 0)
            r.pList.remove_at(r.pList.size() - 1);
        for (std::size_t k = 0; k < links; ++k)
            r.pList.add(PLink::fromLoid(odb::makeLoid(101, 20 + k)));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.numbers) + " numbers, " + std::to_string(c.links) + " links");
        tst_Root r;
        fill(r);
        withVectors(r, 0, 0);
        const std::size_t emptySize = encoded(r).size();
        withVectors(r, c.numbers, c.links);
        const std::string blob = encoded(r);
        // Each vector's length, then its bytes.
        const std::size_t numberBytes = 4 * c.numbers;
        const std::size_t lengthBytes = numberBytes < 128 ? 1 : numberBytes < 16384 ? 2 : 3;
        const std::size_t linkCountBytes = c.links < 128 ? 1 : 2;
        EXPECT_EQ(blob.size(), emptySize + numberBytes + lengthBytes - 1 + 8 * c.links + linkCountBytes - 1);
        std::string appended = "before";
        odb::encodeAppend(rootInfo(), reinterpret_cast<const char*>(&r), appended);
        EXPECT_EQ(appended, "before" + blob);

        Activated a(0);
        odb::decode(rootInfo(), a.mem, bytes(blob), blob.size(), nullptr);
        expectSameStoredValues(r, *a.obj());
        EXPECT_EQ(encoded(*a.obj()), blob);
    }
}

// An activation works out the fingerprints of the vectors it takes from the
// pool while it checks the blob, and hands them to the decode: each must be
// the fingerprint of the very vector it is used for, or the block lands in
// the pool under another's fingerprint and objects read later with the same
// bytes no longer find it. An empty vector takes nothing from the pool and
// must not shift the ones after it.
TEST(CodecTest, FingerprintsWorkedOutWhileCheckingFindTheSameBlocksAsTheDecodeAlone)
{
    struct Case {
        const char* name;
        bool hasName, hasList, hasNumbers;
    };
    const Case cases[] = {
        {"every vector", true, true, true},
        {"the middle one empty", true, false, true},
        {"the first one empty", false, true, true},
        {"only the last", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tst_Root r;
        fill(r);
        if (!c.hasName)
            r.pName.set("");
        if (!c.hasList)
            r.pList.release();
        if (!c.hasNumbers)
            r.pNumbers.release();
        const std::string blob = encoded(r);
        // A fresh record shares every vector of the first objects; the
        // pool is declared before the objects that hold its blocks, so
        // they go first.
        FreshSharingRecord fresh;
        odb::VectorPool pool;
        odb::PooledHashes hashes;
        const std::size_t extentA = odb::decodeExtent(rootInfo(), bytes(blob), blob.size(), &pool, &hashes);
        Activated a(extentA);
        odb::decode(rootInfo(), a.mem, bytes(blob), blob.size(), extentA ? a.mem + a.base : nullptr, &pool, &hashes);
        const std::size_t extentB = odb::decodeExtent(rootInfo(), bytes(blob), blob.size(), &pool);
        Activated b(extentB);
        odb::decode(rootInfo(), b.mem, bytes(blob), blob.size(), extentB ? b.mem + b.base : nullptr, &pool);
        std::size_t shared = 0;
        for (uint32_t off : rootInfo().vectorOffsets) {
            odb::VBlock *va, *vb;
            std::memcpy(&va, a.mem + off, sizeof va);
            std::memcpy(&vb, b.mem + off, sizeof vb);
            ASSERT_EQ(va == nullptr, vb == nullptr);
            if (!va)
                continue;
            ASSERT_TRUE(odb::vblockShared(va));
            EXPECT_EQ(va, vb) << "the vector at offset " << off << " was not found again";
            ++shared;
        }
        EXPECT_EQ(shared, std::size_t(c.hasName) + c.hasList + c.hasNumbers);
        EXPECT_EQ(hashes.count, shared);
        EXPECT_EQ(pool.blocks(), shared);
        // Last: reading through these handles gives them copies of their own.
        expectSameStoredValues(r, *a.obj());
        expectSameStoredValues(r, *b.obj());
    }
}

// The stamp tells a refresh or a lock whether the stored row changed since
// it was read: any byte changed, at any place of a row of any length (the
// words of each lane, the short words after them, the tail), and the length
// itself must change it; where the bytes lie in memory must not.
TEST(CodecTest, TheStateStampChangesWithEveryByteAndTheLength)
{
    for (std::size_t n : {0, 1, 7, 8, 9, 24, 31, 32, 33, 40, 56, 63, 64, 65, 100, 257}) {
        SCOPED_TRACE(n);
        std::vector<unsigned char> row(n + 1);
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<unsigned char>(i * 37 + 11);
        const uint32_t stamp = odb::stateStamp(row.data(), n);
        std::vector<unsigned char> moved(n + 3);
        std::memcpy(moved.data() + 3, row.data(), n);
        EXPECT_EQ(odb::stateStamp(moved.data() + 3, n), stamp);
        EXPECT_NE(odb::stateStamp(row.data(), n + 1), stamp);
        for (std::size_t at = 0; at < n; ++at)
            for (unsigned bit : {0x01u, 0x80u}) {
                row[at] ^= static_cast<unsigned char>(bit);
                EXPECT_NE(odb::stateStamp(row.data(), n), stamp) << "byte " << at << " bit " << bit;
                row[at] ^= static_cast<unsigned char>(bit);
            }
    }
}

TEST(CodecTest, InlineVectorsAreCopiedOutWhenTheyChange)
{
    tst_Root r;
    fill(r);
    const std::string blob = encoded(r);
    Activated a(odb::decodeExtent(rootInfo(), bytes(blob), blob.size()));
    odb::decode(rootInfo(), a.mem, bytes(blob), blob.size(), a.mem + a.base);

    tst_Root& d = *a.obj();
    const char* inlineText = d.pName.pStr.c_str();
    EXPECT_GE(inlineText, a.mem + a.base);  // decoded into the object's own memory
    d.pName.pStr.append(" grows");
    EXPECT_STREQ(d.pName.text(), "embedded text grows");
    EXPECT_NE(d.pName.pStr.c_str(), inlineText);
    d.pNumbers.add(4);
    EXPECT_EQ(d.pNumbers.size(), 4u);
    d.pList.release();  // an inline block is dropped, not freed
    EXPECT_EQ(d.pList.size(), 0u);
    // Copies of an inline vector are heap copies.
    Vstr<o_4b> copy = d.pNumbers;
    EXPECT_EQ(copy.size(), 4u);
}

// Inside the object, text blocks are packed at 4-byte boundaries while the
// LOIDs of a link list stay 8-byte aligned, whatever the text's length; no
// block reaches into another or past the extent decodeExtent gave, and
// packing never takes more room than 8-byte blocks did.
TEST(CodecTest, InlineBlocksArePackedAndKeepTheirElementsAligned)
{
    struct Case {
        std::size_t textBytes;
        std::size_t links;
        std::size_t numbers;
    };
    const Case cases[] = {{1, 1, 0}, {3, 2, 1}, {4, 1, 2}, {7, 1, 0}, {8, 2, 3}, {11, 1, 1}, {12, 3, 0}, {15, 1, 5}};
    for (const Case& k : cases) {
        SCOPED_TRACE("text of " + std::to_string(k.textBytes) + " bytes, " + std::to_string(k.links) + " links, " +
                     std::to_string(k.numbers) + " numbers");
        tst_Root r;
        fill(r);
        r.pName.set(std::string(k.textBytes, 't').c_str());
        r.pList.release();
        for (std::size_t i = 0; i < k.links; ++i)
            r.pList.add(PLink::fromLoid(odb::makeLoid(101, 20 + i)));
        r.pNumbers.release();
        for (std::size_t i = 0; i < k.numbers; ++i)
            r.pNumbers.add(o_4b(1000 + i));
        const std::string blob = encoded(r);
        const std::size_t extent = odb::decodeExtent(rootInfo(), bytes(blob), blob.size());
        const std::size_t eightAligned = odb::vblockInlineSpace(k.textBytes) +
                                         odb::vblockInlineSpace(k.links * 8, false) +
                                         (k.numbers ? odb::vblockInlineSpace(k.numbers * 4) : 0);
        EXPECT_LE(extent, eightAligned);
        EXPECT_EQ(extent % 8, 0u);

        Activated a(extent);
        odb::decode(rootInfo(), a.mem, bytes(blob), blob.size(), a.mem + a.base);
        tst_Root& d = *a.obj();
        expectSameStoredValues(r, d);
        EXPECT_EQ(d.pName.pStr.c_str()[k.textBytes], '\0');

        // Each block: [start, end) inside the extent, starts as its elements need.
        struct Span {
            const char* start;
            const char* end;
        };
        std::vector<Span> spans;
        const auto blockOf = [](const PVstr& v) { return static_cast<const odb::VBlock*>(v._v_block()); };
        const odb::VBlock* text = blockOf(d.pName.pStr);
        const odb::VBlock* links = blockOf(d.pList);
        ASSERT_TRUE(text && odb::vblockInline(text));
        ASSERT_TRUE(links && odb::vblockInline(links));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(text) % 4, 0u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(links->bytes()) % 8, 0u);
        spans.push_back(
            {reinterpret_cast<const char*>(text), reinterpret_cast<const char*>(text->bytes()) + k.textBytes + 1});
        spans.push_back(
            {reinterpret_cast<const char*>(links), reinterpret_cast<const char*>(links->bytes()) + k.links * 8});
        if (k.numbers) {
            const odb::VBlock* numbers = blockOf(d.pNumbers);
            ASSERT_TRUE(numbers && odb::vblockInline(numbers));
            EXPECT_EQ(reinterpret_cast<uintptr_t>(numbers->bytes()) % 4, 0u);
            spans.push_back({reinterpret_cast<const char*>(numbers),
                             reinterpret_cast<const char*>(numbers->bytes()) + k.numbers * 4 + 1});
        }
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_GE(spans[i].start, a.mem + a.base) << i;
            EXPECT_LE(spans[i].end, a.mem + a.base + extent) << i;
            for (std::size_t j = i + 1; j < spans.size(); ++j)
                EXPECT_TRUE(spans[i].end <= spans[j].start || spans[j].end <= spans[i].start) << i << " " << j;
        }
        EXPECT_EQ(encoded(d), blob);
    }
}

TEST(CodecTest, ReadsOneAttributeFromBlobOrMemoryAlike)
{
    tst_Root r;
    fill(r);
    const std::string blob = encoded(r);
    const odb::ClassInfo& info = rootInfo();
    for (std::size_t i = 0; i < info.attrs.size(); ++i) {
        SCOPED_TRACE(info.attrs[i].qname);
        AttrValue fromBlob, fromMemory;
        const bool stored = odb::readAttribute(info, bytes(blob), blob.size(), i, fromBlob);
        ASSERT_EQ(odb::readAttribute(info, reinterpret_cast<const char*>(&r), i, fromMemory), stored);
        if (!stored) {
            EXPECT_EQ(info.attrs[i].kind, AttrKind::Ptr);
            continue;
        }
        EXPECT_EQ(fromBlob.kind, fromMemory.kind);
        ASSERT_EQ(fromBlob.size, fromMemory.size);
        EXPECT_EQ(fromBlob.count, fromMemory.count);
        if (fromBlob.size) {
            EXPECT_EQ(std::memcmp(fromBlob.data, fromMemory.data, fromBlob.size), 0);
        }
    }
    AttrValue v;
    ASSERT_TRUE(odb::readAttribute(info, bytes(blob), blob.size(), 11, v));  // pList
    EXPECT_EQ(v.count, 2u);
    EXPECT_EQ(v.loidAt(1), odb::makeLoid(102, 9));
    EXPECT_THROW(odb::readAttribute(info, bytes(blob), blob.size(), info.attrs.size(), v), PError);
}

TEST(CodecTest, MalformedBlobsRaiseCorruptDatabaseAndNeverReadPastTheEnd)
{
    tst_Root r;
    fill(r);
    const std::string good = encoded(r);
    const odb::ClassInfo& info = rootInfo();

    std::vector<std::pair<std::string, std::string>> cases;
    for (std::size_t n = 0; n < good.size(); ++n)
        cases.emplace_back("cut at " + std::to_string(n), good.substr(0, n));
    cases.emplace_back("a byte after the end", good + '\0');
    // The first vector's length (after the fixed prefix up to pName.pStr).
    const std::size_t lenAt = 1 + 1 + 1 + 2 + 2 + 4 + 8 + 1;
    std::string huge = good;
    huge[lenAt] = char(0xFF);
    huge.insert(lenAt + 1, "\xFF\xFF\xFF\x07");
    cases.emplace_back("a length past the end", huge);
    std::string endless = good.substr(0, lenAt) + std::string(6, char(0x80)) + good.substr(lenAt + 1);
    cases.emplace_back("a length of six bytes", endless);

    for (const auto& [what, blob] : cases) {
        SCOPED_TRACE(what);
        // Copies in exactly sized heap blocks, so a read past the end is caught.
        std::vector<unsigned char> exact(blob.begin(), blob.end());
        const unsigned char* p = exact.empty() ? nullptr : exact.data();
        try {
            odb::decodeExtent(info, p, exact.size());
            FAIL() << "accepted";
        } catch (const PError& e) {
            EXPECT_EQ(e.get_error_number(), PError::CorruptDatabase);
        }
        Activated a;
        EXPECT_THROW(odb::decode(info, a.mem, p, exact.size(), nullptr), PError);
        // A single attribute is checked as far as it is read.
        AttrValue v;
        if (what != "a byte after the end") {
            EXPECT_THROW(odb::readAttribute(info, p, exact.size(), 14, v), PError);  // the last attribute
        }
    }
}

TEST(CodecTest, SignatureListsEveryAttributeOnALine)
{
    EXPECT_EQ(odb::classInfo(PClassObject<tst_String>::Pointer()).signature, "tst_Persistent::pMark\tchar\t1\t1\n"
                                                                             "tst_String::pStr\tchar\t8\t-1\n");
    const std::string& root = rootInfo().signature;
    EXPECT_NE(root.find("tst_Root::pPtr\to_ptr\t8\t1\n"), std::string::npos);
    EXPECT_NE(root.find("tst_Root::pParent.PBiLink::ulink\tPObject\t8\t1\n"), std::string::npos);
    EXPECT_NE(root, odb::classInfo(PClassObject<tst_Derived>::Pointer()).signature);
}

TEST(CodecTest, InPlaceConstructorWritesNoScalar)
{
    PClass* cls = PClassObject<tst_Root>::Pointer();
    alignas(16) unsigned char mem[sizeof(tst_Root)];
    std::memset(mem, 0, sizeof mem);
    tst_Root pattern;
    fill(pattern);
    const char* src = reinterpret_cast<const char*>(&pattern);
    std::memcpy(mem + memberOffset(&tst_Root::p4), src + memberOffset(&tst_Root::p4), sizeof(o_4b));
    std::memcpy(mem + memberOffset(&tst_Root::pD), src + memberOffset(&tst_Root::pD), sizeof(o_double));
    std::memcpy(mem + memberOffset(&tst_Root::pPtr), src + memberOffset(&tst_Root::pPtr), sizeof(o_ptr));
    void* obj = cls->constructFn()(mem);
    ASSERT_EQ(obj, static_cast<void*>(mem));
    tst_Root* a = static_cast<tst_Root*>(obj);
    EXPECT_EQ(a->p4, pattern.p4);
    EXPECT_EQ(bitsOf(a->pD), bitsOf(pattern.pD));
    EXPECT_EQ(a->pPtr, pattern.pPtr);
    EXPECT_EQ(cls->constructFn()(nullptr), nullptr);
    EXPECT_EQ(cls->adjustFn()(obj), static_cast<PObject*>(a));
}
