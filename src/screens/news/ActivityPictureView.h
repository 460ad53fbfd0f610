#pragma once

#include <QImage>
#include <QWidget>

// Draws one picture scaled to the view's whole rectangle, without ever making a scaled copy
// of it (a tall picture scaled to the screen width may be many screens high). With no
// picture it draws the placeholder centred at its own proportions.
class ActivityPictureView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActivityPictureView)

public:
    explicit ActivityPictureView(QWidget* parent = nullptr);
    ~ActivityPictureView() override;

    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    void setPlaceholder(const QImage& placeholder);
    bool showsPlaceholder() const { return m_picture.isNull(); }
    // What is on show: the picture, else the placeholder.
    QImage shownImage() const { return showsPlaceholder() ? m_placeholder : m_picture; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
    QImage m_placeholder;
};
