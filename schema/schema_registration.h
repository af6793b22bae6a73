#pragma once
// The start-up of the system's layers: the registration of the persistent
// schema (every persistent class and every link and list type that the
// classes hold, in the schema's registration order) and the services each
// layer installs for the layers below it (the database object, the object
// model, the managers).
//
// The registration lives in one source unit. A static library links a unit
// only when something refers to it: every program that makes or reads
// persistent objects calls zel_startUp first, which links the unit and so
// registers the whole schema before main.

// Loads the language texts (zel_loadLanguageTexts) and installs the
// services of every layer, lowest first. Calling it again does no harm.
void zel_startUp();

// Loads the installed language texts of the environment's language
// (zel_LangInterface::loadInstalled); a program that changes its environment
// section calls it again. When none can be loaded it says why on standard
// error and gives false: the texts then show their keys.
bool zel_loadLanguageTexts();
