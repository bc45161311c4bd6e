// The game in progress with no window: keys, manoeuvres, undo and redo,
// mouse steps, saves and loads, the past on show and the take-up of a
// killed session, each checked through the game, its files and its signals.
#include "aide_partie.h"

#include "journal/curseur_replay.h"
#include "journal/lire_journal.h"
#include "manoeuvres/touches.h"
#include "model/pi.h"
#include "partie/ligne_etat.h"

#include <QDir>

#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>
#include <random>

using namespace vorlan;
using namespace vorlan::test;

// Drives a game through its public commands in a throwaway folder and compares what comes back on
// four sides: the poses in memory, the signals gathered by a listener, the returned result and the
// files on disk. Poses are flattened into one list of doubles, taken before and after a step, so
// one comparison covers the whole board. Where the poses never leave memory the comparison is
// exact; where they pass through the journal or a save, which keep 15 digits, it allows 1e-12.
// Order matters in these tests: listeners are connected just before the steps they count, and
// files are copied or read at the moment whose state is wanted.
TEST(partie, a_key_sequence_plays_the_map_and_tells_the_caption)
{
    dossier_partie d;
    partie_ouverte o(d);
    ecoute e(o.p);
    int difficulte = 0;
    // Starts at 0, a difficulty the game refuses, so reading 3 later can only come from the
    // signal.
    QObject::connect(&o.p, &partie::difficulte_changee, [&](int n) { difficulte = n; });

    EXPECT_EQ(o.p.touche('3'), reste_touche::rien);
    EXPECT_EQ(o.j().difficulte, 3);
    EXPECT_EQ(difficulte, 3);
    EXPECT_EQ(e.legendes.last(), QStringLiteral("difficulté = 3"));

    EXPECT_EQ(o.p.touche('d'), reste_touche::rien); // a right bend
    // The vehicle starts at (10, 16) heading PI/2. Difficulty 3 bends it by 3 × 15 = 45 degrees,
    // which leaves PI/4, and x ends at 11 − √2 = 9.5857864...
    EXPECT_NEAR(o.voiture(1).Posx(), 9.58578643762691, 1e-12);
    EXPECT_NEAR(o.voiture(1).Posy(), 18, 1e-12);
    EXPECT_NEAR(o.voiture(1).Angle(), PI / 4, 1e-12);
    ASSERT_TRUE(o.voiture(1).has_history());
    EXPECT_EQ(o.voiture(1).r().Count(), 1); // one history entry per manoeuvre
    ASSERT_FALSE(e.poses.empty());
    EXPECT_EQ(e.poses.back().quoi, changement::genre::image); // a turn renders the picture again
    EXPECT_EQ(e.poses.back().index, 1);
    // The status line after a command measures to the vehicle itself until
    // the pointer is known, then to the pointer.
    EXPECT_EQ(e.legendes.last(), ligne_etat(o.j(), o.voiture(1).Posx(), o.voiture(1).Posy(), QLatin1Char('.')));
    // Gives the status line a point other than the vehicle, so the two expected captions differ
    // and the switch to the pointer can be seen.
    o.p.pointeur(0, 0);
    EXPECT_EQ(o.p.touche(code_fleche(fleche::haut)), reste_touche::rien); // Up stands for 's'
    EXPECT_EQ(e.poses.back().quoi, changement::genre::place); // straight on: the picture is moved only
    EXPECT_EQ(e.legendes.last(), ligne_etat(o.j(), 0, 0, QLatin1Char('.')));

    // What is left to the window, and what only writes its code.
    EXPECT_EQ(o.p.touche(27), reste_touche::minimiser);
    EXPECT_EQ(o.p.touche(' '), reste_touche::lignes_de_tir);
    // The unbound key is told in decimal: 0x3B1 is 3 × 256 + 11 × 16 + 1 = 945.
    EXPECT_EQ(o.p.touche(0x3B1), reste_touche::rien);
    EXPECT_EQ(e.legendes.last(), QStringLiteral("945"));
    // Only the bend and the Up key count as manoeuvres here; the digit, the two keys left to the
    // window and the unbound key add no such line.
    EXPECT_EQ(mots(d.lire("journal.txt")).filter(QStringLiteral("MANOEUVRE")).size(), 2);
}

