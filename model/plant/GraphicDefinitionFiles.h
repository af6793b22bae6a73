#pragma once
// GraphicDefinitionFiles: what the copy of an object with graphics asks of
// the readers of graphic-entry definition files, which stand above the
// object model (exchange/formats). The exchange's start-up installs them;
// until then a copy takes its source's graphic entries as they are stored.
//
// Paths are relative to the library path and begin with "\".

class vc_String;
class zel_PropertyObject;

class GraphicDefinitionFiles {
public:
    virtual ~GraphicDefinitionFiles() = default;

    // The version of the file: its first "TIMESTAMP" line's stamp; empty
    // when the file or the line is missing.
    virtual vc_String timeStamp(const vc_String& path) = 0;
    // Reads the file's graphic entries into the object and records the file
    // and its last stamp in the object's "P_egdinfo".
    virtual void read(const vc_String& path, zel_PropertyObject* object) = 0;

    // The installed readers (the caller keeps ownership); null removes them.
    static void install(GraphicDefinitionFiles* files);
    static GraphicDefinitionFiles* installed();
};
