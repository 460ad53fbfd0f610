/*
 * Puts a title label and a fold button over a hidden QListWidget. Opening shows the list under the
 * title and animates the view's own height to title plus list. Folding animates back and hides the
 * list after kFoldMs. m_titleHeight is taken in resizeEvent from sizes the owner sets, and
 * layoutParts places the title, button, list and rows by it. m_resizingSelf marks the animation's
 * own resizes so they leave m_titleHeight alone. A row chosen in the list or through selectRow
 * becomes the title, goes to the block, is logged, and the list folds.
 */
#include "widgets/PullDownView.h"

#include "frame/UIImage.h"
#include "platform/Log.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVariantAnimation>

namespace {
const QColor kHintColor = QColor::fromRgbF(0.8f, 0.8f, 0.8f);
const QColor kBorderColor = QColor::fromRgbF(0.8f, 0.8f, 0.8f);
constexpr int kFoldButtonWidth = 15;
constexpr int kFoldButtonHeight = 30;
} // namespace

PullDownView::PullDownView(QWidget* parent)
    : QWidget(parent)
    , m_titleLabel(new QLabel(this))
    , m_foldButton(new QPushButton(this))
    , m_list(new QListWidget(this))
    , m_message(new QLabel(QStringLiteral("没有数据"), this))
    , m_heightAnimation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("pullDownView"));
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // The filter turns a mouse release on the title label into a tap; see eventFilter.
    m_titleLabel->installEventFilter(this);
    QFont font = m_titleLabel->font();
    font.setPixelSize(17);
    m_titleLabel->setFont(font);

    m_foldButton->setObjectName(QStringLiteral("foldButton"));
    m_foldButton->setCheckable(true);
    m_foldButton->setFlat(true);
    m_foldButton->setFocusPolicy(Qt::NoFocus);
    m_foldButton->setIcon(UIImage::iconNamed(QStringLiteral("pullDone_button_h"),
                                             {kFoldButtonWidth, kFoldButtonHeight}));
    m_foldButton->setIconSize({kFoldButtonWidth, kFoldButtonHeight});
    m_foldButton->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // The button's own toggle is replaced by foldButtonAction's.
    connect(m_foldButton, &QPushButton::clicked, this, [this] {
        // The click has already toggled the checked state. Resetting it to m_open leaves the state
        // to setOpen, which checks the button at once on opening and unchecks it only when folding
        // ends.
        m_foldButton->setChecked(m_open);
        foldButtonAction();
    });

    m_list->setObjectName(QStringLiteral("pullDownList"));
    m_list->setFont(font);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid %1; background: white; }")
                              .arg(kBorderColor.name()));
    m_list->hide();
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { selectRow(m_list->row(item)); });

    m_message->setObjectName(QStringLiteral("messageLabel"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setStyleSheet(QStringLiteral(
        "background: rgba(0,0,0,180); color: white; border-radius: 5px; padding: 4px 10px;"));
    m_message->hide();

    m_heightAnimation->setDuration(kFoldMs);
    connect(m_heightAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& height) {
                // The flag tells resizeEvent that this size is the animation's, so m_titleHeight
                // keeps its value.
                m_resizingSelf = true;
                resize(width(), height.toInt());
                m_resizingSelf = false;
            });
}

PullDownView::~PullDownView() = default;

void PullDownView::setListData(const QStringList& listData) {
    m_listData = listData;
    m_list->clear();
    m_list->addItems(listData);
    // layoutParts gives the new items their row height and resizes a list that is showing.
    layoutParts();
}

void PullDownView::setTitle(const QString& title) {
    m_titleLabel->setText(title);
    QPalette palette = m_titleLabel->palette();
    // Only the first call ever uses kHintColor, because the count rises after the colour is
    // picked.
    palette.setColor(QPalette::WindowText, m_titlesSet == 0 ? kHintColor : QColor(Qt::black));
    m_titleLabel->setPalette(palette);
    ++m_titlesSet;
}

QString PullDownView::title() const {
    return m_titleLabel->text();
}

