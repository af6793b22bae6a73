// ow_Document: its construction and stored layout, the path and name of its file, the in-use and
// no-file tests, date and size, and its built-in properties.

#include "ow_Document.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DocuGroup.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "win_file.h"
#include "win_path.h"
#include "win_process.h"
#include "zel_ChangeNotices.h"
#include "zel_Magnitude.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_SchemaSupport.h"
#include "zel_TokenString.h"

#include <ctime>
#include <iostream>
#include <string>
#include <sys/stat.h>

using namespace zel_schema;

namespace {

constexpr const char* kDocumentUnit = "ow_document";
constexpr uint32_t kInDatabaseBit = 0x10;
constexpr int kOutOfProcessMemory = 53;

std::wstring lastComponent(const std::wstring& text)
{
    const std::size_t last = text.rfind(L'\\');
    return last == std::wstring::npos ? text : text.substr(last + 1);
}

// A file name that stays one name inside its folder: not ".", not "..", no "/" (which the disk reads as a
// separator).
bool staysInFolder(const std::wstring& name)
{
    return !name.empty() && name != L"." && name != L".." && name.find(L'/') == std::wstring::npos;
}

bool isOneOf(const zel_String& type, std::initializer_list<const char*> codes)
{
    for (const char* code : codes)
        if (std::string(type.asChar()) == code)
            return true;
    return false;
}

std::wstring folderOf(const std::wstring& path)
{
    const std::size_t last = path.find_last_of(L"\\/");
    return last == std::wstring::npos ? std::wstring() : path.substr(0, last);
}

std::wstring baseNameOf(const std::wstring& file)
{
    const std::size_t dot = file.rfind(L'.');
    return dot == std::wstring::npos ? file : file.substr(0, dot);
}

// Deletes the file as it lies on disk (its name in any letter case); the read-only state is lifted first.
void deleteSideFile(const std::wstring& path)
{
    const std::wstring onDisk = win::FindPathNoCase(path);
    if (onDisk.empty())
        return;
    ow_FileUtil::setReadOnly(vc_String(onDisk), false);
    win::DeleteFile(onDisk);
}

// Seconds since 1970 of the file's last write and its size; false when nothing is there. A symbolic link is
// no file of a document: the date and size of what it leads to are not taken.
bool statFile(const std::wstring& path, int64_t& seconds, int64_t& size)
{
    struct stat st {};
    if (path.empty() || ::lstat(win::ToOsPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    seconds = int64_t(st.st_mtime);
    size = int64_t(st.st_size);
    return true;
}

}  // namespace

// A document of no particular kind: the kind code 8 is what tells documents apart from other plant objects
// (the check-out, for one, records a document's new file name only when asked to).
ow_Document::ow_Document()
    : zel_WorldObject(zel_String("Document"), 8), pDate(o_4b(uint32_t(std::time(nullptr)))), pSize(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_Document>::Pointer()->vppConstruct(this);
}

ow_Document::ow_Document(const zel_String& type, int kind)
    : zel_WorldObject(type, kind), pDate(o_4b(uint32_t(std::time(nullptr)))), pSize(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_Document>::Pointer()->vppConstruct(this);
}

ow_Document::ow_Document(bool registerInProject)
    : zel_WorldObject(registerInProject), pDate(o_4b(uint32_t(std::time(nullptr)))), pSize(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_Document>::Pointer()->vppConstruct(this);
}

ow_Document::ow_Document(const ow_Document& source) : zel_WorldObject(false), pDate(source.pDate), pSize(source.pSize)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<ow_Document>::Pointer()->vppConstruct(this);
    copyDocumentFrom(source);
    zel_Project* project = joinCurrentProject();
    if (!project)
        return;
    const vc_String unique = project->makeUniqueDocumentFileName(vc_String(source.pUcFileName.asWChar()), this);
    if (!unique.isEmpty())
        pUcFileName = zel_UcString(lastComponent(unique.asWChar()).c_str());
}

zel_Project* ow_Document::joinCurrentProject()
{
    zel_PropertyObject* current = ow_GlobalContext::instance().currentProject();
    if (!current || ow_KernelState::instance().checkMode() != 0 ||
        !current->is_instance_of(PClassObject<zel_Project>::Pointer())) {
        pTypeMaster.clear();
        return nullptr;
    }
    if (databaseName() != current->databaseName())
        return nullptr;
    auto* project = static_cast<zel_Project*>(current);
    project->addWorldObject(this);
    return project;
}

void ow_Document::copyDocumentFrom(const ow_Document& source)
{
    if (&source == this || !prepareChange())
        return;
    copyFileContentsFrom(const_cast<ow_Document*>(&source));
    pDate = source.pDate;
    pSize = source.pSize;
    pUcFileName = source.pUcFileName;
    copyFrom(source);
}

ow_Document* ow_Document::copyPersistent() const
{
    try {
        return new (PClassObject<ow_Document>::Pointer()) ow_Document(*this);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kDocumentUnit, __LINE__);
    }
    return nullptr;
}

