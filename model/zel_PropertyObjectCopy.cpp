// STAND-IN for the copy of a property object's contents
// (zel_PropertyObject::copyContents): name, type, options and property values
// are taken over. Not yet: the access-control values of the target, the
// automatic-merge mark, the copy flag, the current named container, the
// order, modification and numbering fields, "P_cplock", the counter reset,
// and a property copy that makes values of this object's own database (the
// stored values are shared with the source, as the objects with graphics
// share them).

#include "zel_PropertyObject.h"

#include "win_codepage.h"

#include <string>

zel_PropertyObject& zel_PropertyObject::copyContents(const zel_PropertyObject& source)
{
    if (&source == this || !prepareChange())
        return *this;
    // The source's name may be this object's own text: copy it first.
    const std::wstring wide = source.pUcName.asWChar();
    pUcName = wide.c_str();
    pName = win::wideToUtf8(wide).c_str();
    pType = source.pType;
    // Asked of this object's database's type manager on first use.
    pTypeNr = 0;
    pOptions = source.pOptions;
    pProperties.set_size_bytes(0);
    for (std::size_t i = 0; i < source.pProperties.size(); ++i)
        pProperties.add(source.pProperties[i]);
    noteChangeDone();
    return *this;
}
