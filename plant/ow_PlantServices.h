#pragma once
// The plant utilities' start-up: installs the connection upkeep that the
// object model and the managers ask for (ConnectionServices). The system's
// start-up (zel_startUp) calls it.

void ow_startUpPlant();
