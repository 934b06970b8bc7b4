// The comparison of drawn pictures that the tests and the install check use:
// what another processor's rounding changes passes, a changed picture does not.
#include "tests/support/pictures.h"

#include <QPainter>
#include <QTest>
#include <functional>

using test_support::same_picture;
using test_support::same_picture_files;

namespace {

// A 16-pixel icon with soft edges: a disc on a transparent ground.
QImage disc(int size = 16, QPointF centre = {8, 8})
{
    // The disc is painted in premultiplied form but returned as plain ARGB32, so the
    // "premultiplied" row holds the same pixels stored the other way.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 120, 40));
    // A radius of 5.5 around (8, 8) reaches from 2.5 to 13.5, so the outer ring is only partly
    // covered and antialiasing gives it the semi-transparent pixels that nudged changes.
    painter.drawEllipse(centre, 5.5, 5.5);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The picture with `count` of its semi-transparent pixels moved by `levels` in every colour channel.
QImage nudged(QImage image, int count, int levels)
{
    for (int y = 0; y < image.height() && count > 0; ++y)
        for (int x = 0; x < image.width() && count > 0; ++x) {
            const QRgb p = image.pixel(x, y);
            // Fully transparent and fully opaque pixels are skipped, so only the soft edge
            // changes, where rounding on another processor would show.
            if (qAlpha(p) == 0 || qAlpha(p) == 255)
                continue;
            // A channel that would pass 255 moves down instead, so each channel still differs by
            // exactly levels: 250 moved by 4 becomes 246.
            const auto move = [&](int v) { return v + levels <= 255 ? v + levels : v - levels; };
            image.setPixel(x, y, qRgba(move(qRed(p)), move(qGreen(p)), move(qBlue(p)), qAlpha(p)));
            // Once count pixels are changed, both loops stop; a picture with fewer edge pixels
            // than count is changed wherever it has them.
            --count;
        }
    return image;
}

} // namespace

class Pictures : public QObject
{
    Q_OBJECT

private slots:
    void pictures_count_as_the_same_within_the_stated_tolerance_data()
    {
        // Each row holds a function, not an image, so every call to other() in the test builds a
        // fresh picture.
        QTest::addColumn<std::function<QImage()>>("other");
        QTest::addColumn<bool>("same");
        QTest::addRow("the same pixels") << std::function<QImage()>([] { return disc(); }) << true;
        QTest::addRow("premultiplied, as a pixmap holds it") << std::function<QImage()>([] {
            return disc().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }) << true;
        QTest::addRow("8 edge pixels a level or two apart, as on another processor")
            << std::function<QImage()>([] { return nudged(disc(), 8, 2); }) << true;
        QTest::addRow("16 edge pixels 4 levels apart")
            << std::function<QImage()>([] { return nudged(disc(), 16, 4); }) << true;
        QTest::addRow("one pixel 5 levels apart")
            << std::function<QImage()>([] { return nudged(disc(), 1, 5); }) << false;
        // Alongside the row of 16 pixels that passes, this row of 19 pixels that fails pins the
        // allowed number of differing pixels.
        QTest::addRow("more pixels than allowed, each a level apart")
            << std::function<QImage()>([] { return nudged(disc(), 19, 1); }) << false;
        QTest::addRow("the disc a pixel to the right") << std::function<QImage()>([] {
            return disc(16, {9, 8});
        }) << false;
        QTest::addRow("another colour") << std::function<QImage()>([] {
            QImage image = disc();
            image.setPixel(8, 8, qRgba(0, 0, 0, 255));
            return image;
        }) << false;
        QTest::addRow("another size") << std::function<QImage()>([] { return disc(17); }) << false;
        // Shrinking to 8 by 8 and stretching back blurs the whole disc, so the differences are not
        // confined to a few pixels.
        QTest::addRow("stretched from half the pixels")
            << std::function<QImage()>([] { return disc().scaled(8, 8).scaled(16, 16); }) << false;
    }
    void pictures_count_as_the_same_within_the_stated_tolerance()
    {
        QFETCH(std::function<QImage()>, other);
        QFETCH(bool, same);
        QString why;
        // A reason is given only for a mismatch, and the comparison is made both ways round to
        // show that the order does not matter.
        QCOMPARE(same_picture(disc(), other(), &why), same);
        QCOMPARE(why.isEmpty(), same);
        QCOMPARE(same_picture(other(), disc()), same);
    }

    // An ICO file holds several sizes; each is compared, and a missing one counts.
    void icon_files_are_compared_image_by_image()
    {
        const QString resources = QStringLiteral(VAULTWELL_RESOURCES);
        QVERIFY(same_picture_files(resources + "/icon.ico", resources + "/icon.ico"));
        QString why;
        // The two icon files differ in at least one of the sizes they hold, and a reason is given.
        QVERIFY(!same_picture_files(resources + "/icon.ico", resources + "/icon@2x.ico", &why));
        QVERIFY(!why.isEmpty());
        QVERIFY(!same_picture_files(resources + "/about.png", resources + "/back.png"));
        // A file that cannot be read counts as a different picture, not as a match.
        QVERIFY(!same_picture_files(resources + "/about.png", resources + "/no such file.png"));
    }
};

QTEST_GUILESS_MAIN(Pictures)
#include "test_pictures.moc"