ow_Document::ow_Document(_V_ACT* act)
    : zel_WorldObject(act), pFileName(act), pUcFileName(act), pFileContents(act), pFileContentsPtr(act)
{}

ow_Document::~ow_Document() noexcept(false)
{
    if (vpp_o_during_scap_p() || pFileContentsPtr.is_null())
        return;
    try {
        if (zel_BinData* stored = pFileContentsPtr.get())
            delete stored;
    } catch (...) {
        // The document goes all the same; a contents object that cannot be read stays unreachable.
    }
}

vc_String ow_Document::getDataSheetFileName()
{
    return getPropertyValue(L"MPDOCUFILE");
}

zel_String* ow_Document::typeCopy() const
{
    // hasNoFile reads properties; the object is not changed by it.
    if (const_cast<ow_Document*>(this)->hasNoFile())
        return new zel_String((std::string(pType.asChar()) + "INDB").c_str());
    return zel_WorldObject::typeCopy();
}

// --- file name and path -----------------------------------------------------------------------------------

zel_UcString ow_Document::getFileName() const
{
    return zel_UcString(lastComponent(pUcFileName.asWChar()).c_str());
}

zel_UcString ow_Document::filePath()
{
    zel_UcString path;
    getFilePath(path);
    return path;
}

void ow_Document::getFilePath(zel_UcString& path)
{
    std::wstring built;
    buildFilePath(built);
    path = zel_UcString(built.c_str());
}

bool ow_Document::buildFilePath(std::wstring& path)
{
    path.clear();
    if (pUcFileName.length() == 0)
        return true;
    zel_PropertyObject* owner = project();
    auto* project = dynamic_cast<zel_Project*>(owner);
    if (!project) {
        path = pUcFileName.asWChar();
        return true;
    }
    const std::wstring name = lastComponent(pUcFileName.asWChar());
    if (!staysInFolder(name))
        return false;

    std::wstring folder;
    if (ow_DocuGroup* group = getDocumentGroup()) {
        folder = group->getFilePath().asWChar();
        // A group whose folder leads out of the project folder gives its documents no path: falling back to
        // the project folder would name another file of the same name.
        if (folder.empty() && dynamic_cast<zel_Project*>(group->project()))
            return false;
    } else if (isOneOf(pType, {"VCS-REVI", "QBR-REDL", "QBR-SPDF"})) {
        // A revision or red-line lies beside the document it belongs to, also through a title sheet.
        const int kind = std::string(pType.asChar()) == "VCS-REVI" ? ow_LinkKind::COMPOSITE : ow_LinkKind::STRUCTURE;
        const zel_TokenString limit(zel_String("ZEL-RDOC;ZEL-REPO;VCS-TITL;CadDrawing"), ";");
        auto owners = [&](zel_PropertyObject* from, int kinds, vc_Collection<zel_PropertyObject>& into) {
            vc_Collection<zel_PropertyObject> found;
            from->collectMajorObjectsBySpec(found, kinds, limit, zel_TokenString());
            for (uint32_t i = 0; i < found.count(); ++i)
                if (found.at(i) && limit.findWord(found.at(i)->type(), false) >= 0)
                    into.append(found.at(i));
        };
        vc_Collection<zel_PropertyObject> majors;
        owners(this, kind, majors);
        if (majors.count() > 0 && majors.at(0) && std::string(majors.at(0)->type().asChar()) == "VCS-TITL") {
            zel_PropertyObject* title = majors.at(0);
            majors.removeAt(0);
            owners(title, ow_LinkKind::COMPOSITE, majors);
        }
        if (majors.count() > 0) {
            if (auto* owner = dynamic_cast<ow_Document*>(majors.at(0)); owner && owner != this) {
                std::wstring ownerPath;
                if (!owner->buildFilePath(ownerPath))
                    return false;
                if (!ownerPath.empty()) {
                    const std::size_t last = ownerPath.rfind(L'\\');
                    path = (last == std::wstring::npos ? std::wstring() : ownerPath.substr(0, last + 1)) + name;
                    return confineToProject(path);
                }
            }
        }
    }
    if (folder.empty())
        folder = project->getProjectPath().asWChar();
    path = win::JoinPath(folder, name);
    return confineToProject(path);
}

