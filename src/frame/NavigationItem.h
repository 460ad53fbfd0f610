#pragma once

#include <QPointer>
#include <QWidget>

class ActivityIndicatorView;
class QLabel;
class QPushButton;

// What one screen shows in the navigation bar: a left button (the stack's back control or
// the screen's own), a small activity indicator just left of the title, the title view and
// an optional right button. The navigation controller shows the item of the top screen.
class NavigationItem final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NavigationItem)

public:
    explicit NavigationItem(QWidget* parent = nullptr);
    ~NavigationItem() override;

    // A white, centred 20-point label.
    void setTitleText(const QString& title);
    QString titleText() const;
    // Replaces the title label by a view of the screen's own (the item takes ownership).
    void setTitleView(QWidget* view);
    QWidget* titleView() const { return m_titleView; }

    // The stack's standard back control, shown on every pushed screen without a left
    // button of its own.
    QPushButton* backButton() const { return m_backButton; }
    void setBackButtonVisible(bool visible);
    // The screen's own left button (created on first use).
    QPushButton* leftButton();
    bool hasLeftButton() const;
    // The right button (created on first use): white 16-point title.
    QPushButton* rightButton();
    bool hasRightButton() const;

    ActivityIndicatorView* activityIndicator() const { return m_activityIndicator; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutItems();

    QPushButton* m_backButton;
    QPointer<QPushButton> m_leftButton;
    QPointer<QPushButton> m_rightButton;
    ActivityIndicatorView* m_activityIndicator;
    QLabel* m_titleLabel;
    QPointer<QWidget> m_titleView;
};
