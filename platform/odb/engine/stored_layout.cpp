#include "engine/stored_layout.h"

#include "PError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace odb {

namespace {

// The scalar types of the schema and their sizes (PClass's table).
struct Scalar {
    const char* name;
    int size;
};
constexpr Scalar kScalars[] = {
    {"char", 1}, {"o_1b", 1},  {"o_u1b", 1}, {"o_2b", 2},  {"o_u2b", 2},
    {"o_4b", 4}, {"o_u4b", 4}, {"o_8b", 8},  {"o_u8b", 8}, {"o_double", 8},
};

const Scalar* scalarOf(const std::string& type)
{
    for (const Scalar& s : kScalars)
        if (type == s.name)
            return &s;
    return nullptr;
}

bool parseInt(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < -1000000 || v > 1000000)
        return false;
    value = int(v);
    return true;
}

[[noreturn]] void misfit(const std::string& className, const char* what)
{
    throw PError(PError::CorruptDatabase, "stored object of class " + className + ": " + what);
}

bool readVarint(const unsigned char*& p, const unsigned char* end, uint32_t& value)
{
    uint64_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (p == end)
            return false;
        const unsigned char b = *p++;
        v |= uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            if (v > 0xFFFFFFFFull)
                return false;
            value = uint32_t(v);
            return true;
        }
    }
    return false;
}

// The empty stored value of an attribute.
std::string emptyField(const StoredAttr& a)
{
    switch (a.kind) {
    case AttrKind::Ptr:
        return std::string();
    case AttrKind::Scalar:
        return std::string(std::size_t(a.width), '\0');
    case AttrKind::Link:
        return std::string(sizeof(Loid), '\0');
    case AttrKind::Vector:
    case AttrKind::LinkVector:
        return std::string(1, '\0');  // varint 0
    }
    return std::string();
}

}  // namespace

bool parseLayoutSignature(const std::string& signature, std::vector<StoredAttr>& out)
{
    out.clear();
    std::size_t pos = 0;
    while (pos < signature.size()) {
        const std::size_t eol = signature.find('\n', pos);
        if (eol == std::string::npos)
            return false;  // every line ends with a newline
        const std::string line = signature.substr(pos, eol - pos);
        pos = eol + 1;
        std::vector<std::string> f;
        std::size_t start = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', start);
            f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        StoredAttr a;
        if (f.size() != 4 || f[0].empty() || f[1].empty() || !parseInt(f[2], a.width) || !parseInt(f[3], a.count))
            return false;
        a.qname = f[0];
        a.type = f[1];
        if (a.count != 1 && a.count != -1)
            return false;
        if (a.type == "o_ptr") {
            if (a.count != 1 || a.width != int(sizeof(void*)))
                return false;
            a.kind = AttrKind::Ptr;
        } else if (const Scalar* s = scalarOf(a.type)) {
            if (a.count == 1 && a.width != s->size)
                return false;
            if (a.count == -1 && a.width != 8)
                return false;
            a.kind = a.count == 1 ? AttrKind::Scalar : AttrKind::Vector;
        } else {
            if (a.width != 8)
                return false;
            a.kind = a.count == 1 ? AttrKind::Link : AttrKind::LinkVector;
        }
        out.push_back(std::move(a));
    }
    return true;
}

std::string signatureOf(const std::vector<StoredAttr>& layout)
{
    std::string s;
    for (const StoredAttr& a : layout)
        s += a.qname + '\t' + a.type + '\t' + std::to_string(a.width) + '\t' + std::to_string(a.count) + '\n';
    return s;
}

