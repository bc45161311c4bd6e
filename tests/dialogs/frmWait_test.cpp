/*
 * Checks a small frameless wait box: its fixed properties as built, then what renaming does to it,
 * which is to set the text and show the box in the middle of the screen without blocking the
 * caller. The second test follows one live box through several calls, so its steps depend on their
 * order. It runs no event loop itself, so the text and the visibility must be in place as soon as
 * renommer returns.
 */
#include "dialogs/frmWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>

#include <cstdlib>

using vorlan::frmWait;

TEST(frmWait, boite_fixe_sans_boutons_hors_barre_des_taches)
{
    frmWait w;
    EXPECT_EQ(w.minimumSize(), QSize(211, 89));
    EXPECT_EQ(w.maximumSize(), QSize(211, 89));
    // Window types share bits, so the type is masked out and compared whole; testing against
    // Qt::Tool with & alone would also pass for a plain Qt::Window.
    EXPECT_EQ(w.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
    EXPECT_FALSE(w.isModal());
    auto* l = w.findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->text(), QStringLiteral("Veuillez patienter pendant le chargement de l'image"));
    // Readable before any renaming too.
    EXPECT_EQ(l->palette().color(QPalette::WindowText), frmWait::couleur_texte());
    EXPECT_TRUE(l->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(l->alignment() & Qt::AlignVCenter);
}

TEST(frmWait, renommer_montre_le_texte_au_centre_de_l_ecran)
{
    QWidget principale;
    frmWait w(&principale);
    w.renommer(QStringLiteral("Chargement des véhicules"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.texte(), QStringLiteral("Chargement des véhicules"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // the caller goes on
    const QRect ecran = w.screen()->geometry();
    // Centres are whole pixels, so one pixel of rounding on each axis, 2 in all, is accepted.
    EXPECT_LE((w.frameGeometry().center() - ecran.center()).manhattanLength(), 2);

    // The text colour is the 24-bit complement of the background.
    auto* l = w.findChild<QLabel*>(QStringLiteral("Label1"));
    const QColor fond = w.palette().color(QPalette::Window);
    const QColor texte = l->palette().color(QPalette::WindowText);
    EXPECT_EQ(fond, frmWait::couleur_fond());
    // The mask drops the alpha byte, which ~ flips too. A background of 0x102030 would need text
    // of 0xEFDFCF.
    EXPECT_EQ(texte.rgb() & 0xFFFFFFu, ~fond.rgb() & 0xFFFFFFu);

    // Painted at once: the box shows its background, and text drawn in the
    // text colour (antialiased, so near it).
    const QImage image = w.grab().toImage();
    int de_fond = 0, de_texte = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y) & 0xFFFFFFu;
            de_fond += p == (fond.rgb() & 0xFFFFFFu);
            de_texte += std::abs(qRed(p) - texte.red()) < 40 && std::abs(qGreen(p) - texte.green()) < 40 &&
                        std::abs(qBlue(p) - texte.blue()) < 40;
        }
    // Measured on the grabbed image, whose size can differ from 211 x 89 on a scaled screen.
    EXPECT_GT(de_fond, image.width() * image.height() / 2);
    EXPECT_GT(de_texte, 20);

    // Renamed while shown, then hidden by the caller and shown again.
    w.renommer(QStringLiteral("Encore un instant"));
    EXPECT_EQ(w.texte(), QStringLiteral("Encore un instant"));
    w.hide();
    w.renommer(QStringLiteral("Export de l'image"));
    EXPECT_TRUE(w.isVisible());
}
