#pragma once
// zel_ViewerInfo: the viewer window of a project tree. It shows the file of
// the current drawing, report document, revision or report in the viewer
// that handles the file's extension, and remembers its position per user
// ("LAST_VIEWER_POS").
//
// Viewers are never code loaded at run time: they are the programs the
// settings name. "VIEWER_MODULES" lists section names separated by ";";
// each section gives the viewer's "PROGRAM" (started from an argument
// vector with the file as its one argument, never through a shell) and the
// "EXTENSIONS" it shows (capitals with their point, ";"-separated). A
// viewer whose program is not set or is no executable file is left out.

#include "zel_InfoObject.h"

#include "vc_String.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class zel_PropertyObject;

// What the viewer window asks of a viewer, in this order over its life:
// initialize, fileExtensions, then showFile, windowResized and
// releaseWindow any number of times, terminate last.
class ViewerObject {
public:
    virtual ~ViewerObject() = default;
    // False: the viewer cannot be used.
    virtual bool initialize() = 0;
    virtual void terminate() = 0;
    // The extensions it shows, separated by ";".
    virtual std::string fileExtensions() = 0;
    virtual void releaseWindow(ui::Handle window) = 0;
    virtual void windowResized(ui::Handle window) = 0;
    // Shows the file in the window; an empty path clears it.
    virtual void showFile(ui::Handle window, const std::wstring& path) = 0;
};

// Told when the viewer window is closed.
class zel_ViewerCloseListener {
public:
    virtual ~zel_ViewerCloseListener() = default;
    virtual void viewerClosed() = 0;
};

class zel_ViewerInfo : public zel_InfoObject {
    V_CLASS(zel_ViewerInfo)
public:
    zel_ViewerInfo();
    explicit zel_ViewerInfo(VWindow* owner);
    ~zel_ViewerInfo() override;

    zel_PropertyObject* open(zel_PropertyObject* object);
    // open found where the user left the viewer last; false leaves the
    // placing to the owner.
    bool placedFromStore() const { return m_placedFromStore; }
    void showObject(zel_PropertyObject* object);
    ViewerObject* viewerFor(const vc_String& extension) const;
    void setCloseListener(zel_ViewerCloseListener* listener) { m_closeListener = listener; }
    void setReactivateWindow(VWindow* window) { m_reactivateWindow = window; }
    void reactivate();
    int close() override;
    void closeAndUnload();
    int sizeChanged(int width, int height) override;

    void loadModules();
    void unloadModules();

    zel_PropertyObject* currentObject() const { return m_currentObject; }
    ViewerObject* currentViewer() const { return m_currentViewer; }
    std::size_t moduleCount() const { return m_modules.size(); }
    const vc_String& title() const { return m_title; }

    // The viewers a run of the program has (by default those the settings
    // name); tests hand in their own.
    using ModuleSource = std::vector<std::unique_ptr<ViewerObject>> (*)();
    static void setModuleSource(ModuleSource source);
    static std::vector<std::unique_ptr<ViewerObject>> configuredModules();

private:
    void savePosition();
    void clearViewer();
    // The line that tells why no file is shown (empty: hidden).
    void say(const std::wstring& why);
    // The note line and its shade fitted to a client area of that size.
    void fitNote(int width, int height);
    ui::Handle windowHandle() const;

    zel_ViewerCloseListener* m_closeListener = nullptr;
    zel_PropertyObject* m_currentObject = nullptr;
    VWindow* m_reactivateWindow = nullptr;
    std::vector<std::unique_ptr<ViewerObject>> m_modules;
    std::map<std::wstring, ViewerObject*> m_extensions;
    ViewerObject* m_currentViewer = nullptr;
    vc_String m_title;
    bool m_placedFromStore = false;
};
