#pragma once

// Whether the device has a route to the outside world.
class Reachability {
public:
    virtual ~Reachability() = default;
    virtual bool isNetworkReachable() const = 0;
};

// Reachable when the system has a default route (IPv4 or IPv6). Where the routing table
// cannot be read, any running non-loopback interface counts.
class DefaultRouteReachability final : public Reachability {
public:
    bool isNetworkReachable() const override;
};
