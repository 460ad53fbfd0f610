#pragma once

#include "frame/BaseViewController.h"
#include "widgets/DateAlertView.h"

#include <QVariantMap>

class IntegralContestView;
class NewMemberIntegralView;
class QPushButton;
class QScrollArea;
class RangeSelectorBar;
class SegmentedControl;

// How the shop's accounts perform over a date range, on two pages: the points contest (every
// account's rank and points, with the products behind them) and the new members (the shop's
// total and each account's count). Each page has its own range dialog; the contest loads on
// opening, the new members when first shown, each again only when its range is confirmed.
class MyIntegralViewController final : public BaseViewController, public DateAlertDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyIntegralViewController)

public:
    // The page selector's bar; the pages take the rest of the screen below it.
    static constexpr int kSelectorBarHeight = 44;

    explicit MyIntegralViewController(QWidget* parent = nullptr);
    ~MyIntegralViewController() override;

    void viewDidLoad() override;

    // integralOrder for the range ("" and "": the service's default range).
    void getContestDataWithUserPhone(const QString& phone, const QString& startTime,
                                     const QString& endTime);
    void getContestDataFinished(const QVariantMap& reply);
    // getNewVips for the range.
    void getNewVipsDataWithUserPhone(const QString& phone, const QString& startTime,
                                     const QString& endTime);
    void getNewVipsDataFinished(const QVariantMap& reply);

    // Shows the page of the selected segment; the new-member page loads when first shown.
    void myIntegralStyleSegmentedAction();
    // Shows the dialog of the page on show.
    void dateSelectedAction();
    void didSelectedDateAlert(DateAlertView* alert, const QString& startDate,
                              const QString& endDate) override;

    IntegralContestView* integralContestView() const { return m_integralContestView; }
    NewMemberIntegralView* newMemberIntegralView() const { return m_newMemberIntegralView; }
    DateAlertView* contestDateAlertView() const { return m_contestDateAlertView; }
    DateAlertView* newMemberDateAlertView() const { return m_newMemberDateAlertView; }
    QScrollArea* contentScrollView() const { return m_contentScrollView; }
    SegmentedControl* myIntegralStyleSegmented() const { return m_myIntegralStyleSegmented; }
    QPushButton* dateSelectedButton() const { return m_dateSelectedButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Range {
        QString start;
        QString end;
        bool operator==(const Range&) const = default;
    };
    void layOutPages();

    RangeSelectorBar* m_selectorBar;
    SegmentedControl* m_myIntegralStyleSegmented;
    QPushButton* m_dateSelectedButton;
    QScrollArea* m_contentScrollView;
    QWidget* m_pages;
    IntegralContestView* m_integralContestView;
    NewMemberIntegralView* m_newMemberIntegralView;
    DateAlertView* m_contestDateAlertView = nullptr;
    DateAlertView* m_newMemberDateAlertView = nullptr;
    // The range each page asked for last: a reply for an earlier one is not shown.
    Range m_contestRange;
    Range m_newMemberRange;
    bool m_newMembersRequested = false;
    bool m_newMembersReceived = false;
};
