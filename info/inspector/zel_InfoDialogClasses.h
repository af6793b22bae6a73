#pragma once
// The information dialogs' classes in the GUI kit's class table, so that the
// kit can make an instance by name (without an owner window) and test an
// object's class against them. The records are made on first use and live to
// the program's exit; each refers to its base through the base's own record,
// so the order of registration does not matter.

// Enters the records of the information dialogs in the class table; a
// second call changes nothing. Runs when the program starts (with the
// layer's start-up as well, so that a program linking the layer statically
// always has them).
void zel_registerInfoDialogClasses();
