#pragma once
// The classes of the information layer in the GUI kit's class table: one
// function per subsystem (its <subsystem>_classes.cpp) enters the records of
// its dialog and control classes, and the layer's start-up
// (zel_startUpInfo) calls each. The layouts find the classes of their
// controls there by name, and the kit makes an instance of a registered
// class by name (without an owner window). A record refers to its base
// through the base's own record, so the order of registration does not
// matter; a second call changes nothing.

void giu_registerFoundationClasses();
void giu_registerTreeClasses();
void giu_registerTableViewClasses();
void giu_registerTablesClasses();
void giu_registerObjInfoClasses();
void giu_registerInspectorClasses();
void giu_registerCheckoutClasses();
void giu_registerGraphicsClasses();
void giu_registerManagersClasses();
void giu_registerMainViewClasses();
void giu_registerObjectManagerClasses();
void giu_registerDialogsClasses();
