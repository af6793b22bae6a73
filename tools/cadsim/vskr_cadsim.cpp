// vskr_cadsim: plays edits of a schematic on the simulated CAD host and
// prints what they left in the drawing and between the objects.
//
//   vskr_cadsim [-database <name>] [-calls] <drawing.json> [<edits.txt>]
//
// Reads the environment as the benchmark does (VOSKARE_INI, VERSANT_DB,
// VERSANT_DBID), makes the definition, article and system databases of the
// INI file and the named database ("cadsim" unless told) when they are
// missing, as the demo generator does, and opens a session on them. The
// drawing file (docs/cad-host.md) becomes the simulated host's drawing; the
// host is attached, a drawing object of the system is made current, and the
// edits of the edits file (cadsim_edits.h) are played through the system's
// own operations: connection rules given to the object manager, symbols
// inserted by the objects, moved, erased, lines drawn and connected, each
// edit followed by the connection upkeep a host's change handler runs
// (ConnectionPointUtil::updateConnections), which deferrals hold back;
// properties set; pipe runs broken and combined as a command does
// (owu_Connection). Then it prints the drawing's dump, with the object
// identifiers the host keeps on entities shown as the objects' names, the
// named objects with the values the edits set, and the connections: the
// connected marker pairs, the connected point pairs and the structure links
// between the named objects. With -calls the host's call log comes first. The
// session is closed without a commit: nothing the edits make is stored. A
// refused edit line ends the run with its line number.
//
// On a demo project's pipeline (vskr_infodemo draws it): "piping PIPING"
// makes the stored drawing current, "joint P-1.2 P-2.1" generates the joint
// between the two pipes' markers (the connection manager: flanges, gasket,
// bolts from the installation's catalogue) and "overlay CL-1" overlays the
// centre line (bends and straight pipes), "overlay CL-1 from 1 5 to 5 5" a
// stretch of it, and "transform CL-1 start to -2 5" moves the parts of the
// overlaid line after its start was dragged; the print begins with what each
// made (tools/cadsim/demo_piping_edits.txt, docs/cad-host.md).
//
// The host sends the command interpreter its messages as the CAD program does
// when its user gives a command ("message OpenTree", "message ExplorerCmd
// <arguments>"): the program starts every layer as the information program
// does, and the host registers its drawing explorer. No window is shown: each
// window a command opens is printed with its title and closed as the user's
// Cancel would close it; each message box and question is printed and
// answered No (or Cancel, or OK where it has only that); a popup menu is
// closed, or answered with the entries of a "popup" line given before the
// message. The print's section "messages" gives for each message the host's
// calls, the windows and boxes, the menu choices and what the system
// reported.

#include "CatalogSelector.h"
#include "CmdSystem.h"
#include "ConnectUtil.h"
#include "ConnectionPointUtil.h"
#include "InstallationCatalogue.h"
#include "ObjectListHolder.h"
#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "SimulatedCadHost.h"
#include "cad_DrawingDump.h"
#include "cad_DrawingFile.h"
#include "cad_Geometry.h"
#include "cadsim_edits.h"
#include "cm_StartUp.h"
#include "giu_GuiContext.h"
#include "giu_StartUp.h"
#include "odb_admin.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_TrackingManagers.h"
#include "ow_UtilityContext.h"
#include "owu_Connection.h"
#include "owu_ConnectionManager.h"
#include "owu_ExchangeStartUp.h"
#include "owu_MLController.h"
#include "schema_registration.h"
#include "tool_common.h"
#include "tool_session.h"
#include "ui_Core.h"
#include "ui_Presenter.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "win_codepage.h"
#include "zel_Angle.h"
#include "zel_CadDrawing.h"
#include "zel_CmdInterpreter.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_InfoSystemManager.h"
#include "zel_LangInterface.h"
#include "zel_Line.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Point.h"
#include "zel_PolyLine.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_Vector.h"
#include "zel_WorldObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string utf8(const zel_UcString& text)
{
    return win::wideToUtf8(text.asWChar() ? text.asWChar() : L"");
}

// Makes the database when it is missing and creates it when it is made but not created yet (as the demo
// generator does).
void makeDatabaseIfMissing(ow_Database& database, const vc_String& name)
{
    if (name.isEmpty())
        return;
    const std::string narrow = name.asChar();
    if (!database.databaseExists(name)) {
        try {
            dom->utility(O_UTIL_MAKEDB, "-g -nofeprofile", narrow.c_str());
        } catch (const PError&) {
            if (!database.databaseExists(name))
                throw;
        }
    }
    dom->utility(O_UTIL_CREATEDB, "", narrow.c_str());
}

// The run's error manager: the catalogue hooks over the installation's catalogue; the status hints of the
// layers (a window's status line) stay out of the print, as they do without a registered manager.
class CadSimErrors : public CatalogErrorManager {
public:
    explicit CadSimErrors(CatalogSelector* catalogue) : CatalogErrorManager(catalogue) {}
    void statusText(const wchar_t*) override {}
    // While a message runs, what the system reports and shows goes to the print too.
    void report(const zel_UcString& text) override
    {
        tell(text.asWChar());
        CatalogErrorManager::report(text);
    }
    void reportAndShow(const zel_UcString& text) override
    {
        tell(text.asWChar());
        CatalogErrorManager::reportAndShow(text);
    }
    void showMessage(const wchar_t* text) override
    {
        tell(text);
        CatalogErrorManager::showMessage(text);
    }
    void showText(const wchar_t* text) override
    {
        tell(text);
        CatalogErrorManager::showText(text);
    }
    void messageBox(const wchar_t* text, const wchar_t* title, int32_t style) override
    {
        tell(text);
        CatalogErrorManager::messageBox(text, title, style);
    }
    std::function<void(const std::string&)> told;

private:
    void tell(const wchar_t* text)
    {
        if (told)
            told("told " + win::wideToUtf8(text ? text : L""));
    }
};

