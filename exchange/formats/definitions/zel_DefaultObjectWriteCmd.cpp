// Writing default objects into default-object files.

#include "zel_DefaultObjectWriteCmd.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_PropertyDefinition.h"
#include "ow_UtilityContext.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_Collection.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "vc_FileWriter.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "vc_TokenString.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_Article.h"
#include "zel_ConnectionPoint.h"
#include "zel_DefaultObjectFormat.h"
#include "zel_DefinitionDialogs.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyDefinitionWriter.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"

#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

namespace zel_DefaultObjectWriteCmd_cpp {

namespace fs = std::filesystem;

// Access types whose values are calculated or linked, never stored in a file.
bool calculatedAccess(int access)
{
    using A = ow_PropertyAccessType;
    for (int calculated : {A::CALCULATE, A::LINKABLE, A::QUICKLINK, A::CALCALWAYS, A::QUICKCOMPLINK, A::FIRSTLINK,
                           A::DIRECTMAJOR, A::CALCONDEMAND, A::MAJORQUICKLINK, A::LINKSUBPROP, A::LINKMAJPROP})
        if (access == calculated)
            return true;
    return false;
}

bool inList(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

std::wstring textOf(const zel_UcString& text)
{
    return text.asWChar() ? std::wstring(text.asWChar()) : std::wstring();
}
std::wstring textOf(const zel_String& text)
{
    return vc_String(text.asChar()).wstr();
}

fs::path nativePath(const vc_String& path)
{
    return fs::path(path.copyAsUTF8());
}

// The path upper-cased with "\\" separators, without a closing one.
std::wstring comparablePath(std::wstring path)
{
    for (wchar_t& c : path)
        c = c == L'/' ? L'\\' : vc_upperChar(c);
    while (!path.empty() && path.back() == L'\\')
        path.pop_back();
    return path;
}

std::wstring lastWord(const std::wstring& path)
{
    const size_t at = path.find_last_of(L"/\\");
    return at == std::wstring::npos ? path : path.substr(at + 1);
}

// A key shorter than 40 characters stands for its language text.
vc_String language(const wchar_t* key)
{
    const vc_String text(key);
    return text.length() < 40 ? zel_LangInterface::langStr(text) : text;
}

// The registered default objects; none without object manager.
std::vector<zel_WorldObject*> allDefaultObjects()
{
    std::vector<zel_WorldObject*> objects;
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (!manager)
        return objects;
    vc_Collection<zel_WorldObject> all;
    manager->defaultObjects(all);
    for (std::uint32_t i = 0; i < all.count(); ++i)
        objects.push_back(all.at(i));
    all.clear();
    return objects;
}

}  // namespace zel_DefaultObjectWriteCmd_cpp

using namespace zel_DefaultObjectWriteCmd_cpp;

zel_DefaultObjectWriteCmd::zel_DefaultObjectWriteCmd(bool consoleMode)
    : m_definitionPath(zel_PropertyDefinitionWriter::defaultPath()), m_consoleMode(consoleMode)
{
    // Under the diagram program (host kind 1) sub-objects always keep their
    // own files, whatever the variable says.
    const zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    m_useExistingFiles = settings::UseExistingFilesInMainDefFiles.on() || (host != nullptr && host->hostKind() == 1);
    m_writeCatalogs = settings::DefFileCatalogs.on();
    m_cleanMode = settings::DefFileClean.on();
}

zel_DefaultObjectWriteCmd::~zel_DefaultObjectWriteCmd() = default;

int zel_DefaultObjectWriteCmd::stepNumber(int index, int count)
{
    const int divisor = int(count / 14.0);
    return divisor == 0 ? -1 : index / divisor;
}

void zel_DefaultObjectWriteCmd::console(const vc_String& text)
{
    zel_ReportScope scope;
    scope->showText(text.asWChar());
}

int zel_DefaultObjectWriteCmd::step()
{
    bool saveInLibraryFiles = false;
    if (!m_consoleMode) {
        saveInLibraryFiles = zel_DefinitionDialogs::instance().askYesNo(language(L"TITLE_WRITEDEF"),
                                                                        language(L"YESNO_SAVEINORIGINALFILES"), false);
        zel_ReportScope scope;
        scope->beginWait(L"");
    }
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    const std::vector<zel_WorldObject*> objects = allDefaultObjects();
    std::vector<zel_WorldObject*> chosen;
    for (zel_WorldObject* object : objects) {
        if (!object || manager->isHiddenType(object->type().asChar()))
            continue;
        const std::wstring name = object->getDefaultFileName().wstr();
        if (!name.empty()) {
            if (object->isDefaultFileChanged()) {
                if (!saveInLibraryFiles)
                    object->setDefaultFileName(vc_String(L""));
                object->setDefaultFileChanged(false);
            } else if (name.compare(0, 4, L"USER") != 0) {
                continue;
            }
        }
        chosen.push_back(object);
    }
    const int count = int(chosen.size());
    for (int i = 0; i < count; ++i) {
        vc_String text;
        text.format(L"%i / %i", i, count);
        if (m_consoleMode) {
            console(vc_String(L"\r\n") + text);
        } else {
            zel_ReportScope scope;
            scope->waitProgress(language(text.asWChar()).asWChar(), stepNumber(i, count));
        }
        writeDefFile(chosen[i], nullptr, true);
    }
    writeDefinitionFile();
    if (!m_consoleMode) {
        zel_ReportScope scope;
        scope->waitText(L"");
    }
    return 1;
}

bool zel_DefaultObjectWriteCmd::writeDefFile(zel_PropertyObject* object, const zel_UcString* path, bool recordFileName)
{
    m_depth = 0;
    m_recordFileName = recordFileName;
    if (!object)
        return false;
    if (path) {
        m_filePath = vc_String(textOf(*path));
        m_nameGenerated = false;
    } else {
        m_filePath = vc_String(textOf(owu_DefaultObjectUtil::defaultDefFilePath(object)));
        m_nameGenerated = true;
        if (m_filePath.isEmpty()) {
            zel_DefaultObjectFormat::message("INFO_DEFFILE_NONAME", vc_String(textOf(object->name())), 0);
            return false;
        }
    }
    std::wstring path_ = m_filePath.wstr();
    const size_t dot = path_.find_last_of(L'.');
    std::wstring extension = dot == std::wstring::npos ? std::wstring() : path_.substr(dot + 1);
    for (wchar_t& c : extension)
        c = wchar_t(std::towlower(c));
    if (extension != L"def")
        m_filePath = vc_String(path_ + L".def");
    return openAndWrite(object);
}

bool zel_DefaultObjectWriteCmd::openAndWrite(zel_PropertyObject* object)
{
    std::error_code error;
    fs::create_directories(nativePath(m_filePath).parent_path(), error);
    vc_FileWriter writer;
    if (!writer.openReplacing(m_filePath, true)) {
        zel_DefaultObjectFormat::message("INFO_DEFFILE_NOTWRITTEN", m_filePath, 0);
        return false;
    }
    m_writeFailed = !writer.writeLine(vc_String(zel_DefaultObjectFormat::kEscapesMark));
    writeObject(object, writer, L"OBJECT", L"");
    const bool written = writer.close() && !m_writeFailed;
    if (!written)
        zel_DefaultObjectFormat::message("INFO_DEFFILE_NOTWRITTEN", m_filePath, 0);
    return written;
}

void zel_DefaultObjectWriteCmd::writeObject(zel_PropertyObject* object, vc_FileWriter& writer, const wchar_t* head,
                                            const wchar_t* end)
{
    ++m_depth;
    recordDefaultFileName(object);
    auto* world = dynamic_cast<zel_WorldObject*>(object);
    const std::wstring type = textOf(object->type());
    const std::wstring library = world ? world->getDefaultObjectLibrary().wstr() : std::wstring();
    std::wstring line = std::wstring(head) + L";" + zel_DefaultObjectFormat::encodeWord(type, false) + L";";
    if (m_singleObjectMode) {
        line += zel_DefaultObjectFormat::encodeWord(textOf(object->name()), false) + L";" +
                zel_DefaultObjectFormat::encodeWord(library, false) + L";";
    } else {
        std::wstring loid;
        if (ow_Database* database = getDatabaseMgr()->getDatabase())
            loid = textOf(database->loidText(object));
        line += L";" + zel_DefaultObjectFormat::encodeWord(library, false) + L";Insertcmd;" + loid;
    }
    m_writeFailed |= !writer.writeLine(vc_String(line));
    writeGraphicEntries(object, writer);
    writeProperties(object, writer);
    writeConnectionPoints(object, writer);
    copySymbolFiles(object);
    if (m_writeCatalogs && world && world->hasArticle())
        writeArticle(object, writer);
    if (m_depth < kMaxDepth) {
        for (auto [kind, subHead, subEnd] :
             {std::tuple{8, L"STRUCTURE", L"ENDSTRUCTURE"}, std::tuple{4, L"COMPOSITE", L"ENDCOMPOSITE"}}) {
            vc_Collection<zel_PropertyObject> subs;
            object->collectSubObjects(subs, kind, zel_TypeNumberList(), zel_TypeNumberList());
            for (std::uint32_t i = 0; i < subs.count(); ++i)
                if (dynamic_cast<zel_WorldObject*>(subs.at(i)))
                    writeObject(subs.at(i), writer, subHead, subEnd);
            subs.clear();
        }
    }
    if (end[0] != 0)
        m_writeFailed |= !writer.writeLine(vc_String(std::wstring(end) + L";"));
    --m_depth;
}

void zel_DefaultObjectWriteCmd::writeGraphicEntries(zel_PropertyObject* object, vc_FileWriter& writer)
{
    auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (!owner)
        return;
    // Below the library the graphic files go next to the file: their
    // folder is the file's folder relative to the library.
    std::wstring base;
    const std::wstring library = comparablePath(vc_Environment::bibPath().wstr());
    const std::wstring file = comparablePath(m_filePath.wstr());
    const bool below = !library.empty() && file.size() > library.size() &&
                       file.compare(0, library.size(), library) == 0 && file[library.size()] == L'\\';
    if (below && !(m_depth > 1 && m_useExistingFiles)) {
        base = file.substr(library.size());
        base.erase(base.rfind(L'\\') == std::wstring::npos ? 0 : base.rfind(L'\\') + 1);
        if (base.empty() || base.front() != L'\\')
            base.insert(base.begin(), L'\\');
    }
    vc_Collection<zel_GraphicEntry> handles;
    owner->getGraphicEntries(&handles);
    for (std::uint32_t i = 0; i < handles.count(); ++i) {
        ow_GraphicEntry* entry = handles.at(i) ? handles.at(i)->entry() : nullptr;
        if (!entry)
            continue;
        const zel_GraphicKey& key = entry->getGraphicKey();
        std::wstring graphicFile = textOf(entry->getGraphicFileName());
        if (!base.empty())
            graphicFile = base + lastWord(graphicFile);
        wchar_t scales[3][64];
        const double values[3] = {entry->getScaleX(), entry->getScaleY(), entry->getScaleZ()};
        for (int k = 0; k < 3; ++k)
            std::swprintf(scales[k], 64, L"%.20lf", values[k]);
        const auto word = [](const std::wstring& text) { return zel_DefaultObjectFormat::encodeWord(text, false); };
        std::wstring line = L"GRAPHIC;" + word(graphicFile) + L";" + ow_GraphicEntry::realityName(key) + L";" +
                            ow_GraphicEntry::normName(key) + L";1:1;N;" + word(textOf(entry->getUserLayer())) + L";" +
                            scales[0] + L";" + scales[1] + L";" + scales[2] + L";" +
                            word(vc_String(ow_GraphicEntry::getGraphicTypeName(entry->getGraphicType())).wstr()) +
                            L";" + word(textOf(ow_GraphicEntry::viewType(key)));
        const std::wstring exchangeName = textOf(entry->getExchangePropertyName());
        if (!exchangeName.empty())
            line += L";" + word(exchangeName + L"=" + textOf(entry->getExchangePropertyValue()));
        std::wstring stamp;
        if (const zel_OwnedProperty value{entry, entry->zel_PropertyObject::getProperty(zel_UcString(L"P_timestamp"))})
            stamp = value->value().asWChar() ? value->value().asWChar() : L"";
        if (!stamp.empty())
            line += (exchangeName.empty() ? L";;" : L";") + word(stamp);
        m_writeFailed |= !writer.writeLine(vc_String(line));

        vc_Collection<zel_TokenString> assignments;
        entry->getPropertyAssignments(assignments);
        for (std::uint32_t k = 0; k < assignments.count(); ++k)
            if (zel_TokenString* assignment = assignments.at(k))
                m_writeFailed |= !writer.writeLine(vc_String(L"GRAPHICPROP;" + word(textOf(*assignment))));
        assignments.clear();
        // The variant lines as stored. The entry's description of itself
        // that heads them is not written: read back it became one more
        // variant line, and every read and write added another.
        vc_Collection<vc_TokenString> variants;
        entry->getVariantDefinition(variants);
        for (std::uint32_t k = 1; k < variants.count(); ++k)
            if (vc_TokenString* variant = variants.at(k))
                m_writeFailed |= !writer.writeLine(vc_String(L"GRAPHICVARIANT;" + variant->wstr()));
        for (std::uint32_t k = variants.count(); k-- > 0;)
            delete variants.at(k);
        variants.clear();
    }
    zel_GraphicEntry::deleteAll(handles);
}

void zel_DefaultObjectWriteCmd::copySymbolFiles(zel_PropertyObject* object)
{
    auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (!owner || (m_depth > 1 && m_useExistingFiles))
        return;
    const std::wstring file = m_filePath.wstr();
    const size_t slash = file.find_last_of(L"/\\");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : file.substr(0, slash);
    vc_Collection<zel_GraphicEntry> handles;
    owner->getGraphicEntries(&handles);
    for (std::uint32_t i = 0; i < handles.count(); ++i) {
        ow_GraphicEntry* entry = handles.at(i) ? handles.at(i)->entry() : nullptr;
        if (!entry || textOf(entry->getGraphicFileName()).empty())
            continue;
        const std::wstring drawing = textOf(entry->getBlockFileName());
        const size_t dot = drawing.rfind(L'.');
        const std::wstring slide = (dot == std::wstring::npos ? drawing : drawing.substr(0, dot)) + L".sld";
        for (const std::wstring& source : {drawing, slide}) {
            // The copy takes the name the file has on disk.
            const std::wstring onDisk = owu_DefaultObjectUtil::existingLibraryFile(source);
            const std::wstring target = folder + L"/" + lastWord(onDisk.empty() ? source : onDisk);
            if (!owu_DefaultObjectUtil::copyLibraryFile(source, target))
                zel_DefaultObjectFormat::message("INFO_DEFFILE_NOTCOPIED", vc_String(source), 0, vc_String(target));
        }
    }
    zel_GraphicEntry::deleteAll(handles);
}

bool zel_DefaultObjectWriteCmd::leftOutByName(const std::string& name) const
{
    // "P_lastcomment" is the last line of "P_revisioncomment", which is
    // written whole; read back, it would be appended to it once more.
    if (inList(name, {"DEFAULTOBJBIB", "P_cplock", "P_linkonconnection", "P_unit_system", "P_access", "P_lastcomment"}))
        return true;
    if (!m_cleanMode)
        return false;
    if (inList(name, {"P_acl", "P_viewstring", "P_type", "P_translatedtype", "P_activecheckout", "DEFAULTOBJECTCOUNT",
                      "GEWERK", "P_automerge"}))
        return true;
    return m_singleObjectMode &&
           inList(name, {"P_nographic", "P_creationdatetime", "P_creationdate", "P_updatedatetime", "P_updatedate",
                         "P_creationuser", "P_defaultFileName", "P_shortname", "P_updateuser", "P_loid"});
}

void zel_DefaultObjectWriteCmd::writeAttribute(zel_Property* value, const std::wstring& text, vc_FileWriter& writer)
{
    ow_PropertyDefinition* definition = value->definition();
    const std::wstring unit = definition ? textOf(value->definitionUnit()) : std::wstring();
    std::wstring line = L"ATTRIBUTE;" + zel_DefaultObjectFormat::encodeWord(textOf(value->name()), false) + L";" +
                        zel_DefaultObjectFormat::encodeWord(text, true);
    // A MEMO value runs to the end of its line when read: a unit field
    // after it would come back as part of the value, one ";" more on every
    // read and write.
    if (value->dataType() != ow_PropertyDataType::MEMO)
        line += L";" + zel_DefaultObjectFormat::encodeWord(unit, false);
    m_writeFailed |= !writer.writeLine(vc_String(line));
}

// The object's values (flag set 255) in list order: those skip refuses
// are left out; a "P_" value is fetched anew by its name (left out when
// there is none) and handed to write. A failure on one value is reported
// under the key and the next value follows.
template <class Skip, class Write>
void zel_DefaultObjectWriteCmd::eachValue(zel_PropertyObject* object, Skip skip, Write write, const char* errorKey)
{
    vc_Collection<zel_Property> values;
    object->getProperties(values, 255);
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* listed = values.at(i);
        zel_OwnedProperty fetched(object, nullptr);
        try {
            if (!listed || skip(listed))
                continue;
            const std::string name = listed->name().asChar();
            if (name.compare(0, 2, "P_") == 0) {
                fetched.reset(object->getProperty(zel_UcString(name.c_str())));
                if (!fetched)
                    continue;
            }
            write(fetched ? fetched.get() : listed);
        } catch (const std::exception&) {
            zel_DefaultObjectFormat::message(errorKey, vc_String(L"CDEFWRT"), __LINE__);
        }
    }
    object->deletePropertyList(values);
}

