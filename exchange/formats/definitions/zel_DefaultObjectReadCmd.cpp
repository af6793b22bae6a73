// Source unit CDEFREAD: the block structure of default-object files, the
// object heads, connection points, articles and graphic links.

#include "zel_DefaultObjectReadCmd.h"

#include "PClass.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_DateTime.h"
#include "vc_Exception.h"
#include "vc_Settings.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_Article.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_FilingPasses.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace zel_DefaultObjectReadCmd_cpp {

constexpr const char* kReadUnit = "CDEFREAD";
// The command system's service reports a failed read under its own unit and
// line, in the form every sub-object access failure takes.
constexpr const char* kServiceUnit = "CGLOBALS";
constexpr int32_t kServiceLine = 790;
constexpr const wchar_t* kAccessFailureKey = L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB";

std::wstring lastComponentOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace zel_DefaultObjectReadCmd_cpp

using namespace zel_DefaultObjectReadCmd_cpp;

zel_DefaultObjectReadCmd::zel_DefaultObjectReadCmd() = default;

zel_DefaultObjectReadCmd::zel_DefaultObjectReadCmd(const vc_String& fileName, bool persistent, bool registerObjects)
    : m_fileName(fileName), m_persistentMode(persistent), m_registerMode(persistent && registerObjects)
{}

zel_DefaultObjectReadCmd::~zel_DefaultObjectReadCmd()
{
    // An entry still open after a failure was never handed to an object.
    delete m_currentGraphicEntry;
}

int zel_DefaultObjectReadCmd::step()
{
    m_skipDefectFiles = settings::SkipDefectDefFiles.on();
    if (!m_reader.open(m_fileName)) {
        zel_DefaultObjectFormat::message("W2007", m_fileName, 0);
        return 1;
    }
    // A default object and its sub-objects are filed one below the other:
    // their recalculations run once each when the object and all below it
    // are read (before it is registered) or the file is done, not once per
    // filing (zel_FilingPasses.h).
    const zel_filing::DeferredPasses passes(zel_filing::passesMayWait());
    try {
        zel_DefaultObjectLine line;
        while (m_reader.next(line)) {
            if (line.blockKind() != zel_DefaultObjectLineKind::Object)
                continue;
            bool isNew = false;
            zel_PropertyObject* object = readObjectHead(line, isNew, 0);
            if (!object)
                continue;
            readObjectBody(object, 1);
            if (stopping()) {
                skipFile(object);
                return 1;
            }
            if (!m_registerMode && m_firstObject && !m_persistentMode) {
                // Only the first object is handed back: a later one and all
                // made below it would be left to nobody.
                while (!m_made.empty())
                    deleteObject(m_made.back());
                continue;
            }
            // The object and all below it are done: a later defect of the
            // file takes only the objects made after this point.
            m_made.clear();
            if (m_registerMode) {
                // The registration may replace (delete) an object read
                // before: the passes recorded so far run first, its own at once.
                const zel_filing::PassesNow now;
                applyDeferredAttributes();
                if (zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager())
                    if (auto* world = dynamic_cast<zel_WorldObject*>(object))
                        manager->addDefaultObject(world);
            } else if (!m_firstObject) {
                m_firstObject = object;
            }
        }
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kReadUnit, __LINE__);
    } catch (vc_Exception* e) {
        delete e;
        reportCaughtException(kReadUnit, __LINE__);
    }
    m_reader.close();
    return 1;
}

void zel_DefaultObjectReadCmd::skipFile(zel_PropertyObject* object)
{
    (void)object;
    {
        const std::wstring text = L"FILE_SKIPPED_ON_" + m_defects + L": '" + m_fileName.wstr() + L"'";
        zel_ReportScope scope;
        scope->messageFormatted(0, 0, L"%s", text.c_str());
    }
    // The file's objects go, sub-objects included, last made first.
    while (!m_made.empty())
        deleteObject(m_made.back());
    m_firstObject = nullptr;
    m_reader.close();
    const std::wstring native = win::ToNativePath(m_fileName.wstr());
    const std::wstring skipped = native + L".skipped";
    if (win::PathExists(skipped))
        return;
    std::error_code ignored;
    // Cleared only for the move; the moved file keeps no read-only mark.
    if (win::IsFileReadOnly(native)) {
        const std::string os = win::ToOsPath(native);
        std::filesystem::permissions(os, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                     ignored);
    }
    win::MoveFile(native, skipped, false);
}

