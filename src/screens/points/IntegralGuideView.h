#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;

// The desk's guide: it dims the screen, outlines the fields it talks about and explains the
// steps on a solid panel laid over the list below them, so codes already listed never show
// through its words.
class IntegralGuideView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntegralGuideView)

public:
    // fields: outlined where they are; the panel goes below the lowest of them.
    IntegralGuideView(const QList<QWidget*>& fields, QWidget* parent);
    ~IntegralGuideView() override;

    // Follows the parent's size and the fields' places.
    void relayout();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect fieldRect(const QWidget* field) const;

    QList<QPointer<QWidget>> m_fields;
    QWidget* m_panel = nullptr;
    QList<QLabel*> m_steps;
    QLabel* m_closeHint = nullptr;
};