bool ow_Document::confineToProject(std::wstring& path)
{
    auto* project = dynamic_cast<zel_Project*>(this->project());
    if (!project || path.empty())
        return true;
    // By the path as the disk resolves it: a group folder, a file or a folder between them that is a link
    // to elsewhere is not followed, nor is a ".." the stored names may hold.
    path = ow_FileUtil::confinedPath(project->getProjectPath().asWChar(), path);
    return !path.empty();
}

void ow_Document::setFileName(const zel_UcString& text)
{
    const std::wstring given = text.asWChar();
    const std::wstring name = lastComponent(given);
    if (win::EqualsNoCase(name, pUcFileName.asWChar()) || name.find_first_of(L"<>:\"/\\|*?") != std::wstring::npos)
        return;
    const std::wstring oldPath = filePath().asWChar();
    const std::wstring oldName = lastComponent(pUcFileName.asWChar());
    if (!prepareChange())
        return;
    zel_ChangeNotices::current()->propertyChanged(this, "P_filename", pUcFileName.asWChar(), given.c_str(), 0);
    pUcFileName = zel_UcString(name.c_str());
    getDatabaseMgr()->getDatabase()->rememberObject(this, false);
    vc_SSPCollection<zel_PropertyObject> done;
    recalculate(done, false, false, false);
    noteChangeDone();

    if (!oldPath.empty() && !oldName.empty())
        deleteSideFiles(oldPath);
}

void ow_Document::deleteSideFiles(const std::wstring& path)
{
    const std::wstring folder = folderOf(path);
    const std::wstring name = lastComponent(path);
    if (name.empty())
        return;
    // A bare name names no folder: the side files would be looked for in the process's working folder,
    // which holds no document's files.
    if (folder.empty())
        return;
    const std::wstring base = baseNameOf(name);
    bool shared = false;
    if (auto* project = dynamic_cast<zel_Project*>(this->project())) {
        vc_Collection<zel_PropertyObject> documents;
        project->getDocuments(documents);
        for (uint32_t i = 0; i < documents.count(); ++i) {
            auto* other = dynamic_cast<ow_Document*>(documents.at(i));
            if (!other || other == this || other->hasNoFile())
                continue;
            const std::wstring otherPath = other->filePath().asWChar();
            if (!win::EqualsNoCase(folderOf(otherPath), folder))
                continue;
            // The old path is another document's (a pasted copy renamed because its name was taken): the
            // files there, its drawing data file too, are that document's.
            if (win::EqualsNoCase(lastComponent(otherPath), name))
                return;
            shared = shared || win::EqualsNoCase(baseNameOf(lastComponent(otherPath)), base);
        }
    }
    // The drawing data file named after the whole name is this document's own.
    deleteSideFile(win::JoinPath(folder, name + L".DDF"));
    if (shared)
        return;
    for (const wchar_t* ext : {L".SAV", L".DDF", L".BAK"})
        deleteSideFile(win::JoinPath(folder, base + ext));
}

bool ow_Document::renameFile(const zel_UcString& newPath)
{
    const std::wstring from = filePath().asWChar();
    if (from.empty() || !win::FileExists(from) || !prepareChange())
        return false;
    std::wstring to = newPath.asWChar();
    // A bare file name is one in the document's own folder.
    if (to.find_first_of(L"\\/:") == std::wstring::npos)
        to = win::JoinPath(folderOf(from), to);
    if (auto* project = dynamic_cast<zel_Project*>(this->project())) {
        // The file stays inside the project's folder, and in the folder the document's path names: the
        // document keeps only a file name, so a file moved elsewhere would be lost to it.
        const std::wstring root = project->getProjectPath().asWChar();
        to = win::ConfinePath(root, to);
        if (to.empty() || !win::EqualsNoCase(folderOf(to), folderOf(win::ConfinePath(root, from))))
            return false;
    }
    if (win::PathExists(to))
        return false;
    if (!win::MoveFile(from, to, false))
        return false;
    setFileName(newPath);
    return true;
}

