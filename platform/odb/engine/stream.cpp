#include "engine/stream.h"

#include "PError.h"
#include "engine/admin.h"
#include "engine/store.h"
#include "engine/stored_layout.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace odb {

namespace {

constexpr char kMagic[8] = {'V', 'K', 'S', 'T', 'R', 'E', 'A', 'M'};
constexpr uint32_t kStreamFormat = 1;

struct StreamClass {
    int32_t id = 0;
    std::string name;
    std::string layout;
    std::vector<std::string> supers;
    std::vector<StoredAttr> attrs;
};

std::string joinTabs(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& x : v) {
        if (!s.empty())
            s += '\t';
        s += x;
    }
    return s;
}

std::vector<std::string> splitTabs(const std::string& s)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t tab = s.find('\t', start);
        if (tab == std::string::npos)
            tab = s.size();
        out.push_back(s.substr(start, tab - start));
        start = tab + 1;
    }
    return out;
}

// --- writing -------------------------------------------------------------------------------

class StreamWriter {
public:
    StreamWriter(const std::string& file, uint64_t maxBytes) : m_file(file), m_max(maxBytes)
    {
        m_temp = file + ".partial-XXXXXX";
        const int fd = ::mkstemp(m_temp.data());
        if (fd < 0)
            fail("cannot be made: " + std::string(std::strerror(errno)));
        m_out = ::fdopen(fd, "wb");
        if (!m_out) {
            ::close(fd);
            fail("cannot be written");
        }
    }
    ~StreamWriter()
    {
        if (m_out)
            std::fclose(m_out);
        if (!m_done)
            ::unlink(m_temp.c_str());
    }
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    void bytes(const void* p, std::size_t n)
    {
        m_written += n;
        if (m_max > 0 && m_written > m_max)
            throw PError(PError::CommitFailed, "the stream of the database is larger than " +
                                                   std::to_string(m_max / (1024 * 1024)) + " MB");
        if (n && std::fwrite(p, 1, n, m_out) != n)
            fail("cannot be written: " + std::string(std::strerror(errno)));
    }
    void u8(uint8_t v) { bytes(&v, 1); }
    void u32(uint32_t v)
    {
        unsigned char b[4];
        for (int i = 0; i < 4; ++i)
            b[i] = uint8_t(v >> (8 * i));
        bytes(b, 4);
    }
    void u64(uint64_t v)
    {
        unsigned char b[8];
        for (int i = 0; i < 8; ++i)
            b[i] = uint8_t(v >> (8 * i));
        bytes(b, 8);
    }
    void text(const std::string& s)
    {
        u32(uint32_t(s.size()));
        bytes(s.data(), s.size());
    }
    void finish()
    {
        const bool flushed = std::fflush(m_out) == 0 && ::fsync(::fileno(m_out)) == 0;
        const bool closed = std::fclose(m_out) == 0;
        m_out = nullptr;
        if (!flushed || !closed)
            fail("cannot be written");
        if (std::rename(m_temp.c_str(), m_file.c_str()) != 0)
            fail("cannot be put in place: " + std::string(std::strerror(errno)));
        m_done = true;
    }

private:
    [[noreturn]] void fail(const std::string& why)
    {
        throw PError(PError::CommitFailed, "the stream file " + m_file + " " + why);
    }
    std::string m_file;
    std::string m_temp;
    FILE* m_out = nullptr;
    uint64_t m_max;
    uint64_t m_written = 0;
    bool m_done = false;
};

// --- reading --------------------------------------------------------------------------------

