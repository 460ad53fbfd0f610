#pragma once

#include <QIcon>
#include <QWidget>

class ImageView;
class QLabel;
class QPropertyAnimation;

// One tool item of the main screen: an icon with a highlighted variant over a title. While
// touched it shows the highlighted icon and shrinks to 95 %; it reports a tap when the
// touch ends inside it.
class ToolItemCollectionViewCell final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolItemCollectionViewCell)

public:
    explicit ToolItemCollectionViewCell(QWidget* parent = nullptr);
    ~ToolItemCollectionViewCell() override;

    void setItem(const QString& title, const QIcon& icon, const QIcon& highlightedIcon);
    ImageView* itemIcon() const { return m_itemIcon; }
    QLabel* itemTitle() const { return m_itemTitle; }
    bool isHighlighted() const { return m_highlighted; }

signals:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHighlighted(bool highlighted);

    QWidget* m_content;
    ImageView* m_itemIcon;
    QLabel* m_itemTitle;
    QIcon m_icon;
    QIcon m_highlightedIcon;
    bool m_highlighted = false;
    QPropertyAnimation* m_scale;
};
