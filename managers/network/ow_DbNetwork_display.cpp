// ow_DbNetwork: how an entry shows itself: its display type code, whether the
// document behind it lives in the database, its dependents, and the
// properties a user may edit through it.

#include "ow_DbNetwork.h"

#include "PError.h"
#include "vc_Collection.h"
#include "win_path.h"
#include "zel_ErrorReport.h"
#include "zel_Property.h"
#include "zel_UcString.h"

#include <glob.h>
#include <sys/stat.h>

#include <string>

namespace {

const char kDisplayUnit[] = "owdbnet";
constexpr int kKindDrawing = 5;
constexpr int kKindDocument = 8;
constexpr int kKindDocumentGroup = 9;

bool isType(const zel_String& type, const char* code)
{
    return std::string(type.asChar()) == code;
}

// The picture of a drawing by its file: the first file the name (which may
// hold wildcards) matches; none "dwgnone", one that cannot be written
// "dwgmod", else "dwgok".
const char* drawingFileState(const std::string& path)
{
    glob_t found{};
    const int rc = ::glob(path.c_str(), GLOB_NOSORT, nullptr, &found);
    std::string first;
    if (rc == 0 && found.gl_pathc > 0)
        first = found.gl_pathv[0];
    ::globfree(&found);
    if (first.empty())
        return "dwgnone";
    struct stat info {};
    if (::stat(first.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return "dwgnone";
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? "dwgmod" : "dwgok";
}

}  // namespace

bool ow_DbNetwork::isInDatabase()
{
    const int kind = kindCode();
    if (kind == kKindDrawing || kind == kKindDocument) {
        if (zel_Property* noFile = getStoredProperty(zel_String("DOC_HASNOFILE"))) {
            const bool none = noFile->boolValue();
            deleteProperty(noFile);
            if (none)
                return true;
        }
        return hasOptionBits(0x10);
    }
    if (kind != kKindDocumentGroup)
        return true;
    vc_Collection<zel_PropertyObject> children;
    subEntries(children);
    for (std::uint32_t i = 0; i < children.count(); ++i) {
        try {
            zel_PropertyObject* child = children.at(i);
            if (child != nullptr && child->is_instance_of(PClassObject<ow_DbNetwork>::Pointer(), 1) &&
                !static_cast<ow_DbNetwork*>(child)->isInDatabase())
                return false;
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), e, this, 0, kDisplayUnit,
                                      __LINE__);
        }
    }
    return true;
}

zel_String* ow_DbNetwork::typeCopy() const
{
    const zel_String& code = type();
    std::string shown = code.asChar();
    if (isType(code, "VCS-DOM") || isType(code, "VCS-NODE") || isType(code, "VCS-DBGP") || isType(code, "VCS-DB")) {
        if (pStatus == 1)
            shown += "_NA";
        else if (pStatus == 2)
            shown += "_NC";
        return new zel_String(shown.c_str());
    }
    // The questions below read stored values; the entry itself is not changed.
    auto* self = const_cast<ow_DbNetwork*>(this);
    if (isType(code, "CadDrawing")) {
        if (self->isInDatabase()) {
            shown += "INDB";
        } else {
            // The name is the drawing's stored path, built with "\": glob
            // would read each "\" as an escape and find no file.
            shown = drawingFileState(win::ToOsPath(vc_String(name().asWChar()).wstr()));
        }
        return new zel_String(shown.c_str());
    }
    if (kindCode() == kKindDocument && self->isInDatabase())
        shown += "INDB";
    return new zel_String(shown.c_str());
}

bool ow_DbNetwork::hasDependents()
{
    return !isType(type(), "VCS-SESS");
}

int ow_DbNetwork::setProperty(zel_Property* value, bool recalculate)
{
    if (value != nullptr && isType(type(), "VCS-DB") && value->name() == zel_String("P_comment")) {
        if (zel_PropertyObject* project = openProject(this)) {
            project->setPropertyValue(vc_String(L"P_comment"), value->displayText().asWChar());
            closeProject(this);
        }
    }
    return zel_WorldObject::setProperty(value, recalculate);
}

zel_Property* ow_DbNetwork::getProperty(const zel_UcString& name)
{
    zel_Property* value = zel_WorldObject::getProperty(name);
    if (value != nullptr && pLoid.length() > 0 && !isType(type(), "VCS-DB"))
        value->setReadOnly(true);
    return value;
}
