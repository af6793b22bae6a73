// ErpInterface: the observation file of the change manager (the observed,
// watched, rolled-back and protected fields and the warning condition).

#include "ErpInterface.h"

#include "vc_FileReader.h"

#include <string>
#include <vector>

void ErpInterface::readObservationFile(vc_Collection<vc_String>& observedFields, vc_TokenString& watchField,
                                       vc_TokenString& rollbackFields, vc_TokenString& rollbackFieldsCopy,
                                       vc_Collection<vc_String>* noOverwrite, vc_TokenString* warningCondition)
{
    vc_String path;
    if (!erpFileFromSettings(vc_String(L"OBSERVATION"), L"ASK_OBSERVATIONSAPPARAMFILE", path))
        return;
    vc_FileReader reader;
    if (!reader.open(path))
        return;
    vc_String fields;
    std::vector<vc_String> typeFields;
    while (!reader.eof()) {
        const vc_TokenString line(reader.getLine(), vc_String(L"="));
        if (line.wordNumber() < 2)
            continue;
        const std::wstring name = line.word(0).wstr();
        if (name == L"FIELDS")
            fields = line.word(1);
        else if (name == L"FIELDS_TYPE")
            typeFields.push_back(line.word(1));
        else if (name == L"WATCHFIELD")
            watchField.assign(line.word(1));
        else if (name == L"ROLLBACKFIELDS_MOD" || name == L"ROLLBACKFIELDS")
            rollbackFields.addWord(line.word(1));
        else if (name == L"ROLLBACKFIELDS_CPY")
            rollbackFieldsCopy.addWord(line.word(1));
        else if (name == L"NOOVERWRITE" && noOverwrite) {
            const vc_TokenString names(line.withoutWord(0), vc_String(L";"));
            for (int i = 0; i < names.wordNumber(); ++i)
                noOverwrite->append(new vc_String(names.word(i)));
        } else if (name == L"RISE_WARNING_ON_DEL_OR_CHANGE" && warningCondition)
            // A condition may compare with "=": it takes the whole rest of the line.
            warningCondition->assign(line.withoutWord(0));
    }
    reader.close();
    // The general list first, even when the file names none, then one list
    // per object type in file order.
    observedFields.append(new vc_String(fields));
    for (const vc_String& text : typeFields)
        observedFields.append(new vc_String(text));
}
