#pragma once
// The text form of a simulated drawing: JSON, small enough to write a test
// fixture by hand (docs/cad-host.md shows an example).
//
//   {
//     "format": "voskare-drawing",
//     "version": 1,
//     "nextHandle": "5",
//     "variables": {"IS_DRAWING_OPEN": "YES"},
//     "layers": [{"name": "0", "colour": 7}],
//     "entities": [{"handle": "1", "type": "line", "layer": "0", "vertices": [[0, 0, 0], [10, 0, 0]]}],
//     "markers": [{"handle": "2", "origin": [0, 0, 0], "direction": [-1, 0, 0], "kind": "CONNECT", "number": 1}],
//     "selection": ["1"]
//   }
//
// Reading is strict: an unknown key, a value of the wrong type, a missing
// required value or an entity the drawing refuses (a line of one vertex, a
// marker of an unknown owner, a handle twice) fails the whole read with a
// message naming the line and the key ("line 7 (entities[0].radius): the
// radius must be positive"), and leaves the drawing as it was.
//
// Writing leaves out values at their defaults and empty collections except
// layers, entities and markers, and writes entities and markers in handle
// order, so that a file written by this writer reads and writes again to the
// same bytes. The call log and the temporary vectors are not part of a file.

#include "cad_Drawing.h"

#include <string>
#include <string_view>

namespace cad {

// Replaces drawing with the one of the text; false and error when the text
// is no valid drawing.
bool readDrawing(std::string_view text, Drawing& drawing, std::string& error);
std::string writeDrawing(const Drawing& drawing);

// The same on files (path in UTF-8).
bool readDrawingFile(const std::string& path, Drawing& drawing, std::string& error);
bool writeDrawingFile(const std::string& path, const Drawing& drawing, std::string& error);

}  // namespace cad