// The screen of the simulated host: nothing is drawn; a modal window is
// printed with its title and closed as the user's Cancel closes it (its
// close box, else the dialog's end with Cancel), after a line that says so
// when the host's window is disabled and its interface locked while the
// window shows; a message box or question printed and answered as below,
// file choices cancelled, a popup menu closed or answered with the popup
// edit's entries.
class CadSimScreen : public ui::Presenter {
public:
    void windowChanged(ui::Handle, ui::Change) override {}
    void timersChanged() override {}
    void wake() override {}
    void runModalLoop(ui::Handle dialog) override
    {
        ui::Core& core = ui::Core::instance();
        const ui::WindowInfo* info = core.info(dialog);
        // A popup entry to choose: the window is drawn once, so that a
        // window that shows its menu when it is drawn (the object popup
        // dialog) shows it.
        if (!popupPath.empty())
            core.send(dialog, ui::Message{ui::MsgKind::Paint, 0, 0, 0});
        if (core.info(dialog) == nullptr || core.isModalEnded(dialog))
            return;
        if (host != nullptr && !host->hostWindowEnabled())
            note(host->interfaceLocks() > 0 ? "host window disabled, interface locked" : "host window disabled");
        note("window \"" + win::wideToUtf8(info != nullptr ? info->text : std::wstring()) + "\" closed");
        core.send(dialog, ui::Message{ui::MsgKind::Close, 0, 0, 0});
        if (core.info(dialog) != nullptr && !core.isModalEnded(dialog))
            core.endDialog(dialog, ui::kIdCancel);
    }
    void modalEnded(ui::Handle) override {}
    int messageBox(ui::Handle, const std::wstring& text, const std::wstring&, std::uint32_t flags) override
    {
        const std::uint32_t buttons = flags & ui::kMessageBoxButtonsMask;
        const int answer = buttons == ui::kMessageBoxOk      ? ui::kAnswerOk
                           : buttons == ui::kMessageBoxYesNo ? ui::kAnswerNo
                                                             : ui::kAnswerCancel;
        note("box \"" + win::wideToUtf8(text) + "\" answered " +
             (answer == ui::kAnswerOk   ? "OK"
              : answer == ui::kAnswerNo ? "No"
                                        : "Cancel"));
        return answer;
    }
    int ask(ui::Handle, const ui::Question& question, std::wstring*, bool*) override
    {
        note("question \"" + win::wideToUtf8(question.text) + "\" cancelled");
        return 0;
    }
    // The popup menu is answered with the entries of the popup edit, once;
    // without one it is closed.
    int trackPopupMenu(ui::Handle, const std::vector<ui::MenuItem>& items, int, int) override
    {
        const std::vector<std::string> path = std::move(popupPath);
        popupPath.clear();
        if (path.empty()) {
            note("menu closed");
            return 0;
        }
        const std::vector<ui::MenuItem>* level = &items;
        std::string chosen;
        for (std::size_t step = 0; step < path.size(); ++step) {
            const ui::MenuItem* found = nullptr;
            for (const ui::MenuItem& item : *level)
                if (!item.separator && entryMatches(item.text, path[step])) {
                    found = &item;
                    break;
                }
            if (found == nullptr) {
                note("menu: no entry \"" + path[step] + "\"");
                return 0;
            }
            chosen += (chosen.empty() ? "" : " > ") + win::wideToUtf8(plainText(found->text));
            if (!found->enabled) {
                note("menu \"" + chosen + "\" greyed");
                return 0;
            }
            if (step + 1 == path.size()) {
                note("menu \"" + chosen + "\" chosen");
                return found->id;
            }
            level = &found->children;
        }
        return 0;
    }
    // The entries the next popup menu is answered with.
    std::vector<std::string> popupPath;
    // Where what the screen shows is written (the messages' print).
    std::function<void(const std::string&)> shown;
    // The host whose window the modal windows take (null: none).
    const SimulatedCadHost* host = nullptr;

private:
    static std::wstring plainText(const std::wstring& text)
    {
        std::wstring plain;
        for (wchar_t c : text)
            if (c != L'&')
                plain += c;
        return plain;
    }
    // The entry's shown text is the language text of the word, or holds the
    // word (an object's name in an owner list).
    static bool entryMatches(const std::wstring& text, const std::string& word)
    {
        const std::wstring shown = plainText(text);
        const std::wstring wide = vc_fromUtf8(word);
        return shown == plainText(zel_LangInterface::langStr(vc_String(wide.c_str())).wstr()) ||
               shown.find(wide) != std::wstring::npos;
    }
    void note(const std::string& line)
    {
        if (shown)
            shown(line);
    }
};

// The schematic the edits build: the default objects of the types, the named objects and their graphics.
class Schematic {
public:
    Schematic(ow_Database& database, const vc_String& project, SimulatedCadHost& host, CadSimScreen& screen,
              CadSimErrors& errors)
        : m_database(database), m_project(project), m_host(host), m_screen(screen), m_errors(errors),
          m_key(zel_UcString(L"DIN"), zel_UcString(L"2D"), zel_String("PID"))
    {
        m_database.setDefaultDatabase(m_database.definitionDbName());
        m_manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager();
        ow_GlobalContext::instance().setObjectManager(m_manager);
        m_database.setDefaultDatabase(m_project);
        // The drawing belongs to an open project: the connection upkeep runs only while one is current.
        m_projectObject = new (PClassObject<zel_Project>::Pointer()) zel_Project();
        ow_GlobalContext::instance().setCurrentProject(m_projectObject, false);
        m_drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
        m_drawing->setName(zel_UcString(L"CADSIM"));
        ow_GlobalContext::instance().setCurrentDrawing(m_drawing);
        ow_UtilityContext::instance().entryCollection()->append(&m_key);
        // The session runs in the normal operation mode, in which the deletion of a graphic does its
        // connection processing (the lines at a symbol closed up, its markers released); the operations that
        // must not have it set 0 or 2 for their work and give 1 back.
        m_previousMode = ow_UtilityContext::instance().operationMode();
        ow_UtilityContext::instance().setOperationMode(1);
    }
    ~Schematic()
    {
        ow_UtilityContext::instance().setOperationMode(m_previousMode);
        ow_UtilityContext::instance().entryCollection()->clear();
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        ow_GlobalContext::instance().setObjectManager(nullptr);
        zel_ObjectManager::discardSessionTables();
    }
    Schematic(const Schematic&) = delete;
    Schematic& operator=(const Schematic&) = delete;

    void play(const cadsim::Edit& e)
    {
        auto refuse = [&](const std::string& text) { throw cadsim::EditError{e.line, text}; };
        switch (e.kind) {
        case cadsim::Edit::Kind::Block: {
            m_blocks[e.name].push_back({{e.x, e.y, 0}, {e.dx, e.dy, 0}, L"CONNECT", e.number});
            m_host.defineBlock(vc_fromUtf8(e.name), m_blocks[e.name]);
            break;
        }
        case cadsim::Edit::Kind::Symbol:
            defaultObject(e.type, e.block + ".dwg", 0, refuse);
            m_symbolBlocks[e.type] = e.block;
            break;
        case cadsim::Edit::Kind::Line:
            defaultObject(e.type, e.type + ".dwg", 3, refuse);
            m_lineType = e.type;
            break;
        case cadsim::Edit::Kind::Connects: {
            m_database.setDefaultDatabase(m_database.definitionDbName());
            m_manager->addConnectionType(zel_TokenString((e.type + ";" + e.other).c_str(), ";"));
            m_database.setDefaultDatabase(m_project);
            // The rules are read into a table on first use: a new rule is seen only by a table read anew.
            zel_ObjectManager::discardSessionTables();
            break;
        }
        case cadsim::Edit::Kind::Insert:
            insert(e, refuse);
            break;
        case cadsim::Edit::Kind::Draw:
            draw(e, refuse);
            break;
        case cadsim::Edit::Kind::MoveTo:
        case cadsim::Edit::Kind::MoveBy: {
            zel_XObjectGraphic* graphic = symbolOf(e.name, refuse);
            const int moved = e.kind == cadsim::Edit::Kind::MoveTo ? graphic->moveTo(zel_Point(e.x, e.y, 0))
                                                                   : graphic->moveBy(zel_Vector(e.x, e.y, 0));
            if (!moved)
                refuse("the host did not move " + e.name + hostRefusal());
            // The host reports the moved entities: the graphic and its markers read where they are now.
            graphic->readProperties();
            vc_Collection<zel_XConnectionMarker> markers;
            graphic->getConnectionMarkers(markers);
            for (std::uint32_t m = 0; m < markers.count(); ++m)
                markers.at(m)->updateOrigin();
            upkeep({graphic});
            break;
        }
        case cadsim::Edit::Kind::Erase:
            erase(e, refuse);
            break;
        case cadsim::Edit::Kind::Connect:
            connect(e, refuse);
            break;
        case cadsim::Edit::Kind::Set:
            set(e, refuse);
            break;
        case cadsim::Edit::Kind::Break:
            breakLine(e, refuse);
            break;
        case cadsim::Edit::Kind::Combine:
            combine(e, refuse);
            break;
        case cadsim::Edit::Kind::DeferBegin:
            ConnectionPointUtil::instance().beginDeferral();
            break;
        case cadsim::Edit::Kind::DeferEnd:
            ConnectionPointUtil::instance().endDeferral();
            break;
        case cadsim::Edit::Kind::DeferFlush:
            ConnectionPointUtil::instance().flushDeferred();
            break;
        case cadsim::Edit::Kind::DrawingOpen:
            openDrawing();
            break;
        case cadsim::Edit::Kind::DrawingSave:
            if (m_host.openDocumentDrawing() != m_drawing)
                refuse("the drawing is not open");
            m_host.saveDocument();
            break;
        case cadsim::Edit::Kind::DrawingClose:
            if (m_host.openDocumentDrawing() != m_drawing)
                refuse("the drawing is not open");
            m_host.closeDocument();
            break;
        case cadsim::Edit::Kind::Piping:
            openStoredDrawing(e, refuse);
            break;
        case cadsim::Edit::Kind::Joint:
            joint(e, refuse);
            break;
        case cadsim::Edit::Kind::Overlay:
            overlay(e, refuse);
            break;
        case cadsim::Edit::Kind::Transform:
            transform(e, refuse);
            break;
        case cadsim::Edit::Kind::Message:
            sendMessage(e);
            break;
        case cadsim::Edit::Kind::Popup:
            m_screen.popupPath = e.arguments;
            break;
        }
        keepNames();
    }