TEST(partie, without_a_vehicle_keys_and_commands_change_nothing)
{
    dossier_partie d;
    // An empty vehicle file still opens as a game, one with no vehicles.
    d.ecrire("cars.txt", "");
    partie_ouverte o(d);
    ecoute e(o.p);
    EXPECT_EQ(o.p.touche(' '), reste_touche::rien); // no vehicle, no firing lines
    // With nothing to act on, a command reports success rather than an error, so callers must not
    // read success as a sign that something moved.
    EXPECT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    EXPECT_TRUE(o.p.annuler());
    EXPECT_TRUE(o.p.pas_geste(genre_piece::voiture, false, 3, 3, true));
    EXPECT_TRUE(e.poses.empty());
    EXPECT_TRUE(e.legendes.isEmpty());
    EXPECT_TRUE(o.p.etat().isEmpty());
}

// A seeded storm of manoeuvres (random ones too), undos, redos, drags and
// selections: every undo followed by a redo gives the pose back bit for
// bit, and at the end the journal's replay is the live game exactly.
TEST(partie, an_undo_storm_stays_reversible_and_the_journal_replays_it)
{
    dossier_partie d;
    partie_ouverte o(d, 77);
    // A fixed seed, so a failure reported at step k can be met again by running the test again.
    std::mt19937 des(5);
    static const char* const commandes[] = {"mnu_translate", "mnu_tourned", "mnu_tourneg",  "mnu_d1",
                                            "mnu_reculer",   "mnu_tonneau_rnd", "mnu_toupie_rnd", "mnu_fish_min_rnd"};
    int annulations = 0;
    for (int k = 0; k < 600; ++k) {
        const unsigned quoi = des() % 100;
        // One draw out of 100 picks the action: 45 manoeuvres, 30 undos, 10 redos, 10 drags and 5
        // selections.
        if (quoi < 45) {
            ASSERT_TRUE(o.p.jouer(QString::fromLatin1(commandes[des() % std::size(commandes)]), 0));
        } else if (quoi < 75) {
            zepion& v = o.voiture(o.j().voiture_courante);
            // An undo at the start of the history also succeeds, so only a moved cursor tells that
            // something was really undone and that a redo must bring it back.
            const int curseur = v.curseur_historique();
            const std::vector<double> avant = toutes_poses(o.j());
            ASSERT_TRUE(o.p.annuler());
            if (v.curseur_historique() != curseur) {
                ++annulations;
                ASSERT_TRUE(o.p.refaire());
                ASSERT_EQ(toutes_poses(o.j()), avant) << "step " << k;
                // Undoes again what the redo restored. Without this each undo branch would end
                // where it began, and later manoeuvres would never start from the middle of a
                // history.
                ASSERT_TRUE(o.p.annuler());
            }
        } else if (quoi < 85) {
            ASSERT_TRUE(o.p.refaire());
        } else if (quoi < 95) {
            // Three steps make one gesture, the first one flagged as its start. The points fall
            // within x 5 to 42 and y 3 to 28.
            const bool pivoter = des() % 2;
            for (int pas = 0; pas < 3; ++pas)
                ASSERT_TRUE(o.p.pas_geste(genre_piece::voiture, pivoter, 5 + des() % 38, 3 + des() % 26, pas == 0));
        } else {
            ASSERT_TRUE(o.p.choisir_voiture(1 + static_cast<int>(des() % 2)));
        }
    }
    // Guards the test itself: about 180 of the 600 steps try an undo, and if nearly all of them
    // found an empty history the check above would have proved little.
    EXPECT_GT(annulations, 50);
    // Closed before the reading, so that the journal compared is the finished one.
    o.p.fermer();
    const journal_lu lu = lire_journal(d.chemin("journal.txt"));
    ASSERT_TRUE(lu.dommages.empty());
    curseur_replay c(lu);
    const etat_pieces& fin = c.aller(static_cast<int>(lu.evenements.size()) - 1);
    std::vector<double> rejoue;
    // Vehicles first, then scenery, each as x, y, angle: the order must match that of
    // toutes_poses, or the comparison by index would set unlike values side by side.
    for (const auto* pieces : {&fin.voitures, &fin.decors})
        for (const piece_journal& p : *pieces)
            rejoue.insert(rejoue.end(), {p.pose.x, p.pose.y, p.pose.a});
    // The journal keeps 15 significant digits.
    const std::vector<double> vivant = toutes_poses(o.j());
    ASSERT_EQ(rejoue.size(), vivant.size());
    for (size_t k = 0; k < vivant.size(); ++k)
        EXPECT_NEAR(rejoue[k], vivant[k], 1e-12) << k;
}

