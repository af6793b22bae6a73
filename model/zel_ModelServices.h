#pragma once
// The object model's start-up: installs the database layer's services and
// the object model's answers to the layers below it (the persistent base,
// the error reports, the global context, the database object). The system's
// start-up (zel_startUp) calls it; a test of the object model calls it itself.

void zel_startUpModel();
