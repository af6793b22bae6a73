// Source unit OCADDOC: zel_CadDrawing, its construction, name and file, link file, identity, unit factor
// and scale, graphic keys, property values and stored layout.

#include "zel_CadDrawing.h"

#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"

#include "DrawingLinkFile.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_UtilityContext.h"
#include "vc_Text.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaSupport.h"
#include "zel_XCadEvent.h"
#include "zel_XCadObject.h"

#include "win_file.h"
#include "win_path.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <cwchar>
#include <string>

using namespace zel_schema;

namespace {

constexpr const char* kUnit = "OCADDOC";
// Two unit factors or scales closer than this are the same.
constexpr double kScaleTolerance = 1.1e-10;

ow_Database& drawingDatabase()
{
    return *getDatabaseMgr()->getDatabase();
}

std::wstring lastPathWord(const std::wstring& path)
{
    const std::size_t last = path.rfind(L'\\');
    return last == std::wstring::npos ? path : path.substr(last + 1);
}

vc_String scaleText(double value)
{
    vc_String text;
    text.format(L"%.20lf", value);
    return text;
}

}  // namespace

// --- construction ---------------------------------------------------------------------------------------------

zel_CadDrawing::zel_CadDrawing() : ow_Document(zel_String("CadDrawing"), 5)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_CadDrawing>::Pointer()->vppConstruct(this);
    pDbName = zel_String(drawingDatabase().projectDbName().asChar());
    pCurrentUnitFactor = 1.0;
    pCurrentScale = 1.0;
    zel_UcString hostPath(L"");
    if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication())
        host->activeDrawingPath(hostPath);
    rename(hostPath);
}

zel_CadDrawing::zel_CadDrawing(const zel_CadDrawing& other) : ow_Document(false)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_CadDrawing>::Pointer()->vppConstruct(this);
    pCurrentUnitFactor = 1.0;
    pCurrentScale = 1.0;
    copyFrom(other);
    joinCurrentProject();
}

zel_CadDrawing* zel_CadDrawing::copyPersistent() const
{
    try {
        return new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing(*this);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kUnit, __LINE__);
    }
    return nullptr;
}

void zel_CadDrawing::copyFrom(const zel_CadDrawing& other)
{
    if (&other == this || !prepareChange())
        return;
    pLOID = other.pLOID;
    pWholeName = other.pWholeName;
    pDbName = other.pDbName;
    pCurrentUnitFactor = double(other.pCurrentUnitFactor);
    pCurrentScale = double(other.pCurrentScale);
    for (std::size_t i = pGraKeys.size(); i-- > 0;)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] { delete pGraKeys[i].get(); });
    pGraKeys.set_size_bytes(0);
    vc_Collection<zel_GraphicKey> keys;
    const_cast<zel_CadDrawing&>(other).getGraphicKeys(keys);
    setGraphicKeys(keys);
    keys.clearAndDestroy();
    copyDocumentFrom(other);
}

zel_CadDrawing::zel_CadDrawing(_V_ACT* act)
    : ow_Document(act), pGraKeys(act), pLOID(act), pDbName(act), pWholeName(act), pCurrentUnitFactor(act),
      pCurrentScale(act), pXCadObjects(act)
{}

zel_CadDrawing::~zel_CadDrawing() noexcept(false) {}

// --- name and file --------------------------------------------------------------------------------------------

zel_UcString zel_CadDrawing::filePath() const
{
    zel_UcString path;
    const_cast<zel_CadDrawing*>(this)->getFilePath(path);
    return path;
}

const zel_UcString& zel_CadDrawing::name() const
{
    auto* self = const_cast<zel_CadDrawing*>(this);
    const zel_UcString& stored = zel_WorldObject::name();
    const zel_UcString path = filePath();
    if (!win::EqualsNoCase(stored.asWChar(), path.asWChar()) && self->prepareChange())
        self->zel_WorldObject::setName(path);
    return zel_WorldObject::name();
}

void zel_CadDrawing::setName(const zel_UcString& name)
{
    rename(name);
}

