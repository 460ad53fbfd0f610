#pragma once

class MethodRegistry;

// The brand's notice, advert and activities: getNotice, getAdvert, getActCount, getActivity,
// getActHistory. They are the same for every shop; "phone" is accepted but not needed.
namespace NewsMethods {

void registerIn(MethodRegistry& registry);

} // namespace NewsMethods