void zel_DefaultObjectWriteCmd::writeProperties(zel_PropertyObject* object, vc_FileWriter& writer)
{
    eachValue(
        object,
        [&](zel_Property* listed) {
            if (m_writeCatalogs && listed->isReadOnly() && listed->editState() == 3)
                return true;  // written in the article block
            ow_PropertyDefinition* definition = listed->definition();
            return (definition && calculatedAccess(definition->accessType())) || leftOutByName(listed->name().asChar());
        },
        [&](zel_Property* value) {
            ow_PropertyDefinition* definition = value->definition();
            if (m_cleanMode && !m_singleObjectMode && definition && value->storedProperty() &&
                value->storedProperty() == definition->standardProperty())
                return;
            writeAttribute(value, value->storedProperty() ? textOf(value->storedUcValue()) : std::wstring(), writer);
            noteDefinition(definition);
        },
        "ERROR_IN_CATCH");
}

void zel_DefaultObjectWriteCmd::writeConnectionPoints(zel_PropertyObject* object, vc_FileWriter& writer)
{
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (!graphic)
        return;
    vc_Collection<zel_ConnectionPoint> points;
    graphic->getConnectionPoints(points);
    for (std::uint32_t i = 0; i < points.count(); ++i) {
        zel_ConnectionPoint* point = points.at(i);
        if (!point)
            continue;
        m_writeFailed |= !writer.writeLine(
            vc_String(L"CONNECTIONPOINT;" + zel_DefaultObjectFormat::encodeWord(textOf(point->type()), false) + L";" +
                      zel_DefaultObjectFormat::encodeWord(textOf(point->name()), false)));
        vc_Collection<zel_Property> values;
        point->getProperties(values, 8);
        for (std::uint32_t j = 0; j < values.count(); ++j) {
            zel_Property* value = values.at(j);
            if (!value || !value->storedProperty())
                continue;
            ow_PropertyDefinition* definition = value->definition();
            if (m_cleanMode && definition && value->storedProperty() == definition->standardProperty())
                continue;
            writeAttribute(value, textOf(value->value()), writer);
        }
        point->deletePropertyList(values);
    }
    points.clear();
}

