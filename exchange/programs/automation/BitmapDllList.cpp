#include "BitmapDllList.h"

#include "vc_Environment.h"
#include "vc_Settings.h"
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
    const std::wstring list = settings::ExtensionBitmapFolders.text().wstr();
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

// The picture of the name (already upper-cased, checked to name no other
// folder) from the first of the folders that has it as a PNG picture.
std::unique_ptr<BitmapDllList::Bitmap> findPicture(const std::vector<std::wstring>& folders,
                                                   const std::wstring& resource)
{
    for (const std::wstring& folder : folders) {
        const std::wstring path = win::PathOnDiskNoCase(win::JoinPath(folder, resource + L".png"));
        if (!win::FileExists(path))
            continue;
        std::ifstream in(win::ToOsPath(path), std::ios::binary);
        if (!in.is_open())
            continue;
        auto bitmap = std::make_unique<BitmapDllList::Bitmap>();
        bitmap->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file of the name that is no picture is passed over, as a
        // library whose resource of that name is no bitmap would be.
        if (!readPngSize(bitmap->bytes, bitmap->width, bitmap->height))
            continue;
        bitmap->path = path;
        return bitmap;
    }
    return nullptr;
}

// Names come from type codes and such: one that would lead into another
// folder names no bitmap.
bool namesAFile(const std::wstring& resource)
{
    return !resource.empty() && resource.find_first_of(L"/\\") == std::wstring::npos;
}

// The colour table of a PNG picture: its PLTE chunk for a palette picture,
// the grey levels for a grey one, of at most 2^bit depth entries; none for
// more than 8 bits per pixel (truecolour, or a channel of alpha). A palette
// picture without a readable PLTE gives none either.
std::vector<BitmapDllList::PaletteEntry> pngPalette(const std::string& bytes)
{
    std::vector<BitmapDllList::PaletteEntry> palette;
    if (bytes.size() < 33)
        return palette;
    const int depth = std::uint8_t(bytes[24]);
    const int colourType = std::uint8_t(bytes[25]);
    if (depth < 1 || depth > 8)
        return palette;
    const std::size_t colours = std::size_t(1) << depth;
    if (colourType == 0) {
        for (std::size_t i = 0; i < colours; ++i) {
            const auto level = std::uint8_t(colours == 1 ? 0 : i * 255 / (colours - 1));
            palette.push_back({level, level, level});
        }
        return palette;
    }
    if (colourType != 3)
        return palette;
    // The chunks after the header (8 bytes of signature, IHDR of 25 with its
    // length, type and check sum), up to the pixels.
    std::size_t at = 33;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t length = bigEndian(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        if (length > bytes.size() - at - 8 || type == "IDAT" || type == "IEND")
            break;
        if (type == "PLTE") {
            if (length % 3 != 0)
                break;
            for (std::size_t i = 0; i < length / 3 && i < colours; ++i) {
                const std::size_t entry = at + 8 + 3 * i;
                palette.push_back(
                    {std::uint8_t(bytes[entry]), std::uint8_t(bytes[entry + 1]), std::uint8_t(bytes[entry + 2])});
            }
            break;
        }
        // The chunk's data and its check sum; a length that leaves no room
        // for the check sum ends the walk at the next round.
        at += 8 + std::size_t(length) + 4;
    }
    return palette;
}

std::unique_ptr<BitmapDllList::Bitmap> withPalette(std::unique_ptr<BitmapDllList::Bitmap> bitmap,
                                                   std::vector<BitmapDllList::PaletteEntry>& palette)
{
    if (bitmap)
        palette = pngPalette(bitmap->bytes);
    return bitmap;
}

// The folder of the program's own pictures, as the user interface finds
// them: "bitmaps" in the layouts' folder.
std::wstring programPictureFolder()
{
    std::wstring layouts = settings::VrfPath.text().wstr();
    if (layouts.empty())
        layouts = win::JoinPath(vc_Environment::rootPath().wstr(), L"vrf");
    return win::ToNativePath(win::JoinPath(layouts, L"bitmaps"));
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
    const std::wstring resource = prefix.wstr().empty() ? name.wstr() : prefix.wstr() + L"_" + name.wstr();
    if (!BitmapDllList_cpp::namesAFile(resource))
        return nullptr;
    return BitmapDllList_cpp::findPicture(m_folders, win::UpperCase(resource));
}

std::unique_ptr<BitmapDllList::Bitmap> BitmapDllList::loadPaletteBitmap(const vc_String& name,
                                                                        std::vector<PaletteEntry>& palette) const
{
    if (!BitmapDllList_cpp::namesAFile(name.wstr()))
        return nullptr;
    return BitmapDllList_cpp::withPalette(BitmapDllList_cpp::findPicture(m_folders, win::UpperCase(name.wstr())),
                                          palette);
}

std::unique_ptr<BitmapDllList::Bitmap> BitmapDllList::loadProgramPaletteBitmap(const vc_String& name,
                                                                               std::vector<PaletteEntry>& palette)
{
    if (!BitmapDllList_cpp::namesAFile(name.wstr()))
        return nullptr;
    // The program's pictures are found as the user interface finds them:
    // the name in capitals, the file's letter case not counting.
    return BitmapDllList_cpp::withPalette(
        BitmapDllList_cpp::findPicture({BitmapDllList_cpp::programPictureFolder()}, win::UpperCase(name.wstr())),
        palette);
}
