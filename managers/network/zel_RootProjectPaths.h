#pragma once
// Installs the reader of the network's root paths in the root projects (managers' start-up).

void zel_installRootProjectPaths();
