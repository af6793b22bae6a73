#pragma once
// The tree definitions the program's tree windows offer.

namespace vskrinfo {

// The program does not run the tree-format command (zel_ReadTreeFormatCmd)
// at start: when no tree definition is known, the structure tree of the
// project (its sub-objects by structure and composite links) and the tree of
// connections are offered.
void ensureTreeDefinitions();

}  // namespace vskrinfo
