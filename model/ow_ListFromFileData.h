#pragma once
// ow_ListFromFileData: one table of values read from a list file, as the
// holder of such tables (ow_ListFromFile) keeps it. The holder finds a loaded
// table by its name and suffix: the file's base name (a property name) and
// its variant (an object-type code, may be empty).
//
// So far the name and the suffix; the columns, rows and the reading of the
// file come with the holder.

#include "vc_String.h"

class ow_ListFromFileData {
public:
    ow_ListFromFileData(const vc_String& name, const vc_String& suffix) : m_baseName(name), m_variant(suffix) {}
    ow_ListFromFileData(const ow_ListFromFileData&) = delete;
    ow_ListFromFileData& operator=(const ow_ListFromFileData&) = delete;
    virtual ~ow_ListFromFileData() = default;

    // The first text given to the constructor.
    vc_String& name() { return m_baseName; }
    const vc_String& name() const { return m_baseName; }
    // The second text given to the constructor.
    vc_String& suffix() { return m_variant; }
    const vc_String& suffix() const { return m_variant; }

private:
    vc_String m_baseName;
    vc_String m_variant;
};
