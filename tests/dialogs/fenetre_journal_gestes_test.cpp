// The "Journal" window on a game played with the mouse: one row per
// gesture, told from where it started to where it ended; choosing the row
// puts the board after the whole gesture; the step buttons and "Lecture"
// take a gesture as one step.
#include "../partie/aide_partie.h"

#include "dialogs/fenetre_journal.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace vorlan {
namespace {

using test::dossier_partie;
using test::ecoute;
using test::partie_ouverte;

template <class T> T* enfant(QWidget& w, const char* nom)
{
    T* c = w.findChild<T*>(QString::fromLatin1(nom));
    EXPECT_NE(c, nullptr) << nom;
    return c;
}

// One gesture of the selected piece through the given board points, the
// first step as the mouse press gives it.
void geste(partie& p, genre_piece genre, bool pivoter, std::initializer_list<QPointF> points)
{
    bool premier = true;
    for (const QPointF& q : points) {
        ASSERT_TRUE(p.pas_geste(genre, pivoter, q.x(), q.y(), premier));
        premier = false;
    }
}

class fenetre_gestes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Noire stands at (10, 16) facing up, the Caisse at (24, 8).
        ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
        geste(o.p, genre_piece::voiture, false, {{12, 18}, {13, 19}, {14, 20}});
        ASSERT_TRUE(o.p.choisir_decor(1));
        geste(o.p, genre_piece::decor, false, {{26, 8}, {28, 8}});
        geste(o.p, genre_piece::decor, false, {{29, 9}, {30, 10}});
        geste(o.p, genre_piece::voiture, true, {{24, 20}, {14, 30}});
        ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
        f.suivre(o.p);
        f.lire_la_partie();
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        ASSERT_TRUE(f.journal()->dommages.empty());
        liste = enfant<QListView>(f, "lstEvenements");
    }

    QStringList lignes() const
    {
        QStringList l;
        const QAbstractItemModel* m = liste->model();
        for (int r = 0; r < m->rowCount(); ++r)
            l << m->data(m->index(r, 0)).toString().mid(10); // without the time
        return l;
    }
    // The events the rows show, in order.
    std::vector<int> montres() const { return f.journal()->evenements_montres(f.tour()); }
    int ligne_choisie() const
    {
        const QModelIndexList l = liste->selectionModel()->selectedIndexes();
        return l.size() == 1 ? l.front().row() : -1;
    }
    void cliquer_ligne(int r)
    {
        const QRect rect = liste->visualRect(liste->model()->index(r, 0));
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void cliquer(const char* nom) { QTest::mouseClick(enfant<QPushButton>(f, nom), Qt::LeftButton); }

    dossier_partie d;
    partie_ouverte o{d};
    fenetre_journal f;
    QListView* liste = nullptr;
};

TEST_F(fenetre_gestes, each_gesture_is_one_row_told_from_its_start_to_its_end)
{
    const QStringList l = lignes();
    ASSERT_EQ(l.size(), 7) << l.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("Début de séance"))) << l[0].toStdString();
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("Noire (véhicule 1) : Avancer 1"))) << l[1].toStdString();
    EXPECT_EQ(l[2], QStringLiteral("Noire glissé de (10 ; 17) à (14 ; 20), cap 90°"));
    EXPECT_EQ(l[3], QStringLiteral("Caisse glissé de (24 ; 8) à (28 ; 8), cap 0°"));
    EXPECT_EQ(l[4], QStringLiteral("Caisse glissé de (28 ; 8) à (30 ; 10), cap 0°"));
    EXPECT_TRUE(l[5].startsWith(QStringLiteral("Noire tourné de (14 ; 20), cap 90° à "))) << l[5].toStdString();
    EXPECT_TRUE(l[6].startsWith(QStringLiteral("Noire (véhicule 1) : Avancer 1"))) << l[6].toStdString();
    EXPECT_EQ(enfant<QComboBox>(f, "cmbTour")->itemText(0), QStringLiteral("Tour 1 (7 événements)"));
    // The file keeps every step: 3 + 2 + 2 + 2 of them, beside three events.
    EXPECT_EQ(f.journal()->evenements.size(), 12u);
}

TEST_F(fenetre_gestes, choosing_a_gesture_shows_the_board_after_the_whole_gesture)
{
    ecoute e(o.p);
    cliquer_ligne(2);
    ASSERT_EQ(ligne_choisie(), 2);
    EXPECT_EQ(f.evenement(), montres()[2]);
    EXPECT_TRUE(o.p.montre_le_passe());
    EXPECT_EQ(o.voiture(1).Posx(), 14);
    EXPECT_EQ(o.voiture(1).Posy(), 20);
    EXPECT_EQ(o.j().decors.Item(1).Posx(), 24); // the scenery has not moved yet
    EXPECT_EQ(enfant<QLabel>(f, "lblEtat")->text(),
              QStringLiteral("Le plateau montre le tour 1 juste après l'événement 3 sur 7."));
    ASSERT_FALSE(e.titres.isEmpty());
    EXPECT_EQ(e.titres.last(), QStringLiteral("Tour 1, événement 3 sur 7"));

    // A step inside a gesture chosen by number is its whole gesture.
    f.choisir(montres()[3] - 1);
    EXPECT_EQ(f.evenement(), montres()[3]);
    EXPECT_EQ(ligne_choisie(), 3);
    EXPECT_EQ(o.j().decors.Item(1).Posx(), 28);
    f.close();
    EXPECT_FALSE(o.p.montre_le_passe());
}

TEST_F(fenetre_gestes, the_buttons_step_over_a_gesture_in_one_step)
{
    const std::vector<int> m = montres();
    cliquer("cmdDebutTour");
    EXPECT_EQ(f.evenement(), m[0]);
    cliquer("cmdPrecedent"); // nothing before the first event
    EXPECT_EQ(f.evenement(), m[0]);
    for (int r = 1; r < 7; ++r) {
        cliquer("cmdSuivant");
        EXPECT_EQ(f.evenement(), m[static_cast<size_t>(r)]) << r;
        EXPECT_EQ(ligne_choisie(), r);
    }
    for (int r = 5; r >= 2; --r) {
        cliquer("cmdPrecedent");
        EXPECT_EQ(f.evenement(), m[static_cast<size_t>(r)]) << r;
    }
    EXPECT_EQ(o.voiture(1).Posx(), 14); // after the drag, before the pivot
    cliquer("cmdFinTour");
    EXPECT_EQ(f.evenement(), m.back());
}

TEST_F(fenetre_gestes, play_takes_each_gesture_as_one_step)
{
    QSignalSpy choisis(&f, &fenetre_journal::evenement_choisi);
    f.regler_cadence(1);
    auto* minuterie = enfant<QTimer>(f, "minLecture");
    cliquer("cmdLecture");
    for (int k = 0; k < 400 && minuterie->isActive(); ++k)
        QTest::qWait(2);
    ASSERT_FALSE(minuterie->isActive());
    std::vector<int> vus;
    for (const QList<QVariant>& s : choisis)
        vus.push_back(s.at(0).toInt());
    EXPECT_EQ(vus, montres());
    f.close();
}

} // namespace
} // namespace vorlan
