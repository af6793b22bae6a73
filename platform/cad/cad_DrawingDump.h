#pragma once
// The canonical dump of a simulated drawing: the text golden files compare
// byte for byte. Sections in a fixed order (variables, layers, entities,
// selection, temporary vectors), each always present; variables, layers and
// attributes sorted by name, entities in handle order; every number with
// four decimals; every text of the drawing in double quotes with '"', '\'
// and line ends escaped, so that one entity's header stays one line.
//
//   variables
//     "IS_DRAWING_OPEN" = "YES"
//   layers
//     "0" colour 7
//     "PIPE" colour 3 locked
//   entities
//     1 line layer "PIPE"
//       vertex (0.0000, 0.0000, 0.0000)
//       vertex (10.0000, 0.0000, 0.0000)
//       attribute "TAG" = "P-1"
//     2 marker "CONNECT" 1 of 1 layer "0" at (0.0000, 0.0000, 0.0000) direction (-1.0000, 0.0000, 0.0000)
//   selection 1
//   vectors
//
// A header line ends with " colour N" when the entity has a colour of its
// own, " hidden" when it is not visible and " highlighted" when it is.

#include "cad_Drawing.h"

#include <string>

namespace cad {

std::string dumpDrawing(const Drawing& drawing);
// One entity as the dump shows it (its header and detail lines).
std::string dumpEntity(const Entity& entity);

// What differs between two drawings, as lines of the dump: entity by entity
// in handle order "- H" for an entity gone, "+" and "~" in place of the
// leading blank of the dump of a new and a changed one; then "selection ..."
// when the selection changed, each changed variable ("variable "N" = "V"",
// "- variable "N""), each changed layer ("layer ..." as the dump shows it,
// "- layer "N"") and "vectors" with the temporary vectors when they changed.
// Empty when the two have the same content.
std::string dumpChanges(const Drawing& before, const Drawing& after);

}  // namespace cad
