#pragma once
// Nodes in database names ("name@node"). Every database this engine serves
// lives on this machine; there is no server store for databases of other
// machines yet, so a name whose node is another machine names nothing here.

#include <string>

namespace odb {

// The node part of "name@node"; empty when the name has none.
std::string nodeOfName(const std::string& name);

// Whether node names this machine: empty, its host name (with or without
// its domain), the value of COMPUTERNAME, "localhost", a loopback address or
// an address of one of its network interfaces. Letter case does not count.
bool isLocalNode(const std::string& node);

// Raises NoSuchDatabase, naming the database, when the node of name is not
// this machine.
void requireLocalNode(const std::string& name);

}  // namespace odb