zel_PropertyObject* zel_DefaultObjectReadCmd::readObjectHead(const zel_DefaultObjectLine& line, bool& isNew, int depth)
{
    isNew = false;
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (!manager) {
        zel_ReportScope scope;
        scope->reportFormatted(L"%s  ( %s / %d )", zel_LangInterface::langStr(vc_String("ERROR_NOOBJMGR")).asWChar(),
                               L"CDEFREAD", m_reader.lineNumber());
        return nullptr;
    }
    const std::wstring type = line.word(1);
    if (type == L"VCS-MODI" || type == L"QBR-TREC")
        return nullptr;
    if (depth > kMaxDepth) {
        zel_DefaultObjectFormat::message("INFO_DEFFILE_TOODEEP", m_fileName, m_reader.lineNumber());
        return nullptr;
    }
    const std::wstring key = line.wordCount() >= 6 ? line.word(5) : std::wstring();
    if (!key.empty()) {
        const auto found = m_keyIndex.find(key);
        if (found != m_keyIndex.end())
            return m_keyedObjects[found->second].second;
    }
    const zel_String typeCode(type.c_str());
    zel_WorldObject* templateObject = manager->definitionObject(typeCode.asChar());
    if (!templateObject) {
        zel_DefaultObjectFormat::message("W2005", m_fileName, m_reader.lineNumber());
        return nullptr;
    }
    zel_PropertyObject* object = m_persistentMode ? templateObject->copyPersistent() : templateObject->clone();
    if (!object)
        return nullptr;
    m_made.push_back(object);
    object->setName(zel_UcString(line.word(2).c_str()));
    if (auto* world = dynamic_cast<zel_WorldObject*>(object))
        world->setDefaultObjectLibrary(vc_String(line.word(3)));
    object->setObjectState(m_registerMode ? 0 : 2);
    if (auto* world = dynamic_cast<zel_WorldObject*>(object))
        world->setDefaultFileName(vc_String(lastComponentOf(m_fileName.wstr())));
    if (!key.empty()) {
        m_keyIndex.emplace(key, m_keyedObjects.size());
        m_keyedObjects.emplace_back(key, object);
    }
    isNew = true;
    return object;
}

void zel_DefaultObjectReadCmd::readObjectBody(zel_PropertyObject* object, int depth)
{
    zel_DefaultObjectLine line;
    bool contentAllowed = true;
    while (m_reader.next(line)) {
        if (stopping())
            return;
        const zel_DefaultObjectLineKind kind = line.blockKind();
        if (kind == zel_DefaultObjectLineKind::Composite || kind == zel_DefaultObjectLineKind::Structure) {
            const bool structure = kind == zel_DefaultObjectLineKind::Structure;
            bool isNew = false;
            zel_PropertyObject* sub = readObjectHead(line, isNew, depth);
            contentAllowed = isNew;
            if (!sub) {
                skipBlock(structure ? zel_DefaultObjectLineKind::EndStructure
                                    : zel_DefaultObjectLineKind::EndComposite);
                continue;
            }
            readObjectBody(sub, depth + 1);
            if (!structure) {
                // A part that cannot be put under its whole is refused like
                // a link the rules refuse, instead of staying behind alone.
                if (!object->addSubObject(sub, 4))
                    invalidLink(sub, isNew);
                continue;
            }
            zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
            const int linkKind = manager ? manager->mayAssign(object, sub) : 8;
            if (linkKind != 0)
                object->addSubObject(sub, linkKind);
            else
                invalidLink(sub, isNew);
            continue;
        }
        if (kind == zel_DefaultObjectLineKind::EndComposite || kind == zel_DefaultObjectLineKind::EndStructure)
            return;
        if (!line.isComment() && contentAllowed)
            readContentLines(line, object);
    }
}

