#pragma once

#include "screens/points/IntegralCodeDataModel.h"

#include <QString>

#include <functional>

class BaseViewController;

// getScanResult, as the desk and the multi-scan both send it: checks one points code with the
// service on screen. An accepted code (result "1") reaches accepted with its record, the
// progress indicator hidden; a refused or unknown answer shows its status on the screen and
// then runs refused.
void checkScanResult(BaseViewController& screen, const QString& code,
                     std::function<void(std::shared_ptr<IntegralCodeDataModel> record)> accepted,
                     std::function<void(const QVariantMap& reply)> refused);
