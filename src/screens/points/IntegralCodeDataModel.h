#pragma once

#include "state/WXBaseModel.h"

#include <QList>

#include <memory>

// One checked points code, from the whole getScanResult reply. Every list of codes sent to
// the service is built from BarCode, the code as the service returns it.
class IntegralCodeDataModel final : public WXBaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant Picture MEMBER Picture)
    Q_PROPERTY(QVariant ProName MEMBER ProName)
    Q_PROPERTY(QVariant BarCode MEMBER BarCode)

public:
    explicit IntegralCodeDataModel(QObject* parent = nullptr)
        : WXBaseModel(parent) {}

    QVariant Picture;
    QVariant ProName;
    QVariant BarCode;
};

// The checked-code list of the desk and the scanner.
using IntegralCodeDataList = QList<std::shared_ptr<IntegralCodeDataModel>>;
