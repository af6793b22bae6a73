#pragma once
// The start-up of the command layer: installs the command system (so that
// the layers below reach the commands through ow_GlobalContext::cmdSystem)
// and registers every package's commands by their class and message names.
// Programs that run commands call it after zel_startUpInfo().
void zel_startUpCommands();
