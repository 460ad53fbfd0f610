#pragma once

#include "platform/Scheduler.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QVariantAnimation;

// A drop-down list: a title with a fold button at its right; unfolding opens the list of
// entries under the title (at most 150 points high, scrolling beyond) and the view grows
// to hold it. Choosing an entry makes it the title, reports it and folds the list. The first
// title ever set is drawn light grey, as a hint; later titles, chosen values, in black.
class PullDownView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PullDownView)

public:
    static constexpr int kMaxListHeight = 150;
    static constexpr int kFoldMs = 200;

    explicit PullDownView(QWidget* parent = nullptr);
    ~PullDownView() override;

    void setListData(const QStringList& listData);
    QStringList listData() const { return m_listData; }
    void setTitle(const QString& title);
    QString title() const;
    void setSelectedStringBlock(std::function<void(const QString&)> block) {
        m_selectedStringBlock = std::move(block);
    }
    void setBackgroundImage(const QPixmap& image);
    QLabel* titleLabel() const { return m_titleLabel; }

    bool isOpen() const { return m_open; }
    // The fold button's selected state.
    bool isFoldButtonSelected() const;
    // The height the view has when folded: that of the title row.
    int titleHeight() const { return m_titleHeight; }

    // The fold button: open when folded, fold when open.
    void foldButtonAction();
    void selectRow(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void titleTapped();
    void setOpen(bool open);
    void layoutParts();
    int listHeight() const;
    void animateHeight(int height);

    QStringList m_listData;
    std::function<void(const QString&)> m_selectedStringBlock;
    QPixmap m_backgroundImage;
    QLabel* m_titleLabel;
    QPushButton* m_foldButton;
    QListWidget* m_list;
    QLabel* m_message;
    QVariantAnimation* m_heightAnimation;
    int m_titleHeight = 0;
    int m_titlesSet = 0;
    bool m_open = false;
    bool m_resizingSelf = false;
    ScheduledTask m_messageTask;
    ScheduledTask m_foldTask;
};
