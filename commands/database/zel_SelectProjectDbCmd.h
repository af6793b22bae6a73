#pragma once
// zel_SelectProjectDbCmd: lets the user choose a project database and an
// object in it (a project or a drawing), connects that database, makes the
// object's project the current project and, with an attached CAD
// application, makes the chosen drawing current and reads it out of the
// database. The results are left in the shared state (the project database
// name, the default database, the current project and drawing, the
// project's "DBFILEPATH"); the run always answers 1.
//
// The per-user value "INVOKE_OLD_HLV_DIALOG" chooses the dialog: "1" the
// start dialog of the information layer, anything else the dialog that the
// main view's newSelectProjectDbDialog supplies (a zel_ProjectDbChoice,
// released by the command).

#include "vc_String.h"
#include "zel_Command.h"
#include "zel_String.h"

// The project-database dialog of another user-interface implementation, as
// the main view hands it out (newSelectProjectDbDialog answers a pointer to
// this interface or null).
class zel_ProjectDbChoice {
public:
    virtual ~zel_ProjectDbChoice() = default;
    // Fills the chosen database's name and the LOID text of the chosen
    // object; an empty name when nothing was chosen.
    virtual void select(vc_String& databaseName, zel_String& loidText) = 0;
    // The "DBFILEPATH" of the chosen database.
    virtual vc_String filePath() = 0;
};

class zel_SelectProjectDbCmd : public zel_Command {
public:
    zel_SelectProjectDbCmd() = default;
    ~zel_SelectProjectDbCmd() noexcept override = default;

    int step() override;

    zel_String objectLoid() const { return m_objectLoid; }
    vc_String databaseName() const { return m_databaseName; }

private:
    // False when the drawing open in the CAD application rules a choice out.
    bool drawingAllowsChoice();
    void choose(vc_String& filePath);
    void openChosen(const vc_String& filePath);

    zel_String m_objectLoid;
    vc_String m_databaseName;
};
