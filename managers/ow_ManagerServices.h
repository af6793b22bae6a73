#pragma once
// The managers' start-up: installs the object model's services, makes the
// update manager the receiver of change notices, and installs the managers'
// answers to the database object and the global context. The system's
// start-up (zel_startUp) calls it; a test of the managers calls it itself.

void ow_startUpManagers();
