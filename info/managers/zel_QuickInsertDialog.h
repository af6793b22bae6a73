#pragma once
// zel_QuickInsertDialog: a small modeless dialog in which the user types an
// object id and a count and asks for that many objects of the id. It makes
// nothing itself: the insert handler the application installs does, inside
// a recorded command action "OBJECT_INSERT" (the main view installs one that
// makes the objects). Without a handler its buttons do nothing. Closing it
// only hides it, so that the main view shows it again with the same
// contents.

#include "zel_InfoObject.h"

#include <functional>
#include <memory>
#include <string>

class VEditLine;
class zel_StepLine;

class zel_QuickInsertHandler {
public:
    virtual ~zel_QuickInsertHandler() = default;
    virtual void insert(const std::wstring& objectId, unsigned count) = 0;
};

// A handler that runs a function.
class zel_QuickInsertFunction : public zel_QuickInsertHandler {
public:
    explicit zel_QuickInsertFunction(std::function<void(const std::wstring&, unsigned)> run) : m_run(std::move(run)) {}
    void insert(const std::wstring& objectId, unsigned count) override
    {
        if (m_run)
            m_run(objectId, count);
    }

private:
    std::function<void(const std::wstring&, unsigned)> m_run;
};

class zel_QuickInsertDialog : public zel_InfoObject {
    V_CLASS(zel_QuickInsertDialog)
public:
    // The class table's creator: no layout.
    zel_QuickInsertDialog();
    // Loads "Quickobjectinsert" of "igendlgb.vrf" with the count 1.
    explicit zel_QuickInsertDialog(VWindow* owner);

    // Not owned.
    void setInsertHandler(zel_QuickInsertHandler* handler)
    {
        m_ownHandler.reset();
        m_handler = handler;
    }
    // Owned by the dialog from then on.
    void setInsertHandler(std::unique_ptr<zel_QuickInsertHandler> handler)
    {
        m_ownHandler = std::move(handler);
        m_handler = m_ownHandler.get();
    }
    zel_QuickInsertHandler* insertHandler() const { return m_handler; }

    // The id typed, empty without the control.
    vc_String objectId();
    // The count typed when it is a number, else 0 (0 without the control).
    int count();
    // The handler's insert of id and count inside the command action.
    void insert();

    // The focus in the id field with its text chosen whole, so that what the
    // user types replaces it; nothing without the control.
    void focusObjectId();
    // Enter inserts; other keys as in any dialog.
    int keyPress(int key) override;
    // Hides the dialog, which stays for the next use.
    int close() override;
    // The handler's insert, without a command action.
    void okPressed() override;

private:
    VEditLine* m_objectId = nullptr;
    zel_StepLine* m_count = nullptr;
    zel_QuickInsertHandler* m_handler = nullptr;
    std::unique_ptr<zel_QuickInsertHandler> m_ownHandler;
};
