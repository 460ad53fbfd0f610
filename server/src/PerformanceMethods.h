#pragma once

class MethodRegistry;

// How the shop's accounts perform over a date range: the points contest (integralOrder)
// and the members they registered (getNewVips).
namespace PerformanceMethods {

void registerIn(MethodRegistry& registry);

} // namespace PerformanceMethods
