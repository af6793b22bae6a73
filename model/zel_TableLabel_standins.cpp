// Stand-in: the reset of the tree texts of a tree label ("TREE" and a type
// code) needs the project's walk over the objects of one type; until it is
// built, no tree text is reset here.

#include "zel_TableLabel.h"

bool zel_TableLabel::resetViewStrings()
{
    return false;
}
