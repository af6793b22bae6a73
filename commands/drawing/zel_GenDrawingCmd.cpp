#include "zel_GenDrawingCmd.h"

#include "CadEntityInterface.h"
#include "ConnectionPointUtil.h"
#include "PClass.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "cm_DrawingOpener.h"
#include "giu_GuiContext.h"
#include "mi_DrawingCheckDialog.h"
#include "ow_CrossRefIndex.h"
#include "ow_Database.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ObjectManipulator.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "vskr_XRefData.h"
#include "win_profile.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_GraphicKey.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_UcString.h"
#include "zel_WaitDialog.h"
#include "zel_XAssignArea.h"
#include "zel_XCadEvent.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"
#include "zel_XPropertyText.h"

#include <sys/stat.h>

#include <cwctype>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zel_GenDrawingCmd_cpp {

constexpr const char* kUnit = "CGENDRAW";
constexpr const wchar_t* kCheckProperty = L"DRAWINGCHECK_REQUIRED";
constexpr const wchar_t* kQuitCommand = L"(command \"_.quit\" \"_N\") ";

zel_XCadEvent* host()
{
    return ow_UtilityContext::instance().cadApplication();
}
ow_Database* database()
{
    return getDatabaseMgr()->getDatabase();
}
std::wstring lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

void print(const wchar_t* key)
{
    if (zel_XCadEvent* cad = host())
        cad->message(zel_UcString((L"\n" + lang(key)).c_str()));
}

// The console output of the error manager, when one is registered.
void toConsole(const wchar_t* key, const std::wstring& argument = {})
{
    std::wstring text = lang(key);
    const std::size_t at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, argument);
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(text.c_str());
}

void reportFailure(int line, const wchar_t* key)
{
    cm_DrawingOpener::reportError(kUnit, line, key);
}

// The layer's wait dialog while the objects of a copied drawing are copied: shown when there is a window to
// own it, its steps with the language texts, "TEXT_READY" at the end.
class CopyWait {
public:
    CopyWait()
    {
        if (VWindow* parent = giu_GuiContext::instance().dialogParent()) {
            m_dialog = std::make_unique<zel_WaitDialog>(parent);
            m_dialog->open();
            m_dialog->restorePlacement(true);
        }
    }
    ~CopyWait()
    {
        if (m_dialog)
            m_dialog->setProgress(100, zel_LangInterface::langStr(vc_String(L"TEXT_READY")));
    }
    CopyWait(const CopyWait&) = delete;
    CopyWait& operator=(const CopyWait&) = delete;

    void step(int number, const wchar_t* key)
    {
        if (m_dialog)
            m_dialog->setProgress(number, zel_LangInterface::langStr(vc_String(key)));
    }

private:
    std::unique_ptr<zel_WaitDialog> m_dialog;
};

void reportDatabaseFailure(int line, const wchar_t* key, const PError& error)
{
    reportFailure(line, key);
    zel_Object::reportError(
        zel_UcString((dateTimeText().wstr() + L"   " + vc_String(kUnit).wstr() + L" (" + std::to_wstring(line) +
                      L") caught database exception: " + vc_String(error.what()).wstr())
                         .c_str()));
}

// View-only mode: read-only, lock-free and viewer bits together.
void setViewOnly(bool on)
{
    ow_KernelState& state = ow_GlobalContext::instance().kernelState();
    state.setReadOnly(on);
    state.setLockFree(on);
    state.setViewerMode(on);
}

void detach()
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    database()->setProjectDbName(vc_String(L""));
    context.setCurrentDrawing(nullptr);
    context.setCurrentProject(nullptr, true);
}

// Restores the utility context's operation mode on every exit.
struct OperationModeZero {
    OperationModeZero() : previous(ow_UtilityContext::instance().operationMode())
    {
        ow_UtilityContext::instance().setOperationMode(0);
    }
    ~OperationModeZero() { ow_UtilityContext::instance().setOperationMode(previous); }
    OperationModeZero(const OperationModeZero&) = delete;
    OperationModeZero& operator=(const OperationModeZero&) = delete;
    int32_t previous;
};

