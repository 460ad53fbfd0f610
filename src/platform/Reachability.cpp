/*
 * Decides whether the device can reach the outside world by looking for a default route in the
 * Linux routing tables under /proc. When neither table opens, it falls back to the interface list.
 * A default route is the all-zero destination. IPv4 routes must also be flagged up, and IPv6
 * routes must have prefix length zero and not be on the loopback interface.
 */
#include "platform/Reachability.h"

#include "platform/Log.h"

#include <QFile>
#include <QNetworkInterface>

namespace {

// /proc/net/route: "Iface Destination Gateway Flags ...", hex fields; RTF_UP is 0x1.
bool hasIpv4DefaultRoute(QFile& file) {
    // The first line is the column header, not a route.
    file.readLine(); // header
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        if (fields.size() < 4)
            continue;
        bool ok = false;
        // Flags are hex: "0003" parses to 3, whose low bit marks the route as up.
        const uint flags = fields.at(3).toUInt(&ok, 16);
        if (fields.at(1) == "00000000" && ok && (flags & 0x1))
            return true;
    }
    return false;
}

// /proc/net/ipv6_route: destination, prefix length, ..., interface last.
bool hasIpv6DefaultRoute(QFile& file) {
    // Unlike the IPv4 table, this one has no header line.
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        // 32 hex zeros with prefix "00" is ::/0.
        if (fields.size() >= 10 && fields.at(0) == QByteArray(32, '0') && fields.at(1) == "00" &&
            fields.last() != "lo")
            return true;
    }
    return false;
}

bool hasRunningInterface() {
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (flags.testFlag(QNetworkInterface::IsRunning) &&
            !flags.testFlag(QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

} // namespace

bool DefaultRouteReachability::isNetworkReachable() const {
    QFile ipv4("/proc/net/route");
    QFile ipv6("/proc/net/ipv6_route");
    const bool v4Open = ipv4.open(QIODevice::ReadOnly);
    const bool v6Open = ipv6.open(QIODevice::ReadOnly);
    // Interfaces count only when neither table opens at all.
    if (!v4Open && !v6Open) {
        if (hasRunningInterface())
            return true;
        kLog() << "Error. Could not recover network reachability flagsn";
        return false;
    }
    // An opened table without a default route gives false, even with interfaces up.
    return (v4Open && hasIpv4DefaultRoute(ipv4)) || (v6Open && hasIpv6DefaultRoute(ipv6));
}
