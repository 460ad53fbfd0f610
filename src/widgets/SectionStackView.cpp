/*
 * Wraps a vertical layout in a scroll area whose content follows the viewport's width; each
 * addSection() call appends a block at the column's end, below anything already added to column().
 */
#include "widgets/SectionStackView.h"

#include <QVBoxLayout>

SectionStackView::SectionStackView(QWidget* parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_column(new QVBoxLayout(m_content)) {
    setObjectName(QStringLiteral("tableView"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the content fills its background, so the screen behind shows
    // through.
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    setWidget(m_content);
}

SectionStackView::~SectionStackView() = default;

QVBoxLayout* SectionStackView::addSection() {
    auto* section = new QWidget(m_content);
    section->setObjectName(QStringLiteral("section"));
    auto* rows = new QVBoxLayout(section);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_column->addWidget(section);
    return rows;
}
