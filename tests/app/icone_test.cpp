/*
 * Reads the icon's SVG as a stream of XML elements, checking the root's shape, refusing unsuitable
 * elements and attributes, and counting the basic shapes.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

// The menu icon: well-formed SVG, square, and made only of what every
// desktop's renderer draws (Qt's renders SVG Tiny, which has no clipping,
// masks, filters or patterns).
TEST(icone, svg_carre_et_simple)
{
    QFile f(QStringLiteral(VORLAN_DONNEES "/vorlan.svg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    const QStringList refuses = {"clipPath", "mask", "filter", "pattern", "image", "foreignObject", "script"};
    bool racine = true;
    int formes = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString nom = xml.name().toString();
        if (racine) {
            EXPECT_EQ(nom, QStringLiteral("svg"));
            // A viewBox holds x, y, width and height, so "0 0 64 64" splits into four parts and
            // the last two must match.
            const QStringList vue = xml.attributes().value("viewBox").toString().split(' ');
            ASSERT_EQ(vue.size(), 4);
            EXPECT_EQ(vue[2], vue[3]) << "a square icon";
            racine = false;
        }
        EXPECT_FALSE(refuses.contains(nom)) << nom.toStdString();
        // Clipping and filters can also be asked for by attribute, on an element that is itself
        // allowed.
        for (const QXmlStreamAttribute& a : xml.attributes()) {
            EXPECT_NE(a.name(), QStringLiteral("clip-path")) << nom.toStdString();
            EXPECT_NE(a.name(), QStringLiteral("filter")) << nom.toStdString();
        }
        if (nom == QLatin1String("rect") || nom == QLatin1String("path") || nom == QLatin1String("circle"))
            ++formes;
    }
    // The loop also stops at malformed XML, so reaching the end proves nothing without this check.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " line " << xml.lineNumber();
    EXPECT_GT(formes, 10);
}
