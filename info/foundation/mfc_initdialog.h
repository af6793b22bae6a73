#pragma once
// mfc_initdialog: the database initialisation dialog. It asks what the
// initialisation reads into the definition database and which databases it
// brings up to date afterwards, one check box per option word:
//   0 the module definition files, 1 the default objects, 2 write the
//   default-object files first, 3 the default objects from the library
//   folder, 4 the project databases, 5 the system database, 6 the article
//   database.
// Layout "InitDatabase" of "igdefini.vrf".
//
// The boxes open checked where the options hold the word "1" (a missing
// word: unchecked). OK replaces the options by seven "1"/"0" words, joined
// with the options' own separator, and answers 0. Cancel, closing, or a
// layout that cannot be loaded leaves the options as they were and answers
// non-zero.

#include "vc_String.h"
#include "zel_InfoObject.h"

class vc_TokenString;

int mfc_initdialog(vc_TokenString& options);

class mfc_InitDialog : public zel_InfoObject {
    V_CLASS(mfc_InitDialog)
public:
    // The option words in their order, by the names of their check boxes.
    static constexpr int kOptions = 7;
    static const wchar_t* const kBoxNames[kOptions];

    mfc_InitDialog();
    explicit mfc_InitDialog(VWindow* owner);

    // Runs the dialog on the options (see above).
    int run(vc_TokenString& options);
};
