/*
 * Draws a guide overlay across its parent: a translucent dark fill, a dashed rounded outline
 * around each visible field it was given, and a panel of three numbered steps and a close hint
 * just below the lowest of those fields. relayout sizes the overlay to the parent and places the
 * panel. It needs to run again whenever the parent or the fields move, because paintEvent reads
 * the geometry it sets.
 */
#include "screens/points/IntegralGuideView.h"

#include "frame/Palette.h"
#include "frame/UIImage.h"

#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QVBoxLayout>

namespace {

constexpr int kPanelPadding = 16;
constexpr int kOutline = 3;

// The labels are plain text, word-wrapped and coloured through the palette's WindowText role, so
// step text is never read as markup.
QLabel* guideLabel(const QString& name, const QString& text, const QColor& colour, int px,
                   QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(px);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

IntegralGuideView::IntegralGuideView(const QList<QWidget*>& fields, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("guideView"));
    for (QWidget* field : fields)
        m_fields.append(field);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("guidePanel"));
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
    layout->setSpacing(12);
    const QStringList steps = {QStringLiteral("① 输入会员手机号"),
                               QStringLiteral("② 输入积分码点“确认”，或点“多次扫码”连续扫描"),
                               QStringLiteral("③ 核对列表后点击“确认积分”")};
    for (const QString& step : steps) {
        m_steps << guideLabel(QStringLiteral("guideStep"), step, Qt::white, Metrics::fieldFontPx,
                              m_panel);
        layout->addWidget(m_steps.constLast());
    }
    m_closeHint = guideLabel(QStringLiteral("guideCloseHint"), QStringLiteral("点击任意处关闭引导"),
                             Palette::accent, Metrics::smallFontPx + 1, m_panel);
    m_closeHint->setAlignment(Qt::AlignCenter);
    layout->addSpacing(4);
    layout->addWidget(m_closeHint);
    relayout();
}

IntegralGuideView::~IntegralGuideView() = default;

QRect IntegralGuideView::fieldRect(const QWidget* field) const {
    // Maps the field's origin into the parent's coordinates, which match the overlay's own because
    // the overlay covers the parent from its origin.
    return QRect(field->mapTo(parentWidget(), QPoint(0, 0)), field->size());
}

void IntegralGuideView::relayout() {
    // Without a parent there is nothing to cover, and fieldRect needs one.
    if (!parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    int below = 0;
    // Null and hidden fields are left out; if none remain, below stays 0 and the panel sits near
    // the top.
    for (const auto& field : std::as_const(m_fields))
        if (field && field->isVisible())
            below = qMax(below, fieldRect(field).bottom());
    const int width = qMax(0, this->width() - 2 * Metrics::margin);
    const int height = m_panel->layout()->totalHeightForWidth(width);
    // Offsetting by kOutline as well as fieldSpacing keeps the panel clear of the dashed outline,
    // which is drawn kOutline pixels outside each field.
    m_panel->setGeometry(Metrics::margin, below + Metrics::fieldSpacing + kOutline, width, height);
    update();
}

void IntegralGuideView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Black at alpha 150 dims everything under the overlay, leaving the outlines and panel to
    // stand out.
    painter.fillRect(rect(), QColor(0, 0, 0, 150));
    painter.setRenderHint(QPainter::Antialiasing);
    QPen dashes(Qt::white, 2, Qt::DashLine);
    painter.setPen(dashes);
    for (const auto& field : std::as_const(m_fields))
        if (field && field->isVisible())
            painter.drawRoundedRect(
                QRectF(fieldRect(field)).adjusted(-kOutline, -kOutline, kOutline, kOutline), 4, 4);
    // The panel is solid: what is listed below never shows through the steps.
    painter.drawPixmap(m_panel->geometry(),
                       UIImage::imageNamed(QStringLiteral("tips_rect.9"), m_panel->size()));
}