void PullDownView::setBackgroundImage(const QPixmap& image) {
    m_backgroundImage = image;
    update();
}

bool PullDownView::isFoldButtonSelected() const {
    return m_foldButton->isChecked();
}

int PullDownView::listHeight() const {
    // The list shows every row up to kMaxListHeight. For example, 4 rows of 30 give 120, while 10
    // rows give 150 and the list scrolls.
    return qMin(kMaxListHeight, int(m_listData.size()) * m_titleHeight);
}

void PullDownView::titleTapped() {
    // With no entries, the message shows centred for 1000 ms instead of the list opening.
    if (m_listData.isEmpty()) {
        m_message->adjustSize();
        m_message->move((width() - m_message->width()) / 2, (height() - m_message->height()) / 2);
        m_message->raise();
        m_message->show();
        m_messageTask.startOnce(1000, [this] { m_message->hide(); });
        return;
    }
    foldButtonAction();
}

void PullDownView::foldButtonAction() {
    setOpen(!m_open);
}

void PullDownView::setOpen(bool open) {
    m_open = open;
    if (open) {
        // Cancelling the pending fold keeps an earlier close from hiding the list or unchecking
        // the button just after a quick reopen.
        m_foldTask.cancel();
        m_foldButton->setChecked(true);
        m_list->setGeometry(0, m_titleHeight, width(), listHeight());
        m_list->show();
        // Raising the view lets the grown view cover siblings lying below the title.
        raise();
        animateHeight(m_titleHeight + listHeight());
    } else {
        // The list stays shown while the height shrinks, and is cut off by the view's edge. It is
        // hidden once kFoldMs, the animation's own length, has passed.
        animateHeight(m_titleHeight);
        // The button shows folded once the list has closed.
        m_foldTask.startOnce(kFoldMs, [this] {
            m_foldButton->setChecked(false);
            m_list->hide();
        });
    }
}

void PullDownView::animateHeight(int height) {
    m_heightAnimation->stop();
    // The animation starts from the current height, so reversing mid-fold carries on from where
    // the view is.
    m_heightAnimation->setStartValue(this->height());
    m_heightAnimation->setEndValue(height);
    m_heightAnimation->start();
}

void PullDownView::selectRow(int row) {
    if (row < 0 || row >= m_listData.size())
        return;
    const QString chosen = m_listData.at(row);
    setTitle(chosen);
    // block is a copy, so the call runs to its end even if the callback replaces
    // m_selectedStringBlock.
    if (const auto block = m_selectedStringBlock)
        block(chosen);
    kLog() << "title:" << chosen;
    setOpen(false);
}

void PullDownView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A size given by the owner sets the title row; the view's own growing does not.
    if (!m_resizingSelf)
        m_titleHeight = m_open ? height() - listHeight() : height();
    layoutParts();
}

void PullDownView::layoutParts() {
    // The title is inset 9 px on each side, and the button sits 6 px from the right edge, centred
    // in the title row.
    m_titleLabel->setGeometry(9, 0, width() - 18, m_titleHeight);
    m_foldButton->setGeometry(width() - kFoldButtonWidth - 6,
                              (m_titleHeight - kFoldButtonHeight) / 2, kFoldButtonWidth,
                              kFoldButtonHeight);
    // Rows are as high as the title.
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setSizeHint(QSize(0, qMax(1, m_titleHeight)));
    // A hidden list is not moved here; setOpen places it when it opens.
    if (!m_list->isHidden())
        m_list->setGeometry(0, m_titleHeight, width(), listHeight());
}

void PullDownView::paintEvent(QPaintEvent*) {
    if (m_backgroundImage.isNull())
        return;
    QPainter painter(this);
    // The image is stretched over the title row only, not over the open list.
    painter.drawPixmap(QRect(0, 0, width(), m_titleHeight), m_backgroundImage);
}

bool PullDownView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_titleLabel && event->type() == QEvent::MouseButtonRelease) {
        titleTapped();
        // Returning true consumes the release, so the label never handles it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
