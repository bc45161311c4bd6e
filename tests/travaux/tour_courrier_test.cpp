// Which turn "Préparer le courrier du tour" and "Envoyer" take, and the
// turn's played orders kept beside its mail.
#include "travaux/courrier.h"
#include "travaux/ordres.h"
#include "travaux/ouverture.h"

#include "courrier/lettre.h"
#include "courrier/reponse.h"
#include "model/generateur.h"
#include "partie/aide_partie.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

using namespace vorlan;
using vorlan::test::dossier_partie;

namespace {

struct table {
    dossier_partie d;
    generateur g;
    partie p{g};
    preferences_courrier prefs;

    table()
    {
        d.ecrire("joueurs.txt", "Noire;Nadia;nadia@exemple.fr\r\nBlanche;Bruno;bruno@exemple.fr\r\n");
        d.ecrire("envoi.sh", "cat >> \"$1\"; echo >> \"$1\"\n");
        prefs.arbitre = {QStringLiteral("L'Arbitre"), QStringLiteral("arbitre@exemple.fr")};
        prefs.commande = QStringLiteral("/bin/sh \"%1\" \"%2\"").arg(d.chemin("envoi.sh"), d.chemin("recus"));
        ouverture_lot o;
        o.dossier = d.dossier();
        const bilan b = ouvrir_en_lot(p, o);
        EXPECT_TRUE(b.ok()) << b.message_echecs().toStdString();
    }
    int recus() const { return static_cast<int>(d.lire("recus").count("Content-Type: multipart/mixed")); }
};

} // namespace

TEST(tour_courrier, a_new_turn_with_nothing_moved_prepares_and_sends_the_turn_that_ended)
{
    table t;
    t.d.ecrire("ordres.txt", "phase 1\r\nNoire : s\r\n");
    ASSERT_TRUE(jouer_fichier_ordres(t.p, t.d.chemin("ordres.txt")).ok());
    ASSERT_TRUE(t.p.nouveau_tour());

    const bilan b = preparer_courrier_tour(t.p, t.prefs);
    ASSERT_TRUE(b.ok()) << b.message_echecs().toStdString();
    EXPECT_TRUE(b.legende.startsWith(QStringLiteral("Courrier du tour 1 écrit pour 2 joueurs"))) << b.legende.toStdString();
    EXPECT_TRUE(b.legende.contains(QStringLiteral("rien n'a encore bougé au tour 2"))) << b.legende.toStdString();
    const QDir tour1(t.d.chemin("courrier/tour-1"));
    EXPECT_FALSE(QFileInfo::exists(t.d.chemin("courrier/tour-2")));
    // The played orders are kept with the mail and summed, never sent.
    EXPECT_EQ(t.d.lire("courrier/tour-1/ordres.txt"), QByteArray("phase 1\r\nNoire : s\r\n"));
    const QByteArray somme =
        QCryptographicHash::hash(QByteArray("phase 1\r\nNoire : s\r\n"), QCryptographicHash::Sha256).toHex();
    EXPECT_TRUE(t.d.lire("courrier/tour-1/SHA256SUMS").contains(somme + "  ordres.txt\n"));
    QFile lettre(tour1.filePath("noire.eml"));
    ASSERT_TRUE(lettre.open(QIODevice::ReadOnly));
    EXPECT_TRUE(lettre.readAll().contains("Subject: Tour 1"));

    const etat_courrier e = examiner_courrier(t.p);
    EXPECT_EQ(e.tour, 1);
    EXPECT_FALSE(e.perime);
    options_envoi o;
    const bilan envoi = envoyer_courrier_tour(t.p, t.prefs, o);
    ASSERT_TRUE(envoi.ok()) << envoi.message_echecs().toStdString();
    EXPECT_EQ(t.recus(), 2);
    EXPECT_FALSE(t.d.lire("recus").contains("ordres.txt"));

    // The first move of turn 2 makes it the turn of the mail.
    ASSERT_TRUE(t.p.jouer(QStringLiteral("mnu_translate"), 0));
    EXPECT_EQ(examiner_courrier(t.p).tour, 2);
    const bilan deux = preparer_courrier_tour(t.p, t.prefs);
    ASSERT_TRUE(deux.ok());
    EXPECT_TRUE(deux.legende.startsWith(QStringLiteral("Courrier du tour 2"))) << deux.legende.toStdString();
    EXPECT_FALSE(deux.legende.contains(QStringLiteral("rien n'a encore bougé")));
    // No orders ran in turn 2: none kept.
    EXPECT_FALSE(QFileInfo::exists(t.d.chemin("courrier/tour-2/ordres.txt")));
}

namespace {

// The phases the orders form of Noire's letter lists, its two lines kept
// as they are.
QStringList phases_du_formulaire(const QByteArray& eml)
{
    const auto m = lire_message_recu(eml);
    if (!m || m->textes.empty())
        return {QStringLiteral("(pas de lettre)")};
    const QStringList l = m->textes.front().texte.split('\n');
    const qsizetype debut = l.indexOf(debut_formulaire(QStringLiteral("Noire"), 1));
    const qsizetype fin = l.indexOf(fin_formulaire());
    if (debut < 0 || fin < debut)
        return {QStringLiteral("(pas de formulaire)")};
    QStringList r;
    for (qsizetype k = debut + 1; k < fin; ++k)
        if (l[k].startsWith(QLatin1String("phase ")))
            r << l[k];
        else if (l[k] != QLatin1String("Noire : "))
            r << QStringLiteral("(ligne inattendue) ") + l[k];
    return r;
}

QStringList phases(int n)
{
    QStringList r;
    for (int k = 1; k <= n; ++k)
        r << QStringLiteral("phase %1").arg(k);
    return r;
}

} // namespace

// The form at the end of the letter lists the phases of the turn's orders
// as played: those of the orders file kept with the mail, else the last
// phase the journal noted, three when nothing tells.
TEST(tour_courrier, the_orders_form_lists_the_phases_of_the_turns_orders_as_played)
{
    struct cas {
        const char* quoi;
        const char* ordres; // played, then left as the game's ordres.txt; null: a plain move
        bool effacer;       // ordres.txt removed after it played
        int attendues;
    };
    const cas exemples[] = {
        {"five phases played", "phase 1\r\nNoire : s\r\nphase 2\r\nBlanche : s\r\nphase 3\r\nNoire : s\r\nphase 4\r\n"
                               "Noire : s\r\nphase 5\r\nBlanche : s\r\n",
         false, 5},
        {"one phase played", "phase 1\r\nNoire : s\r\n", false, 1},
        {"the file gone, the journal tells", "phase 1\r\nNoire : s\r\nphase 2\r\nNoire : s\r\n", true, 2},
        {"no orders ran", nullptr, false, 3},
    };
    for (const cas& c : exemples) {
        SCOPED_TRACE(c.quoi);
        table t;
        if (c.ordres) {
            t.d.ecrire("ordres.txt", c.ordres);
            ASSERT_TRUE(jouer_fichier_ordres(t.p, t.d.chemin("ordres.txt")).ok());
            if (c.effacer) {
                ASSERT_TRUE(QFile::remove(t.d.chemin("ordres.txt")));
            }
        } else {
            ASSERT_TRUE(t.p.jouer(QStringLiteral("mnu_translate"), 0));
        }
        const bilan b = preparer_courrier_tour(t.p, t.prefs);
        ASSERT_TRUE(b.ok()) << b.message_echecs().toStdString();
        EXPECT_EQ(phases_du_formulaire(t.d.lire("courrier/tour-1/noire.eml")), phases(c.attendues));
    }
}