    // The host sends the message to the command interpreter with the host command's arguments. The print
    // gives, in the order they came, the host's calls, the windows and boxes and what the system told.
    void sendMessage(const cadsim::Edit& e)
    {
        std::vector<std::wstring> arguments;
        for (const std::string& argument : e.arguments)
            arguments.push_back(vc_fromUtf8(argument));
        m_host.setCommandArguments(std::move(arguments));
        m_messages += "message " + e.name;
        for (const std::string& argument : e.arguments)
            m_messages += " " + argument;
        m_messages += "\n";
        std::size_t callsPrinted = m_host.calls().size();
        const auto printCalls = [&] {
            const std::vector<std::string>& calls = m_host.calls();
            for (; callsPrinted < calls.size(); ++callsPrinted)
                m_messages += "  call " + calls[callsPrinted] + "\n";
        };
        const auto print = [&](const std::string& line) {
            printCalls();
            m_messages += "  " + line + "\n";
        };
        m_screen.shown = print;
        m_errors.told = print;
        std::string failed;
        try {
            CmdSystem::interpreter().interpret(zel_UcString(vc_fromUtf8(e.name).c_str()));
        } catch (const std::exception& error) {
            failed = error.what();
        } catch (...) {
            failed = "an unknown error";
        }
        m_screen.shown = nullptr;
        m_errors.told = nullptr;
        m_host.setCommandArguments({});
        printCalls();
        if (!failed.empty())
            m_messages += "  failed: " + failed + "\n";
    }

    // Deferrals the edits left open are closed, as the command that opened them would close them: the
    // utility lives on with the process and must hold nothing of this session. A drawing the edits left open
    // is closed in the host as well.
    void finish()
    {
        ConnectionPointUtil::instance().flushDeferred();
        m_host.closeDocument();
    }

    // Once the edits opened the drawing, the drawing edit records ("QBR-TREC") under it, with the
    // properties they hold. The times
    // depend on the clock: they are shown as set or empty; the active time is left out, as a run may or may
    // not last a second.
    std::string drawingRecordDump()
    {
        vc_Collection<zel_PropertyObject> found;
        m_drawing->collectSubObjectsBySpec(found, ow_LinkKind::COMPOSITE, zel_TokenString("QBR-TREC", ","),
                                           zel_TokenString("", ","));
        if (!m_drawingOpened)
            return "";
        std::string out = "drawing records\n";
        for (std::uint32_t i = 0; i < found.count(); ++i) {
            zel_PropertyObject* record = found.at(i);
            out += std::string("  ") + record->type().asChar() + "\n";
            for (const char* time : {"START_TIME", "END_TIME"}) {
                zel_Property* value = record->getStoredProperty(zel_String(time));
                const bool set = value && !utf8(value->value()).empty();
                if (value)
                    record->deleteProperty(value);
                out += std::string("    ") + time + (set ? " set\n" : " empty\n");
            }
            if (zel_Property* revision = record->getStoredProperty(zel_String("REVISION"))) {
                out += "    REVISION = \"" + utf8(revision->value()) + "\"\n";
                record->deleteProperty(revision);
            }
        }
        return out;
    }

    // What the joint and overlay edits made, in the order they were played.
    std::string pipingReport() const { return m_pipingReport.empty() ? "" : "piping\n" + m_pipingReport; }
    std::string messagesReport() const { return m_messages.empty() ? "" : "messages\n" + m_messages; }

    // What the edits left between the named objects.
    std::string connectionDump()
    {
        std::set<std::string> markers;
        std::set<std::string> points;
        std::set<std::string> structure;
        std::map<zel_PropertyObject*, std::string> names;
        for (const auto& [name, object] : m_objects)
            names[object] = name;
        for (const auto& [name, object] : m_objects) {
            vc_Collection<zel_XObjectGraphic> graphics;
            object->getObjectGraphics(graphics);
            for (std::uint32_t g = 0; g < graphics.count(); ++g) {
                vc_Collection<zel_XConnectionMarker> own;
                graphics.at(g)->getConnectionMarkers(own);
                for (std::uint32_t m = 0; m < own.count(); ++m) {
                    vc_Collection<zel_XConnectionMarker> partners;
                    own.at(m)->getIndependentMarkers(partners);
                    for (std::uint32_t p = 0; p < partners.count(); ++p)
                        markers.insert(pairText(markerText(own.at(m), names), markerText(partners.at(p), names)));
                }
            }
            vc_Collection<zel_ConnectionPoint> own;
            object->getConnectionPoints(own);
            for (std::uint32_t i = 0; i < own.count(); ++i) {
                vc_Collection<zel_ConnectionPoint> connected;
                own.at(i)->getConnectedPoints(connected);
                for (std::uint32_t j = 0; j < connected.count(); ++j)
                    points.insert(pairText(pointText(own.at(i), names), pointText(connected.at(j), names)));
            }
            vc_Collection<zel_PropertyObject> subs;
            object->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
            for (std::uint32_t i = 0; i < subs.count(); ++i)
                if (names.count(subs.at(i)))
                    structure.insert(name + " > " + names.at(subs.at(i)));
        }
        // The objects with the values of the properties the edits set (the rest is the databases' own).
        std::string out = "objects\n";
        for (const auto& [name, object] : m_objects) {
            out += "  " + name + " " + object->type().asChar() + "\n";
            for (const std::string& property : m_setProperties) {
                zel_Property* value = object->getStoredProperty(zel_String(property.c_str()));
                if (!value)
                    continue;
                out += "    " + property + " = \"" + utf8(value->value()) + "\"\n";
                object->deleteProperty(value);
            }
        }
        out += "connections\n  markers\n";
        for (const auto& line : markers)
            out += "    " + line + "\n";
        out += "  points\n";
        for (const auto& line : points)
            out += "    " + line + "\n";
        out += "  structure\n";
        for (const auto& line : structure)
            out += "    " + line + "\n";
        return out;
    }