// Reads a stream file; every length is checked against what is left of the
// file before anything is allocated or read.
class StreamReader {
public:
    explicit StreamReader(const std::string& file) : m_file(file)
    {
        m_in = std::fopen(file.c_str(), "rb");
        if (!m_in)
            throw PError(PError::BadArgument, "the stream file " + file + " cannot be read: " + std::strerror(errno));
        struct stat st;
        if (::fstat(::fileno(m_in), &st) != 0 || !S_ISREG(st.st_mode))
            bad("is not a file");
        m_left = uint64_t(st.st_size);
    }
    ~StreamReader()
    {
        if (m_in)
            std::fclose(m_in);
    }
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    [[noreturn]] void bad(const std::string& why) const
    {
        throw PError(PError::BadArgument, "the stream file " + m_file + " " + why);
    }
    void bytes(void* p, std::size_t n)
    {
        if (n > m_left)
            bad("ends early");
        if (n && std::fread(p, 1, n, m_in) != n)
            bad("cannot be read");
        m_left -= n;
    }
    uint8_t u8()
    {
        uint8_t v;
        bytes(&v, 1);
        return v;
    }
    uint32_t u32()
    {
        unsigned char b[4];
        bytes(b, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    uint64_t u64()
    {
        const uint64_t lo = u32();
        return lo | uint64_t(u32()) << 32;
    }
    std::string text()
    {
        const uint32_t n = u32();
        if (n > m_left)
            bad("holds a length past its end");
        std::string s(n, '\0');
        bytes(s.data(), n);
        return s;
    }
    uint64_t left() const { return m_left; }

private:
    std::string m_file;
    FILE* m_in = nullptr;
    uint64_t m_left = 0;
};

// The source side of a move: its id, its classes and its objects in LOID order.
struct Source {
    uint16_t dbid = 0;
    std::vector<StreamClass> classes;
    uint64_t objects = 0;
    uint64_t maxNumber = 0;
    // Calls sink for every object (class index into classes).
    std::function<void(const std::function<void(Loid, std::size_t, std::string&)>&)> forEach;
};

StreamClass classOf(int32_t id, std::string name, std::string layout, std::vector<std::string> supers,
                    const std::function<void(const std::string&)>& bad)
{
    StreamClass c;
    c.id = id;
    c.name = std::move(name);
    c.layout = std::move(layout);
    c.supers = std::move(supers);
    if (c.name.empty() || !parseLayoutSignature(c.layout, c.attrs))
        bad("class " + c.name + " has a damaged layout");
    return c;
}

// Writes the source's classes and objects into the target in one
// transaction, with the target's LOIDs.
StreamCount load(Store& target, Source& source)
{
    if (source.dbid == target.dbid())
        throw PError(PError::BadArgument, "database " + target.name() + " cannot take its own objects");
    if (source.maxNumber > 0xFFFFFFFFull)
        throw PError(PError::NotSupported, "the objects' numbers are too large to move");
    // Numbers past the target's own: reserved before the write begins.
    uint64_t offset = 0;
    if (source.maxNumber > 0)
        offset = loidNumber(target.reserveLoids(uint32_t(source.maxNumber))) - 1;
    const uint16_t from = source.dbid;
    const uint16_t to = target.dbid();
    auto map = [&](Loid l) { return l != 0 && loidDbid(l) == from ? makeLoid(to, loidNumber(l) + offset) : l; };

    Store::Write w = target.beginWrite();
    std::vector<int32_t> ids;
    for (const StreamClass& c : source.classes) {
        ids.push_back(target.defineClass(c.name, c.layout));
        if (!c.supers.empty())
            storeSuperClasses(target, c.name, c.supers);
    }
    StreamCount count;
    count.classes = uint32_t(source.classes.size());
    source.forEach([&](Loid loid, std::size_t cls, std::string& blob) {
        if (loidNumber(loid) > source.maxNumber)
            throw PError(PError::CommitFailed, "the source of the objects changed while they were read");
        remapBlobLinks(source.classes[cls].attrs, blob, source.classes[cls].name, map);
        w.put(map(loid), ids[cls], blob.data(), blob.size());
        ++count.objects;
    });
    w.commit();
    return count;
}

std::map<int32_t, std::size_t> indexOf(const std::vector<StreamClass>& classes)
{
    std::map<int32_t, std::size_t> index;
    for (std::size_t i = 0; i < classes.size(); ++i)
        index[classes[i].id] = i;
    return index;
}

// The source side of a database being read; with numbered, its objects are
// counted and their largest number found first.
Source storeSource(Store& store, bool numbered)
{
    Source s;
    s.dbid = store.dbid();
    std::map<std::string, std::vector<std::string>> supers;
    for (auto& [cls, list] : storedSuperClasses(store))
        supers.emplace(cls, std::move(list));
    for (const StoredClass& c : store.classes())
        s.classes.push_back(classOf(c.id, c.name, c.layout, supers[c.name], [&](const std::string& why) {
            throw PError(PError::CorruptDatabase, "database " + store.name() + ": " + why);
        }));
    std::vector<int32_t> ids;
    for (const StreamClass& c : s.classes)
        ids.push_back(c.id);
    if (numbered)
        store.scanClasses(ids, [&](Loid l, int32_t, const void*, size_t) {
            ++s.objects;
            s.maxNumber = std::max<uint64_t>(s.maxNumber, loidNumber(l));
        });
    const std::map<int32_t, std::size_t> index = indexOf(s.classes);
    s.forEach = [&store, ids, index](const std::function<void(Loid, std::size_t, std::string&)>& sink) {
        store.scanClasses(ids, [&](Loid l, int32_t cls, const void* data, size_t size) {
            std::string blob(static_cast<const char*>(data), size);
            sink(l, index.at(cls), blob);
        });
    };
    return s;
}

// Reads the header and classes of a stream file.
void readHead(StreamReader& in, Source& s)
{
    char magic[8];
    in.bytes(magic, sizeof magic);
    if (std::memcmp(magic, kMagic, sizeof magic) != 0)
        in.bad("is not a stream file of a database");
    if (in.u32() != kStreamFormat)
        in.bad("is of another format");
    const uint32_t dbid = in.u32();
    if (dbid == 0 || dbid > 0xFFFF)
        in.bad("names no source database");
    s.dbid = uint16_t(dbid);
    const uint32_t classCount = in.u32();
    if (classCount > in.left() / 16)
        in.bad("holds a class count past its end");
    for (uint32_t i = 0; i < classCount; ++i) {
        const int32_t id = int32_t(in.u32());
        std::string name = in.text();
        std::string layout = in.text();
        std::vector<std::string> supers = splitTabs(in.text());
        s.classes.push_back(classOf(id, std::move(name), std::move(layout), std::move(supers),
                                    [&](const std::string& why) { in.bad(why); }));
    }
    if (indexOf(s.classes).size() != s.classes.size())
        in.bad("holds a class twice");
}

// Reads the objects of a stream file (after its head), checking each against
// its class's layout, and hands them to sink.
void readObjects(StreamReader& in, const Source& s, const std::function<void(Loid, std::size_t, std::string&)>& sink)
{
    const std::map<int32_t, std::size_t> index = indexOf(s.classes);
    uint64_t count = 0;
    for (;;) {
        const uint8_t tag = in.u8();
        if (tag == 0)
            break;
        if (tag != 1)
            in.bad("is damaged after object " + std::to_string(count));
        const Loid loid = in.u64();
        const int32_t cls = int32_t(in.u32());
        const uint32_t size = in.u32();
        auto it = index.find(cls);
        if (it == index.end() || loidDbid(loid) != s.dbid || loidNumber(loid) == 0)
            in.bad("holds an object of no class, or of another database");
        if (size > in.left())
            in.bad("holds an object past its end");
        std::string blob(size, '\0');
        in.bytes(blob.data(), size);
        try {
            splitBlob(s.classes[it->second].attrs, blob, s.classes[it->second].name);
        } catch (const PError& e) {
            in.bad(std::string("holds an object that does not fit its class: ") + e.description());
        }
        ++count;
        sink(loid, it->second, blob);
    }
    if (in.u64() != count)
        in.bad("holds another number of objects than it announces");
    if (in.left() != 0)
        in.bad("holds bytes after its end");
}

}  // namespace

StreamCount exportDatabase(const std::string& database, const std::string& file, uint64_t maxBytes)
{
    if (file.empty())
        throw PError(PError::BadArgument, "the stream file needs a name");
    std::unique_ptr<Store> store = openForAdmin(database, true);
    Source s = storeSource(*store, false);
    StreamWriter out(file, maxBytes);
    out.bytes(kMagic, sizeof kMagic);
    out.u32(kStreamFormat);
    out.u32(s.dbid);
    out.u32(uint32_t(s.classes.size()));
    for (const StreamClass& c : s.classes) {
        out.u32(uint32_t(c.id));
        out.text(c.name);
        out.text(c.layout);
        out.text(joinTabs(c.supers));
    }
    StreamCount count;
    count.classes = uint32_t(s.classes.size());
    s.forEach([&](Loid loid, std::size_t cls, std::string& blob) {
        out.u8(1);
        out.u64(loid);
        out.u32(uint32_t(s.classes[cls].id));
        out.u32(uint32_t(blob.size()));
        out.bytes(blob.data(), blob.size());
        ++count.objects;
    });
    out.u8(0);
    out.u64(count.objects);
    out.finish();
    return count;
}

StreamCount importDatabase(const std::string& database, const std::string& file)
{
    std::unique_ptr<Store> target = openForAdmin(database, true);
    // First pass: the whole file is checked, and the numbers counted.
    Source s;
    {
        StreamReader in(file);
        readHead(in, s);
        readObjects(in, s, [&](Loid l, std::size_t, std::string&) {
            ++s.objects;
            s.maxNumber = std::max<uint64_t>(s.maxNumber, loidNumber(l));
        });
    }
    s.forEach = [&](const std::function<void(Loid, std::size_t, std::string&)>& sink) {
        StreamReader in(file);
        Source again;
        readHead(in, again);
        readObjects(in, again, sink);
    };
    return load(*target, s);
}

StreamCount copyDatabase(const std::string& source, const std::string& target)
{
    if (databaseBaseName(source) == databaseBaseName(target))
        throw PError(PError::BadArgument, "a database cannot be copied into itself");
    std::unique_ptr<Store> from = openForAdmin(source, true);
    std::unique_ptr<Store> to = openForAdmin(target, true);
    Source s = storeSource(*from, true);
    return load(*to, s);
}

}  // namespace odb
