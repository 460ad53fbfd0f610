#pragma once

class MethodRegistry;

// The points desk and the members: getScanResult, checkVip, Integral, Register,
// updateVipInfo, getVipIntegral.
namespace PointsMethods {

void registerIn(MethodRegistry& registry);

} // namespace PointsMethods