TEST(partie, a_drag_step_moves_the_piece_and_the_gesture_is_one_undo)
{
    dossier_partie d;
    partie_ouverte o(d);
    ecoute e(o.p);
    zepion& v = o.voiture(1);
    // Goes through x = 12, 13, 14, 15. Only the first step carries the start flag, which is what
    // ties the four into a single history entry.
    for (int pas = 0; pas < 4; ++pas)
        ASSERT_TRUE(o.p.pas_geste(genre_piece::voiture, false, 12 + pas, 20, pas == 0));
    EXPECT_EQ(v.Posx(), 15);
    EXPECT_EQ(v.Posy(), 20);
    ASSERT_EQ(e.poses.size(), 4u);
    EXPECT_EQ(e.poses.back().quoi, changement::genre::geste);
    ASSERT_TRUE(o.p.annuler());
    // Back to the pose before the gesture, not to x = 14, where the third step had left it.
    EXPECT_EQ(v.Posx(), 10);
    EXPECT_EQ(v.Posy(), 16);
    EXPECT_EQ(e.poses.back().quoi, changement::genre::historique);

    // A scenery piece moves without a history, and turns towards the point.
    ASSERT_TRUE(o.p.choisir_decor(1));
    ASSERT_TRUE(o.p.pas_geste(genre_piece::decor, false, 30, 10, true));
    // The target (30, 20) lies straight along y from the piece at (30, 10), hence the angle PI/2
    // expected below with the position unchanged.
    ASSERT_TRUE(o.p.pas_geste(genre_piece::decor, true, 30, 20, false));
    const zepion& c = o.j().decors.Item(1);
    EXPECT_EQ(c.Posx(), 30);
    EXPECT_EQ(c.Posy(), 10);
    EXPECT_NEAR(c.Angle(), PI / 2, 1e-12);
    EXPECT_FALSE(c.has_history() && c.r().Count() > 0);
    const QStringList m = mots(d.lire("journal.txt"));
    // The journal keeps a line for each step even though undo sees one gesture: four steps of the
    // vehicle and one of the scenery.
    EXPECT_EQ(m.filter(QStringLiteral("GLISSER")).size(), 5);
    EXPECT_EQ(m.filter(QStringLiteral("PIVOTER")).size(), 1);
    EXPECT_EQ(m.filter(QStringLiteral("ANNULER")).size(), 1);
}

