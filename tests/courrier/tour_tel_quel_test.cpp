// The turn the players receive is the turn as it finally stands: moves
// undone, a phase of orders cancelled, events set aside never happened.
#include "aide_courrier.h"

#include "courrier/animation.h"
#include "courrier/courrier_tour.h"
#include "courrier/lettre.h"
#include "courrier/tour_vu.h"
#include "courrier/vue_joueur.h"
#include "journal/journal_ecrivain.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>

#include <functional>

using namespace vorlan;

namespace {

// One writer of turn 2 on a game whose turn 1 is written: its clock stands
// still, so that the kept events of two games read alike.
class seance_tour2 {
public:
    explicit seance_tour2(const QString& dossier) : dossier_(dossier), j_(essai::charger(dossier))
    {
        EXPECT_TRUE(poser_fin_du_journal(essai::journal(dossier), j_).ok);
        w_.set_horloge([] { return horodatage(20261225103000); });
        EXPECT_TRUE(w_.ouvrir(dossier, QChar('.')).ok);
        EXPECT_TRUE(w_.debut("cars.txt", "decors.txt", j_.voitures, j_.decors).ok);
        EXPECT_TRUE(w_.nouveau_tour().ok);
    }
    ~seance_tour2() { EXPECT_TRUE(w_.fermer().ok); }

    zepion& v(int i) { return j_.voitures.Item(i); }

    // Vehicle i moved by dx, dy (the pose it had pushed on its history).
    position bouger(int i, double dx, double dy, const char* legende, ordre_journal o = {})
    {
        zepion& z = v(i);
        const position avant{z.Angle(), z.Posy(), z.Posx()};
        z.set_Posx(z.Posx() + dx);
        z.set_Posy(z.Posy() + dy);
        EXPECT_TRUE(w_.manoeuvre(i, z, "mnu_avance", QString::fromUtf8(legende), 1, {avant}, {}, o).ok);
        return avant;
    }
    void remettre(int i, const position& p, geste g)
    {
        zepion& z = v(i);
        z.set_Posx(p.x);
        z.set_Posy(p.y);
        z.set_Angle(p.a);
        EXPECT_TRUE(w_.pose(g, genre_piece::voiture, i, z).ok);
    }
    position pose(int i) { return {v(i).Angle(), v(i).Posy(), v(i).Posx()}; }

    // "Annuler la phase": the vehicles back at `avant`.
    void annuler_phase(int phase, const std::vector<int>& qui, const std::vector<position>& avant)
    {
        std::vector<position> empilees;
        for (size_t k = 0; k < qui.size(); ++k) {
            empilees.push_back(pose(qui[k]));
            v(qui[k]).set_Posx(avant[k].x);
            v(qui[k]).set_Posy(avant[k].y);
            v(qui[k]).set_Angle(avant[k].a);
        }
        EXPECT_TRUE(w_.phase_annulee(phase, j_.voitures, qui, empilees).ok);
    }
    // "Reprendre à cet événement" on the journal's event `depuis_la_fin`
    // from the end (1: the last), the pieces set back where it left them.
    void reprendre(int depuis_la_fin, const std::vector<std::pair<int, position>>& poses)
    {
        const journal_lu lu = essai::journal(dossier_);
        for (const auto& [i, p] : poses) {
            v(i).set_Posx(p.x);
            v(i).set_Posy(p.y);
            v(i).set_Angle(p.a);
        }
        const int k = static_cast<int>(lu.evenements.size()) - depuis_la_fin;
        EXPECT_TRUE(w_.reprise_evenement(lu, k, j_.voitures, j_.decors).ok);
    }

private:
    QString dossier_;
    jeu j_;
    journal_ecrivain w_;
};

// Phase 1: Bravo; phase 2: Alpha and Charlie. The clean turn plays them once.
void phase1(seance_tour2& s) { s.bouger(2, 1, 0, "Avance", {1, 1}); }
void phase2(seance_tour2& s)
{
    s.bouger(1, 0, 1, "Avance", {2, 2});
    s.bouger(3, 0, -1, "Fonce vers le sud", {2, 3});
}

void tour_propre(const QString& dossier)
{
    seance_tour2 s(dossier);
    s.bouger(1, 0, 0.5, "Avance 1/2");
    phase1(s);
    phase2(s);
}

// The same turn as a tired referee plays it: eight slips each undone, a
// move undone and redone, phase 2 played, cancelled and played again, and a
// move made then set aside by a take-up from the event before it.
void tour_corrige(const QString& dossier)
{
    seance_tour2 s(dossier);
    for (int k = 0; k < 8; ++k) {
        const position avant = s.bouger(1, 0, -0.5, "Reculer 1/2");
        s.remettre(1, avant, geste::annuler);
    }
    const position avant = s.bouger(1, 0, 0.5, "Avance 1/2");
    const position apres = s.pose(1);
    s.remettre(1, avant, geste::annuler);
    s.remettre(1, apres, geste::refaire);
    phase1(s);
    const position a1 = s.pose(1), c1 = s.pose(3);
    phase2(s);
    s.annuler_phase(2, {1, 3}, {a1, c1});
    phase2(s);
    const position b = s.pose(2);
    s.bouger(2, 3, 0, "Fonce");
    s.reprendre(2, {{2, b}});
}

struct envoi_pilote {
    QString lettre;
    QByteArray liste;
    QByteArray gif;
    std::vector<QImage> images;
};

std::vector<QImage> decoder(const QByteArray& gif)
{
    QBuffer b;
    b.setData(gif);
    QImageReader r(&b, "gif");
    std::vector<QImage> images;
    for (QImage i = r.read(); !i.isNull(); i = r.read())
        images.push_back(i.convertToFormat(QImage::Format_RGB32));
    return images;
}

std::vector<envoi_pilote> envois(const QString& dossier)
{
    const jeu j = essai::charger(dossier);
    const journal_lu lu = essai::journal(dossier);
    tour_vu t;
    EXPECT_TRUE(construire_tour(j, lu, t).ok);
    EXPECT_EQ(t.tour, 2);
    std::vector<envoi_pilote> r;
    for (int i = 1; i <= t.fin.voitures.Count(); ++i) {
        const vue_pilote v = voir_tour(t, i);
        envoi_pilote e;
        e.lettre = texte_lettre(lettre_pilote(t, v, lu, {QStringLiteral("Joueur"), QStringLiteral("x"), QStringLiteral("A")},
                                              QChar(',')));
        e.liste = liste_pilote(t, v, QChar(','));
        e.gif = animation_pilote(t, v, lu);
        e.images = decoder(e.gif);
        r.push_back(std::move(e));
    }
    return r;
}

class tour_tel_quel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(propre_.isValid() && corrige_.isValid());
        essai::ecrire_partie(propre_.path());
        essai::ecrire_partie(corrige_.path());
        tour_propre(propre_.path());
        tour_corrige(corrige_.path());
    }
    QTemporaryDir propre_, corrige_;
};

} // namespace