    // The drawing as the dump shows it, the object identifiers the host keeps on entities written as the
    // names of their objects: identifiers differ from database to database, names do not.
    std::string drawingDump()
    {
        std::map<std::wstring, std::wstring> labels;
        auto label = [&](zel_PersistentObject* object, const std::string& text) {
            if (object)
                labels[vc_fromUtf8(std::string(theDatabase().loidText(object).asChar()))] =
                    vc_fromUtf8("<" + text + ">");
        };
        for (const auto& [name, object] : m_objects) {
            label(object, name);
            vc_Collection<zel_XObjectGraphic> graphics;
            object->getObjectGraphics(graphics);
            for (std::uint32_t g = 0; g < graphics.count(); ++g) {
                label(graphics.at(g), name + (dynamic_cast<zel_XConnection*>(graphics.at(g)) ? " line" : " symbol"));
                vc_Collection<zel_XConnectionMarker> markers;
                graphics.at(g)->getConnectionMarkers(markers);
                for (std::uint32_t m = 0; m < markers.count(); ++m)
                    label(markers.at(m), name + "." + utf8(markers.at(m)->name()) + " marker");
            }
        }
        label(m_drawing, "drawing");
        cad::Drawing shown = m_host.drawing();
        for (const cad::Entity* e : m_host.drawing().entities())
            for (const auto& [key, value] : e->attributes)
                if (labels.count(value))
                    shown.setAttribute(e->handle, key, labels.at(value));
        shown.clearCallLog();
        return cad::dumpDrawing(shown);
    }

private:
    // The stored drawing of the name becomes the one the edits work in, with the definition database's
    // stored object manager (its part types and connection rules); the objects its graphics show are named
    // by their own names.
    template <class Refuse>
    void openStoredDrawing(const cadsim::Edit& e, const Refuse& refuse)
    {
        zel_CadDrawing* stored = nullptr;
        {
            PLinkVstr found = PClassObject<zel_CadDrawing>::Pointer()->select(m_project.asChar(), 1, PPredicate());
            for (std::size_t i = 0; i < found.size() && !stored; ++i) {
                auto* candidate = static_cast<zel_CadDrawing*>(found[i].get());
                if (candidate && utf8(candidate->name()) == e.name)
                    stored = candidate;
            }
            found.release();
        }
        if (!stored)
            refuse("no drawing " + e.name + " in the database " + m_project.asChar());
        if (stored == m_drawing)
            refuse("the edits work in the drawing " + e.name + " already");
        zel_ObjectManager* manager = nullptr;
        {
            PLinkVstr found = PClassObject<zel_ObjectManager>::Pointer()->select(m_database.definitionDbName().asChar(),
                                                                                 0, PPredicate());
            for (std::size_t i = 0; i < found.size() && !manager; ++i)
                if (found[i].get() != m_manager)
                    manager = found[i].as<zel_ObjectManager>();
            found.release();
        }
        if (!manager)
            refuse("the definition database has no object manager of its own");
        m_manager = manager;
        ow_GlobalContext::instance().setObjectManager(m_manager);
        zel_ObjectManager::discardSessionTables();
        m_drawing = stored;
        ow_GlobalContext::instance().setCurrentDrawing(m_drawing);
        vc_Collection<zel_XCadObject> all;
        m_drawing->getXCadObjects(all);
        int named = 0;
        for (std::uint32_t i = 0; i < all.count(); ++i) {
            auto* graphic = dynamic_cast<zel_XObjectGraphic*>(all.at(i));
            zel_ObjectWithGraphic* owner = graphic ? graphic->graphicObject() : nullptr;
            const std::string name = owner ? utf8(owner->name()) : std::string();
            if (name.empty() || m_objects.count(name))
                continue;
            m_objects[name] = owner;
            m_givenNames.insert(name);
            ++named;
        }
        if (named == 0)
            refuse("the drawing " + e.name + " shows no named objects");
    }

    // The plant objects of the session that are not deleted (the catalogue's prototypes lie in the waste
    // basket), and the handles of the host's entities: what an edit made is what is new after it.
    std::set<zel_PropertyObject*> plantObjects()
    {
        ow_Database& db = theDatabase();
        std::set<zel_PropertyObject*> found;
        auto take = [&](zel_PersistentObject* candidate) {
            auto* object = dynamic_cast<zel_WorldObject*>(candidate);
            if (object && db.isValidObject(object, true) && std::string(object->type().asChar()).rfind("ZEL-", 0) == 0)
                found.insert(object);
        };
        // The stored objects (one that an edit only reads or changes is not one it made) and the session's
        // new ones.
        PLinkVstr stored = PClassObject<zel_WorldObject>::Pointer()->select(m_project.asChar(), 1, PPredicate());
        for (std::size_t i = 0; i < stored.size(); ++i)
            take(static_cast<zel_PersistentObject*>(stored[i].get()));
        stored.release();
        vc_Collection<zel_PersistentObject> cached;
        db.collectCachedObjects(vc_String(), cached);
        for (std::uint32_t i = 0; i < cached.count(); ++i)
            take(cached.at(i));
        return found;
    }
    std::set<std::wstring> entityHandles() const
    {
        std::set<std::wstring> handles;
        const cad::Drawing& drawing = m_host.drawing();
        for (const cad::Entity* entity : drawing.entities()) {
            const cad::Entity* owner = entity->owner.empty() ? nullptr : drawing.entity(entity->owner);
            if (entity->visible && (!owner || owner->visible))
                handles.insert(entity->handle);
        }
        return handles;
    }
    // "made 2 ZEL-PFLG (WN-100), 1 ZEL-PGSK (GSK-100); drew 6 entities": the objects new since the snapshot by
    // type, with the catalogue names they took, and the host's new visible entities (blocks and their markers;
    // the hidden copies a run keeps as templates are not drawn).
    // Below it, one line for each made object: its type, its name from the catalogue and the values that
    // tell the parts of a joint apart (sizes, gasket thickness, bolt type, length and counts), sorted.
    std::string madeSince(const std::set<zel_PropertyObject*>& before, const std::set<std::wstring>& handlesBefore)
    {
        std::map<std::string, std::pair<int, std::set<std::string>>> made;
        std::vector<std::string> details;
        for (zel_PropertyObject* object : plantObjects())
            if (!before.count(object)) {
                auto& [count, names] = made[object->type().asChar()];
                ++count;
                const std::string name = valueText(object, L"NAME");
                if (!name.empty())
                    names.insert(name);
                std::string detail = std::string("    ") + object->type().asChar() + (name.empty() ? "" : " " + name);
                for (const wchar_t* shown : {L"DN", L"THICKNESS", L"SCREW_TYPE", L"SCREW_LENGTH", L"QUANTITY",
                                             L"QUANTITY_NUT", L"QUANTITY_WASHER"})
                    if (const std::string value = valueText(object, shown); !value.empty())
                        detail += " " + win::wideToUtf8(shown) + "=" + value;
                details.push_back(detail + "\n");
            }
        std::sort(details.begin(), details.end());
        int drawn = 0;
        for (const std::wstring& handle : entityHandles())
            drawn += handlesBefore.count(handle) ? 0 : 1;
        std::string text = made.empty() ? "made nothing" : "made";
        for (auto it = made.begin(); it != made.end(); ++it) {
            text += std::string(it == made.begin() ? " " : ", ") + std::to_string(it->second.first) + " " + it->first;
            std::string names;
            for (const std::string& name : it->second.second)
                names += (names.empty() ? "" : " ") + name;
            if (!names.empty())
                text += " (" + names + ")";
        }
        text += "; drew " + std::to_string(drawn) + " entities\n";
        for (const std::string& detail : details)
            text += detail;
        return text;
    }
    static std::string valueText(zel_PropertyObject* object, const wchar_t* name)
    {
        return utf8(zel_UcString(object->getPropertyValue(name).asWChar()));
    }

