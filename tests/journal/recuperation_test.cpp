// Recovery: a session of manoeuvres (random ones included), mouse drags and
// pivots, undos and redos is journaled as the window does it; read back and
// applied to pieces fresh from the same files, it gives every pose and every
// undo and redo of the original.
#include "aide_journal.h"

#include "journal/curseur_replay.h"
#include "journal/recuperation.h"
#include "journal/temoin_piece.h"
#include "manoeuvres/manoeuvres.h"
#include "model/generateur.h"
#include "model/pi.h"

#include <random>

namespace vorlan::test {
namespace {

// One absolute tolerance serves lengths and angles alike. Angles are compared as they stand, not
// modulo a turn, so a pose one full turn away counts as different.
constexpr double kTol = 1e-12;

// Uses EXPECT, not ASSERT, so one wrong coordinate still lets the other two and the later pieces
// be compared; quoi says which piece and which step failed.
void meme_pose(const zepion& a, const zepion& b, const std::string& quoi)
{
    EXPECT_NEAR(a.Posx(), b.Posx(), kTol) << quoi;
    EXPECT_NEAR(a.Posy(), b.Posy(), kTol) << quoi;
    EXPECT_NEAR(a.Angle(), b.Angle(), kTol) << quoi;
}

// Plays a game on v and d the way the main window does, journaling each
// command with the writer. Returns the number of moves it made.
class arbitre {
public:
    // One seed feeds two separate generators, so a given graine replays the same game with the
    // same standard library.
    arbitre(journal_ecrivain& j, voitures& v, decors& d, unsigned graine) : j_(j), v_(v), d_(d), des_(graine), g_(graine) {}

    // Rises once per command or whole gesture, not once per journal line. The tests compare it
    // with the count that analyser() works out from the journal alone.
    int deplacements = 0;
    // May stay empty: note() tests it before the call.
    std::function<void()> apres; // after each event written

    void manoeuvre(int i, const std::string& commande, int index)
    {
        zepion& p = v_.Item(i);
        // Built before the command touches the piece; empilees(p), asked after it, measures
        // against this earlier state.
        const temoin_piece t(p);
        // ASSERT leaves only this method: a refused command writes no line and is not counted, and
        // the caller goes on with the game.
        ASSERT_TRUE(executer(commande, index, p, difficulte_, g_.tirage()).has_value()) << commande;
        // The index joins the name only when positive: mnu_toupie_droit_suite with 2 is journaled
        // as "mnu_toupie_droit_suite(2)", with 0 the bare command is kept.
        const std::string nom = index > 0 ? commande + "(" + std::to_string(index) + ")" : commande;
        EXPECT_TRUE(j_.manoeuvre(i, p, nom, QString::fromStdString(commande), difficulte_, t.empilees(p)).ok);
        note();
        ++deplacements;
    }

    // A Shift drag (or, with pivoter, a Shift right-button pivot) of n
    // steps: one history entry per gesture, before its first change.
    void geste_voiture(int i, int n, bool pivoter)
    {
        zepion& p = v_.Item(i);
        // Makes the gesture a single history entry: the first step stores the pose, the following
        // ones find the flag set.
        bool memorise = false;
        for (int k = 0; k < n; ++k) {
            // Renewed at each step and ahead of memo_position(), so the new history entry falls
            // between witness and journal call on the first step only. That is what tells the
            // start of a gesture from its continuation.
            const temoin_piece t(p);
            if (!memorise) {
                // Must come before the pose changes, or an undo would go back to the middle of the
                // gesture instead of its start.
                p.memo_position();
                memorise = true;
            }
            if (pivoter)
                p.set_Angle(p.Angle() + reel(-0.4, 0.4));
            else {
                // Two statements rather than one call with both draws, which fixes the order: x
                // takes its random number before y.
                p.set_Posx(p.Posx() + reel(-0.3, 0.3));
                p.set_Posy(p.Posy() + reel(-0.3, 0.3));
            }
            EXPECT_TRUE(j_.pose(pivoter ? geste::pivoter : geste::glisser, genre_piece::voiture, i, p, t.empilees(p)).ok);
            note();
        }
        // Outside the loop: a drag of four steps writes four lines but counts as one move. n must
        // be at least 1, since with 0 the count would rise with nothing journaled.
        ++deplacements;
    }

