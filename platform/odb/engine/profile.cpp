#include "engine/profile.h"

#include "PError.h"
#include "engine/file_io.h"

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

namespace odb {

namespace {

void putU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

// Little-endian reads that never pass end.
class Reader {
public:
    Reader(const unsigned char* p, std::size_t n) : m_p(p), m_end(p + n) {}
    std::size_t left() const { return std::size_t(m_end - m_p); }
    bool u16(uint16_t& v) { return unsigned_(v, 2); }
    bool u32(uint32_t& v) { return unsigned_(v, 4); }
    bool u64(uint64_t& v) { return unsigned_(v, 8); }
    bool bytes(std::size_t n, std::string& out)
    {
        if (n > left())
            return false;
        out.assign(reinterpret_cast<const char*>(m_p), n);
        m_p += n;
        return true;
    }

private:
    template <class T>
    bool unsigned_(T& v, int width)
    {
        if (left() < std::size_t(width))
            return false;
        v = 0;
        for (int i = 0; i < width; ++i)
            v |= T(m_p[i]) << (8 * i);
        m_p += width;
        return true;
    }
    const unsigned char* m_p;
    const unsigned char* m_end;
};

const char* onOff(uint16_t v)
{
    return v ? "on" : "off";
}

bool decodeV2(Reader& r, NameValueList& out)
{
    for (;;) {
        uint32_t nameLength;
        if (!r.u32(nameLength))
            return false;
        if (nameLength == 0)
            return true;
        std::string name, value;
        uint32_t valueLength;
        if (!r.bytes(nameLength, name) || !r.u32(valueLength) || !r.bytes(valueLength, value))
            return false;
        // Names and values are texts: a 0 byte inside one is damage.
        if (name.find('\0') != std::string::npos || value.find('\0') != std::string::npos)
            return false;
        out.add(name.c_str(), value.c_str());
    }
}

bool decodeV1(Reader& r, NameValueList& out)
{
    // The version number (4 bytes) is read already.
    if (r.left() < kBeProfileV1Size - 4)
        return false;
    // The size check above makes every read below succeed.
    uint64_t sysvol = 0, plogvol = 0, llogvol = 0, llogBuf = 0, plogBuf = 0, heap = 0, unused64 = 0;
    uint32_t extent = 0, maxPageBuffs = 0, transaction = 0, lockWait = 0, dbTimeout = 0;
    uint16_t logging = 0, locking = 0, commitFlush = 0, polling = 0, unused16 = 0;
    r.u64(sysvol);
    r.u64(plogvol);
    r.u64(llogvol);
    r.u32(extent);
    r.u16(logging);
    r.u16(locking);
    r.u16(commitFlush);
    r.u16(polling);
    r.u64(llogBuf);
    r.u64(plogBuf);
    r.u64(heap);
    r.u64(unused64);
    r.u64(unused64);
    r.u16(unused16);
    r.u16(unused16);
    r.u32(maxPageBuffs);
    r.u32(transaction);
    r.u32(lockWait);
    r.u32(dbTimeout);

    auto kb = [](uint64_t bytes) { return std::to_string(bytes / 1024); };
    auto i32 = [](uint32_t v) { return std::to_string(int32_t(v)); };
    if (sysvol > 104857600u)
        out.add("sysvol", ("\t" + kb(sysvol) + "K system").c_str());
    if (plogvol > 1048576u)
        out.add("plogvol", ("\t\t" + kb(plogvol) + "K physical.log").c_str());
    if (llogvol > 1048576u)
        out.add("llogvol", ("\t\t" + kb(llogvol) + "K logical.log").c_str());
    out.add("extent_size", std::to_string(extent).c_str());
    out.add("logging", onOff(logging));
    out.add("locking", onOff(locking));
    out.add("commit_flush", onOff(commitFlush));
    out.add("polling_optimize", onOff(polling));
    out.add("llog_buf_size", (kb(llogBuf) + "K").c_str());
    out.add("plog_buf_size", (kb(plogBuf) + "K").c_str());
    out.add("heap_size", std::to_string(int64_t(heap)).c_str());
    out.add("max_page_buffs", i32(maxPageBuffs).c_str());
    out.add("transaction", i32(transaction).c_str());
    out.add("lock_wait_timeout", i32(lockWait).c_str());
    out.add("db_timeout", i32(dbTimeout).c_str());
    return true;
}

// A profile file is a few hundred bytes; anything far larger is no profile.
constexpr uint64_t kMaxProfileFileBytes = 1ull << 20;

bool readWholeFile(const std::string& path, std::string& bytes)
{
    try {
        bytes = readRegularFile(path, kMaxProfileFileBytes, "the profile file", PError::BadArgument);
        return true;
    } catch (const PError&) {
        return false;
    }
}

// The fields of the front-end profile in its text form.
struct FeField {
    const char* name;
    std::size_t offset;
    int width;  // 1, 4 or 8 bytes
};
#define FE_FIELD(f)                                                                                                    \
    {                                                                                                                  \
#f, offsetof(o_fe_profile, f), int(sizeof(o_fe_profile::f))                                                    \
    }
const FeField kFeFields[] = {
    FE_FIELD(trace),         FE_FIELD(statistics),          FE_FIELD(debug_mode),        FE_FIELD(heap_growable),
    FE_FIELD(cache_percent), FE_FIELD(user_number),         FE_FIELD(page_buffer_bytes), FE_FIELD(heap_size),
    FE_FIELD(heap_size_max), FE_FIELD(heap_size_increment), FE_FIELD(swap_threshold),
};
#undef FE_FIELD

}  // namespace

static_assert(sizeof(o_fe_profile) == 88);
static_assert(offsetof(o_fe_profile, heap_growable) == 5);
static_assert(offsetof(o_fe_profile, cache_percent) == 12);
static_assert(offsetof(o_fe_profile, user_number) == 16);
static_assert(offsetof(o_fe_profile, page_buffer_bytes) == 24);
static_assert(offsetof(o_fe_profile, reserved28) == 28);
static_assert(offsetof(o_fe_profile, reserved32) == 32);
static_assert(offsetof(o_fe_profile, heap_size) == 40);
static_assert(offsetof(o_fe_profile, heap_size_max) == 48);
static_assert(offsetof(o_fe_profile, heap_size_increment) == 56);
static_assert(offsetof(o_fe_profile, swap_threshold) == 64);
static_assert(offsetof(o_fe_profile, reserved72) == 72);
static_assert(offsetof(o_fe_profile, reserved80) == 80);

std::string encodeBeProfile(const NameValueList& list)
{
    std::string out;
    putU32(out, kBeProfileVersion2);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string& name = list.name_at(i);
        const char* value = list.value_at(i);
        // A name of length 0 would read as the end of the list.
        if (!value || name.empty())
            continue;
        const std::size_t valueLength = std::strlen(value);
        putU32(out, uint32_t(name.size()));
        out += name;
        putU32(out, uint32_t(valueLength));
        out.append(value, valueLength);
    }
    putU32(out, 0);
    return out;
}

