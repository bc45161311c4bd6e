// Where each player stands at a deadline, the default orders of a vehicle,
// the corner's words, and the deadline refused when it is past.
#include "travaux/echeances.h"
#include "travaux/ouverture.h"
#include "travaux/releve.h"

#include "model/generateur.h"
#include "partie/aide_partie.h"
#include "partie/partie.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace vorlan;
using vorlan::test::dossier_partie;

namespace {

// Two players; Nadia's orders were taken, Bruno's refused then set right.
struct table_echeance {
    dossier_partie d;
    table_echeance()
    {
        d.ecrire("joueurs.txt", "Noire;Nadia;nadia@exemple.fr\r\nBlanche;Bruno;bruno@exemple.fr\r\n");
        QDir().mkpath(d.chemin("courrier"));
    }
    void recus(const QByteArray& lignes) { d.ecrire("courrier/recus.txt", lignes); }
};

} // namespace

TEST(echeances, each_player_stands_by_what_the_reading_recorded_for_the_turn)
{
    table_echeance t;
    t.recus("recu;1;aa;a;Nadia;Noire;valide;1;0;\n"
            "recu;1;bb;b;Bruno;Blanche;a_corriger;2;0;le message, ligne 2, colonne 3 : inconnu\n"
            "recu;2;cc;c;Bruno;Blanche;valide;3;0;\n"
            "recu;1;dd;d;Nadia;Blanche;refuse;4;0;pas son adresse\n");
    const auto un = etat_joueurs_tour(t.d.dossier(), 1);
    ASSERT_EQ(un.size(), 2u);
    EXPECT_TRUE(un[0].valide);
    EXPECT_FALSE(un[1].valide); // his turn 2 orders count for turn 2 only; Nadia's forged line is not his
    EXPECT_EQ(un[1].faute, QStringLiteral("le message, ligne 2, colonne 3 : inconnu"));
    const auto deux = etat_joueurs_tour(t.d.dossier(), 2);
    EXPECT_FALSE(deux[0].valide);
    EXPECT_TRUE(deux[1].valide);
}

TEST(echeances, the_default_orders_of_a_vehicle_are_its_lines_of_the_file)
{
    table_echeance t;
    const std::vector<std::string> noms{"Noire", "Blanche"};
    const auto aucun = ordres_defaut(t.d.dossier(), noms, 1); // no file: none
    ASSERT_TRUE(aucun.ok);
    EXPECT_TRUE(aucun.valeur.empty());
    t.d.ecrire("ordres_defaut.txt", "# si rien n'arrive\r\nphase 1\r\nNoire : s s\r\nBlanche : z\r\nphase 2\r\nNoire : s\r\n");
    const auto noire = ordres_defaut(t.d.dossier(), noms, 1);
    ASSERT_TRUE(noire.ok);
    EXPECT_EQ(noire.valeur, (ordres_par_phase{{1, QStringLiteral("Noire : s s")}, {2, QStringLiteral("Noire : s")}}));
    const auto blanche = ordres_defaut(t.d.dossier(), noms, 2);
    ASSERT_TRUE(blanche.ok);
    EXPECT_EQ(blanche.valeur, (ordres_par_phase{{1, QStringLiteral("Blanche : z")}}));
    t.d.ecrire("ordres_defaut.txt", "phase 1\r\nNoire : z v\r\n");
    const auto r = ordres_defaut(t.d.dossier(), noms, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.valeur.empty());
    EXPECT_TRUE(r.message.contains(QStringLiteral("ordres_defaut.txt"))) << r.message.toStdString();
}

TEST(echeances, the_corner_counts_the_valid_orders_and_the_time_left)
{
    table_echeance t;
    const QDateTime maintenant = QDateTime(QDate(2027, 3, 25), QTime(9, 0));
    EXPECT_EQ(resume_echeance(t.d.dossier(), 1, maintenant), QString()); // no deadline
    t.recus("recu;1;aa;a;Nadia;Noire;valide;1;0;\n");
    registre_echeances r(t.d.dossier());
    ASSERT_TRUE(r.fixer(1, maintenant.addSecs(27 * 3600 + 60)).ok);
    EXPECT_EQ(resume_echeance(t.d.dossier(), 1, maintenant), QStringLiteral("1/2 ordres · 1 j 3 h"));
    EXPECT_EQ(resume_echeance(t.d.dossier(), 1, maintenant.addSecs(26 * 3600)), QStringLiteral("1/2 ordres · 1 h 1 min"));
    EXPECT_EQ(resume_echeance(t.d.dossier(), 1, maintenant.addDays(2)), QStringLiteral("1/2 ordres · échue"));
}

TEST(echeances, a_deadline_past_or_malformed_is_refused_and_not_recorded)
{
    table_echeance t;
    generateur g;
    partie p(g);
    ouverture_lot o;
    o.dossier = t.d.dossier();
    ASSERT_TRUE(ouvrir_en_lot(p, o).ok());
    const QDateTime maintenant(QDate(2027, 3, 25), QTime(9, 0));
    for (const char* texte : {"2027-03-25 09:00", "2027-03-24 23:59", "2027-3-26 10:00", "demain"}) {
        SCOPED_TRACE(texte);
        const bilan b = fixer_echeance(p, QString::fromLatin1(texte), maintenant);
        EXPECT_FALSE(b.ok());
        EXPECT_FALSE(b.echecs.value(0).isEmpty());
    }
    EXPECT_TRUE(fixer_echeance(p, QStringLiteral("2027-03-24 10:00"), maintenant).echecs.value(0).contains(
        QStringLiteral("déjà passée")));
    EXPECT_FALSE(registre_echeances(t.d.dossier()).lire(1).echeance());
    const bilan b = fixer_echeance(p, QStringLiteral("2027-03-25 09:01"), maintenant);
    ASSERT_TRUE(b.ok()) << b.message_echecs().toStdString();
    EXPECT_EQ(*registre_echeances(t.d.dossier()).lire(1).echeance(), maintenant.addSecs(60));
}
