#pragma once

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSize>

// A picture label with a default picture that is drawn only when the label is first painted,
// and shown whenever the label has no picture of its own (none set yet, or a download that
// failed). A screen built but not yet seen, like the main screen under the login at first
// start, then draws none of its pictures.
class ImageView : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageView)

public:
    explicit ImageView(QWidget* parent = nullptr);
    ~ImageView() override;

    // The default picture, at size (the label's contents when scaled, else centred at size).
    void setPlaceholder(const QIcon& placeholder, const QSize& size);
    QIcon placeholder() const { return m_placeholder; }

    // What the label shows: its own picture, else the default picture drawn at its size.
    QPixmap shownPixmap() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect placeholderRect() const;

    QIcon m_placeholder;
    QSize m_placeholderSize;
};
