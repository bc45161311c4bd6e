// The "Journal" window: turns in a list, the events of the chosen one in
// French, the step buttons, the steady play and the way back to the present.
#include "dialogs/fenetre_journal.h"

#include "journal/journal_ecrivain.h"
#include "journal/phrases.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace vorlan {
namespace {

// Turn 1: DEBUT and three moves; turn 2: TOUR and two moves; turn 3: TOUR,
// one move and FIN. Ten events.
std::shared_ptr<const journal_lu> petit_journal(QTemporaryDir& dir)
{
    // The sums that later tests expect come from here: vehicle 1 starts at x = 6 and ends at 6 + 1
    // + 1 + 2 + 3 = 13, vehicle 2 starts at 15 and ends at 15 + 1 + 2 = 18.
    voitures v;
    decors d;
    v.Add({6, 7, 0, 1, 2, "Le Requin", "bleu.png"});
    v.Add({15, 18, 1.5707963267949, 0.5, 1, "Vipère", "vert.png"});
    d.Add({10, 24, 0, 4, 3, "Hangar", "hangar.png"});
    journal_ecrivain j;
    int s = 0;
    // Each reading of the clock is one second later, which makes the times in the rows
    // predictable. It is read more often than once per event: event 7 is stamped 14:00:10. Adding
    // to the number gives a valid time only while s stays below 60.
    j.set_horloge([&s] { return 20240501140000LL + s++; });
    EXPECT_TRUE(j.ouvrir(dir.path(), QLatin1Char(',')).ok);
    (void)j.debut("cars.txt", "decors.txt", v, d);
    // Moves vehicle i, counted from 1, along x only and logs it. The piece itself is changed, so
    // successive calls add up.
    auto bouger = [&](int i, double dx) {
        zepion& p = v.Item(i);
        p.memo_position();
        p.set_Posx(p.Posx() + dx);
        (void)j.manoeuvre(i, p, "mnu_translate", QStringLiteral("Avancer 1"), 1, {position{0, 0, 0}});
    };
    bouger(1, 1);
    bouger(2, 1);
    bouger(1, 1);
    (void)j.nouveau_tour();
    bouger(2, 2);
    bouger(1, 2);
    (void)j.nouveau_tour();
    bouger(1, 3);
    (void)j.fermer();
    // Read only after fermer(), which adds the closing FIN event, the tenth.
    return std::make_shared<const journal_lu>(lire_journal(fichier_journal(dir.path())));
}

// Uses EXPECT because an ASSERT cannot stand in a function that returns a value. A missing child
// is reported by name, and the null pointer still goes back to the caller.
template <class T> T* enfant(QWidget& w, const char* nom)
{
    T* c = w.findChild<T*>(QString::fromLatin1(nom));
    EXPECT_NE(c, nullptr) << nom;
    return c;
}

// Shows the ten-event journal in a fresh window for each test. Events and turns are numbered from
// 0: turn 0 holds events 0 to 3, turn 1 holds 4 to 6, turn 2 holds 7 to 9. The assertions in SetUp
// keep a test from running on a journal of another shape.
class fenetre_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        journal = petit_journal(dir);
        ASSERT_TRUE(journal->dommages.empty());
        ASSERT_EQ(journal->evenements.size(), 10u);
        ASSERT_EQ(journal->tours.size(), 3u);
        f.montrer(journal, QLatin1Char(','));
        f.show();
        // The simulated clicks need a window that is really laid out on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    }

    // The rows as the list shows them.
    QStringList lignes()
    {
        QStringList l;
        const QAbstractItemModel* m = enfant<QListView>(f, "lstEvenements")->model();
        for (int r = 0; m && r < m->rowCount(); ++r)
            l << m->data(m->index(r, 0)).toString();
        return l;
    }

    void cliquer(const char* nom) { QTest::mouseClick(enfant<QPushButton>(f, nom), Qt::LeftButton); }

    QTemporaryDir dir;
    std::shared_ptr<const journal_lu> journal;
    fenetre_journal f;
};

