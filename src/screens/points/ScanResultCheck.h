#pragma once

#include "screens/points/IntegralCodeDataModel.h"

#include <QString>

#include <functional>

class BaseViewController;

// getScanResult, as the desk and the multi-scan both send it: checks one points code with the
// service on screen. An accepted code (result "1") reaches accepted with its record, the
// progress indicator hidden; a refused or unknown answer shows its status on the screen and
// then runs refused. A check that got no answer (transport failure, SOAP fault, the screen
// left) shows its failure and runs unanswered: the service has not judged the code, so the
// clerk may check it again.
void checkScanResult(BaseViewController& screen, const QString& code,
                     std::function<void(std::shared_ptr<IntegralCodeDataModel> record)> accepted,
                     std::function<void(const QVariantMap& reply)> refused,
                     std::function<void()> unanswered = {});

// Takes the last entry equal to code out of an entered-code list: a check that got no answer
// does not count as entered.
void forgetUncheckedCode(QStringList& codeArray, const QString& code);

// What the service says of listed codes when they are checked again.
struct RecheckOutcome {
    IntegralCodeDataList open;    // "1": still unused
    IntegralCodeDataList used;    // "-1": credited or exchanged meanwhile
    IntegralCodeDataList invalid; // "0": unknown to the service
    IntegralCodeDataList unknown; // no answer, or one without a known code
};

// Checks each record's BarCode again with getScanResult, one after the other under the one
// progress text, failures kept silent; done receives the outcome unless the screen is gone.
void recheckCodes(BaseViewController& screen, const IntegralCodeDataList& records,
                  const QString& progressText, std::function<void(const RecheckOutcome&)> done);
