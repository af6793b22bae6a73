#pragma once
// giu_ReportFileDialog: the report options dialog. Before a report is made
// it shows the proposed file name and the report's options and gives back
// what the user chose: the file name (a name; for a report kept out of the
// project also a full path, typed or chosen with "Choose..."), whether the report
// becomes a document of the project, linked below the reported object or in
// a document group, whether it is also exported for the configuration,
// covers the whole selection, runs in the background or on the report
// server, and its language. Layout "ReportFile" of "igreport.vrf".
//
// A document group is named by its path of group names below the project
// ("Reports\Pumps"); the template's document-group statement proposes its
// first path. For objects outside one opened project there is neither an
// object to link to nor a group, and both choices are off. With one report
// per object named by the template, the name comes from each object and
// cannot be typed. OK refuses a name that is no valid file name and a group
// the project does not have, and the dialog stays open.

#include "vc_String.h"
#include "zel_InfoObject.h"

class VCheckBox;
class zel_Project;

class giu_ReportFileDialog : public zel_InfoObject {
    V_CLASS(giu_ReportFileDialog)
public:
    giu_ReportFileDialog();
    explicit giu_ReportFileDialog(VWindow* owner);

    void setUp(zel_PropertyObject* target, const vc_String& prefix, const vc_String& extension, bool wholeSelection,
               bool noCounter, bool outsideProject, bool perObjectNoCounter, bool forceCounter, int reportLanguage,
               const vc_String& outputLanguage, const vc_String& documentGroupStatement);
    // Runs the dialog; ok is whether it was left with OK. The other values
    // are changed only then.
    void run(vc_String& fileName, bool& createDocument, bool& exportForConfiguration, bool& attachToObject,
             zel_PropertyObject*& targetFolder, int& reportLanguage, vc_String& outputLanguage, bool& wholeSelection,
             bool& inBackground, bool& ok, bool& onServer);

    // The project a report of the object belongs to: the object itself when
    // it is a project; null without one.
    static zel_Project* projectOf(zel_PropertyObject* object);
    // The document group at a path of group names below the project; null
    // when there is none.
    static zel_PropertyObject* documentGroupAt(zel_PropertyObject* project, const vc_String& path);
    // The file name proposed for a report of the target.
    static vc_String proposedFileName(zel_PropertyObject* target, const vc_String& prefix, const vc_String& extension,
                                      bool noCounter, bool forceCounter);

    // Whether a name (or path) in the file name line may be taken: a valid
    // file name alone, or, for a report kept out of the project, a full
    // path ending in one.
    static bool isValidChoice(const vc_String& fileName, bool intoProject);
    static bool hasFolder(const vc_String& fileName);

    void okPressed() override;

private:
    VCheckBox* checkBox(const wchar_t* name);
    void setChecked(const wchar_t* name, bool checked);
    bool isChecked(const wchar_t* name);
    void showProblem(const vc_String& text);
    // The system's file chooser for the report's folder and name; the
    // chosen path goes into the file name line.
    void chooseFile();

    zel_PropertyObject* m_target = nullptr;
    vc_String m_prefix;
    vc_String m_extension;
    bool m_wholeSelection = false;
    bool m_noCounter = false;
    bool m_outsideProject = false;
    bool m_perObjectNoCounter = false;
    bool m_forceCounter = false;
    int m_reportLanguage = 1;
    vc_String m_outputLanguage;
    vc_String m_groupProposal;
    // What OK found valid.
    vc_String m_fileName;
    zel_PropertyObject* m_group = nullptr;
    // The group the caller gave and the text shown for it.
    zel_PropertyObject* m_initialGroup = nullptr;
    vc_String m_initialGroupText;
};
