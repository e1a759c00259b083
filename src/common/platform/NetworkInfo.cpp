/*
 * Finds the workstation's IPv4 address by resolving its own host name, not by listing the network
 * interfaces, so the result depends on how that name is set up to resolve.
 */
#include "common/platform/NetworkInfo.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>

QString GetLocalIP()
{
    char host[HOST_NAME_MAX + 1] = {};
    // The last byte of the zeroed buffer is kept out of the call, so the name stays terminated
    // even if it is cut.
    if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0')
        return {};

    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM; // one entry per address, not one per socket type
    addrinfo *list = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &list) != 0 || !list)
        return {};

    QString result;
    for (const addrinfo *ai = list; ai; ai = ai->ai_next) {
        if (ai->ai_family != AF_INET || !ai->ai_addr)
            continue;
        const auto *in = reinterpret_cast<const sockaddr_in *>(ai->ai_addr);
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
            result = QString::fromLatin1(text);
            break;
        }
    }
    // The list belongs to this function once getaddrinfo succeeds, so the loop leaves by break,
    // not return, to reach this line.
    freeaddrinfo(list);
    return result;
}
