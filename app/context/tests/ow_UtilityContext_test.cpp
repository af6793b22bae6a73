#include "ow_UtilityContext.h"

#include "zel_UcString.h"

#include <gtest/gtest.h>

namespace {

TEST(UtilityContext, IsOneObject)
{
    EXPECT_EQ(&ow_UtilityContext::instance(), &ow_UtilityContext::instance());
}

TEST(UtilityContext, WithoutCadHostEveryHostInterfaceIsNull)
{
    const ow_UtilityContext& context = ow_UtilityContext::instance();
    EXPECT_EQ(context.cadApplication(), nullptr);
    EXPECT_EQ(context.cadGraphicsInterface(), nullptr);
    EXPECT_EQ(context.cadEntityInterface(), nullptr);
    EXPECT_EQ(context.cadConnectionInterface(), nullptr);
    EXPECT_EQ(context.ucsInterface(), nullptr);
    EXPECT_EQ(context.explorerInterface(), nullptr);
    EXPECT_EQ(context.hostCommand().length(), 0);
}

TEST(UtilityContext, ModeValuesStartAtTheirDefaultsAndKeepWhatIsSet)
{
    ow_UtilityContext& context = ow_UtilityContext::instance();
    EXPECT_EQ(context.exchangeGraphicUpdateMode(5), 0);
    EXPECT_EQ(context.exchangeGraphicUpdateMode(0), 5);
    EXPECT_EQ(context.graphicUpdateMode(), 0);

    EXPECT_EQ(context.operationMode(), 0);
    context.setOperationMode(16);
    EXPECT_EQ(context.operationMode(), 16);
    context.setOperationMode(0);

    // Connection lines show flow symbols by default, those of signal objects do not.
    EXPECT_EQ(context.flowSymbolsOff(), 0);
    EXPECT_EQ(context.signalFlowSymbolsOff(), 1);
    EXPECT_EQ(context.setSignalFlowSymbolsOff(0), 0);
    EXPECT_EQ(context.signalFlowSymbolsOff(), 0);
    context.setSignalFlowSymbolsOff(1);
    EXPECT_EQ(context.setFlowSymbolsOff(1), 1);
    EXPECT_EQ(context.flowSymbolsOff(), 1);
    context.setFlowSymbolsOff(0);
    EXPECT_TRUE(context.setGraphicRefreshOnChange(true));
    EXPECT_TRUE(context.graphicRefreshOnChange());
    context.setGraphicRefreshOnChange(false);

    // The entity-copy switch starts on; its setter answers the former value.
    EXPECT_EQ(context.copyEntitiesWithObjects(), 1);
    EXPECT_EQ(context.setCopyEntitiesWithObjects(0), 1);
    EXPECT_EQ(context.copyEntitiesWithObjects(), 0);
    EXPECT_EQ(context.setCopyEntitiesWithObjects(1), 0);

    context.setHostCommand(zel_UcString(L"DXFIN"));
    EXPECT_EQ(std::wstring(context.hostCommand().asWChar()), L"DXFIN");
    context.setHostCommand(zel_UcString(L""));
}

}  // namespace
