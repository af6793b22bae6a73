#pragma once
// owu_ObjectDescriptionWriter: a plant object with all its structure and
// composite sub objects written as nested blocks of property lines (the
// tank export of the popups):
//
//   OBJECT;<type code>
//   ATTRIBUTE;<name>;<value>;<unit of the definition>   (one per property)
//   ATTRIBUTE;...   (a world object: its 3D plan graphic's properties)
//   <the blocks of the direct sub objects, nested>
//   OBJECTEND;<type code>
//
// Each object is written once: a sub object met again (links that run in a
// circle, or an object under two owners) gets no second block.

class vc_FileWriter;
class vc_String;
class zel_PropertyObject;

class owu_ObjectDescriptionWriter {
public:
    // The block of the object and its sub objects on an open writer; false
    // for a null object or when a line could not be written (the writing
    // stops there).
    bool writeObject(zel_PropertyObject* object, vc_FileWriter& writer);
    // The description into the file at path (ANSI text, CR LF lines); false
    // when the object is null, the file cannot be opened or the writing
    // failed, in which case a file that was there stays as it was.
    bool writeFile(zel_PropertyObject* object, const vc_String& path);
};