    // As the piping command generates the joint the user picks by its two markers: the connection manager
    // builds the chain between them and takes its parts from the catalogue of the first object's pipe
    // specification.
    template <class Refuse>
    void joint(const cadsim::Edit& e, const Refuse& refuse)
    {
        zel_XConnectionMarker* a = markerOf(e.first, e.firstPoint, refuse);
        zel_XConnectionMarker* b = markerOf(e.second, e.secondPoint, refuse);
        const vc_String spec(objectNamed(e.first, refuse)->getPropertyValue(L"PIPE_SPEC").asWChar());
        if (spec.isEmpty())
            refuse(e.first + " has no PIPE_SPEC");
        const std::set<zel_PropertyObject*> before = plantObjects();
        const std::set<std::wstring> handles = entityHandles();
        bool out = false;
        vc_Collection<zel_XObjectGraphic> list;
        // The manager the program's start-up installed, as every caller in the system reaches it.
        owu_ConnectionManager* manager = ow_UtilityContext::instance().connectionManager();
        if (!manager)
            refuse("the piping connection manager is not installed");
        const int result = manager->generateBetweenMarkers(a, b, false, &spec, &out, &list);
        const std::string picked = e.first + "." + e.firstPoint + " " + e.second + "." + e.secondPoint;
        if (result == 0)
            refuse("the joint " + picked + " was not generated" + lastHostMessage());
        m_pipingReport += "  joint " + picked + ": " + madeSince(before, handles);
    }

    // As the overlay command run on the named centre line: its line graphics overlaid in one run.
    template <class Refuse>
    void overlay(const cadsim::Edit& e, const Refuse& refuse)
    {
        vc_Collection<zel_XCadObject> lines;
        for (zel_XConnection* line : linesOf(e.name, refuse))
            lines.append(line);
        owu_MLController& controller = owu_MLController::instance();
        // The overlay configuration is read on first use, as the overlay command reads it.
        if (!controller.m_configLoaded)
            controller.loadConfiguration();
        if (!controller.isOverlayLine(lines.at(0)))
            refuse(e.name + " is no centre line");
        const std::set<zel_PropertyObject*> before = plantObjects();
        const std::set<std::wstring> handles = entityHandles();
        const int errors = controller.m_errorCount;
        if (e.points.size() == 2) {
            overlaySection(e, lines, refuse);
            m_pipingReport += "  overlay " + e.name + " from " + pointText(e.points[0]) + " to " +
                              pointText(e.points[1]) + ": " + madeSince(before, handles);
            return;
        }
        if (!controller.overlayLines(lines) || controller.m_errorCount != errors)
            refuse("the overlay of " + e.name + " failed" + lastHostMessage());
        m_pipingReport += "  overlay " + e.name + ": " + madeSince(before, handles);
    }

    // As the overlay command run on the stretch of a centre line between two points the user picked: the line
    // graphic both points lie on (the first one when no graphic holds both, which then works on no stretch),
    // with the messages of its kind of line.
    template <class Refuse>
    void overlaySection(const cadsim::Edit& e, const vc_Collection<zel_XCadObject>& lines, const Refuse& refuse)
    {
        const zel_Point first(e.points[0].first, e.points[0].second, 0);
        const zel_Point second(e.points[1].first, e.points[1].second, 0);
        zel_XCadObject* picked = lines.at(0);
        for (std::uint32_t i = 0; i < lines.count(); ++i) {
            const zel_PolyLine& course = static_cast<zel_XConnection*>(lines.at(i))->getPolyline();
            zel_Float a = 0;
            zel_Float b = 0;
            if (course.lengthTo(first, a) && course.lengthTo(second, b)) {
                picked = lines.at(i);
                break;
            }
        }
        owu_MLController& controller = owu_MLController::instance();
        const int errors = controller.m_errorCount;
        controller.setRunTexts(picked);
        if (!controller.overlaySection(picked, first, second) || controller.m_errorCount != errors)
            refuse("the overlay of " + e.name + " failed" + lastHostMessage());
    }

    // As the user drags an end of an overlaid centre line in the host and then has the overlay follow: the
    // line's first line graphic reads its new course back, and the overlay moves the parts at the changed
    // vertices and fits the pieces of the segments beside them anew.
    template <class Refuse>
    void transform(const cadsim::Edit& e, const Refuse& refuse)
    {
        zel_XConnection* line = linesOf(e.name, refuse).front();
        owu_MLController& controller = owu_MLController::instance();
        if (!controller.m_configLoaded)
            controller.loadConfiguration();
        if (!controller.isOverlayLine(line))
            refuse(e.name + " is no centre line");
        const std::set<zel_PropertyObject*> before = plantObjects();
        const std::set<std::wstring> handles = entityHandles();
        if (!m_host.moveLineEnd(line->getQualifiedHandle(), e.number, zel_Point(e.x, e.y, 0)))
            refuse("the host cannot move the " + std::string(e.number == 0 ? "start" : "end") + " of " + e.name);
        line->readGeometryFromCad();
        const int errors = controller.m_errorCount;
        if (!controller.transformLine(line) || controller.m_errorCount != errors)
            refuse("the overlay of " + e.name + " was not moved" + lastHostMessage());
        m_pipingReport += "  transform " + e.name + " " + (e.number == 0 ? "start" : "end") + " to " +
                          pointText({e.x, e.y}) + ": " + madeSince(before, handles);
    }

    static std::string pointText(const std::pair<double, double>& point)
    {
        std::ostringstream text;
        text << point.first << " " << point.second;
        return text.str();
    }

    // The last message the host showed (": " and its text), or nothing.
    std::string lastHostMessage() const
    {
        const std::vector<std::string> calls = m_host.calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            for (const char* kind : {"showError ", "showWarning ", "message "})
                if (it->rfind(kind, 0) == 0)
                    return ": " + it->substr(std::string(kind).size());
        return "";
    }

