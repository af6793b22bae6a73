#include "GraphicDefinitionFiles.h"

namespace GraphicDefinitionFiles_cpp {

GraphicDefinitionFiles* g_installed = nullptr;

}  // namespace GraphicDefinitionFiles_cpp

void GraphicDefinitionFiles::install(GraphicDefinitionFiles* files)
{
    GraphicDefinitionFiles_cpp::g_installed = files;
}

GraphicDefinitionFiles* GraphicDefinitionFiles::installed()
{
    return GraphicDefinitionFiles_cpp::g_installed;
}