TEST(partie, save_then_load_gives_back_the_poses_and_tells_what_was_written)
{
    dossier_partie d;
    partie_ouverte o(d, 1, true);
    ecoute e(o.p);
    EXPECT_FALSE(o.p.positions_modifiees());
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_tourned"), 0));
    EXPECT_TRUE(o.p.positions_modifiees());
    ASSERT_TRUE(o.p.sauver_voitures());
    EXPECT_EQ(e.legendes.last(), QStringLiteral("2 véhicules enregistrés dans cars_cur.txt"));
    ASSERT_TRUE(o.p.sauver_decors());
    EXPECT_EQ(e.legendes.last(), QStringLiteral("1 décor enregistré dans decors.txt"));
    // Checked after both files are written, when vehicles and scenery alike match what is on disk.
    EXPECT_FALSE(o.p.positions_modifiees());
    const std::vector<double> sauvees = toutes_poses(o.j());
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    // Leaves vehicle 2 current on purpose, so that finding vehicle 1 current after the load shows
    // that loading resets the selection.
    ASSERT_TRUE(o.p.choisir_voiture(2));
    EXPECT_TRUE(o.p.positions_modifiees());
    ASSERT_TRUE(o.p.charger());
    EXPECT_EQ(o.j().voiture_courante, 1);
    ASSERT_EQ(toutes_poses(o.j()).size(), sauvees.size());
    for (size_t k = 0; k < sauvees.size(); ++k)
        EXPECT_NEAR(toutes_poses(o.j())[k], sauvees[k], 1e-12) << k;
    EXPECT_FALSE(o.p.positions_modifiees());
    EXPECT_EQ(e.poses.back().quoi, changement::genre::rechargees);

    // A file that cannot be read keeps the vehicles and says why.
    ASSERT_TRUE(QFile::remove(d.chemin("cars_cur.txt")));
    ASSERT_TRUE(QFile::remove(d.chemin("cars.txt")));
    const std::vector<double> avant = toutes_poses(o.j());
    const resultat r = o.p.charger();
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.message.contains(QStringLiteral("cars_cur.txt"))) << r.message.toStdString();
    EXPECT_TRUE(r.message.endsWith(QStringLiteral("Les véhicules restent tels quels."))) << r.message.toStdString();
    EXPECT_EQ(toutes_poses(o.j()), avant);

    // The vehicle file written: each field of each vehicle, 15 digits at most.
    o.voiture(1).set_Posx(12.25);
    o.voiture(1).set_Posy(16);
    // Shows the rounding: PI/2 is 1.5707963267948966, which at 15 digits becomes 1.57079632679490,
    // written without its last zero as 1.5707963267949.
    o.voiture(1).set_Angle(PI / 2);
    o.voiture(2).set_Posx(30);
    o.voiture(2).set_Posy(16);
    o.voiture(2).set_Angle(-0.5);
    ASSERT_TRUE(o.p.sauver_voitures());
    EXPECT_EQ(d.lire("cars_cur.txt"), QByteArray("12.25;16;1.5707963267949;2;4;Noire;noire.png;0;0;0;0\r\n"
                                                 "30;16;-0.5;2;4;Blanche;blanche.png;0;0;0;0\r\n"));
}

TEST(partie, a_selection_that_names_no_piece_fails_and_changes_nothing)
{
    dossier_partie d;
    partie_ouverte o(d);
    ecoute e(o.p);
    // Moves both selections off the values the table accepts, so an accepted case is a real change
    // and a refused one has something to keep.
    ASSERT_TRUE(o.p.choisir_voiture(2));
    ASSERT_TRUE(o.p.choisir_decor(1));
    // Vehicles are numbered from 1 and there are two, so 0 and 3 are the nearest misses. Scenery
    // differs: 0 is accepted and becomes the current object, while 2 is beyond the single piece.
    const struct {
        genre_piece genre;
        int i;
        bool ok;
    } cas[] = {{genre_piece::voiture, 0, false}, {genre_piece::voiture, 3, false}, {genre_piece::voiture, -1, false},
               {genre_piece::voiture, 1, true},  {genre_piece::decor, 2, false},   {genre_piece::decor, -1, false},
               {genre_piece::decor, 0, true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.i);
        // Taken afresh for each case, since an accepted case changes what the next refused one
        // must leave alone.
        const int v = o.j().voiture_courante, obj = o.j().objet_courant, signaux = e.selections;
        const resultat r = c.genre == genre_piece::voiture ? o.p.choisir_voiture(c.i) : o.p.choisir_decor(c.i);
        EXPECT_EQ(r.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(c.genre == genre_piece::voiture ? o.j().voiture_courante : o.j().objet_courant, c.i);
            EXPECT_EQ(e.selections, signaux + 1);
        } else {
            EXPECT_TRUE(r.message.contains(QString::number(c.i))) << r.message.toStdString();
            EXPECT_EQ(o.j().voiture_courante, v);
            EXPECT_EQ(o.j().objet_courant, obj);
            EXPECT_EQ(e.selections, signaux);
        }
    }
}

TEST(partie, a_difficulty_outside_one_to_six_fails_and_changes_nothing)
{
    dossier_partie d;
    partie_ouverte o(d);
    ecoute e(o.p);
    // 0 and 7 are the first values outside the range on either side.
    for (int n : {0, 7, -3}) {
        const resultat r = o.p.regler_difficulte(n);
        EXPECT_FALSE(r) << n;
        EXPECT_FALSE(r.message.isEmpty());
        EXPECT_EQ(o.j().difficulte, 1);
    }
    EXPECT_TRUE(e.legendes.isEmpty());
    // Both ends of the range are accepted; 6 comes last and is the value that stays.
    for (int n : {1, 6})
        EXPECT_TRUE(o.p.regler_difficulte(n)) << n;
    EXPECT_EQ(o.j().difficulte, 6);
}