TEST_F(fenetre_test, opens_modeless_on_the_last_turn_with_every_control_named)
{
    EXPECT_EQ(f.objectName(), QStringLiteral("frmJournal"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Journal"));
    EXPECT_FALSE(f.isModal());
    EXPECT_TRUE(f.isWindow());
    // The lookup is the check: enfant() records a failure for a name it does not find.
    for (const char* nom : {"cmdDebutTour", "cmdPrecedent", "cmdLecture", "cmdSuivant", "cmdFinTour", "cmdPresent"})
        enfant<QPushButton>(f, nom);
    enfant<QLabel>(f, "lblEtat");
    enfant<QLabel>(f, "lblDommage");
    enfant<QTimer>(f, "minLecture");
    EXPECT_EQ(enfant<QPushButton>(f, "cmdPresent")->text(), QStringLiteral("Revenir au présent"));
    for (QWidget* w : f.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className();

    auto* tours = enfant<QComboBox>(f, "cmbTour");
    ASSERT_EQ(tours->count(), 3);
    EXPECT_EQ(tours->itemText(0), QStringLiteral("Tour 1 (4 événements)"));
    EXPECT_EQ(tours->itemText(2), QStringLiteral("Tour 3 (3 événements)"));
    EXPECT_EQ(tours->currentIndex(), 2);
    EXPECT_EQ(f.tour(), 2);
    // The last turn is listed, yet no event is chosen: -1 stands for the present.
    EXPECT_EQ(f.evenement(), -1);
    EXPECT_FALSE(enfant<QLabel>(f, "lblDommage")->isVisible());
    const QStringList l = lignes();
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0], QStringLiteral("14:00:10  Début du tour 3."));
    EXPECT_TRUE(l[1].contains(QStringLiteral("Le Requin (véhicule 1) : Avancer 1, difficulté 1 ; arrive en (13 ; 7)")))
        << l[1].toStdString();
    EXPECT_EQ(l[2], QStringLiteral("14:00:12  Fin de séance."));
}

TEST_F(fenetre_test, choosing_a_turn_lists_its_events_in_french)
{
    enfant<QComboBox>(f, "cmbTour")->setCurrentIndex(0);
    EXPECT_EQ(f.tour(), 0);
    const QStringList l = lignes();
    ASSERT_EQ(l.size(), 4);
    // The separator must be the one given to montrer(), or the numbers in the phrases would
    // differ.
    EXPECT_EQ(l, phrases_tour(*journal, 0, QLatin1Char(',')));
    EXPECT_TRUE(l[0].contains(QStringLiteral("Début de séance le 01/05/2024, tour 1 : 2 véhicules lus dans « cars.txt »")))
        << l[0].toStdString();
    EXPECT_TRUE(l[2].contains(QStringLiteral("Vipère (véhicule 2)")));
    // A row cut by the window's width is whole in its tooltip.
    const QAbstractItemModel* m = enfant<QListView>(f, "lstEvenements")->model();
    EXPECT_EQ(m->data(m->index(0, 0), Qt::ToolTipRole).toString(), l[0]);
}

TEST_F(fenetre_test, the_buttons_step_through_the_events_and_across_turns)
{
    QSignalSpy choisis(&f, &fenetre_journal::evenement_choisi);
    enfant<QComboBox>(f, "cmbTour")->setCurrentIndex(1); // turn 2: events 4 to 6
    cliquer("cmdDebutTour");
    cliquer("cmdSuivant");
    cliquer("cmdFinTour");
    cliquer("cmdSuivant"); // into turn 3
    cliquer("cmdPrecedent");
    cliquer("cmdPrecedent");
    std::vector<int> vus;
    for (const QList<QVariant>& s : choisis)
        vus.push_back(s.at(0).toInt());
    // Starts with 4, so picking a turn in the combo box announces no event by itself. The fourth
    // click passes from 6, the end of turn 2, to 7, and the fifth comes back over the same border.
    EXPECT_EQ(vus, (std::vector<int>{4, 5, 6, 7, 6, 5}));
    EXPECT_EQ(f.evenement(), 5);
    EXPECT_EQ(f.tour(), 1);
    EXPECT_EQ(enfant<QListView>(f, "lstEvenements")->currentIndex().row(), 1);
    // The label counts from 1 within the turn: event 5 is the second of 4, 5 and 6.
    EXPECT_EQ(enfant<QLabel>(f, "lblEtat")->text(),
              QStringLiteral("Le plateau montre le tour 2 juste après l'événement 2 sur 3."));
    // The board as it stood then: vehicle 2 moved twice (15 + 1 + 2).
    const etat_pieces& e = f.etat();
    ASSERT_EQ(e.voitures.size(), 2u);
    EXPECT_DOUBLE_EQ(e.voitures[1].pose.x, 18);
    // Vehicle 1 is at 6 + 1 + 1; its move of 2 is event 6, after the chosen one.
    EXPECT_DOUBLE_EQ(e.voitures[0].pose.x, 8);
    // At the very start, one back stays there.
    f.choisir(0);
    // Drops the signals so far, so that only the click at the start of the journal is judged.
    choisis.clear();
    cliquer("cmdPrecedent");
    EXPECT_EQ(f.evenement(), 0);
    EXPECT_TRUE(choisis.isEmpty());
}

TEST_F(fenetre_test, clicking_an_event_tells_its_index_in_the_whole_journal)
{
    QSignalSpy choisis(&f, &fenetre_journal::evenement_choisi);
    auto* liste = enfant<QListView>(f, "lstEvenements");
    const QModelIndex i = liste->model()->index(1, 0);
    // An item view takes mouse events on its viewport, and visualRect() is in the viewport's
    // coordinates.
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(i).center());
    ASSERT_EQ(choisis.size(), 1);
    EXPECT_EQ(choisis[0].at(0).toInt(), 8); // turn 3 starts at event 7
    EXPECT_DOUBLE_EQ(f.etat().voitures[0].pose.x, 13);
}