    // As the user opens the drawing in the host: the project opens first, so its change tracking reads the
    // switches the edits gave it (drawing edit times with "NOTIFICATION_MODE" 2 and "RECORD_DRAWINGEDIT"
    // 1); then the host reports the drawing opened and active. The record type of the drawing edit times
    // is definition data, as a definition database holds it: the tool's definitions give it its four
    // properties.
    void openDrawing()
    {
        if (!m_recordDefinition) {
            m_database.setDefaultDatabase(m_database.definitionDbName());
            auto* record = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("QBR-TREC"), 2);
            for (const char* name : {"START_TIME", "END_TIME", "ACTIVE_TIME", "REVISION"})
                record->setPropertyText(vc_String(name), vc_String(""), false);
            m_manager->addDefaultObject(record);
            m_database.setDefaultDatabase(m_project);
            m_recordDefinition = true;
        }
        if (ow_ChangeTracking* tracking = ObjectListHolder::instance().mocManager())
            tracking->configure(static_cast<zel_Project*>(m_projectObject));
        m_host.openDocument(m_drawing);
        m_drawingOpened = true;
    }

    template <class Refuse>
    void defaultObject(const std::string& type, const std::string& file, int graphicType, const Refuse& refuse)
    {
        if (m_defaults.count(type))
            refuse("the type " + type + " has a default object already");
        m_database.setDefaultDatabase(m_database.definitionDbName());
        auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type.c_str()), 2);
        m_manager->addDefaultObject(object);
        zel_GraphicEntry entry(object->graphicEntryManager(), m_key, zel_UcString(vc_fromUtf8(file).c_str()),
                               zel_String(type.c_str()), graphicType, zel_UcString(L""), 1, 1, 1,
                               vc_Collection<zel_TokenString>(), zel_String(""));
        object->addGraphicEntry(&entry);
        m_database.setDefaultDatabase(m_project);
        m_defaults[type] = object;
    }

    template <class Refuse>
    zel_WorldObject* newObject(const std::string& name, const std::string& type, const Refuse& refuse)
    {
        if (m_objects.count(name))
            refuse("the name " + name + " is taken");
        auto found = m_defaults.find(type);
        if (found == m_defaults.end())
            refuse("no default object of the type " + type + " (symbol or line first)");
        zel_WorldObject* object = m_manager->createObjectFrom(found->second);
        if (!object)
            refuse("no object of the type " + type + " could be made");
        object->setName(zel_UcString(vc_fromUtf8(name).c_str()));
        m_objects[name] = object;
        m_givenNames.insert(name);
        return object;
    }

    // Why the host's drawing refused the edit it was last asked for (": " and the reason), or nothing.
    std::string hostRefusal() const
    {
        const std::vector<std::wstring>& log = m_host.drawing().callLog();
        static const std::wstring failed = L" -> failed: ";
        const std::size_t at = log.empty() ? std::wstring::npos : log.back().find(failed);
        return at == std::wstring::npos ? std::string() : ": " + win::wideToUtf8(log.back().substr(at + failed.size()));
    }

    template <class Refuse>
    void insert(const cadsim::Edit& e, const Refuse& refuse)
    {
        const zel_Point at(e.x, e.y, 0);
        const zel_Angle turned(e.rotation * M_PI / 180.0);
        // The host makes the symbol's markers scaled, then turns and moves them with it: an insert that would
        // put one beyond the range of drawing coordinates is refused before anything is made.
        if (auto block = m_symbolBlocks.find(e.type); block != m_symbolBlocks.end()) {
            const cad::Transform place =
                cad::translation({e.x, e.y, 0})
                    .after(cad::rotationAbout({0, 0, 0}, cad::radiansToDegrees(double(turned))));
            for (const SimulatedCadHost::BlockMarker& m : m_blocks[block->second]) {
                const cad::Point p = place.apply({m.origin.x * e.scale, m.origin.y * e.scale, m.origin.z});
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                    refuse("the marker " + std::to_string(m.number) + " of " + e.name +
                           " would lie beyond the range of drawing coordinates");
            }
        }
        zel_WorldObject* object = newObject(e.name, e.type, refuse);
        zel_GraphicEntry* entry = object->findGraphicEntryForActiveKeys();
        if (!entry)
            refuse("the type " + e.type + " has no symbol");
        zel_XObjectGraphic* graphic = object->insertGraphic(entry, &at, e.scale, e.scale, &turned);
        zel_GraphicEntry::deleteEntry(&entry);
        if (!graphic)
            refuse("the host inserted no symbol for " + e.name);
        upkeep({graphic});
    }

    // What a host's change handler runs after the user's edit: the connection upkeep of the graphics the
    // edit changed, in the current drawing.
    void upkeep(const std::vector<zel_XObjectGraphic*>& changed, int skipConnect = 0)
    {
        vc_Collection<zel_XCadObject> graphics;
        for (zel_XObjectGraphic* graphic : changed)
            graphics.appendIfAbsent(graphic);
        ConnectionPointUtil::instance().updateConnections(m_drawing, graphics, skipConnect, 1);
    }

    // As the user erases the object's entities: the host reports each graphic whose entities went, and the
    // system deletes it, its entities with it. The deletion of a graphic runs the connection processing of
    // the operation mode the utility context has (1 while no operation sets another): the lines that ended
    // at a symbol are closed up, its markers released and the graphics they were connected to brought up to
    // date. Then the object, left without graphics, is deleted.
    template <class Refuse>
    void erase(const cadsim::Edit& e, const Refuse& refuse)
    {
        zel_ObjectWithGraphic* object = objectNamed(e.name, refuse);
        vc_Collection<zel_XObjectGraphic> graphics;
        object->getObjectGraphics(graphics);
        for (std::uint32_t g = 0; g < graphics.count(); ++g)
            if (theDatabase().isValidObject(graphics.at(g), true))
                delete graphics.at(g);
        if (!zel_ObjectDeleter(true).deleteObject(object, 0, true, false, false))
            refuse(e.name + " could not be deleted");
    }

    template <class Refuse>
    void connect(const cadsim::Edit& e, const Refuse& refuse)
    {
        if (m_lineType.empty())
            refuse("no line type (a line edit first)");
        zel_XConnectionMarker* from = markerOf(e.first, e.firstPoint, refuse);
        zel_XConnectionMarker* to = markerOf(e.second, e.secondPoint, refuse);
        if (!from->isOriginValid() || !to->isOriginValid())
            refuse("a marker without a position cannot be connected");
        zel_WorldObject* object = newObject(e.name, m_lineType, refuse);
        zel_GraphicEntry* entry = object->findGraphicEntryForActiveKeys();
        if (!entry)
            refuse("the type " + m_lineType + " has no line");
        // As a line drawn between two markers: the host draws the entity, the line object takes it, reads
        // it back and is connected at both ends.
        CadGeometryInterface* geometry = ow_UtilityContext::instance().cadGeometryInterface();
        geometry->createPolyline(from->getOrigin(), to->getOrigin(), 0, 0);
        const zel_UcString handle = geometry->getEntityHandle();
        if (handle.length() == 0) {
            zel_GraphicEntry::deleteEntry(&entry);
            refuse("the host drew no line for " + e.name);
        }
        auto* line = new (PClassObject<zel_XConnection>::Pointer()) zel_XConnection(*entry);
        zel_GraphicEntry::deleteEntry(&entry);
        object->addObjectGraphic(line);
        // The line knows the course it was drawn along, as one the system draws does; without it the line
        // would be of no length to the connection upkeep.
        zel_PolyLine course;
        course.append(new (PClassObject<zel_Line>::Pointer()) zel_Line(from->getOrigin(), to->getOrigin()));
        line->setPolyline(course);
        line->appendHandle(handle);
        line->refreshAllFromDrawing(false);
        if (!line->getStartMarker() || !line->getEndMarker())
            refuse("the line " + e.name + " got no markers at its ends");
        ConnectUtil utility;
        utility.connectMarkers(from, line->getStartMarker(), true);
        utility.connectMarkers(to, line->getEndMarker(), true);
        upkeep({line});
    }

    // A line drawn by the user through the points: the host draws the entity, a new line object takes it
    // and reads it back, and the upkeep of the new line follows (it is cut where it runs through markers).
    template <class Refuse>
    void draw(const cadsim::Edit& e, const Refuse& refuse)
    {
        if (m_lineType.empty())
            refuse("no line type (a line edit first)");
        zel_WorldObject* object = newObject(e.name, m_lineType, refuse);
        zel_GraphicEntry* entry = object->findGraphicEntryForActiveKeys();
        if (!entry)
            refuse("the type " + m_lineType + " has no line");
        zel_PolyLine course;
        for (std::size_t i = 1; i < e.points.size(); ++i)
            course.append(new (PClassObject<zel_Line>::Pointer())
                              zel_Line(zel_Point(e.points[i - 1].first, e.points[i - 1].second, 0),
                                       zel_Point(e.points[i].first, e.points[i].second, 0)));
        zel_UcString handle;
        CadGeometryInterface* geometry = ow_UtilityContext::instance().cadGeometryInterface();
        if (!geometry->drawPolyline(course, zel_UcString(L"0"), handle) || handle.length() == 0) {
            zel_GraphicEntry::deleteEntry(&entry);
            refuse("the host drew no line for " + e.name);
        }
        auto* line = new (PClassObject<zel_XConnection>::Pointer()) zel_XConnection(*entry);
        zel_GraphicEntry::deleteEntry(&entry);
        object->addObjectGraphic(line);
        line->setPolyline(course);
        line->appendHandle(handle);
        line->refreshAllFromDrawing(false);
        if (!line->getStartMarker() || !line->getEndMarker())
            refuse("the line " + e.name + " got no markers at its ends");
        upkeep({line});
    }

    // A property of the named object, else of the type's default object, else of the project.
    template <class Refuse>
    void set(const cadsim::Edit& e, const Refuse& refuse)
    {
        zel_PropertyObject* target = nullptr;
        bool definition = false;
        if (auto found = m_objects.find(e.name); found != m_objects.end()) {
            target = found->second;
        } else if (auto type = m_defaults.find(e.name); type != m_defaults.end()) {
            target = type->second;
            definition = true;
        } else if (e.name == "project") {
            target = m_projectObject;
        } else {
            refuse("no object or type " + e.name + " (nor \"project\")");
        }
        // A default object's values are stored where it is, in the definition database.
        if (definition)
            m_database.setDefaultDatabase(m_database.definitionDbName());
        target->setPropertyText(vc_String(e.property.c_str()), vc_String(e.value.c_str()), false);
        if (definition)
            m_database.setDefaultDatabase(m_project);
        zel_OwnedProperty stored(target, zel_UcString(vc_fromUtf8(e.property).c_str()));
        const bool taken = stored && utf8(stored->value()) == e.value;
        stored.reset();
        if (!taken)
            refuse(e.name + " did not take " + e.property + " = " + e.value);
        m_setProperties.insert(e.property);
    }

    // As a command breaks a pipe run: the line through the point is broken there (owu_Connection), the pieces
    // owned as the owner's "BREAKMODE" says, and the upkeep of the two pieces follows as after the system's
    // own breaks (their ends are checked where they meet markers; no lines are closed at symbols).
    template <class Refuse>
    void breakLine(const cadsim::Edit& e, const Refuse& refuse)
    {
        const zel_Point at(e.x, e.y, 0);
        zel_XConnection* line = nullptr;
        for (zel_XConnection* candidate : linesOf(e.name, refuse))
            if (candidate->getPolyline().segmentContaining(at)) {
                line = candidate;
                break;
            }
        if (!line)
            refuse(e.name + " has no line through the point");
        zel_XConnection* first = nullptr;
        zel_XConnection* second = nullptr;
        if (!owu_Connection().breakAtPoint(line, at, first, second))
            refuse("the line of " + e.name + " was not broken");
        upkeep({first, second}, 1);
    }

    // As a command combines two pipe runs: the first pair of the objects' lines that meet end to end becomes
    // one (owu_Connection; the combined line is new, as the check at a point makes it; an object named twice
    // stands for two lines of its own), and the upkeep of the combined line follows.
    template <class Refuse>
    void combine(const cadsim::Edit& e, const Refuse& refuse)
    {
        const std::vector<zel_XConnection*> firsts = linesOf(e.name, refuse);
        const std::vector<zel_XConnection*> seconds = linesOf(e.other, refuse);
        for (zel_XConnection* first : firsts)
            for (zel_XConnection* second : seconds)
                for (int firstEnd : {1, 2})
                    for (int secondEnd : {1, 2}) {
                        if (first == second)
                            continue;
                        zel_XConnectionMarker* a = firstEnd == 1 ? first->getStartMarker() : first->getEndMarker();
                        zel_XConnectionMarker* b = secondEnd == 1 ? second->getStartMarker() : second->getEndMarker();
                        if (!a || !b || a->compareOrigin(b) != 0)
                            continue;
                        zel_XConnection* combined = nullptr;
                        if (!owu_Connection().combine(first, second, firstEnd, secondEnd, combined, true))
                            refuse("the lines of " + e.name + " and " + e.other + " were not combined");
                        upkeep({combined}, 1);
                        return;
                    }
        refuse("the lines of " + e.name + " and " + e.other + " do not meet end to end");
    }

    // The connection lines of the named object, in the order the object lists its graphics.
    template <class Refuse>
    std::vector<zel_XConnection*> linesOf(const std::string& name, const Refuse& refuse)
    {
        vc_Collection<zel_XObjectGraphic> graphics;
        objectNamed(name, refuse)->getObjectGraphics(graphics);
        std::vector<zel_XConnection*> lines;
        for (std::uint32_t i = 0; i < graphics.count(); ++i)
            if (auto* line = dynamic_cast<zel_XConnection*>(graphics.at(i)))
                lines.push_back(line);
        if (lines.empty())
            refuse(name + " has no line");
        return lines;
    }

    // The names follow what the edit left: objects the system deleted leave them, and objects it made (the
    // owners of pieces) get one, their own name with "_2", "_3" ..., in the order of their graphics' handles,
    // so that the print and later edits can name them. Such a name is never one that was given before.
    void keepNames()
    {
        ow_Database& db = theDatabase();
        for (auto it = m_objects.begin(); it != m_objects.end();)
            it = db.isValidObject(it->second, true) ? std::next(it) : m_objects.erase(it);
        std::set<zel_PropertyObject*> known;
        for (const auto& [name, object] : m_objects)
            known.insert(object);
        // The graphics in the order of their entities' handles, which the host gives in increasing order.
        vc_Collection<zel_XCadObject> all;
        m_drawing->getXCadObjects(all);
        std::vector<std::pair<unsigned long long, zel_ObjectWithGraphic*>> owners;
        for (std::uint32_t i = 0; i < all.count(); ++i) {
            auto* graphic = dynamic_cast<zel_XObjectGraphic*>(all.at(i));
            if (!graphic || !db.isValidObject(graphic, true))
                continue;
            zel_ObjectWithGraphic* owner = graphic->graphicObject();
            if (!owner || !db.isValidObject(owner, true) || known.count(owner))
                continue;
            zel_UcString handle;
            graphic->getHandle(handle);
            owners.emplace_back(std::wcstoull(handle.asWChar() ? handle.asWChar() : L"", nullptr, 16), owner);
        }
        std::stable_sort(owners.begin(), owners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [handle, owner] : owners) {
            if (known.count(owner))
                continue;
            std::string base = utf8(owner->name());
            if (base.empty())
                base = owner->type().asChar();
            std::string name;
            for (int n = 2; name.empty() || m_givenNames.count(name); ++n)
                name = base + "_" + std::to_string(n);
            m_objects[name] = owner;
            m_givenNames.insert(name);
            known.insert(owner);
        }
    }

    template <class Refuse>
    zel_ObjectWithGraphic* objectNamed(const std::string& name, const Refuse& refuse)
    {
        auto found = m_objects.find(name);
        if (found == m_objects.end())
            refuse("no object " + name);
        return found->second;
    }

    template <class Refuse>
    zel_XObjectGraphic* symbolOf(const std::string& name, const Refuse& refuse)
    {
        vc_Collection<zel_XObjectGraphic> graphics;
        objectNamed(name, refuse)->getObjectGraphics(graphics);
        for (std::uint32_t i = 0; i < graphics.count(); ++i)
            if (!dynamic_cast<zel_XConnection*>(graphics.at(i)))
                return graphics.at(i);
        refuse(name + " has no symbol");
        return nullptr;
    }

    template <class Refuse>
    zel_XConnectionMarker* markerOf(const std::string& name, const std::string& point, const Refuse& refuse)
    {
        zel_XConnectionMarker* marker = symbolOf(name, refuse)->findConnectionMarker(zel_String(point.c_str()));
        if (!marker)
            refuse(name + " has no marker " + point);
        return marker;
    }

    static std::string pairText(const std::string& a, const std::string& b)
    {
        return a < b ? a + " -- " + b : b + " -- " + a;
    }
    static std::string ownerName(zel_PropertyObject* owner, const std::map<zel_PropertyObject*, std::string>& names)
    {
        auto found = names.find(owner);
        return found == names.end() ? std::string("?") : found->second;
    }
    static std::string markerText(zel_XConnectionMarker* marker,
                                  const std::map<zel_PropertyObject*, std::string>& names)
    {
        zel_XObjectGraphic* graphic = marker->objectGraphic();
        zel_UcString handle;
        marker->getHandle(handle);
        return ownerName(graphic ? graphic->graphicObject() : nullptr, names) + "." + utf8(marker->name()) + " (" +
               utf8(handle) + ")";
    }
    static std::string pointText(zel_ConnectionPoint* point, const std::map<zel_PropertyObject*, std::string>& names)
    {
        return ownerName(point->getGraphicObject(), names) + "." + utf8(point->name());
    }

    ow_Database& m_database;
    vc_String m_project;
    SimulatedCadHost& m_host;
    CadSimScreen& m_screen;
    CadSimErrors& m_errors;
    zel_GraphicKey m_key;
    zel_ObjectManager* m_manager = nullptr;
    zel_PropertyObject* m_projectObject = nullptr;
    zel_CadDrawing* m_drawing = nullptr;
    std::map<std::string, std::vector<SimulatedCadHost::BlockMarker>> m_blocks;
    std::map<std::string, zel_WorldObject*> m_defaults;
    std::map<std::string, std::string> m_symbolBlocks;  // the block each symbol type shows
    std::map<std::string, zel_ObjectWithGraphic*> m_objects;
    std::set<std::string> m_givenNames;
    std::string m_lineType;
    std::set<std::string> m_setProperties;
    std::string m_pipingReport;  // what the joint and overlay edits made
    std::string m_messages;      // what the messages did
    int32_t m_previousMode = 0;
    bool m_recordDefinition = false;  // the default object of the drawing edit records is made
    bool m_drawingOpened = false;     // the edits opened the drawing: its edit records are printed
};

}  // namespace

