#pragma once

#include "platform/Scheduler.h"

#include <QPointer>
#include <QWidget>

class ActivityIndicatorView;
class QLabel;

// The screen's progress or result indicator: a dark rounded box centred over the view it is
// shown on, with either a spinner or an image above a bold label. While shown it covers its
// view and takes the touches meant for it, so a form cannot be sent twice; it never blocks
// the event loop. Hiding removes it from the screen; it can be shown again.
class ProgressHUD final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressHUD)

public:
    enum class Mode { Indeterminate, CustomView };

    explicit ProgressHUD(QWidget* view);
    ~ProgressHUD() override;

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    // The image of the custom-view mode, by asset name ("network_error").
    void setCustomImage(const QString& assetName);
    QString customImageName() const { return m_imageName; }
    void setLabelText(const QString& text);
    QString labelText() const;

    // Puts the indicator over view (its current view when null) and shows it.
    void showOn(QWidget* view = nullptr);
    void hideHUD();
    // Hides the indicator ms milliseconds from now; a later show or hide replaces this.
    void hideAfterDelay(int ms);
    bool isShowing() const { return m_showing; }
    // For an indicator its screen no longer uses: deleted now, or when it next hides.
    void releaseWhenHidden();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void attach(QWidget* view);
    void layoutBox();

    Mode m_mode = Mode::Indeterminate;
    QString m_imageName;
    bool m_showing = false;
    bool m_released = false;
    QRect m_box;
    ActivityIndicatorView* m_spinner;
    QLabel* m_image;
    QLabel* m_label;
    ScheduledTask m_hideTask;
};