// Deletes the texts of a handle list on every exit.
struct HandleTexts {
    HandleTexts() = default;
    HandleTexts(const HandleTexts&) = delete;
    HandleTexts& operator=(const HandleTexts&) = delete;
    ~HandleTexts() { list.clearAndDestroy(); }
    vc_Collection<zel_UcString> list;
};

std::vector<std::unique_ptr<zel_GraphicKey>>& attachedKeys()
{
    static std::vector<std::unique_ptr<zel_GraphicKey>> keys;
    return keys;
}

// A path with "/" for every "\\" (names of drawings may be written with either).
std::wstring slashed(std::wstring path)
{
    for (wchar_t& c : path)
        if (c == L'\\')
            c = L'/';
    return path;
}

std::wstring samePathForm(const std::wstring& path)
{
    return vc_upper(slashed(path));
}

// The name a drawing object takes for a file: its path written with "\\",
// as drawing names are (the object keeps the last part as its file name).
zel_UcString drawingNameOf(const zel_UcString& path)
{
    std::wstring name = path.asWChar();
    for (wchar_t& c : name)
        if (c == L'/')
            c = L'\\';
    return zel_UcString(name.c_str());
}

std::wstring drawingPathOfHost()
{
    zel_UcString path(L"");
    if (zel_XCadEvent* cad = host())
        cad->activeDrawingPath(path);
    return path.asWChar();
}

}  // namespace zel_GenDrawingCmd_cpp

zel_GenDrawingCmd::zel_GenDrawingCmd(zel_CmdInterpreter* interpreter, bool interactive)
    : zel_Command(interpreter), m_interactive(interactive), m_purge(readPurgeSetting())
{}

zel_GenDrawingCmd::zel_GenDrawingCmd(bool markOnly, bool interactive)
    : m_interactive(interactive), m_markOnly(markOnly), m_purge(readPurgeSetting())
{}

zel_GenDrawingCmd::zel_GenDrawingCmd(const zel_GenDrawingCmd& other) : zel_Command(other)
{
    *this = other;
    m_interactive = false;
    m_purge = readPurgeSetting();
}

zel_GenDrawingCmd& zel_GenDrawingCmd::operator=(const zel_GenDrawingCmd& other)
{
    if (this == &other)
        return *this;
    zel_Command::operator=(other);
    m_interactive = other.m_interactive;
    m_markOnly = other.m_markOnly;
    m_purge = other.m_purge;
    m_foreignObjects.clear();
    for (std::uint32_t i = 0; i < other.m_foreignObjects.count(); ++i)
        m_foreignObjects.append(other.m_foreignObjects.at(i));
    return *this;
}

zel_GenDrawingCmd::~zel_GenDrawingCmd()
{
    m_foreignObjects.clear();
}

bool zel_GenDrawingCmd::readPurgeSetting()
{
    using namespace zel_GenDrawingCmd_cpp;
    return settings::PurgePorOnDwgLoad.on();
}

std::wstring zel_GenDrawingCmd::dataFilePath(const std::wstring& drawingPath)
{
    using namespace zel_GenDrawingCmd_cpp;
    if (drawingPath.empty())
        return L"";
    return drawingPath + L".ddf";
}

bool zel_GenDrawingCmd::isPlainDatabaseName(const std::wstring& name)
{
    using namespace zel_GenDrawingCmd_cpp;
    if (name.empty() || name.size() > 200)
        return false;
    int ats = 0;
    for (wchar_t c : name) {
        if (c == L'@') {
            ++ats;
            continue;
        }
        if (!(std::iswalnum(static_cast<wint_t>(c)) || c == L'_' || c == L'-' || c == L'.'))
            return false;
    }
    if (ats > 1 || name.front() == L'.' || name.front() == L'@' || name.back() == L'@' ||
        name.find(L"..") != std::wstring::npos)
        return false;
    return true;
}

