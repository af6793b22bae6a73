#pragma once
// The table in which the online checks show the findings of a batch of
// several changed objects: the main view's table dialog, titled with the
// checks' caption, one row per finding (its type, name, comparison, text and
// the further columns of the check tables). The choice the user makes there
// is not used; the table is there to be read.

// Installs the table with the online checks; the layer's start-up calls it.
void giu_installOnlineCheckFindings();