bool zel_CadDrawing::rename(const zel_UcString& name)
{
    // A name whose last word is no file name would part the name from the file name: it is not taken.
    const std::wstring fileName = lastPathWord(name.asWChar());
    if (fileName.find_first_of(L"<>:\"/\\|*?") != std::wstring::npos)
        return false;
    if (!win::EqualsNoCase(fileName, pUcFileName.asWChar())) {
        if (!prepareChange())
            return false;
        ow_Document::setFileName(name);
    }
    if (std::wcscmp(zel_WorldObject::name().asWChar(), name.asWChar()) == 0)
        return true;
    if (!prepareChange())
        return false;
    zel_WorldObject::setName(name);
    checkCadDrawingsWithSameName();
    return true;
}

void zel_CadDrawing::setFileName(const zel_UcString& text)
{
    if (prepareChange())
        rename(text);
}

bool zel_CadDrawing::renameFile(const zel_UcString& newPath)
{
    if (!ow_Document::renameFile(newPath))
        return false;
    setName(newPath);
    return true;
}

bool zel_CadDrawing::storeFileInDatabase()
{
    if (!ow_Document::storeFileInDatabase())
        return false;
    deleteDrawingDataFile();
    return true;
}

bool zel_CadDrawing::restoreFileFromDatabase(bool readOnlyCopy)
{
    writeDrawingDataFile(true);
    return ow_Document::restoreFileFromDatabase(readOnlyCopy);
}

zel_UcString zel_CadDrawing::getWholeName()
{
    // Drive letters are no network mappings here: the path itself names the file on this computer.
    zel_UcString whole(vc_Environment::computerName().asWChar());
    whole += L"\\";
    whole += filePath();
    return whole;
}

int zel_CadDrawing::collectDrawingsWithSameName(vc_Collection<zel_CadDrawing>& drawings)
{
    drawings.clear();
    zel_PropertyObject* owner = project();
    if (!owner || !owner->is_instance_of(PClassObject<zel_Project>::Pointer()))
        return 0;
    vc_Collection<zel_CadDrawing> all;
    static_cast<zel_Project*>(owner)->getCadDrawings(all);
    const std::wstring mine = vc_upper(getWholeName().asWChar());
    for (std::uint32_t i = 0; i < all.count(); ++i) {
        zel_CadDrawing* other = all.at(i);
        if (!other || other == this)
            continue;
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            if (vc_upper(other->getWholeName().asWChar()) == mine)
                drawings.append(other);
        });
    }
    return 1;
}

bool zel_CadDrawing::checkCadDrawingsWithSameName()
{
    vc_Collection<zel_CadDrawing> same;
    collectDrawingsWithSameName(same);
    const vc_String setAside = zel_LangInterface::langStr(L"DRAWINGDONOTEXISTS");
    for (std::uint32_t i = 0; i < same.count(); ++i) {
        zel_CadDrawing* other = same.at(i);
        if (!other || other->hasNoFile())
            continue;
        if (lastPathWord(other->zel_WorldObject::name().asWChar()) == setAside.wstr())
            continue;
        const vc_String text = zel_LangInterface::langStr(L"SYSWARNING_MULTIPECADDRAWING");
        {
            zel_ReportScope scope;
            scope->writeErrorFile(text.asWChar());
            scope->showMessage(text.asWChar());
            scope->writeErrorFile(L"SYSWARNING_MULTIPECADDRAWING");
            vc_String where;
            where.format(L"%hs (line %d) zel_CadDrawing::checkCadDrawingsWithSameName() %s", kUnit, __LINE__,
                         other->filePath().asWChar());
            scope->reportWithCallStack(zel_UcString(where.asWChar()));
        }
        // Two drawings cannot own one file: the other drawing lets go of it, and the file as both knew it
        // is kept first.
        ow_FileUtil::backupFile(other->getPropertyValue(L"P_loid"), vc_String(other->filePath().asWChar()));
        ow_FileUtil::backupFile(getPropertyValue(L"P_loid"), vc_String(filePath().asWChar()));
        other->setName(zel_UcString(setAside.asWChar()));
    }
    return true;
}

