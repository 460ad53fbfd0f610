#pragma once

#include <QDebug>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcKovira)

// The app's diagnostic lines ("用户登陆：..."), all in one category so they can be
// filtered in production and captured in tests.
#define kLog() qCInfo(lcKovira).noquote().nospace()
