#pragma once

#include "frame/BaseViewController.h"
#include "screens/news/ActivityPictureViewer.h"
#include "state/store/NewActivityEntity.h"
#include "state/store/OldActivityEntity.h"

#include <QImage>
#include <QPointer>

#include <memory>

class ActivityIndicatorView;
class ActivityPictureView;
class QLabel;
class QScrollArea;
class QTextEdit;

// One activity: its title, its large picture across the screen's width (the default
// picture while it loads, with a small spinner, and when it cannot be had), and its text.
// A tap on the picture shows it on its own, zoomable.
class ActivityDetailViewController final : public BaseViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActivityDetailViewController)

public:
    static constexpr int CurrentStyle = 0;
    static constexpr int PastStyle = 1;
    // The picture's height until a picture has arrived.
    static constexpr int kPlaceholderHeight = 180;

    explicit ActivityDetailViewController(QWidget* parent = nullptr);
    ~ActivityDetailViewController() override;

    // Set before the page is shown: a current activity (style 0) or a past one (style 1).
    void setActivityEntity(std::shared_ptr<NewActivityEntity> activity);
    void setOldActivityEntity(std::shared_ptr<OldActivityEntity> activity);
    int activityStyle() const { return m_activityStyle; }

    void viewDidLoad() override;

    // The large picture's download ended: a picture with an area takes the screen's width at
    // its own proportions; anything else is a failed load.
    void imageLoadFinished(const QImage& image);
    // Lays out title, picture, heading and text one below the other.
    void layoutSubviews();

    // The picture on its own over the window, while it shows.
    ActivityPictureViewer* pictureViewer() const { return m_pictureViewer; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    const ActivityEntity* activity() const;
    void showPictureViewer();

    int m_activityStyle = CurrentStyle;
    std::shared_ptr<NewActivityEntity> m_activityEntity;
    std::shared_ptr<OldActivityEntity> m_oldActivityEntity;
    // The loaded picture's size; empty until one has arrived.
    QSize m_pictureSize;

    QScrollArea* m_scrollView;
    QWidget* m_contentView;
    QLabel* m_titleLabel;
    ActivityPictureView* m_imageView;
    ActivityIndicatorView* m_imageSpinner;
    QLabel* m_contentsHeading;
    QTextEdit* m_textView;
    QPointer<ActivityPictureViewer> m_pictureViewer;
};
