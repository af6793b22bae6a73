#pragma once
// owu_ReportTools: the attribute exchange of one project. A project may name
// an exchange file (its property "ATTEXCHANGE", the file "<value>.aex" in the
// configuration folder) whose lines replace or hide attribute names by kind
// of output, context and object type:
//   kind;context pattern;object-type pattern;name;name to use[;HIDE]
// The kind is "REPORT", "DRAWING", "FORMS" or "VODUZU"; a context "*" makes
// the line a general one. A specific line wins over general lines wherever it
// stands, the first specific one in the file first; among general lines the
// last one wins; a matching "HIDE" line, of either sort, hides the name.
//
// One instance serves the pipe-line texts of the managers layer (installed
// as their ReportAttributeExchange by zel_startUpExchange); report runs and
// list generators make their own.

#include "PipeLineConnectionCheck.h"
#include "owu_ExchangeStartUp.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include <string>

class zel_PropertyObject;
class zel_String;

class owu_ReportTools : public ReportAttributeExchange {
public:
    owu_ReportTools() = default;
    // Stores the project and loads its exchange file.
    explicit owu_ReportTools(zel_PropertyObject* project);
    ~owu_ReportTools() override;
    owu_ReportTools(const owu_ReportTools&) = delete;
    owu_ReportTools& operator=(const owu_ReportTools&) = delete;

    // Forgets the lines and reads the project's exchange file again: false
    // without a project, without a file name, with a name that leads outside
    // the configuration folder, or when the file cannot be opened.
    bool load();
    // Stores the project and loads again when it is another one.
    void setProject(zel_PropertyObject* project) override;
    zel_PropertyObject* project() override { return m_project; }

    // The attribute name to use for the name in output of the kind (0
    // "DRAWING", 2 "FORMS", 3 "VODUZU", any other "REPORT") for an object
    // of the type in the context; empty when it is hidden; the name itself
    // when no line applies. Without lines the file is read first, so a
    // project without a file is looked at again at every call.
    vc_String exchangeName(const vc_String& name, const vc_String& objectType, const vc_String& context, int kind);
    std::wstring exchangeName(const std::wstring& property, const zel_String& typeCode, const std::wstring& context,
                              Kind kind) override;

    // The file a project's exchange setting names: "<configuration
    // folder>/<value>.aex", in the letter case the folder holds it; empty
    // when the value is empty or leads outside the folder.
    static std::wstring exchangeFile(const vc_String& value);
    // Appends the lines of the project's exchange file to lines (comments
    // and empty lines left out, each a token string with the separator ";"):
    // false without a file name, with a name that leads outside the
    // configuration folder, or when the file cannot be opened. The ERP
    // interface reads the same file for its own kind of line.
    static bool readExchangeFile(zel_PropertyObject* project, vc_Collection<vc_TokenString>& lines);
    // The name the lines give name for the kind of line, the object type and
    // the context, as exchangeName describes; a null context leaves the
    // context pattern unread, so every line of the kind may apply.
    static vc_String exchangeNameIn(const vc_Collection<vc_TokenString>& lines, const vc_String& kind,
                                    const vc_String& name, const vc_String& objectType, const vc_String* context);
    // The number of lines read (comments and empty lines left out).
    std::uint32_t lineCount() const { return m_lines.count(); }

private:
    zel_PropertyObject* m_project = nullptr;
    vc_Collection<vc_TokenString> m_lines;
};
