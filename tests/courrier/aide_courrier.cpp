#include "aide_courrier.h"

#include "courrier/courrier_tour.h"
#include "files/pieces.h"
#include "game/chargement.h"
#include "journal/journal_ecrivain.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace vorlan::essai {

namespace {

constexpr double quart = 1.5707963267948966;

void dessin(const QString& nom, QRgb c)
{
    QImage img(20, 40, QImage::Format_RGB32);
    img.fill(c);
    ASSERT_TRUE(img.save(nom, "PNG"));
}

} // namespace

void ecrire_partie(const QString& dossier)
{
    const QDir d(dossier);
    QImage plan(48, 32, QImage::Format_RGB32);
    plan.fill(Qt::white);
    {
        QPainter g(&plan);
        g.fillRect(23, 32 - 26, 2, 20, Qt::black);
    }
    ASSERT_TRUE(plan.save(d.filePath("plateau.png"), "PNG"));
    dessin(d.filePath("a.png"), bleu);
    dessin(d.filePath("b.png"), vert);
    dessin(d.filePath("c.png"), magenta);
    QFile config(d.filePath("config.txt"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("48;32;0;0;plateau.png\r\n");
    config.close();
    voitures v;
    v.Add({.Posx = 8, .Posy = 16, .Angle = quart, .w = 1, .h = 2, .Notes = "Alpha", .fichier = "a.png"});
    v.Add({.Posx = 8, .Posy = 28, .Angle = 0.4, .w = 1, .h = 2, .Notes = "Bravo", .fichier = "b.png"});
    v.Add({.Posx = 40, .Posy = 16, .Angle = -quart, .w = 1, .h = 2, .Notes = "Charlie", .fichier = "c.png"});
    decors rien;
    rien.Add({.Posx = 30, .Posy = 4, .Angle = 0, .w = 2, .h = 1, .Notes = "Caisse", .fichier = "b.png"});
    ASSERT_TRUE(ecrire_voitures(d.filePath("cars.txt"), v, QChar('.')).ok);
    ASSERT_TRUE(ecrire_decors(d.filePath("decors.txt"), rien, QChar('.')).ok);

    journal_ecrivain w;
    ASSERT_TRUE(w.ouvrir(dossier, QChar('.')).ok);
    ASSERT_TRUE(w.debut("cars.txt", "decors.txt", v, rien).ok);
    auto bouger = [&](int i, double dx, double dy, const char* commande, const char* legende) {
        zepion& z = v.Item(i);
        z.set_Posx(z.Posx() + dx);
        z.set_Posy(z.Posy() + dy);
        ASSERT_TRUE(w.manoeuvre(i, z, commande, QString::fromUtf8(legende), 1, {}).ok);
    };
    bouger(1, 0, 2, "mnu_avance", "Avance");
    bouger(3, 0, -2, "mnu_avance", "Fonce vers le sud");
    bouger(1, 0, 2, "mnu_avance", "Avance");
    bouger(3, 2, -2, "mnu_avance", "Fonce vers le sud");
    bouger(2, 2, 0, "mnu_avance", "Avance");
    bouger(3, 0, -2, "mnu_avance", "Fonce vers le sud");
    ASSERT_TRUE(w.fermer().ok);
}

void jouer_second_tour(const QString& dossier)
{
    // The new session starts where the journal left the pieces, as after a
    // take-up: the game's own file still holds the start of turn 1.
    jeu j = charger(dossier);
    ASSERT_TRUE(poser_fin_du_journal(journal(dossier), j).ok);
    journal_ecrivain w;
    ASSERT_TRUE(w.ouvrir(dossier, QChar('.')).ok);
    ASSERT_TRUE(w.debut("cars.txt", "decors.txt", j.voitures, j.decors).ok);
    ASSERT_TRUE(w.nouveau_tour().ok);
    zepion& alpha = j.voitures.Item(1);
    for (int k = 0; k < 3; ++k) {
        alpha.set_Angle(alpha.Angle() + 0.2);
        ASSERT_TRUE(w.pose(geste::pivoter, genre_piece::voiture, 1, alpha).ok);
    }
    zepion& caisse = j.decors.Item(1);
    caisse.set_Posx(34);
    ASSERT_TRUE(w.pose(geste::glisser, genre_piece::decor, 1, caisse).ok);
    zepion& charlie = j.voitures.Item(3);
    charlie.set_Posy(charlie.Posy() - 1);
    ASSERT_TRUE(w.manoeuvre(3, charlie, "mnu_avance", QStringLiteral("Recule"), 1, {}).ok);
    ASSERT_TRUE(w.fermer().ok);
}

jeu charger(const QString& dossier)
{
    jeu j;
    const resultat r = charger_jeu(dossier, QStringLiteral("cars.txt"), QStringLiteral("decors.txt"), j);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    return j;
}

journal_lu journal(const QString& dossier)
{
    return lire_journal(fichier_journal(dossier));
}

} // namespace vorlan::essai
