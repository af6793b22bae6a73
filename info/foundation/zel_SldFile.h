#pragma once
// The reader of slide files (".sld"): the file's records become the drawing
// commands of the slide preview (zel_SldCommands.h) in the coordinates of a
// drawing window fitted to the preview's client size.
//
// A slide file is a header, then records that each begin with a 2-byte word:
// vectors, offset vectors, common-endpoint vectors, solid fills, colours and
// the end word 0xFC00. New-format files carry a test number that tells the
// byte order of their 2-byte words; old-format files (level 1) keep the
// order of the machines that wrote them, least significant byte first.
//
// The reader takes nothing from the file on trust: every read is checked
// against the end of the data, a file whose records end before the end word
// or cut off inside a record is refused as damaged, a header with a zero
// high dot or an aspect ratio that gives no finite drawing window is
// refused as well, and an unknown record word is counted (the caller says so
// once) while the reading goes on.

#include "zel_SldCommands.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The command kinds in drawing order; each takes the next element of its
// own list.
enum zel_SldKind : int {
    zel_SldColour = 0,
    zel_SldMove = 1,
    zel_SldDrawTo = 2,
    zel_SldDrawFromTo = 3,
    zel_SldPolygon = 4,
    zel_SldNone = 5,
};

struct zel_SldPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const zel_SldPoint&) const = default;
};

// The drawing commands of one slide and the logical drawing window they lie
// in, from (0, windowTop) to (windowRight, windowBottom).
struct zel_SldCommandList {
    std::vector<int> kinds;
    std::vector<int32_t> colours;  // 0xRRGGBB
    std::vector<std::vector<zel_SldPoint>> polygons;
    std::vector<SldMoveCommand> moves;
    std::vector<SldDrawToCommand> drawTos;
    std::vector<SldDrawFromToCommand> drawFromTos;
    int windowTop = 0;
    int windowRight = 0;
    int windowBottom = 0;
    int lastKind = zel_SldNone;

    void clear();
    bool empty() const { return kinds.empty(); }
    // The commands as text, one per line ("colour 0xff0000", "move 3 4",
    // "drawto 5 6", "fromto 1 2 3 4", "polygon 1 2 3 4 5 6"), after a line
    // with the drawing window.
    std::string dump() const;
};

// What the reader needs of the preview.
struct zel_SldReadSettings {
    int width = 0;  // the preview's client size
    int height = 0;
    int zoom = 0;                // each step makes the drawing window 10 % larger
    bool highContrast = false;   // neutral colours stay white (else black)
    bool previewColours = true;  // false: coloured numbers draw black
};

enum class zel_SldStatus {
    Read,           // the commands are in the list
    InvalidHeader,  // not a slide file: the list is empty
    Damaged,        // the header or the records are broken: the list is empty
};

struct zel_SldReadResult {
    zel_SldStatus status = zel_SldStatus::Read;
    bool oldFormat = false;
    bool swapped = false;    // the file's 2-byte words were byte-swapped
    int unknownWords = 0;    // record words the reader does not know
    int unknownColours = 0;  // colour numbers without a colour (drawn black)
};

// Reads the slide in data into commands (emptied first).
zel_SldReadResult zel_readSlide(const unsigned char* data, std::size_t size, const zel_SldReadSettings& settings,
                                zel_SldCommandList& commands);

// The colour of a slide colour number (0 to 255) as 0xRRGGBB; known is
// cleared for a number whose hue falls outside the colour circle (black).
int32_t zel_slideColour(int number, bool highContrast, bool previewColours, bool* known = nullptr);