TEST(partie, loading_without_a_save_asks_first)
{
    dossier_partie d;
    partie_ouverte o(d);
    QStringList questions;
    // Stands in for the question box: it records the question and gives the answer, so a load runs
    // without a window.
    o.p.demander = [&](const QString& q, const QString&) {
        questions << q;
        return false;
    };
    const std::vector<double> depart = toutes_poses(o.j());
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    const std::vector<double> avant = toutes_poses(o.j());
    EXPECT_TRUE(o.p.charger()); // answered No: nothing happens, nothing fails
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("cars.txt"))) << questions[0].toStdString();
    EXPECT_EQ(toutes_poses(o.j()), avant);
    o.p.demander = [&](const QString& q, const QString&) {
        questions << q;
        return true;
    };
    EXPECT_TRUE(o.p.charger()); // answered Yes: the start positions again
    EXPECT_EQ(questions.size(), 2);
    // Exact equality holds because both lists come from reading the same start file, with no
    // rounding in between.
    EXPECT_EQ(toutes_poses(o.j()), depart);
}

// The nine commands that change what the present holds are refused while
// the board shows the past: nothing moves, no file is written, no line is
// journaled, and the caption says why.
TEST(partie, the_past_on_show_refuses_the_nine_commands_and_comes_back_exactly)
{
    dossier_partie d;
    partie_ouverte o(d, 1, true);
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_tourned"), 0));
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    ASSERT_TRUE(o.p.choisir_decor(1));
    const std::vector<double> present = toutes_poses(o.j());
    // The journal is read while the game is still open, so the lines of the commands above must
    // already be in the file.
    const journal_lu lu = lire_journal(d.chemin("journal.txt"));
    curseur_replay c(lu);
    ecoute e(o.p);
    // Looks for the first manoeuvre, the bend. Showing it leaves out the straight move that
    // follows, so the past on the board is bound to differ from the present.
    int manoeuvre = -1;
    for (size_t k = 0; k < lu.evenements.size() && manoeuvre < 0; ++k)
        if (lu.evenements[k].type == type_evenement::manoeuvre)
            manoeuvre = static_cast<int>(k);
    ASSERT_GE(manoeuvre, 0);
    ASSERT_TRUE(o.p.montrer_evenement(lu, c, manoeuvre));
    EXPECT_TRUE(o.p.montre_le_passe());
    EXPECT_EQ(e.passe, std::vector<bool>{true});
    EXPECT_TRUE(e.titres.last().startsWith(QStringLiteral("Tour 1, événement "))) << e.titres.last().toStdString();
    const std::vector<double> passe = toutes_poses(o.j());
    EXPECT_NE(passe, present);
    // The start heading PI/2 less the 15 degrees of difficulty 1: 90 − 15 = 75 degrees, or 5 ×
    // PI/12.
    EXPECT_NEAR(o.voiture(1).Angle(), 5 * PI / 12, 1e-12); // the bend at difficulty 1

    const QByteArray journal = d.lire("journal.txt");
    // The commands are stored as functions so that none runs before the loop, where the board
    // already shows the past.
    const struct {
        const char* nom;
        std::function<resultat()> commande;
    } refusees[] = {
        {"jouer", [&] { return o.p.jouer(QStringLiteral("mnu_translate"), 0); }},
        {"annuler", [&] { return o.p.annuler(); }},
        {"refaire", [&] { return o.p.refaire(); }},
        {"pas_geste", [&] { return o.p.pas_geste(genre_piece::decor, false, 3, 3, true); }},
        {"sauver_voitures", [&] { return o.p.sauver_voitures(); }},
        {"sauver_decors", [&] { return o.p.sauver_decors(); }},
        {"charger", [&] { return o.p.charger(); }},
        {"jouer_ordre", [&] { return o.p.jouer_ordre(1, ordre{"mnu_translate"}, 1, 1, 1); }},
        {"remettre_phase", [&] { return o.p.remettre_phase(1, {{1, position{0, 5, 5}}}); }},
    };
    for (const auto& r : refusees) {
        SCOPED_TRACE(r.nom);
        // Emptied before each command, so the count of one below belongs to that command alone.
        e.titres.clear();
        const resultat fait = r.commande();
        EXPECT_FALSE(fait);
        EXPECT_TRUE(fait.message.isEmpty()); // the caption tells it, no message box
        ASSERT_EQ(e.titres.size(), 1);
        EXPECT_EQ(e.titres[0], QStringLiteral("Le plateau montre le passé : revenez au présent pour jouer"));
        EXPECT_EQ(toutes_poses(o.j()), passe);
    }
    EXPECT_EQ(d.lire("journal.txt"), journal);
    EXPECT_FALSE(QFile::exists(d.chemin("cars_cur.txt")));
    // Keys that change nothing of the present still work.
    EXPECT_EQ(o.p.touche('4'), reste_touche::rien);
    EXPECT_EQ(o.j().difficulte, 4);

    o.p.montrer_present();
    EXPECT_FALSE(o.p.montre_le_passe());
    // Compared exactly: present poses rebuilt from the journal's 15 digits could differ in their
    // last bits.
    EXPECT_EQ(toutes_poses(o.j()), present);
    EXPECT_EQ(e.titres.last(), QStringLiteral("Retour au présent"));
    EXPECT_EQ(e.passe, (std::vector<bool>{true, false}));
    // The refusal ends with the past: the same command that was turned down above goes through
    // again.
    EXPECT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
}