void zel_DefaultObjectWriteCmd::writeArticle(zel_PropertyObject* object, vc_FileWriter& writer)
{
    m_writeFailed |= !writer.writeLine(vc_String(L"ARTICLE;"));
    eachValue(
        object, [](zel_Property*) { return false; },
        [&](zel_Property* value) {
            if (!value->isReadOnly() || value->editState() != 3)
                return;
            writeAttribute(value, value->storedProperty() ? textOf(value->storedUcValue()) : std::wstring(), writer);
            noteDefinition(value->definition());
        },
        "WARNING_ACCESSFAILURESUBOBJECT_IN_DB");
    m_writeFailed |= !writer.writeLine(vc_String(L"ENDARTICLE;"));
}

void zel_DefaultObjectWriteCmd::recordDefaultFileName(zel_PropertyObject* object)
{
    auto* world = dynamic_cast<zel_WorldObject*>(object);
    if (!world || (m_depth > 1 && m_useExistingFiles) || !m_recordFileName)
        return;
    if (m_nameGenerated || world->getDefaultFileName().isEmpty())
        world->setDefaultFileName(vc_String(lastWord(m_filePath.wstr())));
}

void zel_DefaultObjectWriteCmd::noteDefinition(ow_PropertyDefinition* definition)
{
    if (!definition || m_definitionSet.count(definition))
        return;
    if (definition->standardProperty() || !definition->propertyFormat(nullptr))
        return;
    if (std::string(definition->name().asChar()).compare(0, 2, "P_") == 0)
        return;
    m_definitionSet.insert(definition);
    m_definitions.push_back(definition);
}