void zel_DefaultObjectReadCmd::invalidLink(zel_PropertyObject* sub, bool isNew)
{
    m_defectFound = true;
    addDefect(L"INVALID_LINK");
    // An object a key brought back belongs to the parent it was read under
    // first: deleting it would leave that parent linking a deleted object.
    if (!isNew)
        return;
    try {
        // The keys of the object go with it.
        m_keyedObjects.erase(std::remove_if(m_keyedObjects.begin(), m_keyedObjects.end(),
                                            [&](const auto& entry) { return entry.second == sub; }),
                             m_keyedObjects.end());
        m_keyIndex.clear();
        for (size_t i = 0; i < m_keyedObjects.size(); ++i)
            m_keyIndex.emplace(m_keyedObjects[i].first, i);
        // The objects made in the sub-object's body were made after it:
        // they go with it instead of staying behind unlinked.
        const auto at = std::find(m_made.begin(), m_made.end(), sub);
        if (at != m_made.end()) {
            const size_t first = size_t(at - m_made.begin());
            while (m_made.size() > first + 1)
                deleteObject(m_made.back());
        }
        deleteObject(sub);
    } catch (...) {
        reportCaughtException(kReadUnit, __LINE__);
    }
}

void zel_DefaultObjectReadCmd::deleteObject(zel_PropertyObject* object)
{
    // The passes recorded so far run before the object goes, and those of
    // its removal at once.
    const zel_filing::PassesNow now;
    m_made.erase(std::remove(m_made.begin(), m_made.end(), object), m_made.end());
    if (object == m_firstObject)
        m_firstObject = nullptr;
    // Kept lines of the object must not be applied to it after it is gone.
    const auto kept = m_deferredIndex.find(object);
    if (kept != m_deferredIndex.end()) {
        m_deferredAttributes[kept->second].second.clear();
        m_deferredAttributes[kept->second].first = nullptr;
        m_deferredIndex.erase(kept);
    }
    for (size_t i = m_keyedObjects.size(); i-- > 0;)
        if (m_keyedObjects[i].second == object) {
            m_keyedObjects.erase(m_keyedObjects.begin() + long(i));
            m_keyIndex.clear();
            for (size_t j = 0; j < m_keyedObjects.size(); ++j)
                m_keyIndex.emplace(m_keyedObjects[j].first, j);
        }
    if (m_persistentMode)
        object->remove();
    else
        delete object;
}

void zel_DefaultObjectReadCmd::addDefect(const wchar_t* word)
{
    // Each word once: the skip message names the kinds of defect.
    const std::wstring w(word);
    size_t at = 0;
    while ((at = m_defects.find(w, at)) != std::wstring::npos) {
        const bool starts = at == 0 || m_defects.compare(at - 2, 2, L", ") == 0;
        const bool ends = at + w.size() == m_defects.size() || m_defects[at + w.size()] == L',';
        if (starts && ends)
            return;
        at += w.size();
    }
    if (!m_defects.empty())
        m_defects += L", ";
    m_defects += w;
}

void zel_DefaultObjectReadCmd::skipBlock(zel_DefaultObjectLineKind endKind)
{
    zel_DefaultObjectLine line;
    while (m_reader.next(line))
        if (line.blockKind() == endKind)
            return;
}

void zel_DefaultObjectReadCmd::closeGraphicEntry(zel_PropertyObject* object)
{
    owu_DefaultObjectUtil::closeGraphicEntry(m_currentGraphicEntry, object);
}

void zel_DefaultObjectReadCmd::readContentLines(const zel_DefaultObjectLine& first, zel_PropertyObject* object)
{
    m_currentGraphicEntry = nullptr;
    zel_DefaultObjectLine line = first;
    bool readHere = false;
    for (;;) {
        if (stopping()) {
            closeGraphicEntry(object);
            return;
        }
        const int number = m_reader.lineNumber();
        switch (line.contentKind()) {
        case zel_DefaultObjectLineKind::ConnectionPoint:
            readConnectionPoints(line, object);
            break;
        case zel_DefaultObjectLineKind::Attribute:
            readAttribute(line, object);
            break;
        case zel_DefaultObjectLineKind::Article:
            readArticle(object);
            break;
        case zel_DefaultObjectLineKind::GraphicLink:
            readGraphicLink(line, object);
            break;
        case zel_DefaultObjectLineKind::Graphic:
            closeGraphicEntry(object);
            owu_DefaultObjectUtil::readGraphicLine(line, object, m_currentGraphicEntry, m_fileName, number);
            break;
        case zel_DefaultObjectLineKind::GraphicProp:
            owu_DefaultObjectUtil::readGraphicPropLine(line, m_currentGraphicEntry, m_fileName, number);
            break;
        case zel_DefaultObjectLineKind::GraphicVariant:
            owu_DefaultObjectUtil::readGraphicVariantLine(line, m_currentGraphicEntry, m_fileName, number);
            break;
        default:
            closeGraphicEntry(object);
            if (readHere)
                m_reader.pushBack();
            return;
        }
        if (!m_reader.next(line)) {
            closeGraphicEntry(object);
            return;
        }
        readHere = true;
    }
}

