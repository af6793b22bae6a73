#pragma once
// The language texts: the user text of a key in the current language.
//
// Texts come from a language file, one per language, named after the language
// with the extension ".lng" (for example "GERMAN.lng") in the folder of the
// language files. A language file is UTF-8 text (a leading byte-order mark is
// skipped), one text per line:
//
//     # a comment (also lines beginning with ';'); blank lines are skipped
//     ERROR_IN_CATCH=Error in %s
//     INFO_TWO_LINES=First line\nsecond line
//
// The key is what stands before the first '=' (blanks around it dropped), the
// text everything after it, kept as it is but for two escapes: "\n" is a line
// break and "\\" one backslash; any other backslash stays. A later line for
// the same key replaces the earlier one.
//
// All operations are safe to call from several threads at once.

#include "vc_String.h"

class zel_LangInterface {
public:
    // The user text of key; the key itself when it has none. The text is data:
    // a '%' in it is returned as it is, never read as a format here.
    static vc_String langStr(const vc_String& key);
    // The text of the key nearest to key, for names that are no key of their
    // own (a property name written in another letter case than its language
    // key): the text of key itself when it has one, else the text of a key
    // that differs from it only in letter case (the first such key in key
    // order), else the key itself.
    static vc_String similarStr(const vc_String& key);

    // Afterwards the second key yields the text of the first key (whatever the
    // first key yields at the time of asking, also after another language was
    // loaded).
    static void addStr(const vc_String& firstKey, const vc_String& secondKey);

    // Replaces the texts by those of the language file "<language>.lng" in
    // folder (the file name is also found when its letter case differs).
    // Keys linked by addStr stay linked. False when the file cannot be read
    // (missing, not a regular file, larger than 16 MB): the texts are then
    // unchanged and error (when given) says why. Lines
    // without '=' or with an empty key are skipped and named in error, and
    // the result is still true.
    static bool loadLanguage(const vc_String& folder, const vc_String& language, vc_String* error = nullptr);
    // The same for a language file given by its path.
    static bool loadFile(const vc_String& path, vc_String* error = nullptr);

    // Loads the installed texts of language: "<language>.lng" in the folder
    // named by the environment variable VOSKARE_LANG_DIR, else in
    // "share/voskare/lang" beside the program's own folder (<prefix>/bin ->
    // <prefix>/share/voskare/lang; the build tree has the same layout). When
    // that language has no file, the English texts are loaded. False, with
    // the reason in error, when neither can be read; the texts then stay.
    static bool loadInstalled(const vc_String& language, vc_String* error = nullptr);
    // The folder loadInstalled reads.
    static vc_String installedFolder();

    // The language of the texts loaded last; empty before any.
    static vc_String language();

    // Forgets every text and every link (for tests and for shutting down).
    static void clear();

private:
    zel_LangInterface() = delete;
};