int main(int argc, char** argv)
{
    // Every layer as the information program starts them: the host's messages run the commands.
    zel_startUp();
    zel_startUpExchange();
    zel_startUpInfo();
    zel_startUpCommands();
    return tools::run(
        "vskr_cadsim",
        "[-database <name>] [-calls] <drawing.json> [<edits.txt>]\n"
        "  edits: block, symbol, line, connects, insert, draw, move, erase, connect, set, break,\n"
        "  combine, defer, drawing; on a stored drawing: piping <drawing>, joint <name>.<point>\n"
        "  <name>.<point> (flanges, gaskets, bolts), overlay <line> [from <x> <y> to <x> <y>] (the centre-line\n"
        "  overlay, of the whole line or of the stretch between the two points), transform <line>\n"
        "  start|end to <x> <y> (an end of an overlaid line dragged, its parts moved along)\n"
        "  (docs/cad-host.md)",
        [&] {
            const std::vector<std::string> a = tools::argumentsOf(argc, argv);
            std::string dbArgument = "cadsim";
            bool calls = false;
            std::size_t i = 0;
            while (i < a.size() && (a[i] == "-database" || a[i] == "-calls")) {
                if (a[i] == "-calls") {
                    calls = true;
                    ++i;
                    continue;
                }
                if (i + 1 >= a.size())
                    throw tools::UsageError{"-database needs a name"};
                dbArgument = tools::databaseArgument(a[i + 1]);
                i += 2;
            }
            if (a.size() != i + 1 && a.size() != i + 2)
                throw tools::UsageError{"the arguments are the options, the drawing file and the edits file"};
            const std::string drawingPath = tools::plainArgument(a[i], "the drawing file");
            const std::string editsPath = a.size() == i + 2 ? tools::plainArgument(a[i + 1], "the edits file") : "";

            // The files first: a bad drawing or a bad edit line ends the run before any database is touched.
            cad::Drawing drawing;
            std::string error;
            if (!cad::readDrawingFile(drawingPath, drawing, error))
                throw PError(PError::BadArgument, drawingPath + ": " + error);
            std::vector<cadsim::Edit> edits;
            if (!editsPath.empty()) {
                std::ifstream in(editsPath, std::ios::binary);
                if (!in)
                    throw PError(PError::BadArgument, "cannot read " + editsPath);
                try {
                    edits = cadsim::readEdits(in);
                } catch (const cadsim::EditError& refused) {
                    throw PError(PError::BadArgument, editsPath + ": " + refused.message());
                }
            }

            const vc_String dbName(dbArgument.c_str());
            ow_Database& database = *getDatabaseMgr()->getDatabase();
            database.initDatabaseEnvironment();
            for (const vc_String& name :
                 {database.definitionDbName(), database.articleDbName(), database.systemDbName(), dbName})
                makeDatabaseIfMissing(database, name);
            database.openSession();
            // Nothing of the run is kept: the session ends without a commit on every way out, and no flush
            // of the changes commits them first (the information layer's update manager does so in the
            // program).
            const vc_EnvironmentScope noCommitOnFlush(vc_String(settings::CommitBeforeUpdate.key()), vc_String(L"OFF"));
            tools::SessionEnd sessionEnd{database};
            for (const vc_String& name : {dbName, database.definitionDbName()})
                if (!database.connectDatabase(name))
                    throw PError(PError::NotConnected, "cannot connect the database " + std::string(name.asChar()));
            // The run's database is its project's database, connected by name as the benchmark does: the change
            // tracking that connecting a project database makes (and the session's end deletes) is made here, so
            // that it follows the drawing the host opens.
            if (!ObjectListHolder::instance().mocManager())
                ObjectListHolder::instance().setMocManager(ow_TrackingManagers::makeChangeTracking());

            // The joints and the overlay take their parts from the installation's catalogue (CATALOG_FILE).
            CadSimErrors catalogue(&InstallationCatalogue::instance());
            ow_GlobalContext::instance().setErrorManager(&catalogue);
            const std::unique_ptr<CadSimErrors, void (*)(CadSimErrors*)> catalogueRegistered(
                &catalogue, [](CadSimErrors*) {
                    ow_GlobalContext::instance().setErrorManager(nullptr);
                    InstallationCatalogue::instance().close();
                });

            // The commands' windows come up on the screen of the host, which prints and closes them.
            // An installation's own layouts ("vrf" below its root), else those of the build's sources.
            std::error_code noFolder;
            if (settings::VrfPath.text().isEmpty() &&
                (vc_Environment::rootPath().isEmpty() ||
                 !std::filesystem::is_directory(std::filesystem::path(vc_Environment::rootPath().wstr()) / "vrf",
                                                noFolder)))
                ::setenv("VRF_PATH", VSKR_LAYOUTS, 1);
            CadSimScreen screen;
            ui::Core::instance().setPresenter(&screen);
            const std::unique_ptr<CadSimScreen, void (*)(CadSimScreen*)> screenShown(
                &screen, [](CadSimScreen*) { ui::Core::instance().setPresenter(nullptr); });

            // The information program's own information manager answers the commands that show an
            // object's information or open its editor: their windows come up on the host's screen.
            zel_InfoSystemManager information(false);
            giu_GuiContext::instance().setMainView(&information);
            const std::unique_ptr<zel_InfoSystemManager, void (*)(zel_InfoSystemManager*)> informationShown(
                &information, [](zel_InfoSystemManager*) { giu_GuiContext::instance().setMainView(nullptr); });

            SimulatedCadHost host(std::move(drawing));
            host.drawingFilePath = vc_fromUtf8(drawingPath);
            host.attach();
            host.registerExplorer();
            screen.host = &host;
            const std::unique_ptr<CadSimScreen, void (*)(CadSimScreen*)> screenHost(
                &screen, [](CadSimScreen* shownScreen) { shownScreen->host = nullptr; });
            std::string dumps;
            {
                Schematic schematic(database, dbName, host, screen, catalogue);
                for (const cadsim::Edit& e : edits) {
                    try {
                        schematic.play(e);
                    } catch (const cadsim::EditError& refused) {
                        schematic.finish();
                        throw PError(PError::BadArgument, editsPath + ": " + refused.message());
                    }
                }
                // The print shows what the edits left, upkeep held back by an open deferral included.
                if (calls)
                    dumps += "calls\n" + host.transcript();
                dumps += schematic.messagesReport() + schematic.pipingReport() + schematic.drawingDump() +
                         schematic.connectionDump();
                schematic.finish();
                dumps += schematic.drawingRecordDump();
            }
            host.detach();
            std::fputs(dumps.c_str(), stdout);
            std::fflush(stdout);
        });
}
