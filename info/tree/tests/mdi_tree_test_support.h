#pragma once
// What the project tree window's tests share: the shipped language texts
// (the menus are compared by their texts) and the system's tree definitions.

#include "giu_GuiContext.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_UcTokenString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>

namespace mditreetest {

inline void loadShippedTexts()
{
    const std::filesystem::path texts = std::filesystem::path(__FILE__).parent_path() / "../../../app/lang/ENGLISH.lng";
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(texts.wstring().c_str())));
}

// The system's definitions become these, with no recent ones; the shared
// last selection is forgotten.
inline void useDefinitions(std::initializer_list<const wchar_t*> definitions)
{
    giu_GuiContext& context = giu_GuiContext::instance();
    context.clearTreeDefinitions();
    context.preferredTreeDefinitions().clearAndDestroy();
    for (const wchar_t* definition : definitions)
        context.addTreeDefinition(new zel_UcTokenString(definition, L";"));
    zel_MdiTreeDialog::resetLastTreeSelection();
}

inline void forgetDefinitions()
{
    useDefinitions({});
}

}  // namespace mditreetest