// --- state ------------------------------------------------------------------------------------------------

bool ow_Document::hasNoFile()
{
    if (zel_OwnedProperty flag{this, zel_UcString(L"DOC_HASNOFILE")}) {
        const bool none = flag->boolValue();
        flag.reset();
        if (none)
            return true;
    }
    return hasOptionBits(kInDatabaseBit);
}

bool ow_Document::isFileInUse()
{
    vc_SSPCollection<zel_PersistentObject> refreshed;
    refresh(refreshed);
    const bool bit = hasOption(0x80000);
    const std::wstring path = filePath().asWChar();
    if (!path.empty() && win::FileExists(path)) {
        const bool readOnly = ow_FileUtil().isReadOnlyFile(vc_String(path));
        if (!bit && readOnly)
            return false;
        // The file cannot be opened for update: it is read-only (and the
        // document says it is open), or another program writes it.
        if (readOnly || win::IsFileOpenForWriting(path))
            return true;
        setInUse(false);
        return false;
    }
    if (hasNoFile()) {
        setInUse(false);
        return false;
    }
    return bit;
}

ow_DocuGroup* ow_Document::getDocumentGroup()
{
    for (std::size_t i = 0; i < pStructureObjects.size(); ++i) {
        ow_DocuGroup* group = nullptr;
        ow_model::guardAccess(this, kDocumentUnit, __LINE__,
                              [&] { group = dynamic_cast<ow_DocuGroup*>(pStructureObjects.relative(i)); });
        if (group)
            return group;
    }
    return nullptr;
}

ow_Document* ow_Document::getOwnerDocument()
{
    for (std::size_t i = 0; i < pStructureObjects.size(); ++i) {
        ow_Document* owner = nullptr;
        ow_model::guardAccess(this, kDocumentUnit, __LINE__,
                              [&] { owner = dynamic_cast<ow_Document*>(pStructureObjects.relative(i)); });
        if (owner)
            return owner;
    }
    return dynamic_cast<ow_Document*>(pCompositeMajorObjects.get());
}

void ow_Document::setDate(int64_t seconds)
{
    if (!prepareChange())
        return;
    zel_ChangeNotices::current()->propertyChanged(this, "date", std::to_wstring(getDate()).c_str(),
                                                  std::to_wstring(int64_t(uint32_t(seconds))).c_str(), 0);
    pDate = o_4b(uint32_t(seconds));
    noteChangeDone();
}

int32_t ow_Document::getSize()
{
    if (!pFileContentsPtr.is_null() && hasNoFile()) {
        int32_t size = pSize;
        ow_model::guardAccess(this, kDocumentUnit, __LINE__, [&] {
            if (zel_BinData* stored = pFileContentsPtr.get())
                size = stored->size();
        });
        return size;
    }
    return pSize;
}

void ow_Document::setSize(int32_t size)
{
    if (!prepareChange())
        return;
    zel_ChangeNotices::current()->propertyChanged(this, "size", std::to_wstring(pSize).c_str(),
                                                  std::to_wstring(size).c_str(), 0);
    pSize = size;
    noteChangeDone();
}

void ow_Document::updateFileInfo()
{
    int64_t seconds = 0;
    int64_t size = 0;
    if (!statFile(filePath().asWChar(), seconds, size) || !prepareChange())
        return;
    pDate = o_4b(uint32_t(seconds));
    pSize = o_4b(size > INT32_MAX ? INT32_MAX : size);
    noteChangeDone();
}

bool ow_Document::isFileUnchanged()
{
    int64_t seconds = 0;
    int64_t size = 0;
    if (!statFile(name().asWChar(), seconds, size) && !statFile(filePath().asWChar(), seconds, size))
        return false;
    return uint32_t(seconds) == uint32_t(pDate) && size == getSize();
}

// --- properties -------------------------------------------------------------------------------------------

