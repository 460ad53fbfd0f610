#pragma once

#include <QIcon>
#include <QSize>
#include <QWidget>

class QVariantAnimation;

// A one-line label that scrolls its content (an optional leading image, then the text)
// continuously from right to left when it is wider than the label: each pass takes
// scrollDuration seconds, with gaps before and after the content.
class MarqueeLabel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarqueeLabel)

public:
    explicit MarqueeLabel(QWidget* parent = nullptr);
    ~MarqueeLabel() override;

    void setText(const QString& text);
    QString text() const { return m_text; }
    // Drawn at size when first painted.
    void setLeadingImage(const QIcon& image, const QSize& size);
    void setTextColor(const QColor& color);

    void setScrollDuration(qreal seconds);
    qreal scrollDuration() const { return m_scrollDuration; }
    void setLeadingBuffer(int points);
    int leadingBuffer() const { return m_leadingBuffer; }
    void setTrailingBuffer(int points);
    int trailingBuffer() const { return m_trailingBuffer; }

    // True while the content does not fit and therefore moves.
    bool isScrolling() const;

    QSize sizeHint() const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int contentWidth() const;
    void restart();
    void drawContent(QPainter& painter, int x) const;

    QString m_text;
    QIcon m_leadingImage;
    QSize m_leadingImageSize;
    QColor m_textColor;
    qreal m_scrollDuration = 10.0;
    int m_leadingBuffer = 20;
    int m_trailingBuffer = 20;
    int m_offset = 0;
    QVariantAnimation* m_animation;
};
