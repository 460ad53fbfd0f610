#include "platform/Log.h"

Q_LOGGING_CATEGORY(lcKovira, "kovira", QtInfoMsg)
