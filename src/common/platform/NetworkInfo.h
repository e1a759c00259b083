#pragma once

#include <QString>

// The first IPv4 address that this host's own name resolves to, dotted ("10.1.2.3");
// empty when the name does not resolve or resolves to no IPv4 address. The hospital
// system knows its workstations by this address.
QString GetLocalIP();
