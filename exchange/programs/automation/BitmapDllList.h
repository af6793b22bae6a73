#pragma once
// The extension bitmaps: pictures for the user interface (icons of object
// types, tree leaves, state marks, toolbar pictures) that an installation
// adds. They lie as PNG files in image folders that the configuration
// variable "EXTENSION_BITMAP_FOLDERS" names (absolute folders, separated by
// ";"), searched in the order given. A bitmap of the name SMALL_LEAF is the
// file SMALL_LEAF.png of a folder (the file's letter case does not matter).
//
// Only pictures are read from these folders; no code is ever loaded from
// them. Up to 100 folders are kept; a named folder that is missing, not a
// folder or not absolute is skipped and takes no place. Nothing is cached:
// a look-up asks the kept folders in order and stops at the first hit.
//
// One list for the process (instance), read on first use and kept to the
// end; filled before the application's threads start and read on the
// user-interface thread.

#include "vc_String.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BitmapDllList {
public:
    // A bitmap found: its file, its PNG bytes and its size in pixels.
    struct Bitmap {
        std::wstring path;
        std::string bytes;
        int width = 0;
        int height = 0;
    };

    // One colour of a palette bitmap's palette.
    struct PaletteEntry {
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;
        bool operator==(const PaletteEntry&) const = default;
    };

    static constexpr int kMaxFolders = 100;

    // Reads the folders the configuration names (loadLibraries).
    BitmapDllList();
    ~BitmapDllList();
    // A copy reads the folders afresh and takes nothing from its source;
    // assigning leaves the target as it was.
    BitmapDllList(const BitmapDllList& other);
    BitmapDllList& operator=(const BitmapDllList& other);

    // The process's list, made on first use.
    static BitmapDllList& instance();

    // Takes the folders the configuration names now.
    void loadLibraries();
    // Adds the folders the configuration names now that are not yet among
    // the names, in their order.
    void loadNewLibraries();
    // The bitmap prefix_NAME (NAME alone for an empty prefix), in upper
    // case, from the first kept folder that has it as a PNG picture; null
    // when none has it. The caller owns it.
    std::unique_ptr<Bitmap> loadBitmap(const vc_String& prefix, const vc_String& name) const;
    // The bitmap NAME (upper-cased) as loadBitmap finds it, with its own
    // palette: the picture's colour table when it has 8 or fewer bits per
    // pixel (the PNG's palette, or the grey levels of a grey picture), else
    // none (palette empty). Null, palette untouched, when no folder has it.
    std::unique_ptr<Bitmap> loadPaletteBitmap(const vc_String& name, std::vector<PaletteEntry>& palette) const;
    // The same from the program's own pictures: the "bitmaps" folder of the
    // layouts' folder (VRF_PATH, else the installation's "vrf"), where the
    // user interface finds its own pictures.
    static std::unique_ptr<Bitmap> loadProgramPaletteBitmap(const vc_String& name, std::vector<PaletteEntry>& palette);
    // Forgets the kept folders.
    void freeLibraries();

    // Every folder the configuration named, kept or not, in order.
    const std::vector<vc_String>& names() const { return m_names; }
    // The folders kept, in order.
    const std::vector<std::wstring>& folders() const { return m_folders; }
    int count() const { return static_cast<int>(m_folders.size()); }

private:
    void take(const vc_String& name);

    std::vector<std::wstring> m_folders;
    std::vector<vc_String> m_names;
};