TEST(partie, an_event_of_other_pieces_leaves_the_present_on_the_board)
{
    dossier_partie d;
    partie_ouverte o(d);
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    const std::vector<double> present = toutes_poses(o.j());
    // A journal of another game: one vehicle only.
    dossier_partie autre;
    autre.ecrire("cars.txt", "5;5;0;2;4;Seule;noire.png\r\n");
    {
        partie_ouverte a(autre);
        ASSERT_TRUE(a.p.jouer(QStringLiteral("mnu_translate"), 0));
        a.p.fermer();
    }
    const journal_lu lu = lire_journal(autre.chemin("journal.txt"));
    curseur_replay c(lu);
    ecoute e(o.p);
    // The replayed state holds one vehicle where the open game has two, so its poses cannot be
    // laid piece by piece on this board.
    EXPECT_FALSE(o.p.montrer_evenement(lu, c, static_cast<int>(lu.evenements.size()) - 1));
    EXPECT_EQ(toutes_poses(o.j()), present);
    EXPECT_EQ(e.titres.last(), QStringLiteral("Cet événement concerne d'autres pièces que celles de la partie ouverte"));
    // Going back to the present when the past was never shown must be harmless.
    o.p.montrer_present();
    EXPECT_EQ(toutes_poses(o.j()), present);
}

// A game opened while the past of the previous one is on show keeps its own
// poses: the live poses of the previous game are not laid on it.
TEST(partie, opening_another_game_while_the_past_is_on_show_keeps_its_poses)
{
    dossier_partie d;
    partie_ouverte o(d);
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    const journal_lu lu = lire_journal(d.chemin("journal.txt"));
    curseur_replay c(lu);
    ASSERT_TRUE(o.p.montrer_evenement(lu, c, 0));
    dossier_partie autre;
    // Two vehicles and one piece of scenery, as many as in the game being left, so stale poses
    // laid on this game would fit without any error; only the values can give them away.
    autre.ecrire("cars.txt", "1;2;0.5;2;4;Une;noire.png\r\n7;8;1.5;2;4;Deux;noire.png\r\n");
    autre.ecrire("decors.txt", "3;4;0.25;2;1;Mur;noire.png\r\n");
    ecoute e(o.p);
    ASSERT_TRUE(o.p.ouvrir(autre.dossier(), QStringLiteral("cars.txt"), QStringLiteral("decors.txt")));
    EXPECT_FALSE(o.p.montre_le_passe());
    // Opening a game announces by itself that the past is no longer on show, before anyone asks
    // for the present.
    EXPECT_EQ(e.passe, std::vector<bool>{false});
    o.p.montrer_present(); // what the Journal window asks as it closes
    EXPECT_EQ(toutes_poses(o.j()), (std::vector<double>{1, 2, 0.5, 7, 8, 1.5, 3, 4, 0.25}));
    EXPECT_FALSE(o.p.positions_modifiees());
}

