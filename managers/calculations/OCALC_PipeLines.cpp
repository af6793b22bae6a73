// PLINECONNECTION and PLINEDNINFO: what a pipe line runs into from one
// connection point of a piping object, and the nominal sizes on the way,
// through the pipe-line connection search (PipeLineConnectionCheck.h).

#include "OCALC_named.h"
#include "PipeLineConnectionCheck.h"

#include "zel_UcTokenString.h"

using namespace calcmgr;

namespace {

zel_Property* pipeLineText(zel_CalculationManager* manager, zel_PropertyObject* object, zel_Property* value,
                           const std::wstring& keyword, bool sizes)
{
    if (!object || !value)
        return nullptr;
    // The arguments are the formula after "keyword=", or the whole formula.
    std::wstring arguments = ws(value->resolvedFormula(nullptr));
    const std::size_t equals = arguments.find(L'=');
    if (equals != std::wstring::npos && arguments.compare(0, equals, keyword) == 0)
        arguments.erase(0, equals + 1);
    const zel_UcTokenString words(arguments.c_str(), L",");
    if (words.wordNumber() < 3)
        return nullptr;

    // The answers of the preparation are not looked at: without a type
    // manager the point name stays "*" and the texts come out empty.
    PipeLineConnectionCheck check(manager);
    check.setObject(object);
    check.parseArguments(words);
    check.parseProcessTypes(std::wstring());
    check.addObject(object);
    check.preparePipeLine();
    const bool in3d = check.getModelKind() == L"ZODIDOZO";
    check.searchRoutes(in3d);
    const std::wstring text = sizes ? check.nominalSizeText(0, in3d) : check.connectionText(0, in3d);
    value->setValueText(text.c_str());
    return value;
}

}  // namespace

zel_Property* zel_CalculationManager::plineConnection(zel_PropertyObject* object, const zel_String&,
                                                      zel_Property* value)
{
    return pipeLineText(this, object, value, L"PLINECONNECTION", false);
}

zel_Property* zel_CalculationManager::plineDnInfo(zel_PropertyObject* object, const zel_String&, zel_Property* value)
{
    return pipeLineText(this, object, value, L"PLINEDNINFO", true);
}
