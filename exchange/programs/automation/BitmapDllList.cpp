#include "BitmapDllList.h"

#include "vc_Environment.h"
#include "vc_Split.h"
#include "win_file.h"
#include "win_path.h"

#include <fstream>
#include <iterator>

namespace BitmapDllList_cpp {
// (named: the unity build joins this file with others)

// The folders of the configuration, in order, blanks around each removed.
std::vector<vc_String> configuredFolders()
{
    std::vector<vc_String> folders;
    const std::wstring list = vc_Environment::getEnvironment(vc_String(L"EXTENSION_BITMAP_FOLDERS")).wstr();
    for (const std::wstring& folder : vc_split(list, L';', vc_Pieces::trimmed))
        folders.emplace_back(folder.c_str());
    return folders;
}

std::uint32_t bigEndian(const std::string& bytes, std::size_t at)
{
    return (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

// The picture's size from its header; false for anything that is no PNG.
bool readPngSize(const std::string& bytes, int& width, int& height)
{
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, signature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return false;
    const std::uint32_t w = bigEndian(bytes, 16);
    const std::uint32_t h = bigEndian(bytes, 20);
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace BitmapDllList_cpp

BitmapDllList::BitmapDllList()
{
    loadLibraries();
}

BitmapDllList::~BitmapDllList()
{
    freeLibraries();
}

BitmapDllList::BitmapDllList(const BitmapDllList& /*other*/)
{
    loadLibraries();
}

BitmapDllList& BitmapDllList::operator=(const BitmapDllList& /*other*/)
{
    return *this;
}

BitmapDllList& BitmapDllList::instance()
{
    // Made on first use rather than among the globals, whose order of
    // construction across units is not fixed: the configuration it reads
    // must exist first.
    static BitmapDllList list;
    return list;
}

void BitmapDllList::take(const vc_String& name)
{
    m_names.push_back(name);
    const std::wstring folder = win::ToNativePath(name.wstr());
    // A folder found through the current folder would depend on where the
    // program was started: only absolute folders count.
    if (folder.empty() || folder.front() != L'/' || !win::DirectoryExists(folder))
        return;
    if (count() < kMaxFolders)
        m_folders.push_back(folder);
}

void BitmapDllList::loadLibraries()
{
    m_folders.clear();
    m_names.clear();
    for (const vc_String& name : BitmapDllList_cpp::configuredFolders())
        take(name);
}

void BitmapDllList::loadNewLibraries()
{
    for (const vc_String& name : BitmapDllList_cpp::configuredFolders()) {
        bool known = false;
        for (const vc_String& had : m_names)
            known = known || had.wstr() == name.wstr();
        if (!known)
            take(name);
    }
}

void BitmapDllList::freeLibraries()
{
    m_folders.clear();
}

std::unique_ptr<BitmapDllList::Bitmap> BitmapDllList::loadBitmap(const vc_String& prefix, const vc_String& name) const
{
    std::wstring resource = prefix.wstr().empty() ? name.wstr() : prefix.wstr() + L"_" + name.wstr();
    // Names come from type codes and such: one that would lead into another
    // folder names no bitmap.
    if (resource.empty() || resource.find_first_of(L"/\\") != std::wstring::npos)
        return nullptr;
    resource = win::UpperCase(resource);
    for (const std::wstring& folder : m_folders) {
        const std::wstring path = win::PathOnDiskNoCase(win::JoinPath(folder, resource + L".png"));
        if (!win::FileExists(path))
            continue;
        std::ifstream in(win::ToOsPath(path), std::ios::binary);
        if (!in.is_open())
            continue;
        auto bitmap = std::make_unique<Bitmap>();
        bitmap->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file of the name that is no picture is passed over, as a
        // library whose resource of that name is no bitmap would be.
        if (!BitmapDllList_cpp::readPngSize(bitmap->bytes, bitmap->width, bitmap->height))
            continue;
        bitmap->path = path;
        return bitmap;
    }
    return nullptr;
}