zel_Property* ow_Document::getProperty(const zel_UcString& name)
{
    const std::wstring wanted = name.asWChar();
    if (wanted == L"P_filedate") {
        // The unsigned count reaches past 2038; the text is the C library's, without its line end.
        const std::time_t seconds = std::time_t(getDate());
        char text[64] = "";
        std::tm local{};
        if (localtime_r(&seconds, &local))
            std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
        auto* made = new zel_Property("P_filedate", text, this);
        made->setReadOnly(true);
        return made;
    }
    if (wanted == L"P_filesize") {
        auto* made = new zel_Property("P_filesize",
                                      zel_Magnitude(zel_Float(double(pSize) / 1024.0), zel_UcString(L"kByte")), this);
        made->setReadOnly(true);
        return made;
    }
    if (wanted == L"P_filename") {
        auto* made = new zel_Property("P_filename", filePath(), this);
        made->setReadOnly(!hasNoFile());
        return made;
    }
    if (wanted == L"P_isindb") {
        auto* made = new zel_Property("P_isindb", hasNoFile() ? 1 : 0, this);
        made->setReadOnly(true);
        return made;
    }
    if (zel_Property* derived = revisionProperty(wanted))
        return derived;
    return zel_WorldObject::getProperty(name);
}

void ow_Document::getProperties(vc_Collection<zel_Property>& values, int flags)
{
    zel_WorldObject::getProperties(values, flags);
    if (!(flags & 4))
        return;
    for (const char* name : {"P_filedate", "P_filesize", "P_filename", "P_isindb", "P_lastrevision",
                             "P_lastrevisiondate", "P_lastrevisiondatetime", "P_lastrevisionuser"})
        values.append(new zel_Property(name, L"", this));
}

int ow_Document::setProperty(zel_Property* value, bool recalculate)
{
    if (!value)
        return SET_NO_SUCH_PROPERTY;
    const std::string name = value->name().asChar();
    int result = SET_NO_SUCH_PROPERTY;
    if (name == "P_filename") {
        const std::wstring wanted = value->value().asWChar();
        if (wanted == filePath().asWChar())
            return SET_NOT_STORED;
        if (!prepareChange())
            return SET_NOT_CHANGEABLE;
        std::wstring path = wanted;
        if (auto* project = dynamic_cast<zel_Project*>(this->project()))
            path = project->makeUniqueDocumentFileName(vc_String(wanted), this).wstr();
        setFileName(zel_UcString(path.c_str()));
        if (recalculate) {
            vc_SSPCollection<zel_PropertyObject> done;
            this->recalculate(done, false, false, false);
        }
        result = SET_STORED;
    } else {
        result = zel_WorldObject::setProperty(value, recalculate);
    }
    if (name != "P_viewstring" && (result == 2 || result == 0))
        getDatabaseMgr()->getDatabase()->rememberObject(this, false);
    return result;
}

void ow_Document::forgetStoredContents()
{
    dirty();
    pFileContentsPtr = static_cast<const zel_BinData*>(nullptr);
    pWOptions = o_4b(uint32_t(pWOptions) & ~kInDatabaseBit);
}

bool ow_Document::clean(bool repair, int mode)
{
    bool found = zel_WorldObject::clean(repair, mode);
    try {
        if (!pFileContentsPtr.is_null())
            pFileContentsPtr.get();
        const int state = objectState();
        if ((state == 0 || state == 3) && hasOptionBits(kInDatabaseBit) && repair) {
            dirty();
            pWOptions = o_4b(uint32_t(pWOptions) & ~kInDatabaseBit);
            found = true;
        }
    } catch (const PError& error) {
        // Out of process memory says nothing about the document: its stored
        // contents stay linked.
        if (error.get_error_number() == kOutOfProcessMemory) {
            std::cout << "\nERROR 53, Out of process memory. No clean done, please use lower stepsize." << std::flush;
        } else {
            std::cout << "\nError: " << error.description() << std::flush;
            if (repair)
                forgetStoredContents();
        }
        found = true;
    } catch (...) {
        if (repair)
            forgetStoredContents();
        found = true;
    }
    return found;
}

bool ow_Document::migrateFileName()
{
    if (!prepareChange())
        return false;
    try {
        if (pUcFileName.length() == 0 && pFileName.length() > 0) {
            pUcFileName = vc_String(pFileName.asChar()).asWChar();
            pFileName = "";
        }
    } catch (...) {
        return false;
    }
    return true;
}

int ow_Document::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_Document> p(obj);
    ow_Document* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_Document>::Pointer(), 52);
    int rc =
        describeBase(ctx, s, static_cast<zel_WorldObject*>(s), "zel_WorldObject", &zel_WorldObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDate, "pDate", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pSize, "pSize", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pFileName, "pFileName");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcFileName, "pUcFileName");
    if (rc == 0)
        rc = describeBinData(ctx, s, s->pFileContents, "pFileContents");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pFileContentsPtr, "pFileContentsPtr", 8, 1, "zel_BinData");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_WorldObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_Document, 20)
