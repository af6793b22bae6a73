// The extension bitmaps: image folders of the configuration searched in
// order, the hundred places, folders that do not count, and names that
// would lead out of a folder.

#include "BitmapDllList.h"

#include "db_test_support.h"

#include "vc_String.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace bitmap_list_test {

namespace fs = std::filesystem;

// The header of a PNG picture of the size: enough for the list, which reads
// no pixels.
std::string png(int width, int height)
{
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (int value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>((value >> shift) & 0xFF);
    bytes += std::string("\x08\x06\0\0\0", 5);
    return bytes;
}

class BitmapList : public dbtest::DbTest {
protected:
    std::string folder(const std::string& name) const
    {
        const std::string path = dir.file("bitmaps/" + name);
        fs::create_directories(path);
        return path;
    }
    void picture(const std::string& folderName, const std::string& file, int width)
    {
        wintest::writeBytes(folder(folderName) + "/" + file, png(width, 16));
    }
    void configure(const std::vector<std::string>& folders)
    {
        std::string list;
        for (const std::string& name : folders)
            list += (list.empty() ? "" : ";") + name;
        rewriteIni("EXTENSION_BITMAP_FOLDERS=" + list + "\n");
    }
    // The width of the bitmap found (its mark in these tests), 0 for none.
    static int found(const BitmapDllList& list, const wchar_t* prefix, const wchar_t* name)
    {
        const auto bitmap = list.loadBitmap(vc_String(prefix), vc_String(name));
        return bitmap ? bitmap->width : 0;
    }
};

TEST_F(BitmapList, BitmapsAreLookedUpByPrefixAndNameInTheFoldersInOrder)
{
    picture("first", "SMALL_LEAF.png", 1);
    picture("first", "ok.png", 2);  // found whatever the letter case of the file
    picture("second", "SMALL_LEAF.png", 3);
    picture("second", "OM_ZEL-PIPE.png", 4);
    wintest::writeBytes(folder("first") + "/SMALL_RO.png", "not a picture");
    picture("second", "SMALL_RO.png", 5);
    configure({folder("first"), folder("second")});
    const BitmapDllList list;

    struct Case {
        const wchar_t* prefix;
        const wchar_t* name;
        int width;
    };
    const std::vector<Case> cases = {
        {L"SMALL", L"LEAF", 1},   // the first folder wins
        {L"small", L"leaf", 1},   // names are upper-cased
        {L"", L"ok", 2},          // no prefix: the name alone
        {L"OM", L"ZEL-PIPE", 4},  // only the second folder has it
        {L"SMALL", L"RO", 5},     // a file that is no picture is passed over
        {L"SMALL", L"MISSING", 0},
        {L"", L"", 0},
        {L"..", L"first/OK", 0},  // never into another folder
        {L"", L"..\\first\\OK", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(list, c.prefix, c.name), c.width) << c.prefix << "_" << c.name;

    const auto bitmap = list.loadBitmap(vc_String(L"SMALL"), vc_String(L"LEAF"));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->bytes, png(1, 16));
    EXPECT_EQ(bitmap->height, 16);
}

TEST_F(BitmapList, WithoutFoldersNoBitmapIsFound)
{
    picture("first", "SMALL_LEAF.png", 1);
    rewriteIni("");
    const BitmapDllList list;
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(found(list, L"SMALL", L"LEAF"), 0);
}

// Folders that cannot be searched are named but take no place; of a
// hundred places the hundred-and-first folder gets none.
TEST_F(BitmapList, OnlySearchableFoldersTakeOneOfTheHundredPlaces)
{
    wintest::writeBytes(dir.file("bitmaps/plain-file"), "x");
    std::vector<std::string> folders = {dir.file("bitmaps/missing"), dir.file("bitmaps/plain-file"), "relative/icons"};
    for (int i = 0; i < 101; ++i)
        folders.push_back(folder("f" + std::to_string(i)));
    picture("f99", "LAST.png", 99);
    picture("f100", "BEYOND.png", 100);
    configure(folders);
    const BitmapDllList list;

    EXPECT_EQ(list.names().size(), 104u);
    EXPECT_EQ(list.count(), BitmapDllList::kMaxFolders);
    EXPECT_EQ(found(list, L"", L"LAST"), 99);
    EXPECT_EQ(found(list, L"", L"BEYOND"), 0);
}

TEST_F(BitmapList, NewFoldersAreAddedOnceAndFreeingForgetsThem)
{
    picture("first", "A.png", 1);
    picture("second", "A.png", 2);
    picture("second", "B.png", 3);
    configure({folder("first")});
    BitmapDllList list;
    configure({folder("second"), folder("first")});
    list.loadNewLibraries();
    list.loadNewLibraries();

    EXPECT_EQ(list.names().size(), 2u);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(found(list, L"", L"A"), 1);  // the folder taken first still comes first
    EXPECT_EQ(found(list, L"", L"B"), 3);

    // A copy reads the configuration itself; assigning changes nothing.
    configure({folder("second")});
    const BitmapDllList copy(list);
    EXPECT_EQ(found(copy, L"", L"A"), 2);
    BitmapDllList assigned;
    assigned = list;
    EXPECT_EQ(assigned.count(), 1);

    list.freeLibraries();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(found(list, L"", L"B"), 0);
}

// A PNG picture of the bit depth and colour type, with the chunks given
// (type and data) after its header; check sums are not read.
std::string pngWith(int depth, int colourType, const std::vector<std::pair<std::string, std::string>>& chunks)
{
    const auto chunk = [](const std::string& type, const std::string& data) {
        std::string bytes;
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>((data.size() >> shift) & 0xFF);
        return bytes + type + data + std::string(4, '\0');
    };
    std::string header("\0\0\0\x10\0\0\0\x10", 8);  // 16 x 16
    header += static_cast<char>(depth);
    header += static_cast<char>(colourType);
    header += std::string(3, '\0');
    std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header);
    for (const auto& [type, data] : chunks)
        bytes += chunk(type, data);
    return bytes + chunk("IDAT", std::string("\x78\x9c", 2)) + chunk("IEND", "");
}