bool zel_GenDrawingCmd::closeHostForHeldDatabase(zel_XCadEvent* cad)
{
    using namespace zel_GenDrawingCmd_cpp;
    if (cad == nullptr || !cad->saveDrawing())
        return false;
    cad->sendCommandText(zel_UcString(kQuitCommand));
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The step

int zel_GenDrawingCmd::step()
{
    using namespace zel_GenDrawingCmd_cpp;
    try {
        if (!attachDrawing())
            return 1;
        ow_GlobalContext& context = ow_GlobalContext::instance();
        const zel_UcString openPath(drawingPathOfHost().c_str());
        if (host() != nullptr && context.currentDrawing() != nullptr && !host()->confirmDrawingCheck(openPath, 0))
            return 1;
        // A drawing attached view-only is lock-free: it is not checked.
        if (context.kernelState().isLockFree())
            return 1;
        if (zel_XCadEvent* cad = host()) {
            print(L"INFO_CHECKCONNECTIONS");
            cad->checkConnections();
            print(L"INFO_RELINKGRAPHICS");
            cad->relinkGraphics(true);
            print(L"INFO_DRAWINGCHECKBEGIN");
        }
        checkDrawing();
        if (context.currentProject() == nullptr)
            return 1;
        if (!isSameDrawingFile(nullptr))
            handleCopiedDrawing(nullptr);
        else if (context.currentDrawing() != nullptr && !context.currentDrawing()->isFileUnchanged())
            handleCopiedDrawing(nullptr);
        print(L"INFO_UPDATEGRAPHICS");
        // The host redraws what the update below changes.
        if (zel_XCadEvent* cad = host())
            cad->setRegenerate(1);
        updateGeometry();
        print(L"INFO_UPDATEREFERENCES");
        updateCrossReferences();
        print(L"INFO_DRAWINGCHECKEND");
        sheetCheck();
    } catch (const PError& error) {
        reportDatabaseFailure(245, L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB", error);
    } catch (const std::exception&) {
        reportFailure(245, L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB");
    }
    return 1;
}

bool zel_GenDrawingCmd::attachDrawing()
{
    using namespace zel_GenDrawingCmd_cpp;
    zel_XCadEvent* cad = host();
    if (cad == nullptr)
        return false;
    ow_GlobalContext& context = ow_GlobalContext::instance();
    ow_Database* db = database();
    context.kernelState().setDataChanged(false);
    if (cad->isNewDrawing()) {
        detach();
        return false;
    }

    vc_String startDatabase, startLoid;
    ow_FileUtil files;
    if (cad->openedFromSuite())
        files.readStartUpFile(startDatabase, startLoid);
    else
        files.deleteStartUpFile();

    const std::wstring recorded = cad->drawingProjectDbName(0).asWChar();
    if (recorded == L"REVISION") {
        context.setCurrentProject(nullptr, true);
        return false;
    }
    // A name from the drawing's records or the start-up file is used only
    // when it is a plain database name (and, below, one the server lists).
    std::wstring name = recorded;
    if (name.empty())
        name = startDatabase.wstr();
    if (!isPlainDatabaseName(name)) {
        detach();
        return false;
    }
    db->setProjectDbName(vc_String(name.c_str()));
    const vc_String dbName = db->projectDbName();
    if (dbName.isEmpty() || !db->databaseExists(dbName)) {
        detach();
        return false;
    }
    db->connectDatabase(dbName);
    if (!db->isShared(dbName)) {
        // Another client holds the database: the host is closed, but only
        // once the drawing is saved, so that no edit of the user is lost.
        if (!closeHostForHeldDatabase(cad)) {
            toConsole(L"INFO_DRAWING_NOT_SAVED_NO_QUIT");
            detach();
            return false;
        }
    }
    db->setDefaultDatabase(dbName);

    zel_CadDrawing* drawing = cad->drawingObject(0);
    if (drawing == nullptr && !startLoid.isEmpty())
        drawing = dynamic_cast<zel_CadDrawing*>(db->objectFromLoid(zel_String(startLoid.asChar())));
    context.setCurrentDrawing(drawing);
    if (drawing == nullptr) {
        context.setCurrentProject(nullptr, true);
        return false;
    }
    vc_SSPCollection<zel_PersistentObject> refreshed;
    drawing->refresh(refreshed);

    if (drawing->hasNoFile()) {
        zel_UcString filePath;
        drawing->getFilePath(filePath);
        // The stored path is built with "\": the file helper looks for it as
        // the system names it.
        if (filePath.length() == 0 || !ow_FileUtil().fileExists(filePath.asWChar())) {
            toConsole(L"INFO_DRAWING_IN_DB", filePath.asWChar());
            context.setCurrentDrawing(nullptr);
            context.setCurrentProject(nullptr, true);
            return false;
        }
        setViewOnly(true);
    } else if (cad->isViewerSession()) {
        setViewOnly(true);
    } else if (settings::CadAsViewer.on()) {
        setViewOnly(true);
    } else if (context.kernelState().isViewerMode() && db->isWritable()) {
        setViewOnly(false);
    }

    if (vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection()) {
        // The collection does not own its keys: the copies are kept here
        // until the next drawing is attached.
        keys->clear();
        vc_Collection<zel_GraphicKey> copies;
        drawing->getGraphicKeys(copies);
        std::vector<std::unique_ptr<zel_GraphicKey>>& kept = attachedKeys();
        kept.clear();
        for (std::uint32_t i = 0; i < copies.count(); ++i)
            if (copies.at(i) != nullptr) {
                kept.emplace_back(copies.at(i));
                keys->append(copies.at(i));
            }
    }
    context.setCurrentProject(drawing->project(), true);

    ow_UserManager* users = ow_UserManager::instance();
    if (users != nullptr && users->isProjectMember() != 0) {
        drawing->setInUse(true);
        ConnectionPointUtil::instance().refreshAutoLock();
        cad->drawingAttached(drawing);
        return true;
    }
    toConsole(L"INFO_ERROR_NOMEMBEROFPRJ");
    detach();
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Copied and renamed drawing files

bool zel_GenDrawingCmd::isSameDrawingFile(const zel_UcString* path)
{
    using namespace zel_GenDrawingCmd_cpp;
    try {
        std::wstring open = path != nullptr ? std::wstring(path->asWChar()) : drawingPathOfHost();
        zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
        std::wstring own = current != nullptr ? std::wstring(current->name().asWChar()) : std::wstring();
        auto report = [](const std::wstring& reported) {
            if (zel_XCadEvent* cad = host())
                cad->reportDrawingPath(zel_UcString(reported.c_str()));
        };
        if (own.empty() || samePathForm(open) == samePathForm(own)) {
            report(open);
            return true;
        }
        // The same file under two spellings: compare the resolved forms (links
        // and ".." followed); two files that cannot be resolved differ.
        std::error_code error;
        const std::wstring openForm = std::filesystem::weakly_canonical(slashed(open), error).wstring();
        if (error)
            return false;
        const std::wstring ownForm = std::filesystem::weakly_canonical(slashed(own), error).wstring();
        if (error)
            return false;
        if (samePathForm(openForm) == samePathForm(ownForm)) {
            report(openForm);
            return true;
        }
        return false;
    } catch (const std::exception&) {
        reportFailure(578, L"ERROR_IN_CATCH");
        return false;
    }
}

bool zel_GenDrawingCmd::handleCopiedDrawing(const zel_UcString* path)
{
    using namespace zel_GenDrawingCmd_cpp;
    if (isSameDrawingFile(path))
        return false;
    const zel_UcString newPath = path != nullptr ? *path : zel_UcString(drawingPathOfHost().c_str());
    int answer = 1;
    try {
        if (zel_InfoManager* view = giu_GuiContext::instance().mainView()) {
            const std::wstring title = lang(L"YESNO_ADC"), copy = lang(L"BUTTON_COPY"), rename = lang(L"BUTTON_RENAME"),
                               question = lang(L"TEXT_ADC_COPYDWG");
            answer = view->askWithButtons(false, title.c_str(), copy.c_str(), rename.c_str(), L"", question.c_str());
        }
    } catch (const std::exception&) {
        reportFailure(426, L"ERROR_IN_CATCH");
        answer = 1;
    }
    if (answer == 1) {
        try {
            CopyWait wait;
            wait.step(10, L"TEXT_COPYOBJECTS");
            copyDrawingObjects(newPath);
        } catch (const std::exception&) {
            reportFailure(448, L"ERROR_IN_CATCH");
        }
    } else if (zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing()) {
        try {
            drawing->setName(drawingNameOf(newPath));
            writeDrawingDataFile(&newPath, drawing);
        } catch (const std::exception&) {
            reportFailure(472, L"ERROR_IN_CATCH");
        }
    }
    return true;
}

void zel_GenDrawingCmd::copyDrawingObjects(const zel_UcString& newPath)
{
    using namespace zel_GenDrawingCmd_cpp;
    const std::wstring project = vc_upper(vc_Environment::prjPath().wstr());
    if (vc_upper(newPath.asWChar()).compare(0, project.size(), project) != 0)
        return;
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_CadDrawing* source = context.currentDrawing();
    if (source == nullptr)
        return;
    zel_CadDrawing* copy = nullptr;
    try {
        copy = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing(*source);
        context.setCurrentDrawing(copy);
    } catch (const std::exception&) {
        reportFailure(633, L"ERROR_IN_CATCH");
        context.setCurrentDrawing(nullptr);
        return;
    }
    // The copy is a drawing of the same project: its file lies in that
    // project's folder, so it has a name only as one of its drawings.
    if (auto* project = dynamic_cast<zel_Project*>(source->project()))
        project->addWorldObject(copy);
    copy->setName(drawingNameOf(newPath));
    zel_XCadEvent* cad = host();
    vc_Collection<zel_XCadObject> objects;
    if (cad != nullptr) {
        cad->drawingAttached(copy);
        cad->selectDrawingEntities();
        cad->selectedCadObjects(objects);
    }
    ow_ObjectManipulator& manipulator = ow_ObjectManipulator::instance();
    manipulator.reset();
    manipulator.addCopyPair(source, copy);
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_XCadObject* object = objects.at(i);
        if (object == nullptr)
            continue;
        HandleTexts handles;
        const zel_TokenString& words = object->getHandles();
        for (int w = 0; w < words.wordNumber(); ++w)
            handles.list.append(new zel_UcString(zel_UcString(words.word(w).asChar())));
        manipulator.objectCopied(object, handles.list, handles.list, true);
    }
    manipulator.processEvents(true);
    // A copy the user refused is deleted by the manipulator: the session
    // keeps the source drawing then, never a pointer to the deleted copy.
    if (!database()->isValidObject(copy, true)) {
        context.setCurrentDrawing(source);
        if (cad != nullptr)
            cad->drawingAttached(source);
        return;
    }
    writeDrawingDataFile(&newPath, context.currentDrawing());
}

bool zel_GenDrawingCmd::writeDrawingDataFile(const zel_UcString* path, zel_CadDrawing* drawing)
{
    using namespace zel_GenDrawingCmd_cpp;
    if (path == nullptr || path->length() == 0 || drawing == nullptr)
        return false;
    const std::wstring target = dataFilePath(path->asWChar());
    // Only inside the project folder, and only over a regular file: never
    // through a link, never over a folder or device.
    if (ow_FileUtil::confinedPath(vc_Environment::prjPath().wstr(), target).empty())
        return false;
    const std::string narrowTarget = std::filesystem::path(target).string();
    struct stat info {};
    if (::lstat(narrowTarget.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return false;
    ow_Database* db = database();
    const std::wstring loid = zel_UcString(db->loidText(drawing).asChar()).asWChar();
    const std::wstring dbName = db->projectDbName().wstr();
    // Under the file's lock, whole or not at all: an existing file keeps its
    // other sections and keys, and one that cannot be read is not written over.
    return win::UpdatePrivateProfile(target, [&](win::Profile& profile) {
        return profile.SetString(L"VSKR", L"LOID", loid) && profile.SetString(L"VSKR", L"DB", dbName);
    });
}

// ---------------------------------------------------------------------------------------------------
// The drawing check

void zel_GenDrawingCmd::checkDrawing()
{
    using namespace zel_GenDrawingCmd_cpp;
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_CadDrawing* drawing = context.currentDrawing();
    HandleTexts reported;
    vc_Collection<zel_XCadObject> problems;
    std::wstring result = L"0";
    zel_OwnedProperty property(drawing, nullptr);
    bool fetched = false;

    collectForeignObjects();
    relinkConnectionMarkers();
    collectUnknownEntities(reported.list);
    checkDBObjects(problems);
    for (std::uint32_t i = 0; i < m_foreignObjects.count(); ++i) {
        zel_UcString handle;
        m_foreignObjects.at(i)->getHandle(handle);
        reported.list.append(new zel_UcString(handle));
    }
    const bool found = reported.list.count() != 0 || problems.count() != 0;
    if (found) {
        property.reset(drawing != nullptr ? drawing->getProperty(zel_UcString(kCheckProperty)) : nullptr);
        fetched = true;
        if (m_markOnly && property) {
            result = L"1";
        } else {
            zel_InfoManager* view = giu_GuiContext::instance().mainView();
            if (void* supplied = view != nullptr ? view->newDrawingCheckDialog() : nullptr) {
                auto* dialog = static_cast<mi_DrawingCheckDialog*>(supplied);
                if (!m_interactive)
                    dialog->setAutomatic(true);
                dialog->run(reported.list, problems);
                view->deleteDrawingCheckDialog(supplied);
            }
            reported.list.clearAndDestroy();
            problems.clear();
            collectUnknownEntities(reported.list);
            checkDBObjects(problems);
            if (reported.list.count() != 0 || problems.count() != 0)
                result = L"1";
        }
    } else if (m_interactive) {
        if (zel_InfoManager* view = giu_GuiContext::instance().mainView()) {
            const std::wstring caption = lang(L"lt1431"), text = lang(L"ACAD_CMDS_0198");
            view->infoBox(caption.c_str(), L"%s", text.c_str());
        }
    }
    if (reported.list.count() == 0 && problems.count() == 0 && m_purge && host() != nullptr)
        host()->purgeDrawing();
    if (drawing == nullptr)
        return;
    if (!fetched)
        property.reset(drawing->getProperty(zel_UcString(kCheckProperty)));
    if (!property)
        return;
    property->setValue(zel_UcString(result.c_str()));
    drawing->setProperty(property.get(), true);
}

void zel_GenDrawingCmd::collectForeignObjects()
{
    using namespace zel_GenDrawingCmd_cpp;
    m_foreignObjects.clear();
    zel_XCadEvent* cad = host();
    zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
    if (cad == nullptr)
        return;
    cad->selectDrawingEntities();
    vc_Collection<zel_PersistentObject> work;
    cad->selectedObjects(work);
    for (std::uint32_t i = 0; i < work.count(); ++i) {
        zel_PersistentObject* item = work.at(i);
        if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(item)) {
            try {
                vc_Collection<zel_XConnectionMarker> markers;
                graphic->getConnectionMarkers(markers);
                for (std::uint32_t m = 0; m < markers.count(); ++m)
                    work.append(markers.at(m));
            } catch (const std::exception&) {
                reportFailure(1265, L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB");
            }
            try {
                vc_Collection<zel_XCadObject> texts;
                graphic->getPropertyTexts(texts);
                for (std::uint32_t t = 0; t < texts.count(); ++t)
                    work.append(texts.at(t));
            } catch (const std::exception&) {
                reportFailure(1274, L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB");
            }
        }
        auto* object = dynamic_cast<zel_XCadObject*>(item);
        if (object == nullptr)
            continue;
        zel_CadDrawing* in = object->getDrawing();
        if (in == nullptr) {
            if (current != nullptr)
                current->addXCadObject(object);
        } else if (in != current) {
            m_foreignObjects.appendIfAbsent(object);
        }
    }
}

int zel_GenDrawingCmd::relinkConnectionMarkers()
{
    using namespace zel_GenDrawingCmd_cpp;
    zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
    zel_XCadEvent* cad = host();
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    if (current == nullptr || cad == nullptr || entities == nullptr)
        return 0;
    int result = 1;
    ow_Database* db = database();
    vc_Collection<zel_XCadObject> objects;
    current->getXCadObjects(objects);
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        auto* marker = dynamic_cast<zel_XConnectionMarker*>(objects.at(i));
        if (marker == nullptr || !db->isValidObject(marker, true))
            continue;
        zel_XObjectGraphic* graphic = nullptr;
        try {
            graphic = marker->objectGraphic();
        } catch (const std::exception&) {
            reportFailure(1354, L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB");
        }
        if (graphic == nullptr || !db->isValidObject(graphic, true))
            continue;
        zel_UcString graphicHandle;
        graphic->getHandle(graphicHandle);
        const bool exists = graphicHandle.length() != 0 && entities->entityExists(graphicHandle) != 0;
        if (graphic->getDrawing() == nullptr) {
            current->addXCadObject(graphic);
            result = 2;
        }
        if (!exists && marker->isSubGraphic()) {
            zel_UcString markerHandle, container;
            marker->getHandle(markerHandle);
            if (cad->containerHandle(markerHandle, container) != 0 && cad->objectOfHandle(container) == graphic) {
                graphic->replaceHandle(graphicHandle, container);
                result = 2;
            }
        }
    }
    return result;
}

void zel_GenDrawingCmd::collectUnknownEntities(vc_Collection<zel_UcString>& handles)
{
    using namespace zel_GenDrawingCmd_cpp;
    if (zel_XCadEvent* cad = host()) {
        cad->selectDrawingEntities();
        cad->selectionHandles(handles);
    }
}

void zel_GenDrawingCmd::checkDBObjects(vc_Collection<zel_XCadObject>& problems)
{
    using namespace zel_GenDrawingCmd_cpp;
    zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
    if (current == nullptr || host() == nullptr)
        return;
    ow_Database* db = database();
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    vc_Collection<zel_XCadObject> objects;
    current->getXCadObjects(objects);
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_XCadObject* object = objects.at(i);
        if (object == nullptr)
            continue;
        if (!db->isValidObject(object, true)) {
            current->removeXCadObject(object);
            continue;
        }
        // Only an entity the host says is gone makes an object deletable: a
        // host without an entity interface cannot be asked and leaves every
        // object in place (each is listed as a problem below).
        if (entities == nullptr || object->existsInDrawing() || object->getGraphicObject() != nullptr)
            continue;
        try {
            current->removeXCadObject(object);
            {
                OperationModeZero mode;
                object->deleteObject();
            }
            if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager()) {
                const std::wstring text = lang(L"ERROR: zel_GenDrawingCmd::checkDBObjects: invalid graphic deleted!") +
                                          L"  ( " + vc_String(kUnit).wstr() + L" / 346 )";
                errors->writeErrorFile(text.c_str());
            }
        } catch (...) {
            // the walk goes on with the next object
        }
    }
    objects.clear();
    current->getXCadObjects(objects);
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (objects.at(i) != nullptr && !objects.at(i)->existsInDrawing())
            problems.append(objects.at(i));
}

void zel_GenDrawingCmd::updateGeometry()
{
    using namespace zel_GenDrawingCmd_cpp;
    zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
    if (current == nullptr)
        return;
    // The drawings the current one shows as references are found anew: the geometry below and the area
    // assignment read their records.
    if (vskr_XRefList* records = ow_UtilityContext::instance().crossRefRecords())
        records->rebuild();
    ow_ObjectManipulator& manipulator = ow_ObjectManipulator::instance();
    manipulator.reset();
    zel_UcString open(L"YES");
    zel_XCadEvent* cad = host();
    if (cad != nullptr && cad->hostKind() == 1)
        cad->getVariable(0, zel_UcString(L"IS_DRAWING_OPEN"), open);
    const bool drawingOpen = std::wstring(open.asWChar()) == L"YES";
    // The courses of the lines and the outlines of the areas are read from their entities; without a host
    // there are none to read, and the stored geometry is what the database is brought into line with.
    const bool entities = cad != nullptr && ow_UtilityContext::instance().cadEntityInterface() != nullptr;
    if (!entities)
        toConsole(L"INFO_UPDATEGRAPHICS_NOHOST");

    vc_Collection<zel_XCadObject> objects;
    current->getXCadObjects(objects);
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_XCadObject* object = objects.at(i);
        if (auto* area = dynamic_cast<zel_XAssignArea*>(object)) {
            if (entities && area->readOutlineFromDrawing() == 2)
                manipulator.objectModified(area);
            continue;
        }
        auto* connection = dynamic_cast<zel_XConnection*>(object);
        if (connection == nullptr)
            continue;
        const bool changed = entities && connection->readGeometryFromCad() == 2;
        if (drawingOpen && connection->getLength() < 1e-5) {
            // The line goes as every deleted graphic goes: through the object
            // deleter, into the waste basket.
            OperationModeZero mode;
            current->removeXCadObject(connection);
            zel_ObjectDeleter().deleteObject(connection, 0, false, false, false);
        } else if (changed) {
            manipulator.objectModified(connection);
        }
    }
    objects.clear();
    current->getXCadObjects(objects);
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_XCadObject* object = objects.at(i);
        if (object == nullptr || object->updateOrigin() != 2)
            continue;
        if (auto* marker = dynamic_cast<zel_XConnectionMarker*>(object)) {
            try {
                if (zel_XObjectGraphic* graphic = marker->objectGraphic())
                    manipulator.objectModified(graphic);
            } catch (const std::exception&) {
                reportFailure(1051, L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB");
            }
        } else if (auto* text = dynamic_cast<zel_XPropertyText*>(object)) {
            try {
                if (zel_XObjectGraphic* graphic = text->objectGraphic())
                    manipulator.objectModified(graphic);
            } catch (const std::exception&) {
                reportFailure(1060, L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB");
            }
        } else {
            manipulator.objectModified(object);
        }
    }
    manipulator.processEvents(true);
}

void zel_GenDrawingCmd::updateCrossReferences()
{
    zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
    if (current == nullptr)
        return;
    // The cross-reference markers the drawing shows find their partners as the drawing now places them.
    ow_CrossRefIndex::instance()->updateDrawingCrossReferences();
    vskr_XRefList* records = ow_UtilityContext::instance().crossRefRecords();
    if (records == nullptr)
        return;
    // The references the geometry update moved read their placement and areas again.
    vc_Collection<zel_XCadObject> objects;
    current->getXCadObjects(objects);
    records->recompute(objects);
}

void zel_GenDrawingCmd::sheetCheck()
{
    using namespace zel_GenDrawingCmd_cpp;
    zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
    if (current == nullptr)
        return;
    const std::wstring sheet = settings::SheetNameToCheck.text().wstr();
    if (sheet.empty())
        return;
    vc_Collection<zel_Property> values;
    current->getProperties(values, 255);
    std::wstring result;
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* value = values.at(i);
        zel_PropertyFormat* format = value != nullptr ? value->propertyFormat() : nullptr;
        if (format == nullptr)
            continue;
        const std::wstring sheets = zel_UcString(format->sheets().asChar()).asWChar();
        const std::wstring text = value->value().asWChar();
        if (sheets.find(sheet) == std::wstring::npos || text.empty())
            continue;
        result += (result.empty() ? L" " : L", ") + text;
    }
    values.clearAndDestroy();
    if (result.empty())
        return;
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView()) {
        const std::wstring text = lang(L"INFO_SHEETCHECK") + result;
        view->infoBox(nullptr, L"%s", text.c_str());
    }
}