TEST(partie, a_killed_session_is_taken_up_exactly)
{
    dossier_partie d;
    QTemporaryDir copie;
    // Declared outside the block because they must outlive the first game, which is gone when the
    // copy is opened.
    std::vector<double> avant, apres_undo;
    {
        partie_ouverte o(d, 3);
        // A random manoeuvre, so the take-up has to reproduce the outcome that was drawn and not
        // draw a new one.
        ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_tonneau_rnd"), 0));
        ASSERT_TRUE(o.p.choisir_voiture(2));
        for (int pas = 0; pas < 3; ++pas)
            ASSERT_TRUE(o.p.pas_geste(genre_piece::voiture, true, 20 + pas, 25, pas == 0));
        ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_tourneg"), 0));
        // The files as a kill leaves them: the journal has no end line.
        for (const QString& f : QDir(d.dossier()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(d.dossier()).filePath(f), QDir(copie.path()).filePath(f)));
        QFile journal(QDir(copie.path()).filePath(QStringLiteral("journal.txt")));
        ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
        const QStringList lignes = mots(journal.readAll());
        ASSERT_FALSE(lignes.isEmpty());
        // Makes sure the copy is that of an interrupted game; with an end line the test would
        // exercise an ordinary reopening.
        ASSERT_FALSE(lignes.contains(QStringLiteral("FIN")));
        avant = toutes_poses(o.j());
        // Undone only after the copy was made, so the copied journal knows nothing of it; the
        // poses serve as the expected result of the same undo in the reopened game.
        ASSERT_TRUE(o.p.annuler());
        apres_undo = toutes_poses(o.j());
    }
    generateur g(1);
    partie p(g);
    QStringList questions;
    p.demander = [&](const QString& q, const QString&) {
        questions << q;
        return true;
    };
    ASSERT_TRUE(p.ouvrir(copie.path(), QStringLiteral("cars.txt"), QStringLiteral("decors.txt")));
    ASSERT_EQ(questions.size(), 1);
    // The journal keeps 15 significant digits.
    auto proches = [](const std::vector<double>& a, const std::vector<double>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (size_t k = 0; k < a.size(); ++k)
            EXPECT_NEAR(a[k], b[k], 1e-12) << k;
    };
    proches(toutes_poses(p.le_jeu()), avant);
    // Undo works as if the program had never stopped.
    ASSERT_TRUE(p.choisir_voiture(2));
    ASSERT_TRUE(p.annuler());
    proches(toutes_poses(p.le_jeu()), apres_undo);
}

TEST(partie, a_journal_failure_is_told_once_and_play_goes_on)
{
    dossier_partie d;
    generateur g(1);
    partie p(g);
    // Replaces the sync to disk with one that always reports an input/output error. It is set
    // before the game opens its journal, so no real sync comes first.
    p.journal().set_synchro([](int) { return EIO; });
    ecoute e(p);
    ASSERT_TRUE(p.ouvrir(d.dossier(), QStringLiteral("cars.txt"), QStringLiteral("decors.txt")));
    const zepion& v = p.le_jeu().voitures.Item(1);
    ASSERT_TRUE(p.nouveau_tour()); // asks for a sync, which fails on the other thread
    // The failure is told by the next line written after it is known.
    for (int k = 0; k < 200 && e.avertissements.isEmpty(); ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(p.jouer(QStringLiteral("mnu_translate"), 0));
    }
    ASSERT_EQ(e.avertissements.size(), 1);
    // Read only now, since the number of moves the loop made depends on timing.
    const double y = v.Posy();
    // Asks for a second sync that fails too, with time for it to be known before the next line is
    // written; the count must stay at one.
    ASSERT_TRUE(p.nouveau_tour());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(p.jouer(QStringLiteral("mnu_translate"), 0));
    EXPECT_EQ(e.avertissements.size(), 1);
    // The move counts in full despite the failed syncs: heading along y, one straight step adds
    // exactly 1.
    EXPECT_NEAR(v.Posy(), y + 1, 1e-12);
}
