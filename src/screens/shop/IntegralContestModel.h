#pragma once

#include "state/WXBaseModel.h"

#include <QList>

#include <memory>

// One account of the points contest (an entry of "OrderResult"): its name, role, points in
// the range, rank, and the product lines behind the points.
class IntegralContestModel final : public WXBaseModel {
    Q_OBJECT
    Q_PROPERTY(QVariant UserName MEMBER UserName)
    Q_PROPERTY(QVariant UserType MEMBER UserType)
    Q_PROPERTY(QVariant Idot MEMBER Idot)
    Q_PROPERTY(QVariant Order MEMBER Order)
    Q_PROPERTY(QVariant ProList MEMBER ProList)

public:
    explicit IntegralContestModel(QObject* parent = nullptr)
        : WXBaseModel(parent) {}

    // The product lines when "ProList" is a list; otherwise the entry has none to unfold.
    bool hasProList() const { return ProList.typeId() == QMetaType::QVariantList; }
    QVariantList proList() const { return hasProList() ? ProList.toList() : QVariantList{}; }

    QVariant UserName;
    QVariant UserType;
    QVariant Idot;
    QVariant Order;
    QVariant ProList;
    // Whether the product lines show; not from the reply.
    bool isOpen = false;
};

using IntegralContestList = QList<std::shared_ptr<IntegralContestModel>>;