zel_String* zel_CadDrawing::typeCopy() const
{
    auto* self = const_cast<zel_CadDrawing*>(this);
    if (self->hasNoFile()) {
        auto* key = new zel_String(type());
        *key = (std::string(type().asChar()) + "INDB").c_str();
        return key;
    }
    const std::string os = win::ToOsPath(win::ToNativePath(name().asWChar()));
    struct stat info {};
    if (::stat(os.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return new zel_String("dwgnone");
    return new zel_String((info.st_mode & 0222) == 0 ? "dwgmod" : "dwgok");
}

// --- the link file ----------------------------------------------------------------------------------------------

bool zel_CadDrawing::writeDrawingDataFile(bool report)
{
    zel_BinData* contents = nullptr;
    ow_model::guardAccess(this, kUnit, __LINE__, [&] { contents = pFileContentsPtr.get(); });
    if (!contents || contents->size() <= 0)
        return false;
    const bool marked = contents->find("$VOSKARE_APPLICATION$", 0) >= 0;
    const DrawingLinkFile link(contents);
    const zel_String loid = drawingDatabase().loidText(this);
    // The drawing data file lies beside the drawing, inside the project folder as the drawing does; a
    // refused drawing path names no folder for it (an empty path would put it in the working folder).
    const std::wstring drawingPath = filePath().asWChar();
    std::wstring dataFile = DrawingLinkFile::linkFilePath(vc_String(drawingPath)).wstr();
    if (!drawingPath.empty() && confineToProject(dataFile) &&
        link.write(vc_String(drawingPath), vc_String(loid.asChar()), databaseName()))
        return true;
    if (report) {
        const vc_String text = zel_LangInterface::langStr(L"WARNING_ERRORONDBNAMECHANGEINFILE");
        zel_ReportScope scope;
        if (marked) {
            scope->writeErrorFile(text.asWChar());
            scope->showMessage(text.asWChar());
        } else {
            scope->showText(text.asWChar());
        }
    }
    return false;
}

bool zel_CadDrawing::deleteDrawingDataFile()
{
    const std::wstring drawingPath = filePath().asWChar();
    if (drawingPath.empty())
        return false;
    const win::PathParts parts = win::SplitPath(drawingPath);
    const std::wstring stem = parts.drive + parts.dir + parts.name;
    return win::DeleteFile(stem + parts.ext + L".ddf") || win::DeleteFile(stem + L".ddf");
}

// --- identity ---------------------------------------------------------------------------------------------------

void zel_CadDrawing::setDbName(const zel_String& name)
{
    if (prepareChange())
        pDbName = name;
}

int zel_CadDrawing::takeProjectDbName()
{
    setDbName(zel_String(drawingDatabase().projectDbName().asChar()));
    return 1;
}

void zel_CadDrawing::saveIdentity(bool withObjects)
{
    if (!prepareChange())
        return;
    if (pDbName.length() == 0)
        pDbName = zel_String(drawingDatabase().projectDbName().asChar());
    pLOID = drawingDatabase().loidText(this);
    if (!withObjects)
        return;
    readXCadObjects();
    for (std::size_t i = 0; i < pXCadObjects.size(); ++i) {
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            if (zel_XCadObject* object = pXCadObjects.relative(i))
                object->saveLoid();
        });
    }
}

// --- unit factor and scale --------------------------------------------------------------------------------------

void zel_CadDrawing::setScaleValue(zel_Float& field, const char* name, double value)
{
    const double old = field;
    if (std::fabs(old - value) < kScaleTolerance || !prepareChange())
        return;
    zel_ChangeNotices::current()->propertyChanged(this, name, scaleText(old).asWChar(), scaleText(value).asWChar(), 0);
    field = value;
    noteChangeDone();
}

void zel_CadDrawing::setCurrentUnitFactor(double value)
{
    setScaleValue(pCurrentUnitFactor, "P_currentunitfactor", value);
}

void zel_CadDrawing::setCurrentScale(double value)
{
    setScaleValue(pCurrentScale, "P_currentscale", value);
}

// --- graphic keys -----------------------------------------------------------------------------------------------