bool decodeBeProfile(const void* data, std::size_t size, NameValueList& out)
{
    Reader r(static_cast<const unsigned char*>(data), size);
    uint32_t version;
    if (!r.u32(version))
        return false;
    NameValueList read;
    bool ok = false;
    if (version == kBeProfileVersion2)
        ok = decodeV2(r, read);
    else if (version == kBeProfileVersion1)
        ok = decodeV1(r, read);
    if (!ok)
        return false;
    for (std::size_t i = 0; i < read.size(); ++i)
        out.add(read.name_at(i).c_str(), read.value_at(i));
    return true;
}

std::string encodeFeProfile(const o_fe_profile& profile)
{
    std::string out;
    const auto* base = reinterpret_cast<const unsigned char*>(&profile);
    for (const FeField& f : kFeFields) {
        int64_t v = 0;
        if (f.width == 1)
            v = base[f.offset];
        else if (f.width == 4) {
            int32_t x;
            std::memcpy(&x, base + f.offset, 4);
            v = x;
        } else {
            std::memcpy(&v, base + f.offset, 8);
        }
        out += f.name;
        out += ' ';
        out += std::to_string(v);
        out += '\n';
    }
    return out;
}

bool decodeFeProfile(const std::string& text, o_fe_profile& profile)
{
    o_fe_profile p = {};
    auto* base = reinterpret_cast<unsigned char*>(&p);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos)
            return false;
        const std::string name = line.substr(0, blank);
        const std::string number = line.substr(blank + 1);
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(number.c_str(), &end, 10);
        if (number.empty() || errno != 0 || *end != '\0')
            return false;
        for (const FeField& f : kFeFields) {
            if (name != f.name)
                continue;
            if (f.width == 1)
                base[f.offset] = uint8_t(v);
            else if (f.width == 4) {
                const int32_t x = int32_t(v);
                std::memcpy(base + f.offset, &x, 4);
            } else {
                const int64_t x = v;
                std::memcpy(base + f.offset, &x, 8);
            }
        }
    }
    profile = p;
    return true;
}

// --- ".be" files ----------------------------------------------------------------------------

std::string beProfilePath(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        dot = path.size();
    std::string ext = path.substr(dot);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".be" || path.size() == nameStart)
        return std::string();
    return path.substr(0, dot) + ".be";
}

bool saveBeProfileFile(const std::string& path, const NameValueList& list)
{
    const std::string file = beProfilePath(path);
    if (file.empty())
        return false;
    try {
        FileReplacement out(file, "the profile file", PError::CommitFailed);
        out.write(encodeBeProfile(list));
        out.commit();
        return true;
    } catch (const PError&) {
        return false;
    }
}

bool loadBeProfileFile(const std::string& path, NameValueList& list)
{
    const std::string file = beProfilePath(path);
    std::string bytes;
    if (file.empty() || !readWholeFile(file, bytes))
        return false;
    return decodeBeProfile(bytes.data(), bytes.size(), list);
}

}  // namespace odb