TEST_F(tour_tel_quel, corrections_reach_no_player)
{
    const std::vector<envoi_pilote> a = envois(propre_.path());
    const std::vector<envoi_pilote> b = envois(corrige_.path());
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(b[i].lettre, a[i].lettre) << "vehicle " << i + 1;
        EXPECT_EQ(b[i].liste, a[i].liste) << "vehicle " << i + 1;
        ASSERT_FALSE(a[i].images.empty());
        ASSERT_EQ(b[i].images.size(), a[i].images.size()) << "vehicle " << i + 1;
        for (size_t n = 0; n < a[i].images.size(); ++n)
            EXPECT_TRUE(b[i].images[n] == a[i].images[n]) << "vehicle " << i + 1 << ", frame " << n;
    }
    // Alpha's letter tells his two moves, each once; no slip, no undo.
    EXPECT_EQ(a[0].lettre.count(QStringLiteral("Avance")), 2) << a[0].lettre.toStdString();
    EXPECT_FALSE(b[0].lettre.contains(QStringLiteral("Reculer"))) << b[0].lettre.toStdString();
    // Bravo's take-up set his dash aside.
    EXPECT_FALSE(b[1].lettre.contains(QStringLiteral("Fonce"))) << b[1].lettre.toStdString();
}

TEST_F(tour_tel_quel, a_turn_just_begun_with_nothing_moved_is_mailed_as_the_one_that_ended)
{
    const std::vector<envoi_pilote> avant = envois(propre_.path());
    {
        journal_ecrivain w;
        ASSERT_TRUE(w.ouvrir(propre_.path(), QChar('.')).ok);
        jeu j = essai::charger(propre_.path());
        ASSERT_TRUE(poser_fin_du_journal(essai::journal(propre_.path()), j).ok);
        ASSERT_TRUE(w.debut("cars.txt", "decors.txt", j.voitures, j.decors).ok);
        ASSERT_TRUE(w.nouveau_tour().ok);
        ASSERT_TRUE(w.fermer().ok);
    }
    const journal_lu lu = essai::journal(propre_.path());
    ASSERT_EQ(lu.tour_en_cours(), 3);
    EXPECT_EQ(tour_courrier(lu), 2);
    const std::vector<envoi_pilote> apres = envois(propre_.path());
    for (size_t i = 0; i < apres.size(); ++i) {
        EXPECT_EQ(apres[i].lettre, avant[i].lettre) << "vehicle " << i + 1;
        EXPECT_EQ(apres[i].gif, avant[i].gif) << "vehicle " << i + 1;
    }
    EXPECT_TRUE(apres[0].lettre.contains(QStringLiteral("Voici le tour 2"))) << apres[0].lettre.toStdString();
}
