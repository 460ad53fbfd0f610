#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;
class TableAlertViewDelegate;

// A dialog listing rows of text under a title, with one button "确定" that closes it. It
// is drawn over its parent (the window), centred, with rounded corners and a shadow.
// Rows are grey; a row equal to the warning text is red. Long rows wrap.
class TableAlertView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TableAlertView)

public:
    TableAlertView(const QSize& size, const QString& title, TableAlertViewDelegate* delegate,
                   QWidget* parent);
    ~TableAlertView() override;

    void setTableData(const QStringList& tableData);
    QStringList tableData() const { return m_tableData; }
    void setWarningText(const QString& text);
    QList<QLabel*> rowLabels() const;
    QString title() const;

    void show();
    void hiden();
    void cancelButtonAction();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void reloadRows();
    void layoutBox();

    QSize m_boxSize;
    TableAlertViewDelegate* m_delegate;
    QStringList m_tableData;
    QString m_warningText;
    QWidget* m_box;
    QLabel* m_titleLabel;
    QWidget* m_rows;
    QVBoxLayout* m_rowLayout;
    QPushButton* m_button;
};
