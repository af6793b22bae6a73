#include "zel_Object.h"

#include "zel_ErrorManager.h"
#include "zel_UcString.h"

zel_Object::~zel_Object() = default;

void zel_Object::reportError(const zel_UcString& text)
{
    zel_ReportScope scope(false);
    if (scope)
        scope->report(text);
}

void zel_Object::showMessage(const zel_UcString& text)
{
    zel_ReportScope scope(false);
    if (scope)
        scope->showMessage(text.asWChar());
}
