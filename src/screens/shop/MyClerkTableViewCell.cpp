/*
 * Builds one clerk row from a shared ClerkEntity. The name and phone are fixed when the cell is
 * built, so new data needs a new cell. The edit button emits editRequested, which the list turns
 * into the same call as a row tap.
 */
#include "screens/shop/MyClerkTableViewCell.h"

#include "frame/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kEditButtonWidth = 56;
constexpr int kEditButtonHeight = 28;

void styleLabel(QLabel* label, const QColor& colour, int pixelSize) {
    // PlainText shows names and phones from the reply literally, so Qt does not treat them as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

// The entity must not be null: the initialisers below dereference it (MyClerkTableView checks for
// null before building a cell).
MyClerkTableViewCell::MyClerkTableViewCell(std::shared_ptr<ClerkEntity> clerkEntity,
                                           QWidget* parent)
    : QWidget(parent)
    , m_clerkEntity(std::move(clerkEntity))
    , m_nameLabel(new QLabel(nameText(*m_clerkEntity), this))
    , m_phoneLabel(new QLabel(QStringLiteral("手机号:%1").arg(m_clerkEntity->userPhone), this))
    , m_editButton(new QPushButton(QStringLiteral("编辑"), this)) {
    setObjectName(QStringLiteral("MyClerkTableViewCell"));
    setFixedHeight(kHeight);
    // Auto-fill with a white Window colour paints the row white without a style sheet.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    // Fonts and colours are set directly: a list rebuilds its rows on every reply, and a style
    // sheet per row would be parsed again for each of them.
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    styleLabel(m_nameLabel, Palette::text, Metrics::fieldFontPx);
    m_phoneLabel->setObjectName(QStringLiteral("phoneLabel"));
    styleLabel(m_phoneLabel, Palette::hintText, Metrics::smallFontPx);

    m_editButton->setObjectName(QStringLiteral("clerkEditButton"));
    m_editButton->setFocusPolicy(Qt::NoFocus);
    m_editButton->setCursor(Qt::PointingHandCursor);
    m_editButton->setFixedSize(kEditButtonWidth, kEditButtonHeight);
    // Being static, the sheet text is built on the first construction and shared by every later
    // cell. %1 fills both the text colour and the border colour.
    static const QString editButtonStyle =
        QStringLiteral("QPushButton { color: %1; background: white; border: 0.5px solid %1; "
                       "border-radius: %2px; font-size: %3px; }"
                       "QPushButton:pressed { background: %4; }")
            .arg(Palette::css(Palette::editOutline))
            .arg(Metrics::cornerRadius)
            .arg(Metrics::smallFontPx + 1)
            .arg(Palette::css(Palette::screenBackground));
    m_editButton->setStyleSheet(editButtonStyle);
    connect(m_editButton, &QPushButton::clicked, this, [this] { clerkEditAction(); });

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    // The stretches above and below centre the name and phone vertically in the 63-pixel row.
    texts->addStretch(1);
    texts->addWidget(m_nameLabel);
    texts->addWidget(m_phoneLabel);
    texts->addStretch(1);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Metrics::margin, 0, Metrics::margin, 0);
    row->setSpacing(Metrics::fieldSpacing);
    // The texts take the spare width, so the edit button sits at the right edge.
    row->addLayout(texts, 1);
    row->addWidget(m_editButton, 0, Qt::AlignVCenter);
}

MyClerkTableViewCell::~MyClerkTableViewCell() = default;

void MyClerkTableViewCell::clerkEditAction() {
    emit editRequested();
}

QString MyClerkTableViewCell::nameText(const ClerkEntity& clerk) {
    // Only a userType of exactly "1" gets the suffix; any other value, empty included, shows the
    // bare name.
    if (clerk.userType == QLatin1String("1"))
        return QStringLiteral("%1(店长)").arg(clerk.userName);
    return clerk.userName;
}