    // A Ctrl drag of a scenery piece: no history.
    void geste_decor(int i, int n)
    {
        zepion& p = d_.Item(i);
        for (int k = 0; k < n; ++k) {
            p.set_Posx(p.Posx() + reel(-0.5, 0.5));
            p.set_Angle(p.Angle() + reel(-0.1, 0.1));
            // Scenery has no history entry to report, so the last argument is left to its default.
            EXPECT_TRUE(j_.pose(geste::glisser, genre_piece::decor, i, p).ok);
            note();
        }
        ++deplacements;
    }

    // The undo comes first, so the line holds the pose reached. It is written and counted without
    // asking whether there was anything to undo, which lets random play press undo on an untouched
    // vehicle.
    void annuler(int i)
    {
        v_.Item(i).undo();
        EXPECT_TRUE(j_.pose(geste::annuler, genre_piece::voiture, i, v_.Item(i)).ok);
        note();
        ++deplacements;
    }

    // Mirror of annuler(): a redo with nothing ahead of it is still journaled and counted as a
    // move.
    void refaire(int i)
    {
        v_.Item(i).redo();
        EXPECT_TRUE(j_.pose(geste::refaire, genre_piece::voiture, i, v_.Item(i)).ok);
        note();
        ++deplacements;
    }

    // n commands drawn at random among all of the above.
    void au_hasard(int n)
    {
        // The second member is the index handed to manoeuvre(); 0 means the command has none.
        static const std::pair<const char*, int> commandes[] = {
            {"mnu_translate", 0},          {"mnu_reculer", 0},          {"mnu_d1", 0},
            {"mnu_gx1", 0},                {"mnu_decg4", 0},            {"mnu_driftd", 0},
            {"mnu_tourned", 0},            {"mnu_dec_vir_gauche", 0},   {"mnu_tonneau_rnd", 0},
            {"mnu_toupie_rnd", 0},         {"mnu_toupie_droit_suite", 2}, {"mnu_fish_maj_rnd", 0},
            {"mnu_tonneau_droit_start", 0}, {"mnu_translate0", 0},
        };
        for (int k = 0; k < n; ++k) {
            // Pieces are numbered from 1 to Count(). The vehicle is drawn even when the scenery
            // branch is then taken, which ignores it.
            const int i = entier(1, v_.Count());
            // One draw from 0 to 99 gives the shares: 45 manoeuvre, 10 vehicle gesture, 5 scenery
            // drag, 22 undo and 18 redo out of 100.
            const int quoi = entier(0, 99);
            if (quoi < 45) {
                // entier() includes both bounds, hence the minus 1: with 14 commands the index
                // runs from 0 to 13.
                const auto& c = commandes[entier(0, static_cast<int>(std::size(commandes)) - 1)];
                manoeuvre(i, c.first, c.second);
            } else if (quoi < 55) {
                // Here quoi lies between 45 and 54, so its parity splits the branch evenly: 46,
                // 48, 50, 52 and 54 pivot, the five odd values drag.
                geste_voiture(i, entier(1, 6), quoi % 2 == 0);
            } else if (quoi < 60) {
                geste_decor(entier(1, d_.Count()), entier(1, 4));
            } else if (quoi < 82) {
                annuler(i);
            } else {
                refaire(i);
            }
            // 99 has already gone through the redo branch above; the new difficulty therefore
            // applies from the next manoeuvre on.
            if (quoi == 99)
                difficulte_ = entier(1, 6);
        }
    }

private:
    void note()
    {
        if (apres)
            apres();
    }
    int entier(int a, int b) { return std::uniform_int_distribution<int>(a, b)(des_); }
    double reel(double a, double b) { return std::uniform_real_distribution<double>(a, b)(des_); }

