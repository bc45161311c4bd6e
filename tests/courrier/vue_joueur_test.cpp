// A player's view picture, made from what his turn already drew, is the
// view picture the exports make of his final view.
#include "aide_courrier.h"

#include "courrier/tour_vu.h"
#include "courrier/vue_joueur.h"
#include "export/image_vue.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>

using namespace vorlan;

namespace {

// The picture as image_vue makes it from the game alone.
QByteArray comme_l_export(const tour_vu& t, const vue_pilote& v, const QDate& date)
{
    options_vue ov;
    ov.image = t.e;
    ov.tour = t.tour;
    ov.date = date;
    ov.fils = 1;
    jeu vu = t.fin;
    vu.decors = v.decors_fin;
    std::vector<int> liste;
    for (int g = 1; g <= t.fin.voitures.Count(); ++g)
        if (g == v.vehicule || std::find(v.vus_fin.begin(), v.vus_fin.end(), g) != v.vus_fin.end())
            liste.push_back(g);
    return coder_png(image_vue(vu, t.fond, v.vehicule, liste, ov));
}

TEST(image_pilote, is_the_export_s_view_picture_of_his_final_view)
{
    // One turn, then a second where the crate is dragged: the scenery he
    // knows changes in the turn.
    for (bool second : {false, true}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        essai::ecrire_partie(dir.path());
        if (second)
            essai::jouer_second_tour(dir.path());
        const jeu j = essai::charger(dir.path());
        tour_vu t;
        ASSERT_TRUE(construire_tour(j, essai::journal(dir.path()), t).ok);
        const QDate date(2026, 12, 25);
        for (int i = 1; i <= t.fin.voitures.Count(); ++i) {
            const vue_pilote v = voir_tour(t, i);
            const QByteArray attendu = comme_l_export(t, v, date);
            ASSERT_FALSE(attendu.isEmpty());
            EXPECT_EQ(image_pilote(t, v, date), attendu) << "vehicle " << i << (second ? ", second turn" : "");
        }
    }
}

} // namespace
