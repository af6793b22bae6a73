#include "engine/stream.h"

#include "PError.h"
#include "engine/admin.h"
#include "engine/file_io.h"
#include "engine/store.h"
#include "engine/stored_layout.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string_view>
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
    // The class names an object of this class answers to: its own, its
    // super-classes', and where no class tree came with it, those of the
    // classes that declare its attributes (an attribute "Base::x" shows that
    // the class derives from Base).
    std::set<std::string> lineage;
};

// Whether an object of class c may stand where a link of type wanted points.
bool fitsLinkType(const StreamClass& c, const std::string& wanted)
{
    return wanted == "PObject" || c.lineage.count(wanted) != 0;
}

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
    // The stream file is private to its writer when new: it holds the whole
    // database.
    StreamWriter(const std::string& file, uint64_t maxBytes)
        : m_out(file, "the stream file", PError::CommitFailed, 0600), m_max(maxBytes)
    {
        m_buffer.reserve(kBufferBytes);
    }
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    void bytes(const void* p, std::size_t n)
    {
        m_written += n;
        if (m_max > 0 && m_written > m_max)
            throw PError(PError::CommitFailed,
                         "the stream of the database is larger than " + std::to_string(m_max / (1024 * 1024)) + " MB");
        m_buffer.append(static_cast<const char*>(p), n);
        if (m_buffer.size() >= kBufferBytes) {
            m_out.write(m_buffer);
            m_buffer.clear();
        }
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
        m_out.write(m_buffer);
        m_buffer.clear();
        m_out.commit();
    }

private:
    static constexpr std::size_t kBufferBytes = 1 << 20;
    FileReplacement m_out;
    std::string m_buffer;
    uint64_t m_max;
    uint64_t m_written = 0;
};

// --- reading --------------------------------------------------------------------------------

// Reads a stream file; every length is checked against what is left of the
// file before anything is allocated or read.
class StreamReader {
public:
    explicit StreamReader(const std::string& file) : m_file(file)
    {
        // A FIFO or a device is refused before anything is read: only a
        // file's size bounds what the reader takes.
        const int fd = openRegularFile(file, "the stream file", PError::BadArgument, m_left);
        m_in = ::fdopen(fd, "rb");
        if (!m_in) {
            ::close(fd);
            bad("cannot be read");
        }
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
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i)
            m_digest = (m_digest ^ b[i]) * 0x100000001B3ull;
    }
    // A digest of every byte read so far (FNV-1a).
    uint64_t digest() const { return m_digest; }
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
    uint64_t m_digest = 0xCBF29CE484222325ull;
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
    c.lineage.insert(c.name);
    c.lineage.insert(c.supers.begin(), c.supers.end());
    if (c.supers.empty())
        for (const StoredAttr& a : c.attrs)
            c.lineage.insert(a.qname.substr(0, a.qname.find("::")));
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
        w.insert(map(loid), ids[cls], blob.data(), blob.size());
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
    const std::map<int32_t, std::size_t> index = indexOf(s.classes);
    if (numbered)
        store.scanClasses(ids, [&](Loid l, int32_t cls, const void* data, size_t size) {
            ++s.objects;
            s.maxNumber = std::max<uint64_t>(s.maxNumber, loidNumber(l));
            // Links to objects that are gone keep numbers of their own: those
            // move with the rest, so that no later object ever meets them.
            const StreamClass& c = s.classes[index.at(cls)];
            forEachBlobLink(c.attrs, std::string_view(static_cast<const char*>(data), size), c.name,
                            [&](std::size_t, Loid target) {
                                if (target != 0 && loidDbid(target) == s.dbid)
                                    s.maxNumber = std::max<uint64_t>(s.maxNumber, loidNumber(target));
                            });
        });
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
    uint64_t checked = 0;
    {
        StreamReader in(file);
        readHead(in, s);
        // Every object's class, and every link into the stream's own
        // database whose attribute names the class it points to.
        struct TypedLink {
            Loid target;
            Loid holder;
            std::size_t cls;
            std::size_t attr;
        };
        std::vector<std::pair<Loid, std::size_t>> objects;
        std::vector<TypedLink> links;
        readObjects(in, s, [&](Loid l, std::size_t cls, std::string& blob) {
            ++s.objects;
            s.maxNumber = std::max<uint64_t>(s.maxNumber, loidNumber(l));
            objects.emplace_back(l, cls);
            const StreamClass& c = s.classes[cls];
            forEachBlobLink(c.attrs, blob, c.name, [&](std::size_t attr, Loid target) {
                if (target == 0 || loidDbid(target) != s.dbid)
                    return;
                // A link to an object that is not in the file keeps its own
                // number, so that no later object of the target meets it.
                s.maxNumber = std::max<uint64_t>(s.maxNumber, loidNumber(target));
                if (c.attrs[attr].type != "PObject")
                    links.push_back(TypedLink{target, l, cls, attr});
            });
        });
        std::sort(objects.begin(), objects.end());
        for (std::size_t i = 1; i < objects.size(); ++i)
            if (objects[i].first == objects[i - 1].first)
                in.bad("holds object " + loidText(objects[i].first) + " twice");
        // A link must lead to an object of its attribute's class: the
        // program reads the object behind it as one.
        for (const TypedLink& k : links) {
            auto it = std::lower_bound(objects.begin(), objects.end(), std::make_pair(k.target, std::size_t(0)));
            if (it == objects.end() || it->first != k.target)
                continue;  // a link to an object that is gone
            const StreamClass& holder = s.classes[k.cls];
            const StreamClass& target = s.classes[it->second];
            const std::string& wanted = holder.attrs[k.attr].type;
            if (!fitsLinkType(target, wanted))
                in.bad("links object " + loidText(k.holder) + " (" + holder.name + ", attribute " +
                       holder.attrs[k.attr].qname + ") to object " + loidText(k.target) + " of class " + target.name +
                       ", which is no " + wanted);
        }
        checked = in.digest();
    }
    s.forEach = [&](const std::function<void(Loid, std::size_t, std::string&)>& sink) {
        StreamReader in(file);
        Source again;
        readHead(in, again);
        readObjects(in, again, sink);
        // The second reading writes what the first one checked, or nothing:
        // the write is not committed yet.
        if (in.digest() != checked)
            in.bad("changed while it was read");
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