bool zel_DefaultObjectWriteCmd::writeDefinitionFile()
{
    if (m_definitions.empty())
        return true;
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (!manager)
        return false;
    const bool written = zel_PropertyDefinitionWriter::write(m_definitionPath, m_definitions, *manager);
    if (!written)
        zel_DefaultObjectFormat::message("INFO_DEFFILE_NOTWRITTEN", m_definitionPath, 0);
    return written;
}

bool zel_DefaultObjectWriteCmd::writeObjectFile(zel_PropertyObject* object, const zel_UcString& path)
{
    if (!dynamic_cast<zel_WorldObject*>(object))
        return false;
    m_singleObjectMode = true;
    m_depth = 0;
    m_recordFileName = true;
    m_filePath = vc_String(textOf(path));
    m_nameGenerated = false;
    if (!openAndWrite(object))
        return false;
    if (zel_OwnedProperty stamp{object, zel_UcString(L"P_timestamp")}) {
        const std::vector<win::FindData> found = win::FindFiles(win::ToNativePath(m_filePath.wstr()));
        if (found.size() == 1 && !found[0].isDirectory) {
            stamp->setValue(vc_DateTime::getTimeStampString(found[0].lastWriteTime).asWChar());
            object->setProperty(stamp.get(), false);
        }
    }
    return true;
}

void zel_DefaultObjectWriteCmd::writeAll()
{
    const std::vector<zel_WorldObject*> objects = allDefaultObjects();
    vc_String text;
    text.format(L"\r\nWriting %i DEF files.", int(objects.size()));
    console(text);
    for (zel_WorldObject* object : objects)
        writeDefFile(object, nullptr, true);
    console(vc_String(L"\r\nWriting qbr_pdef.OBJ file for unknown property definitions."));
    writeDefinitionFile();
    console(vc_String(L"\r\nDone.\r\n"));
}
