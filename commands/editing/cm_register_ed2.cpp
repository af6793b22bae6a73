// The paste, data-transfer and tree-format commands: the class name the
// information layer's tree and not-placed dialogs run to read the tree
// formats again.
#include "CmdSystem.h"
#include "zel_ReadTreeFormatCmd.h"

namespace cm_register_ed2_cpp {

zel_Command* makeReadTreeFormat(zel_PropertyObject* /*object*/, vc_Collection<zel_PropertyObject>* /*objects*/)
{
    return new zel_ReadTreeFormatCmd;
}

}  // namespace cm_register_ed2_cpp

void cm_registerEd2()
{
    using namespace cm_register_ed2_cpp;
    CmdSystem::registerCommandClass("zel_ReadTreeFormatCmd", &makeReadTreeFormat);
}