void zel_DefaultObjectReadCmd::readConnectionPoints(const zel_DefaultObjectLine& first, zel_PropertyObject* object)
{
    auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(object);
    zel_ConnectionPoint* point = nullptr;
    zel_DefaultObjectLine line = first;
    bool readHere = false;
    for (;;) {
        if (stopping())
            return;
        const zel_DefaultObjectLineKind kind = line.contentKind();
        if (kind == zel_DefaultObjectLineKind::ConnectionPoint) {
            point = nullptr;
            try {
                if (owner)
                    point = owner->createConnectionPoint(zel_String(line.word(2).c_str()),
                                                         zel_String(line.word(1).c_str()));
            } catch (const PError& e) {
                reportCaughtDatabaseError(e, kReadUnit, __LINE__);
            }
        } else if (kind == zel_DefaultObjectLineKind::Attribute && point) {
            readAttribute(line, point);
        } else {
            if (readHere)
                m_reader.pushBack();
            return;
        }
        if (!m_reader.next(line))
            return;
        readHere = true;
    }
}

void zel_DefaultObjectReadCmd::readArticle(zel_PropertyObject* object)
{
    auto* article = new (PClassObject<ow_Article>::Pointer()) ow_Article(zel_UcString(), object->type());
    zel_DefaultObjectLine line;
    while (m_reader.next(line) && line.contentKind() == zel_DefaultObjectLineKind::Attribute)
        readAttribute(line, article);
    // The line that ended the block ("ENDARTICLE;" as written) is consumed.
    auto* world = dynamic_cast<zel_WorldObject*>(object);
    ow_ArticleManager* manager = world ? world->getArticleManager() : nullptr;
    if (!manager)
        return;
    manager->insertArticle(article);
    world->setArticle(zel_Article(article, manager), false);
}

void zel_DefaultObjectReadCmd::readGraphicLink(const zel_DefaultObjectLine& line, zel_PropertyObject* object)
{
    std::wstring found;
    const auto where = owu_DefaultObjectUtil::findLibraryFile(line.word(1), m_fileName, found);
    if (where == owu_DefaultObjectUtil::LibraryFileFound::Nowhere) {
        zel_DefaultObjectFormat::message("INFO_WRONG_EGD_IN_DEF", m_fileName, m_reader.lineNumber(),
                                         vc_String(line.word(1)));
        return;
    }
    owu_DefaultObjectUtil::readGraphicEntryFile(vc_String(found), object, m_fileName);
}

zel_PropertyObject* zel_DefaultObjectReadCmd::stampFirstObject()
{
    if (!m_firstObject)
        return nullptr;
    zel_OwnedProperty stamp(m_firstObject, zel_UcString(L"P_timestamp"));
    if (!stamp)
        return m_firstObject;
    const std::vector<win::FindData> found = win::FindFiles(win::ToNativePath(m_fileName.wstr()));
    if (found.size() == 1 && !found[0].isDirectory) {
        stamp->setValue(vc_DateTime::getTimeStampString(found[0].lastWriteTime).asWChar());
        m_firstObject->setProperty(stamp.get(), false);
    }
    return m_firstObject;
}

zel_PropertyObject* zel_DefaultObjectReadCmd::readDefaultObject(const vc_String& path, bool persistent)
{
    try {
        vc_String database = getDatabaseMgr()->getDatabase()->defaultDatabaseName();
        if (zel_PropertyObject* project = ow_GlobalContext::instance().currentProject(); project && persistent)
            if (const vc_String own = project->databaseName(); !own.wstr().empty())
                database = own;
        DefaultDatabaseScope scope(database);
        zel_DefaultObjectReadCmd command(path, persistent, false);
        command.run();
        return command.stampFirstObject();
    } catch (const PError& error) {
        reportObjectDatabaseError(vc_String(kAccessFailureKey), error, nullptr, 2, kServiceUnit, kServiceLine);
    } catch (...) {
        reportObjectError(vc_String(kAccessFailureKey), nullptr, 2, kServiceUnit, kServiceLine);
    }
    return nullptr;
}
