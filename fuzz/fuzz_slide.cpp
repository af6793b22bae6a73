// The slide-file reader of the slide preview: any bytes give a command list
// or a clean refusal, never a crash. A read list holds exactly the commands
// its kinds name, no more commands than the bytes allow, and the same list
// on a second read; a refused one is empty.

#include "fuzz_support.h"
#include "zel_SldFile.h"

#include <cstddef>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The client sizes and zooms the dialogs use, and the empty view.
    const int shapes[][3] = {{200, 150, 0}, {0, 0, 0}, {64, 48, 10}, {1, 1000, -10}};
    for (const auto& shape : shapes) {
        zel_SldReadSettings settings;
        settings.width = shape[0];
        settings.height = shape[1];
        settings.zoom = shape[2];
        settings.highContrast = (size & 1) != 0;
        settings.previewColours = (size & 2) != 0;
        zel_SldCommandList commands;
        const zel_SldReadResult result = zel_readSlide(data, size, settings, commands);
        if (result.status != zel_SldStatus::Read) {
            fuzz::require(commands.empty() && commands.colours.empty() && commands.moves.empty() &&
                              commands.drawTos.empty() && commands.drawFromTos.empty() && commands.polygons.empty(),
                          "a refused slide left commands");
            continue;
        }
        std::size_t counts[5] = {0, 0, 0, 0, 0};
        for (int kind : commands.kinds) {
            fuzz::require(kind >= zel_SldColour && kind <= zel_SldPolygon, "a kind out of range");
            ++counts[kind];
        }
        fuzz::require(counts[zel_SldColour] == commands.colours.size(), "colours and their kinds differ");
        fuzz::require(counts[zel_SldMove] == commands.moves.size(), "moves and their kinds differ");
        fuzz::require(counts[zel_SldDrawTo] == commands.drawTos.size(), "line-tos and their kinds differ");
        fuzz::require(counts[zel_SldDrawFromTo] == commands.drawFromTos.size(), "segments and their kinds differ");
        fuzz::require(counts[zel_SldPolygon] == commands.polygons.size(), "polygons and their kinds differ");
        // Each record takes two bytes at least and adds two commands at most.
        fuzz::require(commands.kinds.size() <= size, "more commands than bytes");
        zel_SldCommandList again;
        (void)zel_readSlide(data, size, settings, again);
        fuzz::require(again.dump() == commands.dump(), "a second read differs");
    }
    return 0;
}
