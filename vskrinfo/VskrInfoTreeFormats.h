#pragma once
// The tree definitions the program's tree windows offer, read at start-up.

namespace vskrinfo {

// Reads the installation's tree-format files (the configuration folders'
// *.tdf) through the tree-format command. An installation without any gets
// the structure tree of the project (its sub-objects by structure and
// composite links) and the tree of connections. Then has the session's link
// table built (giu_collectLinkableTypes), which the tree windows' link
// questions and the definition editor read.
void readTreeDefinitions();

}  // namespace vskrinfo