std::vector<std::string_view> splitBlob(const std::vector<StoredAttr>& layout, std::string_view blob,
                                        const std::string& className)
{
    std::vector<std::string_view> fields;
    fields.reserve(layout.size());
    const auto* begin = reinterpret_cast<const unsigned char*>(blob.data());
    const unsigned char* p = begin;
    const unsigned char* end = begin + blob.size();
    for (const StoredAttr& a : layout) {
        const unsigned char* start = p;
        switch (a.kind) {
        case AttrKind::Ptr:
            break;
        case AttrKind::Scalar:
        case AttrKind::Link: {
            const std::size_t n = a.kind == AttrKind::Link ? sizeof(Loid) : std::size_t(a.width);
            if (std::size_t(end - p) < n)
                misfit(className, "it ends early");
            p += n;
            break;
        }
        case AttrKind::Vector:
        case AttrKind::LinkVector: {
            uint32_t n;
            if (!readVarint(p, end, n))
                misfit(className, "a vector length is cut off");
            uint64_t bytes = n;
            if (a.kind == AttrKind::LinkVector)
                bytes *= sizeof(Loid);
            if (bytes > uint64_t(end - p))
                misfit(className, "a vector runs past the end");
            p += bytes;
            break;
        }
        }
        fields.emplace_back(reinterpret_cast<const char*>(start), std::size_t(p - start));
    }
    if (p != end)
        misfit(className, "bytes follow its last attribute");
    return fields;
}

void forEachBlobLink(const std::vector<StoredAttr>& layout, std::string_view blob, const std::string& className,
                     const std::function<void(std::size_t, Loid)>& visit)
{
    const std::vector<std::string_view> fields = splitBlob(layout, blob, className);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const StoredAttr& a = layout[i];
        if (a.kind != AttrKind::Link && a.kind != AttrKind::LinkVector)
            continue;
        const auto* p = reinterpret_cast<const unsigned char*>(fields[i].data());
        const unsigned char* q = p;
        uint32_t count = 1;
        if (a.kind == AttrKind::LinkVector)
            readVarint(q, p + fields[i].size(), count);  // validated by splitBlob
        for (uint32_t k = 0; k < count; ++k, q += sizeof(Loid)) {
            Loid l;
            std::memcpy(&l, q, sizeof l);
            visit(i, l);
        }
    }
}

void remapBlobLinks(const std::vector<StoredAttr>& layout, std::string& blob, const std::string& className,
                    const std::function<Loid(Loid)>& map)
{
    const std::vector<std::string_view> fields = splitBlob(layout, blob, className);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const StoredAttr& a = layout[i];
        if (a.kind != AttrKind::Link && a.kind != AttrKind::LinkVector)
            continue;
        std::size_t at = std::size_t(fields[i].data() - blob.data());
        std::size_t count = 1;
        if (a.kind == AttrKind::LinkVector) {
            const auto* p = reinterpret_cast<const unsigned char*>(fields[i].data());
            const unsigned char* q = p;
            uint32_t n = 0;
            readVarint(q, p + fields[i].size(), n);  // validated by splitBlob
            at += std::size_t(q - p);
            count = n;
        }
        for (std::size_t k = 0; k < count; ++k, at += sizeof(Loid)) {
            Loid l;
            std::memcpy(&l, blob.data() + at, sizeof l);
            l = map(l);
            std::memcpy(blob.data() + at, &l, sizeof l);
        }
    }
}

std::string conversionConflict(const std::vector<StoredAttr>& from, const std::vector<StoredAttr>& to)
{
    std::unordered_map<std::string, const StoredAttr*> old;
    for (const StoredAttr& a : from)
        old.emplace(a.qname, &a);
    for (const StoredAttr& a : to) {
        auto it = old.find(a.qname);
        if (it == old.end())
            continue;
        const StoredAttr& o = *it->second;
        if (o.type != a.type || o.width != a.width || o.count != a.count)
            return a.qname;
    }
    return std::string();
}

std::string convertBlob(const std::vector<StoredAttr>& from, const std::vector<StoredAttr>& to, std::string_view blob,
                        const std::string& className)
{
    const std::vector<std::string_view> fields = splitBlob(from, blob, className);
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < from.size(); ++i)
        index.emplace(from[i].qname, i);
    std::string out;
    out.reserve(blob.size());
    for (const StoredAttr& a : to) {
        auto it = index.find(a.qname);
        if (it != index.end() && from[it->second].type == a.type && from[it->second].width == a.width &&
            from[it->second].count == a.count)
            out.append(fields[it->second]);
        else
            out += emptyField(a);
    }
    return out;
}

}  // namespace odb
