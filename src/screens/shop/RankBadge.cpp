/*
 * Shows a rank either as an image badge or as a circled number, and builds the name line with a
 * manager suffix. styleBadgeLabels sizes both labels to the badge's diameter and has to run before
 * show, because show scales the image to the image label's current size. show then makes one of
 * the two labels visible and hides the other.
 */
#include "screens/shop/RankBadge.h"

#include "frame/Palette.h"
#include "frame/UIImage.h"

#include <QLabel>

namespace RankBadge {

QString imageNameFor(const QString& order) {
    // Only orders "0" to "3" have images; "5" or "" get an empty name, so show falls back to the
    // number.
    if (order == QLatin1String("0") || order == QLatin1String("1") || order == QLatin1String("2") ||
        order == QLatin1String("3"))
        return QStringLiteral("ranking_") + order;
    return {};
}

void show(QLabel* imageLabel, QLabel* rankLabel, const QString& order) {
    const QString image = imageNameFor(order);
    if (image.isEmpty()) {
        imageLabel->clear();
        imageLabel->hide();
        // The number label shows the order as given, even when it is empty.
        rankLabel->setText(order);
        rankLabel->show();
        return;
    }
    imageLabel->setPixmap(UIImage::imageNamed(image, imageLabel->size()));
    imageLabel->show();
    rankLabel->clear();
    rankLabel->hide();
}

QString nameLine(const QString& userName, const QString& userType) {
    // Only user type "1" gets the suffix.
    if (userType == QLatin1String("1"))
        return QStringLiteral("%1(店长)").arg(userName);
    return userName;
}

void styleBadgeLabels(QLabel* imageLabel, QLabel* rankLabel, int radius) {
    imageLabel->setObjectName(QStringLiteral("rankImageView"));
    imageLabel->setFixedSize(2 * radius, 2 * radius);
    imageLabel->setAlignment(Qt::AlignCenter);
    rankLabel->setObjectName(QStringLiteral("rankLabel"));
    rankLabel->setFixedSize(2 * radius, 2 * radius);
    rankLabel->setAlignment(Qt::AlignCenter);
    // A square of side 2r with border radius r draws a circle; a radius of 20 or more gets the
    // larger font.
    rankLabel->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %1;"
                                            " border-radius: %2px; font-size: %3px;"
                                            " font-weight: bold; background: white; }")
                                 .arg(Palette::css(Palette::rankGreen))
                                 .arg(radius)
                                 .arg(radius >= 20 ? Metrics::labelFontPx : Metrics::smallFontPx));
}

} // namespace RankBadge
