#pragma once
// The tree definitions the program's tree windows offer, read at start-up.

namespace vskrinfo {

// Reads the installation's tree-format files (the configuration folders'
// *.tdf) through the tree-format command. An installation without any gets
// the structure tree of the project (its sub-objects by structure and
// composite links) and the tree of connections. The session's link table is
// not built here: no object manager exists yet; the first question of the
// definition editor's linkable types builds it (giu_collectLinkableTypes).
void readTreeDefinitions();

}  // namespace vskrinfo
