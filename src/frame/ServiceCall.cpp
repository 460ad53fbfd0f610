#include "frame/ServiceCall.h"

#include "state/Tools.h"

// Sets userphone on the copy, replacing any value the caller passed.
QVariantMap staffParams(QVariantMap params) {
    params.insert(QStringLiteral("userphone"), Tools::getUserPhoneFromUserInfo());
    return params;
}