void zel_CadDrawing::setGraphicKeys(const vc_Collection<zel_GraphicKey>& keys)
{
    if (pGraKeys.size() == keys.count()) {
        bool same = true;
        for (std::size_t i = 0; same && i < pGraKeys.size(); ++i) {
            ow_model::guardAccess(this, kUnit, __LINE__, [&] {
                zel_GraphicKey* mine = pGraKeys[i].get();
                const zel_GraphicKey* given = keys.at(std::uint32_t(i));
                if (mine && given && mine->compare(*given) != 0)
                    same = false;
            });
        }
        if (same)
            return;
    }
    if (!prepareChange())
        return;
    {
        ow_model::DefaultDatabaseSwitch here(this);
        for (std::size_t i = pGraKeys.size(); i-- > 0;)
            ow_model::guardAccess(this, kUnit, __LINE__, [&] { delete pGraKeys[i].get(); });
        pGraKeys.set_size_bytes(0);
        for (std::uint32_t i = 0; i < keys.count(); ++i) {
            const zel_GraphicKey* given = keys.at(i);
            if (!given)
                continue;
            ow_model::guardAccess(this, kUnit, __LINE__, [&] {
                if (zel_GraphicKey* copy = zel_GraphicKey::createPersistentCopy(*given))
                    pGraKeys.add(copy);
            });
        }
    }
    noteChangeDone();
    if (pGraKeys.size() == 0)
        return;
    if (zel_OwnedProperty viewType{this, zel_UcString(L"VIEWTYPE")}) {
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            if (zel_GraphicKey* first = pGraKeys[0].get()) {
                const vc_String text =
                    zel_LangInterface::langStr(vc_String(ow_GraphicEntry::viewType(*first).asChar()));
                viewType->setValue(text.asWChar());
                setProperty(viewType.get(), false);
            }
        });
    }
}

int zel_CadDrawing::getGraphicKeys(vc_Collection<zel_GraphicKey>& keys)
{
    for (std::size_t i = 0; i < pGraKeys.size(); ++i) {
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            if (zel_GraphicKey* key = pGraKeys[i].get()) {
                auto* copy = new zel_GraphicKey;
                copy->assign(*key);
                keys.append(copy);
            }
        });
    }
    return int(pGraKeys.size());
}

bool zel_CadDrawing::hasGraphicKey(const zel_GraphicKey& key)
{
    bool found = false;
    for (std::size_t i = 0; !found && i < pGraKeys.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            zel_GraphicKey* mine = pGraKeys[i].get();
            found = mine && mine->compare(key) == 0;
        });
    return found;
}

bool zel_CadDrawing::has3dGraphicKey()
{
    bool found = false;
    for (std::size_t i = 0; !found && i < pGraKeys.size(); ++i)
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            zel_GraphicKey* mine = pGraKeys[i].get();
            found = mine && ow_GraphicEntry::reality(*mine) == 0;
        });
    return found;
}

// --- property values --------------------------------------------------------------------------------------------

zel_Property* zel_CadDrawing::getProperty(const zel_UcString& name)
{
    const std::wstring n = name.asWChar();
    if (n == L"P_name") {
        zel_Property* value = zel_PropertyObject::getProperty(name);
        if (value && !hasNoFile())
            value->setReadOnly(true);
        return value;
    }
    if (n == L"P_wholename") {
        auto* value = new zel_Property("P_wholename", getWholeName(), this);
        value->setReadOnly(true);
        return value;
    }
    if (n == L"P_filename") {
        auto* value = new zel_Property("P_filename", lastPathWord(filePath().asWChar()).c_str(), this);
        value->setReadOnly(!hasNoFile());
        return value;
    }
    if (n == L"P_drawingcounter") {
        zel_Property* value = nullptr;
        vc_Collection<zel_PropertyObject> majors;
        collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        for (std::uint32_t i = 0; !value && i < majors.count(); ++i) {
            zel_PropertyObject* group = majors.at(i);
            if (group && group->type() == "VCS-DGRP")
                value =
                    new zel_Property("P_drawingcounter", group->getPropertyValue(L"P_documentcount").asWChar(), this);
        }
        zel_PropertyObject* owner = value ? nullptr : project();
        if (owner && owner->is_instance_of(PClassObject<zel_Project>::Pointer()))
            value = new zel_Property("P_drawingcounter", static_cast<zel_Project*>(owner)->countDocuments(), this);
        if (!value)
            value = new zel_Property("P_drawingcounter", L"", this);
        value->setReadOnly(true);
        return value;
    }
    if (n == L"P_viewtype") {
        std::string viewType;
        if (pGraKeys.size() > 0)
            ow_model::guardAccess(this, kUnit, __LINE__, [&] {
                if (zel_GraphicKey* first = pGraKeys[0].get())
                    viewType = ow_GraphicEntry::viewType(*first).asChar();
            });
        auto* value = new zel_Property("P_viewtype", viewType.c_str(), this);
        value->setReadOnly(true);
        return value;
    }
    if (n == L"P_currentunitfactor")
        return new zel_Property("P_currentunitfactor", double(pCurrentUnitFactor), this);
    if (n == L"P_currentscale")
        return new zel_Property("P_currentscale", double(pCurrentScale), this);
    return ow_Document::getProperty(name);
}

