#pragma once
// The start-up of the information layer: registers its dialog and control
// classes in the GUI kit's class table (so that layouts name them; one
// function per subsystem, giu_ClassRegistration.h), the window messages it
// uses by name, and makes its two brushes. Programs that
// show the layer call it after zel_startUp().
void zel_startUpInfo();
