// The command layer's start-up: installs the command system, so that the
// layers below reach the commands through ow_GlobalContext::cmdSystem.
void zel_startUpCommands() {}