int zel_CadDrawing::setProperty(zel_Property* value, bool recalculate)
{
    if (value) {
        const std::string n = value->name().asChar();
        const bool unitFactor = n == "P_currentunitfactor";
        if (unitFactor || n == "P_currentscale") {
            const double v = value->doubleValue();
            const double stored = unitFactor ? double(pCurrentUnitFactor) : double(pCurrentScale);
            if (std::fabs(stored - v) < kScaleTolerance)
                return SET_NOT_STORED;
            if (unitFactor)
                setCurrentUnitFactor(v);
            else
                setCurrentScale(v);
            return SET_STORED;
        }
    }
    return ow_Document::setProperty(value, recalculate);
}

void zel_CadDrawing::getProperties(vc_Collection<zel_Property>& values, int flags)
{
    ow_Document::getProperties(values, flags);
    if (flags & 4) {
        values.append(new zel_Property("P_drawingcounter", L"", this));
        values.append(new zel_Property("P_viewtype", L"", this));
    }
}

bool zel_CadDrawing::takeOverValues(zel_PropertyObject* other, bool takeNoOverwrite, bool takeCountable,
                                    bool takeCountAndFill)
{
    if (other == this)
        return true;
    auto* source = dynamic_cast<zel_CadDrawing*>(other);
    if (!source || std::strcmp(source->type().asChar(), type().asChar()) != 0)
        return false;
    for (std::size_t i = 0; i < source->pProperties.size(); ++i) {
        ow_model::guardAccess(this, kUnit, __LINE__, [&] {
            ow_Property* stored = source->pProperties[i].get();
            if (!stored)
                return;
            zel_Property value(source, stored);
            const int access = value.accessType();
            if ((access == 4 && !takeNoOverwrite) || (access == 9 && !takeCountable) ||
                (access == 11 && !takeCountAndFill) || std::strcmp(value.name().asChar(), "P_viewstring") == 0)
                return;
            setProperty(&value, true);
        });
    }
    return true;
}

bool zel_CadDrawing::canAddObjectGraphic(zel_XObjectGraphic* graphic)
{
    ow_Document::canAddObjectGraphic(graphic);
    return false;
}

bool zel_CadDrawing::revisions(bool /*newRevision*/, bool /*force*/, const zel_UcTokenString& texts)
{
    return zel_PropertyObject::revisions(false, true, texts);
}

int zel_CadDrawing::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_CadDrawing> p(obj);
    zel_CadDrawing* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_CadDrawing>::Pointer(), 66);
    int rc = describeBase(ctx, s, static_cast<ow_Document*>(s), "ow_Document", &ow_Document::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pGraKeys, "pGraKeys", 8, -1, "zel_GraphicKey");
    if (rc == 0)
        rc = describeString(ctx, s, s->pLOID, "pLOID");
    if (rc == 0)
        rc = describeString(ctx, s, s->pDbName, "pDbName");
    if (rc == 0)
        rc = describeString(ctx, s, s->pWholeName, "pWholeName");
    if (rc == 0)
        rc = describeFloat(ctx, s, s->pCurrentUnitFactor, "pCurrentUnitFactor");
    if (rc == 0)
        rc = describeFloat(ctx, s, s->pCurrentScale, "pCurrentScale");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pXCadObjects, "pXCadObjects");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_WorldObject>::Pointer(),
                           PClassObject<ow_Document>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_CadDrawing, 26)

// The inverse pairs of the two-way links this class declares.
const int zel_CadDrawing::s_pairXCadObjects =
    register_bilink_inverse(PClassObject<zel_CadDrawing>::Pointer(), PClassObject<zel_XCadObject>::Pointer(),
                            memberOffset(&zel_CadDrawing::pXCadObjects), memberOffset(&zel_XCadObject::pDrawing));
