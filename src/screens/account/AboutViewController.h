#pragma once

#include "frame/BaseViewController.h"

class QLabel;
class QScrollArea;

// A fixed description of the application under the brand's logo, its name and version.
class AboutViewController final : public BaseViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutViewController)

public:
    explicit AboutViewController(QWidget* parent = nullptr);
    ~AboutViewController() override;

    static const QString kDescription;
    // The scroll area's content height: the description's height at 18-point type in the
    // screen's width less 16 points, plus the 167 points of the head and margins.
    static int contentHeight(const QString& description, int screenWidth);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutContent();

    QScrollArea* m_scrollView;
    QWidget* m_content;
    QLabel* m_logoView;
    QLabel* m_nameLabel;
    QLabel* m_versionLabel;
    QLabel* m_descriptionLabel;
};
