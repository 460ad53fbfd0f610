/*
 * Draws the app's product, advert and activity pictures in code with QPainter and serves them as
 * PNG bytes. catalogue maps each name to a pixel size, a background colour and a drawing function.
 * draw makes an image of that size, fills the background and calls the function with the full
 * rectangle. png encodes the result and keeps it in a mutex-guarded cache, so a name is normally
 * drawn once per library object. names and contains only read the catalogue, and pathOf builds a
 * path without checking the name.
 */
#include "PictureLibrary.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <map>

namespace {

// The shared palette: the drawing functions fill with these, and catalogue uses brandGreen and
// cream as backgrounds.
const QColor brandGreen(0x26, 0xb5, 0x97);
const QColor deepGreen(0x17, 0x7f, 0x69);
const QColor cream(0xfb, 0xf6, 0xec);
const QColor blush(0xf7, 0xc6, 0xc7);
const QColor sky(0xbf, 0xe3, 0xf5);
const QColor sun(0xf9, 0xd7, 0x6b);
const QColor lilac(0xd9, 0xc8, 0xf0);
const QColor white(Qt::white);

using Drawing = std::function<void(QPainter&, const QRectF&)>;

// size is both the image's pixel size and the rectangle the drawing receives. drawing paints over
// the background, which is already filled.
struct Picture {
    QSize size;
    QColor background;
    Drawing drawing;
};

// Clears the pen so the box has no outline and leaves the brush set to fill for whatever the
// caller draws next.
void roundedBox(QPainter& p, const QRectF& r, qreal radius, const QColor& fill) {
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
}

// A tin of formula: body, lid and a label band with a leaf.
void milkTin(QPainter& p, const QRectF& r, const QColor& band) {
    // The body is placed by fractions of r (22% in from the left and top, 56% wide, 64% tall), so
    // in 320×320 it spans about 70,70 to 250,275. Lid, band and leaf use fixed pixel offsets on
    // top of it.
    const QRectF body(r.left() + r.width() * 0.22, r.top() + r.height() * 0.22, r.width() * 0.56,
                      r.height() * 0.64);
    roundedBox(p, body, 18, white);
    // The lid sticks out 6 px on each side and starts 22 px above the body, so its 34 px height
    // overlaps the body's top by 12 px.
    roundedBox(p, QRectF(body.left() - 6, body.top() - 22, body.width() + 12, 34), 12, band);
    roundedBox(
        p,
        QRectF(body.left(), body.top() + body.height() * 0.35, body.width(), body.height() * 0.32),
        4, band);
    p.setBrush(white);
    QPainterPath leaf;
    // The leaf is two cubics around a point just below the body's centre, the second curve
    // returning to the starting point.
    const QPointF c = body.center() + QPointF(0, body.height() * 0.01);
    leaf.moveTo(c + QPointF(-30, 12));
    leaf.cubicTo(c + QPointF(-20, -30), c + QPointF(25, -30), c + QPointF(30, -12));
    leaf.cubicTo(c + QPointF(20, 18), c + QPointF(-12, 24), c + QPointF(-30, 12));
    p.drawPath(leaf);
}

void diaperPack(QPainter& p, const QRectF& r, const QColor& colour) {
    // Inset by 16% on each side, 18% at the top and 12% at the bottom: in 320×320 the pack spans
    // about 51,58 to 269,282.
    const QRectF pack =
        r.adjusted(r.width() * 0.16, r.height() * 0.18, -r.width() * 0.16, -r.height() * 0.12);
    roundedBox(p, pack, 26, colour);
    // The waistband is 40 px in from each side and starts 18 px above the pack, drawn slightly
    // darker than the pack.
    roundedBox(p, QRectF(pack.left() + 40, pack.top() - 18, pack.width() - 80, 30), 10,
               colour.darker(115));
    // A round baby face on the front.
    const QPointF face = pack.center() + QPointF(0, 10);
    p.setBrush(cream);
    p.drawEllipse(face, 52, 52);
    p.setBrush(QColor(0x55, 0x44, 0x40));
    p.drawEllipse(face + QPointF(-18, -8), 6, 6);
    p.drawEllipse(face + QPointF(18, -8), 6, 6);
    // The pen is set for the smile only. drawArc angles are in sixteenths of a degree, so 200*16
    // and 140*16 give a 140-degree arc from 200° to 340°, the lower edge of the ellipse. The pen
    // is cleared again afterwards so later shapes have no outline.
    p.setPen(QPen(QColor(0x55, 0x44, 0x40), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(face.x() - 20, face.y() - 4, 40, 28), 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
}

void feedingBottle(QPainter& p, const QRectF& r) {
    const qreal cx = r.center().x();
    // The body is 124 px wide, centred on cx. The green collar, 140 px wide, is drawn over its
    // top.
    roundedBox(p, QRectF(cx - 62, r.top() + r.height() * 0.36, 124, r.height() * 0.52), 30, white);
    roundedBox(p, QRectF(cx - 70, r.top() + r.height() * 0.27, 140, 34), 10, brandGreen);
    QPainterPath teat;
    teat.moveTo(cx - 34, r.top() + r.height() * 0.28);
    // Both control points lie 40 px below r's top, above the collar-level end points, so the teat
    // bulges upward.
    teat.cubicTo(cx - 34, r.top() + 40, cx + 34, r.top() + 40, cx + 34,
                 r.top() + r.height() * 0.28);
    p.setBrush(sun);
    p.drawPath(teat);
    p.setPen(QPen(brandGreen.lighter(130), 4));
    // Three scale marks on the bottle's left, at 57%, 68% and 79% of the height (0.46 + 0.11·i for
    // i = 1 to 3).
    for (int i = 1; i <= 3; ++i) {
        const qreal y = r.top() + r.height() * (0.46 + 0.11 * i);
        p.drawLine(QPointF(cx - 40, y), QPointF(cx - 10, y));
    }
    p.setPen(Qt::NoPen);
}

void wipes(QPainter& p, const QRectF& r) {
    // Inset 10% on each side, 30% at the top and 18% at the bottom, giving a wide, low pack.
    const QRectF pack =
        r.adjusted(r.width() * 0.1, r.height() * 0.3, -r.width() * 0.1, -r.height() * 0.18);
    roundedBox(p, pack, 30, sky);
    // The white opening is 140 px wide and centred on the pack, 26 px below its top.
    roundedBox(p, QRectF(pack.center().x() - 70, pack.top() + 26, 140, 56), 26, white);
    p.setBrush(brandGreen);
    // Three green dots 50 px apart, starting 60 px from the pack's left and 34 px above its
    // bottom.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(pack.left() + 60 + i * 50, pack.bottom() - 34), 10, 10);
}

void cerealBox(QPainter& p, const QRectF& r) {
    const QRectF box =
        r.adjusted(r.width() * 0.24, r.height() * 0.12, -r.width() * 0.24, -r.height() * 0.1);
    roundedBox(p, box, 8, sun);
    p.setBrush(white);
    // A white bowl 20 px below the box centre. Its five grains sit 72° apart (360 / 5) on a ring
    // flattened to 22 by 16 px.
    p.drawEllipse(box.center() + QPointF(0, 20), 52, 40);
    p.setBrush(QColor(0xe9, 0xb8, 0x4a));
    for (int i = 0; i < 5; ++i) {
        const qreal angle = i * 72 * M_PI / 180;
        p.drawEllipse(box.center() + QPointF(0, 20) +
                          QPointF(std::cos(angle) * 22, std::sin(angle) * 16),
                      9, 9);
    }
    // The green band is drawn last so that it covers the top 40 px of the box.
    roundedBox(p, QRectF(box.left(), box.top(), box.width(), 40), 8, brandGreen);
}

void washBottle(QPainter& p, const QRectF& r) {
    const qreal cx = r.center().x();
    roundedBox(p, QRectF(cx - 70, r.top() + r.height() * 0.34, 140, r.height() * 0.56), 34, lilac);
    // The neck is 32 px wide. The pump arm starts at the same left edge and reaches 70 px to the
    // right.
    roundedBox(p, QRectF(cx - 16, r.top() + r.height() * 0.18, 32, r.height() * 0.18), 6, white);
    roundedBox(p, QRectF(cx - 16, r.top() + r.height() * 0.14, 70, 20), 6, white);
    p.setBrush(white);
    // Four bubbles alternating left and right (i % 2), their radius shrinking by 1 px each, from
    // 12 to 9.
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(cx - 30 + (i % 2) * 50, r.top() + r.height() * (0.5 + 0.1 * i)),
                      12 - i, 12 - i);
}

void teether(QPainter& p, const QRectF& r) {
    const QPointF c = r.center();
    // With no brush, each ring is only its 34 px pen stroke around the ellipse.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(blush, 34, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(c + QPointF(-38, 10), 62, 62);
    p.setPen(QPen(sky, 34, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(c + QPointF(48, -24), 46, 46);
    p.setPen(Qt::NoPen);
}

void thermosCup(QPainter& p, const QRectF& r) {
    const qreal cx = r.center().x();
    // The cup body in green, with a darker lid drawn over its top.
    roundedBox(p, QRectF(cx - 56, r.top() + r.height() * 0.26, 112, r.height() * 0.62), 22,
               brandGreen);
    roundedBox(p, QRectF(cx - 62, r.top() + r.height() * 0.16, 124, 40), 12, deepGreen);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(deepGreen, 14, Qt::SolidLine, Qt::RoundCap));
    // The handle is the right half of an ellipse, from -90° through 0° to +90°, in sixteenths of a
    // degree.
    p.drawArc(QRectF(cx + 34, r.top() + r.height() * 0.38, 56, 80), -90 * 16, 180 * 16);
    p.setPen(Qt::NoPen);
    // The white label is drawn after the pen is cleared, so it has no outline.
    roundedBox(p, QRectF(cx - 40, r.top() + r.height() * 0.5, 80, 30), 8, white);
}

void bibSet(QPainter& p, const QRectF& r) {
    // Centred 16 px below r's centre, with the cream neck 76 px above that.
    const QPointF c = r.center() + QPointF(0, 16);
    p.setBrush(blush);
    p.drawEllipse(c, 96, 104);
    p.setBrush(cream);
    p.drawEllipse(c + QPointF(0, -76), 46, 40);
    p.setBrush(white);
    for (int i = 0; i < 6; ++i) {
        const qreal angle = i * 60 * M_PI / 180;
        // Six dots 60° apart on an ellipse of 48 by 36 px, centred 30 px below c.
        p.drawEllipse(c + QPointF(std::cos(angle) * 48, 30 + std::sin(angle) * 36), 11, 11);
    }
}

void stroller(QPainter& p, const QRectF& r) {
    const QPointF c = r.center();
    QPainterPath hood;
    hood.moveTo(c + QPointF(-100, 10));
    // The arc's rectangle is centred at c + (0, 10), so 180° is the move-to point. A -90° sweep
    // runs clockwise up to the top, and lineTo back to that centre closes a quarter-disc hood.
    hood.arcTo(QRectF(c.x() - 100, c.y() - 100, 200, 220), 180, -90);
    hood.lineTo(c + QPointF(0, 10));
    hood.closeSubpath();
    p.setBrush(brandGreen);
    p.drawPath(hood);
    // Basket below the hood, wheels 64 px either side and 84 px down, and the handle drawn as a
    // round-capped line.
    roundedBox(p, QRectF(c.x() - 100, c.y() + 4, 200, 56), 26, deepGreen);
    p.setBrush(QColor(0x44, 0x44, 0x44));
    p.drawEllipse(c + QPointF(-64, 84), 24, 24);
    p.drawEllipse(c + QPointF(64, 84), 24, 24);
    p.setPen(QPen(QColor(0x44, 0x44, 0x44), 8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(100, 20), c + QPointF(130, -70));
    p.setPen(Qt::NoPen);
}

void heart(QPainter& p, const QPointF& c, qreal size, const QColor& colour) {
    QPainterPath path;
    // Two mirrored cubics run from the bottom tip (0.35·size below c) to the dip (0.35·size above
    // c) and back.
    path.moveTo(c + QPointF(0, size * 0.35));
    path.cubicTo(c + QPointF(-size, -size * 0.3), c + QPointF(-size * 0.35, -size),
                 c + QPointF(0, -size * 0.35));
    path.cubicTo(c + QPointF(size * 0.35, -size), c + QPointF(size, -size * 0.3),
                 c + QPointF(0, size * 0.35));
    p.setBrush(colour);
    p.drawPath(path);
}

void star(QPainter& p, const QPointF& c, qreal outer, const QColor& colour) {
    QPainterPath path;
    // Ten points alternate between outer and 0.45·outer, 36° apart, starting at -90°, which points
    // up because y grows downward. Together they form a five-pointed star.
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 ? outer * 0.45 : outer;
        const qreal angle = (-90 + i * 36) * M_PI / 180;
        const QPointF point = c + QPointF(std::cos(angle) * radius, std::sin(angle) * radius);
        // The first point starts the path, and each later one adds a line.
        i == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    path.closeSubpath();
    p.setBrush(colour);
    p.drawPath(path);
}

void gift(QPainter& p, const QRectF& r) {
    const QPointF c = r.center() + QPointF(0, r.height() * 0.08);
    // s is 28% of the shorter side, so the gift scales with r: for 640×360, s is 100.8.
    const qreal s = std::min(r.width(), r.height()) * 0.28;
    roundedBox(p, QRectF(c.x() - s, c.y() - s * 0.6, s * 2, s * 1.6), 8, blush);
    roundedBox(p, QRectF(c.x() - s * 1.1, c.y() - s * 0.9, s * 2.2, s * 0.45), 8,
               blush.darker(110));
    // The green ribbon spans the lid and the box, and the two bow loops sit just above it.
    roundedBox(p, QRectF(c.x() - s * 0.14, c.y() - s * 0.9, s * 0.28, s * 1.9), 2, brandGreen);
    p.setBrush(brandGreen);
    p.drawEllipse(c + QPointF(-s * 0.3, -s * 1.05), s * 0.3, s * 0.18);
    p.drawEllipse(c + QPointF(s * 0.3, -s * 1.05), s * 0.3, s * 0.18);
}

void rainbow(QPainter& p, const QRectF& r) {
    const QPointF c(r.center().x(), r.bottom() - r.height() * 0.1);
    const QColor bands[] = {blush, sun, brandGreen.lighter(140), sky, lilac};
    // The outer radius is the smaller of 40% of the width and 75% of the height: for 640×360,
    // min(256, 270) = 256.
    qreal radius = std::min(r.width() * 0.4, r.height() * 0.75);
    p.setBrush(Qt::NoBrush);
    for (const QColor& band : bands) {
        p.setPen(QPen(band, radius * 0.12, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(QRectF(c.x() - radius, c.y() - radius, radius * 2, radius * 2), 0, 180 * 16);
        // Each band shrinks the radius by 14% of its current value (256, then 220.16, and so on),
        // while the pen is 12% of the radius. The bands therefore thin inward with a narrow gap
        // between them.
        radius -= radius * 0.14;
    }
    p.setPen(Qt::NoPen);
}

void balloons(QPainter& p, const QRectF& r) {
    const QColor colours[] = {blush, sky, sun};
    for (int i = 0; i < 3; ++i) {
        // Balloons at 30%, 50% and 70% of the width; the middle one (i % 2) sits 8% of the height
        // lower.
        const QPointF c(r.left() + r.width() * (0.3 + 0.2 * i),
                        r.top() + r.height() * (0.35 + 0.08 * (i % 2)));
        const qreal s = std::min(r.width(), r.height()) * 0.16;
        // The string is drawn before the balloon, so the balloon covers its top end. The pen is
        // cleared before the fill.
        p.setPen(QPen(QColor(0x99, 0x99, 0x99), 2));
        p.drawLine(c + QPointF(0, s * 1.2), c + QPointF(s * 0.1, s * 3));
        p.setPen(Qt::NoPen);
        p.setBrush(colours[i]);
        p.drawEllipse(c, s, s * 1.2);
    }
}

void moon(QPainter& p, const QRectF& r) {
    const QPointF c = r.center();
    const qreal s = std::min(r.width(), r.height()) * 0.3;
    QPainterPath crescent;
    crescent.addEllipse(c, s, s);
    QPainterPath bite;
    bite.addEllipse(c + QPointF(s * 0.45, -s * 0.3), s * 0.9, s * 0.9);
    p.setBrush(sun);
    // The crescent is the disc with an offset, slightly smaller disc cut out of it, followed by
    // two white stars at its open side.
    p.drawPath(crescent.subtracted(bite));
    star(p, c + QPointF(s * 1.2, -s * 0.6), s * 0.25, white);
    star(p, c + QPointF(s * 0.9, s * 0.8), s * 0.16, white);
}

// The advert: a wide banner with hearts and stars on a soft gradient.
void advertBanner(QPainter& p, const QRectF& r) {
    // Positions are fractions of r's width and height, so the same drawing serves the 750×300
    // advert and the 1500×500 banner.
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0, brandGreen);
    gradient.setColorAt(1, QColor(0x7f, 0xd8, 0xc2));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRect(r);
    heart(p, QPointF(r.width() * 0.2, r.height() * 0.55), r.height() * 0.32, blush);
    heart(p, QPointF(r.width() * 0.32, r.height() * 0.3), r.height() * 0.14, white);
    star(p, QPointF(r.width() * 0.78, r.height() * 0.4), r.height() * 0.22, sun);
    star(p, QPointF(r.width() * 0.9, r.height() * 0.72), r.height() * 0.1, white);
    roundedBox(p, QRectF(r.width() * 0.42, r.height() * 0.38, r.width() * 0.24, r.height() * 0.24),
               r.height() * 0.12, white);
}

// Built on the first call; a function-local static is initialised once, even with concurrent
// callers. std::map keeps the keys unique and sorted. The fixed pixel offsets in most product
// drawings assume the 320×320 size given here.
const std::map<QString, Picture>& catalogue() {
    static const std::map<QString, Picture> pictures = {
        {QStringLiteral("milk-powder"),
         {{320, 320}, cream, [](QPainter& p, const QRectF& r) { milkTin(p, r, brandGreen); }}},
        {QStringLiteral("milk-powder-gold"),
         {{320, 320},
          cream,
          [](QPainter& p, const QRectF& r) { milkTin(p, r, QColor(0xd4, 0xa0, 0x2f)); }}},
        {QStringLiteral("diapers"),
         {{320, 320},
          QColor(0xee, 0xf7, 0xfb),
          [](QPainter& p, const QRectF& r) { diaperPack(p, r, sky); }}},
        {QStringLiteral("pull-ups"),
         {{320, 320},
          QColor(0xfd, 0xf0, 0xf0),
          [](QPainter& p, const QRectF& r) { diaperPack(p, r, blush); }}},
        {QStringLiteral("feeding-bottle"), {{320, 320}, QColor(0xf1, 0xfa, 0xf7), feedingBottle}},
        {QStringLiteral("baby-wipes"), {{320, 320}, QColor(0xf4, 0xfa, 0xfd), wipes}},
        {QStringLiteral("rice-cereal"), {{320, 320}, cream, cerealBox}},
        {QStringLiteral("baby-wash"), {{320, 320}, QColor(0xf8, 0xf4, 0xfd), washBottle}},
        {QStringLiteral("teether"), {{320, 320}, QColor(0xfb, 0xfb, 0xf4), teether}},
        {QStringLiteral("thermos-cup"), {{320, 320}, QColor(0xf0, 0xf8, 0xf5), thermosCup}},
        {QStringLiteral("bib-set"), {{320, 320}, QColor(0xfd, 0xf7, 0xf2), bibSet}},
        {QStringLiteral("stroller"), {{320, 320}, QColor(0xf2, 0xf7, 0xf6), stroller}},
        {QStringLiteral("advert-spring"), {{750, 300}, brandGreen, advertBanner}},
        {QStringLiteral("activity-gift"), {{640, 360}, QColor(0xfd, 0xf3, 0xf3), gift}},
        {QStringLiteral("activity-rainbow"), {{640, 360}, QColor(0xf3, 0xfa, 0xfd), rainbow}},
        {QStringLiteral("activity-balloons"), {{640, 360}, QColor(0xfb, 0xfb, 0xf2), balloons}},
        {QStringLiteral("activity-moon"), {{640, 360}, QColor(0x2c, 0x3e, 0x5a), moon}},
        // Pictures of other shapes, as the brand's designers send them: a banner wider than
        // a phone's screen and a tall poster.
        {QStringLiteral("activity-banner-wide"), {{1500, 500}, brandGreen, advertBanner}},
        {QStringLiteral("activity-poster-tall"), {{600, 900}, QColor(0xfb, 0xfb, 0xf2), balloons}},
        {QStringLiteral("activity-heart"),
         {{640, 360},
          QColor(0xf2, 0xfa, 0xf8),
          [](QPainter& p, const QRectF& r) { heart(p, r.center(), r.height() * 0.36, blush); }}},
        {QStringLiteral("activity-star"),
         {{640, 360},
          QColor(0xf7, 0xf4, 0xfd),
          [](QPainter& p, const QRectF& r) { star(p, r.center(), r.height() * 0.36, sun); }}},
    };
    return pictures;
}

} // namespace

QStringList PictureLibrary::names() {
    QStringList list;
    // Names come in the map's key order, i.e. sorted by QString's operator<.
    for (const auto& [name, picture] : catalogue())
        list.append(name);
    return list;
}

bool PictureLibrary::contains(const QString& name) {
    return catalogue().count(name) > 0;
}

// Builds the path for any name, listed or not; contains tells whether the name is listed.
QString PictureLibrary::pathOf(const QString& name) {
    return QStringLiteral("/images/%1.png").arg(name);
}

QImage PictureLibrary::draw(const QString& name) {
    const auto it = catalogue().find(name);
    // Unknown name: a null QImage, which png turns into an empty byte array.
    if (it == catalogue().end())
        return {};
    const Picture& picture = it->second;
    QImage image(picture.size, QImage::Format_ARGB32_Premultiplied);
    // The background is filled first, since each drawing paints only its own shapes.
    image.fill(picture.background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Starts without a pen, so shapes have no outline unless a drawing sets one.
    painter.setPen(Qt::NoPen);
    // The drawing receives the whole image as its rectangle, starting at 0,0.
    picture.drawing(painter, QRectF(QPointF(0, 0), QSizeF(picture.size)));
    // The painter is ended before the image is returned, so it no longer draws into it.
    painter.end();
    return image;
}

QByteArray PictureLibrary::png(const QString& name) {
    {
        // A quick cache lookup under the lock. The lock is released at the end of this block,
        // before any drawing.
        const QMutexLocker lock(&m_mutex);
        const auto cached = m_cache.constFind(name);
        if (cached != m_cache.cend())
            return cached.value();
    }
    // Drawn outside the lock: two workers may draw the same picture once each, but nobody
    // waits for somebody else's drawing.
    const QImage image = draw(name);
    // Unknown names are not cached, so each request for one only repeats the catalogue lookup.
    if (image.isNull())
        return {};
    QByteArray bytes;
    // The PNG is encoded into bytes in memory through a QBuffer opened for writing.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The lock is taken again only to store. When two workers drew the same name, the later insert
    // replaces the earlier entry for that name.
    const QMutexLocker lock(&m_mutex);
    m_cache.insert(name, bytes);
    return bytes;
}