TEST_F(fenetre_test, play_steps_at_a_steady_pace_to_the_end_of_the_turn)
{
    QSignalSpy choisis(&f, &fenetre_journal::evenement_choisi);
    f.regler_cadence(5);
    enfant<QComboBox>(f, "cmbTour")->setCurrentIndex(0);
    auto* lecture = enfant<QPushButton>(f, "cmdLecture");
    auto* minuterie = enfant<QTimer>(f, "minLecture");
    cliquer("cmdLecture");
    EXPECT_TRUE(minuterie->isActive());
    EXPECT_TRUE(lecture->isChecked());
    EXPECT_EQ(lecture->text(), QStringLiteral("Pause"));
    // Turn 1 is events 0 to 3: play starts on 0 and stops on 3.
    for (int k = 0; k < 200 && minuterie->isActive(); ++k)
        QTest::qWait(5);
    // Tells a real stop from a wait that ran out, since the loop above also ends after 200 rounds.
    EXPECT_FALSE(minuterie->isActive());
    EXPECT_FALSE(lecture->isChecked());
    EXPECT_EQ(lecture->text(), QStringLiteral("Lecture"));
    std::vector<int> vus;
    for (const QList<QVariant>& s : choisis)
        vus.push_back(s.at(0).toInt());
    // Play ends with the turn, whereas "cmdSuivant" would go on to event 4.
    EXPECT_EQ(vus, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(f.tour(), 0);
    // Pressed again while playing, it pauses.
    cliquer("cmdLecture");
    EXPECT_TRUE(minuterie->isActive());
    cliquer("cmdLecture");
    EXPECT_FALSE(minuterie->isActive());
}

TEST_F(fenetre_test, the_present_comes_back_with_the_button_and_with_the_close)
{
    QSignalSpy present(&f, &fenetre_journal::retour_au_present);
    f.choisir(5);
    // Play is started so that the return to the present must also stop the timer.
    cliquer("cmdLecture");
    cliquer("cmdPresent");
    EXPECT_EQ(present.size(), 1);
    EXPECT_EQ(f.evenement(), -1);
    EXPECT_FALSE(enfant<QTimer>(f, "minLecture")->isActive());
    EXPECT_FALSE(enfant<QListView>(f, "lstEvenements")->selectionModel()->hasSelection());
    EXPECT_EQ(enfant<QLabel>(f, "lblEtat")->text(), QStringLiteral("Le plateau montre les positions actuelles."));
    EXPECT_TRUE(f.etat().voitures.empty());
    // An event is chosen again so that closing has a past to leave; the second signal comes from
    // the close.
    f.choisir(2);
    f.close();
    EXPECT_EQ(present.size(), 2);
    EXPECT_EQ(f.evenement(), -1);
}

TEST(fenetre_journal_dommage, a_damaged_journal_shows_where_it_stops)
{
    QTemporaryDir dir;
    auto bon = petit_journal(dir);
    QFile fichier(fichier_journal(dir.path()));
    ASSERT_TRUE(fichier.open(QIODevice::ReadWrite));
    // Cuts the last ten bytes, which damages only the final line, the FIN event. The file is
    // emptied before the shorter text is written, or the old tail would stay and complete the line
    // again; shrinking it also moves the position back from the end to 0.
    QByteArray b = fichier.readAll();
    b.chop(10);
    fichier.resize(0);
    fichier.write(b);
    fichier.close();
    auto lu = std::make_shared<const journal_lu>(lire_journal(fichier_journal(dir.path())));
    ASSERT_EQ(lu->dommages.size(), 1u);
    fenetre_journal f;
    f.montrer(lu, QLatin1Char('.'));
    f.show();
    auto* d = enfant<QLabel>(f, "lblDommage");
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->text().startsWith(QStringLiteral("Journal endommagé à la ligne 13 : elle est coupée")))
        << d->text().toStdString();
    // Turn 3 loses FIN and keeps its other two events, 7 and 8, so what precedes the damage is
    // still shown.
    EXPECT_EQ(enfant<QComboBox>(f, "cmbTour")->itemText(2), QStringLiteral("Tour 3 (2 événements)"));
}

TEST(fenetre_journal_vide, no_journal_leaves_the_buttons_off)
{
    QTemporaryDir dir;
    fenetre_journal f;
    // Nothing was written in this directory, yet lire_journal() still returns a journal, one with
    // no events, and the window takes it.
    f.montrer(std::make_shared<const journal_lu>(lire_journal(fichier_journal(dir.path()))), QLatin1Char(','));
    EXPECT_EQ(enfant<QLabel>(f, "lblEtat")->text(), QStringLiteral("Aucun journal dans ce dossier."));
    for (const char* nom : {"cmdDebutTour", "cmdPrecedent", "cmdLecture", "cmdSuivant", "cmdFinTour"})
        EXPECT_FALSE(enfant<QPushButton>(f, nom)->isEnabled()) << nom;
    QSignalSpy choisis(&f, &fenetre_journal::evenement_choisi);
    // A disabled button ignores the click, so neither a signal nor a chosen event may follow.
    QTest::mouseClick(enfant<QPushButton>(f, "cmdSuivant"), Qt::LeftButton);
    EXPECT_TRUE(choisis.isEmpty());
    EXPECT_EQ(f.evenement(), -1);
}

} // namespace
} // namespace vorlan