using Palette = std::vector<BitmapDllList::PaletteEntry>;

// A palette bitmap brings the colour table of a picture of 8 or fewer bits
// per pixel; a truecolour one has none, whatever palette it suggests.
TEST_F(BitmapList, PaletteBitmapsBringTheirColourTable)
{
    const std::string rgb("\xff\0\0\0\xff\0\0\0\xff", 9);  // red, green, blue
    const Palette redGreenBlue = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    const struct {
        const char* what;
        std::string bytes;
        Palette palette;
    } cases[] = {
        {"palette, after other chunks", pngWith(8, 3, {{"gAMA", "abcd"}, {"PLTE", rgb}}), redGreenBlue},
        {"palette of more colours than its bits hold", pngWith(1, 3, {{"PLTE", rgb}}), {{255, 0, 0}, {0, 255, 0}}},
        {"grey of 1 bit", pngWith(1, 0, {}), {{0, 0, 0}, {255, 255, 255}}},
        {"grey of 2 bits", pngWith(2, 0, {}), {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}}},
        {"truecolour with a suggested palette", pngWith(8, 2, {{"PLTE", rgb}}), {}},
        {"grey of 16 bits", pngWith(16, 0, {}), {}},
        {"grey with alpha", pngWith(8, 4, {}), {}},
        {"palette after the pixels", pngWith(8, 3, {{"IDAT", "x"}, {"PLTE", rgb}}), {}},
        {"palette of a broken length", pngWith(8, 3, {{"PLTE", rgb.substr(0, 8)}}), {}},
        {"chunk longer than the file",
         pngWith(8, 3, {}).substr(0, 33) + std::string("\x7f\xff\xff\xffPLTE", 8) + rgb,
         {}},
    };
    const std::string pictures = folder("palettes");
    configure({pictures});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wintest::writeBytes(pictures + "/logo.png", c.bytes);
        const BitmapDllList list;
        Palette palette = {{1, 2, 3}};
        const auto bitmap = list.loadPaletteBitmap(vc_String(L"Logo"), palette);  // found in capitals
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->bytes, c.bytes);
        EXPECT_EQ(bitmap->width, 16);
        EXPECT_EQ(palette, c.palette);
    }

    // Not there, or a name that leads into another folder: nothing, and
    // the caller's palette stays as it was.
    const BitmapDllList list;
    for (const wchar_t* name : {L"MISSING", L"../palettes/LOGO", L""}) {
        Palette palette = {{1, 2, 3}};
        EXPECT_FALSE(list.loadPaletteBitmap(vc_String(name), palette)) << vc_String(name).asChar();
        EXPECT_EQ(palette, (Palette{{1, 2, 3}}));
    }
}

// The program's own palette bitmaps lie among the user interface's own
// pictures, never in the extension folders.
TEST_F(BitmapList, ProgramPaletteBitmapsComeFromTheProgramsOwnPictures)
{
    const std::string own = dir.file("layouts/bitmaps");
    fs::create_directories(own);
    wintest::writeBytes(own + "/SPLASH.png", pngWith(2, 0, {}));
    picture("extension", "EXTRA.png", 7);
    rewriteIni("VRF_PATH=" + dir.file("layouts") + "\nEXTENSION_BITMAP_FOLDERS=" + folder("extension") + "\n");

    Palette palette;
    const auto bitmap = BitmapDllList::loadProgramPaletteBitmap(vc_String(L"splash"), palette);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->path, vc_String((own + "/SPLASH.png").c_str()).wstr());
    EXPECT_EQ(palette.size(), 4u);

    EXPECT_FALSE(BitmapDllList::loadProgramPaletteBitmap(vc_String(L"EXTRA"), palette));
    EXPECT_FALSE(BitmapDllList::loadProgramPaletteBitmap(vc_String(L"../bitmaps/SPLASH"), palette));
    EXPECT_FALSE(BitmapDllList().loadPaletteBitmap(vc_String(L"SPLASH"), palette));
}

}  // namespace bitmap_list_test