    journal_ecrivain& j_;
    voitures& v_;
    decors& d_;
    std::mt19937 des_;
    // Kept apart from des_, so the number of rolls a manoeuvre consumes does not shift the choice
    // of the commands that follow.
    generateur g_;
    int difficulte_ = 3;
};

// Every pose equal, then every undo and every redo that follows as well.
void memes_historiques(voitures& a, voitures& b)
{
    // Stops before the loop, which uses one count to index both collections.
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 1; i <= a.Count(); ++i) {
        // References, because the undos and redos below act on the callers' own vehicles. Both
        // tests therefore make this their last check.
        zepion& x = a.Item(i);
        zepion& y = b.Item(i);
        meme_pose(x, y, "vehicle " + std::to_string(i));
        // Two more than the 32 slots of a ring, so the walk also goes past the oldest entry and
        // shows that both sides stop at the same place.
        for (int k = 0; k < 34; ++k) {
            x.undo();
            y.undo();
            meme_pose(x, y, "vehicle " + std::to_string(i) + " undo " + std::to_string(k + 1));
        }
        // Starts from the oldest entry reached above and again goes two steps too far, this time
        // at the newest end.
        for (int k = 0; k < 34; ++k) {
            x.redo();
            y.redo();
            meme_pose(x, y, "vehicle " + std::to_string(i) + " redo " + std::to_string(k + 1));
        }
        // Equal poses could come from entries lying in different slots, so the ring's own
        // positions are compared as well.
        EXPECT_EQ(x.curseur_historique(), y.curseur_historique());
        EXPECT_EQ(x.debut_historique(), y.debut_historique());
        EXPECT_EQ(x.fin_historique(), y.fin_historique());
    }
}

TEST(journal_recuperation, a_played_session_is_taken_up_with_its_histories)
{
    atelier a;
    voitures v;
    decors d;
    petit_jeu(v, d);
    ASSERT_TRUE(a.ouvrir().ok);
    (void)a.j.debut("cars.txt", "decors.txt", v, d);
    // The fixed seed keeps the random part the same from run to run, so a failure can be replayed.
    arbitre p(a.j, v, d, 1234);
    // Enough moves for the 32-slot rings to wrap, with random rolls.
    p.manoeuvre(1, "mnu_tonneau_rnd", 0);
    p.manoeuvre(1, "mnu_toupie_rnd", 0);
    p.geste_voiture(1, 4, false);
    p.annuler(1);
    p.annuler(1);
    p.refaire(1);
    // Some 55 picks in 100 are manoeuvres or vehicle gestures: about 220 of 400, or 73 for each of
    // the three vehicles, more than twice a ring's 32 slots.
    p.au_hasard(400);
    // The program stops here without a save: what is on the disk is read.
    const journal_lu lu = a.lire();
    // The streamed message is evaluated only when the assertion fails, so dommages[0] is not read
    // from an empty list.
    ASSERT_TRUE(lu.dommages.empty()) << lu.dommages[0].message().toStdString();

    voitures v2;
    decors d2;
    petit_jeu(v2, d2);
    const recuperation r = analyser(lu, v2, d2);
    EXPECT_TRUE(r.concorde) << r.raison.toStdString();
    EXPECT_EQ(r.deplacements, p.deplacements);
    // Holds because arbitre journals nothing but moves, so the last event of this journal is also
    // the last move.
    EXPECT_EQ(r.dernier, lu.evenements.back().quand);
    EXPECT_TRUE(r.a_proposer());
    EXPECT_TRUE(r.question().contains(QStringLiteral("%1 déplacements").arg(p.deplacements)));
    EXPECT_TRUE(r.question().contains(heure(r.dernier)));

    // analyser() above must see the fresh pieces, so the replay onto them comes after it.
    ASSERT_TRUE(appliquer(lu, v2, d2).ok);
    for (int i = 1; i <= d.Count(); ++i)
        meme_pose(d.Item(i), d2.Item(i), "scenery " + std::to_string(i));
    // The make-up of the pieces comes from the files read, untouched.
    EXPECT_EQ(v2.Item(3).fichier(), "rouge.png");
    EXPECT_DOUBLE_EQ(v2.Item(3).w(), 1.25);
    // Kept for the end, as it drives both sets of vehicles through their histories.
    memes_historiques(v, v2);
}

TEST(journal_recuperation, a_second_crash_after_a_take_up_keeps_the_histories_of_both_runs)
{
    atelier a;
    voitures v;
    decors d;
    petit_jeu(v, d);
    ASSERT_TRUE(a.ouvrir().ok);
    (void)a.j.debut("cars.txt", "decors.txt", v, d);
    arbitre p1(a.j, v, d, 99);
    p1.au_hasard(20);
    // Read before the second writer opens the journal: lu1 serves to restore the pieces, to open
    // j2 and to fill in its take-up line.
    const journal_lu lu1 = a.lire();
    a.j.abandonner(); // the first run crashes here

    // Second run: the files give the old poses; the journal is taken up.
    voitures v2;
    decors d2;
    petit_jeu(v2, d2);
    const recuperation r = analyser(lu1, v2, d2);
    ASSERT_TRUE(r.a_proposer());
    ASSERT_TRUE(appliquer(lu1, v2, d2).ok);
    journal_ecrivain j2;
    j2.set_horloge(a.horloge.f());
    // The order matters: ouvrir() receives what was read, debut() then journals the pieces already
    // restored, and reprise() carries the earlier moves over. Without reprise() a new start would
    // drop them from the count.
    ASSERT_TRUE(j2.ouvrir(a.dossier.path(), QLatin1Char('.'), &lu1).ok);
    (void)j2.debut("cars.txt", "decors.txt", v2, d2);
    (void)j2.reprise(r.deplacements, r.dernier);
    arbitre p2(j2, v2, d2, 7);
    p2.manoeuvre(2, "mnu_translate", 0);
    // The second run has so far moved only vehicle 2, so this undo has to reach into the history
    // that vehicle 1 brought from the first run.
    p2.annuler(1);
    p2.au_hasard(5);
    const journal_lu lu2 = lire_journal(a.fichier());
    ASSERT_TRUE(lu2.dommages.empty()) << lu2.dommages[0].message().toStdString();

    // Third run: everything since the first start is still unsaved.
    voitures v3;
    decors d3;
    petit_jeu(v3, d3);
    const recuperation r3 = analyser(lu2, v3, d3);
    // The unsaved moves add up across the crash: 20 from the first run, then 1 manoeuvre, 1 undo
    // and 5 random ones, 27 in all.
    EXPECT_EQ(r3.deplacements, p1.deplacements + p2.deplacements);
    ASSERT_TRUE(appliquer(lu2, v3, d3).ok);
    // v2 carries both runs as they were played, v3 comes from the journal alone.
    memes_historiques(v2, v3);
}

TEST(journal_recuperation, moves_are_counted_from_the_last_save)
{
    struct cas {
        const char* nom;
        std::function<void(journal_ecrivain&, voitures&, decors&)> jouer;
        int deplacements;
        // An index into lu.evenements, where 0 is the start written by debut(); -1 stands for no
        // move left, hence no time to check.
        int dernier; // the event whose time is that of the last move
    };
    // Stores the pose itself before moving, inside the witness's interval, so the journal line
    // reports its own history entry.
    auto avance = [](journal_ecrivain& j, voitures& v, int i) {
        zepion& p = v.Item(i);
        const temoin_piece t(p);
        p.memo_position();
        p.avance(1);
        (void)j.manoeuvre(i, p, "mnu_translate", QStringLiteral("Avancer 1"), 1, t.empilees(p));
    };
    // Takes either collection. premier opens a new gesture by storing the pose, for vehicles only.
    // In the case of two drags in a row, k % 3 == 0 holds at 0 and 3, so six steps make two
    // gestures.
    auto glisse = [](journal_ecrivain& j, collection& c, genre_piece g, int i, bool premier) {
        zepion& p = c.Item(i);
        const temoin_piece t(p);
        if (premier && g == genre_piece::voiture)
            p.memo_position();
        p.set_Posx(p.Posx() + 0.1);
        (void)j.pose(geste::glisser, g, i, p, t.empilees(p));
    };
    // In each row the last two numbers are the moves expected and the event of the last one. Two
    // manoeuvres after the start are events 1 and 2, hence 2 and 2.
    const cas table[] = {
        {"two manoeuvres", [&](auto& j, auto& v, auto&) { avance(j, v, 1); avance(j, v, 2); }, 2, 2},
        {"then a save", [&](auto& j, auto& v, auto&) { avance(j, v, 1); (void)j.sauvegarde(quoi_sauve::voitures, "cars_cur.txt", true); }, 0, -1},
        {"then a failed save",
         [&](auto& j, auto& v, auto&) { avance(j, v, 1); (void)j.sauvegarde(quoi_sauve::voitures, "cars_cur.txt", false); }, 1, 1},
        {"a drag of five steps",
         [&](auto& j, auto& v, auto&) { for (int k = 0; k < 5; ++k) glisse(j, v, genre_piece::voiture, 1, k == 0); }, 1, 5},
        {"two drags in a row",
         [&](auto& j, auto& v, auto&) { for (int k = 0; k < 6; ++k) glisse(j, v, genre_piece::voiture, 1, k % 3 == 0); }, 2, 6},
        {"drags of two pieces in turn",
         [&](auto& j, auto& v, auto&) {
             // Three single-step gestures: going back to vehicle 1 after vehicle 2 opens a new
             // one, so they are not merged into two.
             glisse(j, v, genre_piece::voiture, 1, true);
             glisse(j, v, genre_piece::voiture, 2, true);
             glisse(j, v, genre_piece::voiture, 1, true);
         },
         3, 3},
        {"scenery is not saved by the vehicles' save",
         [&](auto& j, auto& v, auto& d) {
             // Events 1 and 2 are one scenery drag and 3 a manoeuvre. The vehicles' save clears
             // only the manoeuvre, so one move is left and its time is that of event 2, though
             // event 3 is later.
             glisse(j, d, genre_piece::decor, 1, true);
             glisse(j, d, genre_piece::decor, 1, false);
             avance(j, v, 1);
             (void)j.sauvegarde(quoi_sauve::voitures, "cars_cur.txt", true);
         },
         1, 2},
        {"scenery saved, then a manoeuvre",
         [&](auto& j, auto& v, auto& d) {
             // The save of the scenery at event 2 clears the drag; only the manoeuvre at event 3
             // remains.
             glisse(j, d, genre_piece::decor, 2, true);
             (void)j.sauvegarde(quoi_sauve::decors, "decors.txt", true);
             avance(j, v, 1);
         },
         1, 3},
        {"a load starts the vehicles anew",
         [&](auto& j, auto& v, auto& d) { avance(j, v, 1); (void)j.chargement("cars_cur.txt", v, d); avance(j, v, 2); }, 1, 3},
        {"a new run that took nothing up",
         [&](auto& j, auto& v, auto& d) { avance(j, v, 1); (void)j.debut("cars.txt", "decors.txt", v, d); avance(j, v, 3); }, 1, 3},
        {"a new run that took the journal up",
         [&](auto& j, auto& v, auto& d) {
             // Start and take-up are events 2 and 3, the new manoeuvre event 4. The 1 given to
             // reprise() stands for the move made before, so the total is 2.
             avance(j, v, 1);
             (void)j.debut("cars.txt", "decors.txt", v, d);
             (void)j.reprise(1, 0);
             avance(j, v, 3);
         },
         2, 4},
        {"undo and redo are moves",
         [&](auto& j, auto& v, auto&) {
             avance(j, v, 1);
             v.Item(1).undo();
             (void)j.pose(geste::annuler, genre_piece::voiture, 1, v.Item(1));
             v.Item(1).redo();
             (void)j.pose(geste::refaire, genre_piece::voiture, 1, v.Item(1));
         },
         3, 3},
        {"dice, shots and turns are not", [&](auto& j, auto&, auto&) {
             (void)j.des(2, QStringLiteral("x"));
             (void)j.tir(tir{}, true, false);
             (void)j.nouveau_tour();
         }, 0, -1},
    };
    // A new atelier and new pieces for each row, so that no journal or pose is carried from one
    // case to the next.
    for (const cas& c : table) {
        SCOPED_TRACE(c.nom);
        atelier a;
        voitures v;
        decors d;
        petit_jeu(v, d);
        ASSERT_TRUE(a.ouvrir().ok);
        (void)a.j.debut("cars.txt", "decors.txt", v, d);
        c.jouer(a.j, v, d);
        const journal_lu lu = a.lire();
        ASSERT_TRUE(lu.dommages.empty()) << lu.dommages[0].message().toStdString();
        // The played pieces have moved, so the analysis gets a set as the files would give it.
        voitures v2;
        decors d2;
        petit_jeu(v2, d2);
        const recuperation r = analyser(lu, v2, d2);
        EXPECT_EQ(r.deplacements, c.deplacements);
        EXPECT_EQ(r.a_proposer(), c.deplacements > 0);
        if (c.dernier >= 0) {
            ASSERT_LT(c.dernier, static_cast<int>(lu.evenements.size()));
            // Checks the table itself too: an index pointing at a save or a start would fail here
            // rather than compare an unrelated time.
            EXPECT_TRUE(lu.evenements[static_cast<std::size_t>(c.dernier)].est_mouvement());
            EXPECT_EQ(r.dernier, lu.evenements[static_cast<std::size_t>(c.dernier)].quand);
        }
    }
}

TEST(journal_recuperation, pieces_that_do_not_match_are_not_touched)
{
    atelier a;
    voitures v;
    decors d;
    petit_jeu(v, d);
    ASSERT_TRUE(a.ouvrir().ok);
    (void)a.j.debut("cars.txt", "decors.txt", v, d);
    arbitre p(a.j, v, d, 5);
    // Ten moves are in the journal, so there is something to offer, and a refusal below can only
    // come from the mismatch.
    p.au_hasard(10);
    const journal_lu lu = a.lire();

    struct cas {
        const char* nom;
        std::function<void(voitures&, decors&)> changer;
        // A fragment of the sentence, looked for with contains(), not the whole of it.
        const char* raison;
    };
    // Counts and names are both covered. One accent is enough for a mismatch: « Vipere » is not «
    // Vipère ».
    const cas table[] = {
        {"a vehicle fewer", [](voitures& v, decors&) { v.Remove(3); }, "3 véhicules et les fichiers lus 2"},
        {"a vehicle renamed", [](voitures& v, decors&) { v.Item(2).set_Notes("Vipere"); },
         "le véhicule 2 s'appelle « Vipère » dans le journal et « Vipere »"},
        {"a scenery piece more",
         [](voitures&, decors& d) { d.Add({1, 1, 0, 1, 1, "Tas", "tas.png"}); }, "2 décors et les fichiers lus 3"},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.nom);
        voitures v2;
        decors d2;
        petit_jeu(v2, d2);
        c.changer(v2, d2);
        const recuperation r = analyser(lu, v2, d2);
        EXPECT_FALSE(r.concorde);
        EXPECT_FALSE(r.a_proposer());
        EXPECT_TRUE(r.raison.contains(QString::fromUtf8(c.raison))) << r.raison.toStdString();
        const double x = v2.Item(1).Posx();
        // Called in spite of the failed analysis: appliquer() has to refuse by itself, with the
        // same reason, and not rely on its caller having asked first.
        const resultat res = appliquer(lu, v2, d2);
        EXPECT_FALSE(res.ok);
        EXPECT_EQ(res.message, r.raison);
        // Exact equality, without the tolerance: a piece left alone keeps the very same number.
        EXPECT_EQ(v2.Item(1).Posx(), x);
        EXPECT_FALSE(v2.Item(1).has_history());
    }
}

