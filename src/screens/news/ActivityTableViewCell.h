#pragma once

#include "state/store/ActivityEntity.h"

#include <QWidget>

#include <memory>

class ActivityIndicatorView;
class QLabel;

// A row of the activity list: the thumbnail (the default product picture until it arrives,
// and when it cannot be had, with a small spinner while it loads), the title and the text.
class ActivityTableViewCell final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActivityTableViewCell)

public:
    static constexpr int kHeight = 75;

    explicit ActivityTableViewCell(std::shared_ptr<ActivityEntity> activity,
                                   QWidget* parent = nullptr);
    ~ActivityTableViewCell() override;

    const std::shared_ptr<ActivityEntity>& activity() const { return m_activity; }
    bool isLoadingPicture() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showThumbnail(const QImage& image);
    void elideTexts();

    std::shared_ptr<ActivityEntity> m_activity;
    QLabel* m_thumbnail;
    ActivityIndicatorView* m_spinner;
    QLabel* m_titleLabel;
    QLabel* m_descriptionLabel;
};
