// What the game in progress tells rather than does in silence: a save over a
// piece file read in part asks first, "Non" by default.
#include "aide_partie.h"

using namespace vorlan;
using namespace vorlan::test;

namespace {

// A start file whose third line stops the reading: two vehicles read.
const QByteArray voitures_partielles = "10;16;0;2;4;Noire;noire.png\r\n"
                                       "30;16;0;2;4;Blanche;blanche.png\r\n"
                                       "x;16;0;2;4;Grise;noire.png\r\n"
                                       "40;16;0;2;4;Verte;noire.png\r\n";

} // namespace

TEST(signalement, a_save_after_a_partial_reading_asks_first_no_by_default)
{
    // The answer given, and whether the save then writes.
    const struct {
        const char* quoi;
        bool demandeur; // a window to ask (demander_choix)
        bool reponse;
        bool accepte;   // --partiel said beforehand
        bool ecrit;
    } cas[] = {
        {"the referee answers No", true, false, false, false},
        {"the referee answers Yes", true, true, false, true},
        {"nobody to ask: refused with a reason", false, false, false, false},
        {"accepted beforehand: no question", false, false, true, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        dossier_partie d;
        d.ecrire("cars.txt", voitures_partielles);
        partie_ouverte o(d);
        ASSERT_EQ(o.j().voitures.Count(), 2);
        std::vector<question> posees;
        if (c.demandeur)
            o.p.demander_choix = [&](const question& q) {
                posees.push_back(q);
                return c.reponse;
            };
        if (c.accepte)
            o.p.accepter_lecture_partielle();
        o.p.jouer(QStringLiteral("mnu_translate"), 0);
        const resultat r = o.p.sauver_voitures();
        EXPECT_EQ(r.ok, c.ecrit);
        EXPECT_EQ(QFileInfo::exists(d.chemin("cars_cur.txt")), c.ecrit);
        if (c.demandeur) {
            ASSERT_EQ(posees.size(), 1u);
            EXPECT_FALSE(posees[0].oui_par_defaut);
            EXPECT_EQ(posees[0].non, QStringLiteral("&Non"));
            EXPECT_TRUE(posees[0].texte.startsWith(
                QStringLiteral("« cars.txt » n'a été lu que jusqu'à la ligne 3 (2 véhicules lus) : "
                               "« cars_cur.txt » ne garderait que ces véhicules")))
                << posees[0].texte.toStdString();
            // Asked once: a save accepted is the file from then on.
            if (c.reponse) {
                EXPECT_TRUE(o.p.sauver_voitures());
                EXPECT_EQ(posees.size(), 1u);
            }
        } else if (!c.accepte) {
            EXPECT_TRUE(r.message.startsWith(QStringLiteral("Rien n'a été enregistré : « cars.txt » n'a été lu que "
                                                            "jusqu'à la ligne 3")))
                << r.message.toStdString();
        }
        // The scenery, read whole, saves without a question.
        const std::size_t avant = posees.size();
        EXPECT_TRUE(o.p.sauver_decors());
        EXPECT_EQ(posees.size(), avant);
    }
}