// The replay gives, after each event, the poses the game had right after
// that command, whatever the order the events are visited in.
TEST(journal_replay, the_state_after_each_event_is_the_one_the_play_had)
{
    atelier a;
    voitures v;
    decors d;
    petit_jeu(v, d);
    ASSERT_TRUE(a.ouvrir().ok);
    // vus[k] is the state after event k. This holds only if exactly one photo is taken per
    // journaled event.
    std::vector<etat_pieces> vus;
    auto photo = [&]() {
        etat_pieces e;
        int i = 0;
        for (const zepion& p : v)
            e.voitures.push_back({genre_piece::voiture, ++i, p.Notes(), {p.Angle(), p.Posy(), p.Posx()}});
        i = 0;
        for (const zepion& p : d)
            e.decors.push_back({genre_piece::decor, ++i, p.Notes(), {p.Angle(), p.Posy(), p.Posx()}});
        vus.push_back(e);
    };
    (void)a.j.debut("cars.txt", "decors.txt", v, d);
    // The start is event 0 and has its state as well.
    photo();
    arbitre p(a.j, v, d, 11);
    // Set after the start's photo; from here arbitre calls it once after each line it writes, drag
    // steps included.
    p.apres = photo;
    for (int k = 0; k < 60; ++k) {
        p.au_hasard(1);
        // After 31 random commands the set of vehicles shrinks, so the cursor must cross this load
        // both ways and bring the third vehicle back when it goes back.
        if (k == 30) {
            // A load with one vehicle fewer.
            v.Remove(2);
            (void)a.j.chargement("cars_cur.txt", v, d);
            photo();
            (void)a.j.nouveau_tour();
            // A new turn moves nothing, but it is an event: without this photo the later indexes
            // would be off by one.
            photo();
        }
    }
    const journal_lu lu = a.lire();
    ASSERT_EQ(lu.evenements.size(), vus.size());
    curseur_replay c(lu, 7);
    std::vector<int> ordre(lu.evenements.size());
    for (std::size_t k = 0; k < ordre.size(); ++k)
        ordre[k] = static_cast<int>(k);
    // A fixed seed here too, so the random visits come in the same order at each run with a given
    // library.
    std::shuffle(ordre.begin(), ordre.end(), std::mt19937(3));
    // Forward, backward, then at random.
    std::vector<int> visites;
    for (int k = 0; k < static_cast<int>(ordre.size()); ++k)
        visites.push_back(k);
    for (int k = static_cast<int>(ordre.size()) - 1; k >= 0; --k)
        visites.push_back(k);
    visites.insert(visites.end(), ordre.begin(), ordre.end());
    for (int k : visites) {
        // A reference to the cursor's own state, not a copy: the next aller() changes what it
        // shows.
        const etat_pieces& e = c.aller(k);
        EXPECT_EQ(c.position(), k);
        const etat_pieces& attendu = vus[static_cast<std::size_t>(k)];
        // Has to stop the test when it fails, since the loops below index both lists with one
        // counter.
        ASSERT_EQ(e.voitures.size(), attendu.voitures.size()) << k;
        ASSERT_EQ(e.decors.size(), attendu.decors.size()) << k;
        for (std::size_t i = 0; i < e.voitures.size(); ++i) {
            EXPECT_EQ(e.voitures[i].nom, attendu.voitures[i].nom);
            EXPECT_NEAR(e.voitures[i].pose.x, attendu.voitures[i].pose.x, kTol) << k;
            EXPECT_NEAR(e.voitures[i].pose.y, attendu.voitures[i].pose.y, kTol) << k;
            EXPECT_NEAR(e.voitures[i].pose.a, attendu.voitures[i].pose.a, kTol) << k;
        }
        for (std::size_t i = 0; i < e.decors.size(); ++i)
            EXPECT_NEAR(e.decors[i].pose.x, attendu.decors[i].pose.x, kTol) << k;
    }
    // Out of range asks are brought to the ends.
    EXPECT_EQ(&c.aller(-5), &c.etat());
    EXPECT_EQ(c.position(), 0);
    // An index far past the end lands on the last event, as -5 landed on 0.
    c.aller(1 << 30);
    EXPECT_EQ(c.position(), static_cast<int>(lu.evenements.size()) - 1);

    // poser() puts a state onto collections of the same make-up only.
    voitures v3;
    decors d3;
    petit_jeu(v3, d3);
    // The last state comes after the load and has two vehicles, while v3 has three: refused.
    EXPECT_FALSE(poser(c.aller(static_cast<int>(lu.evenements.size()) - 1), v3, d3));
    // Event 3 lies before the load, so the make-up still agrees.
    EXPECT_TRUE(poser(c.aller(3), v3, d3));
    // Item() counts from 1 and the vector from 0, so both sides name the third vehicle.
    EXPECT_NEAR(v3.Item(3).Posx(), vus[3].voitures[2].pose.x, kTol);
}

} // namespace
} // namespace vorlan::test
