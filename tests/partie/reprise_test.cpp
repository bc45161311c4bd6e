// Reopening a game where it stopped: the one question, what each answer
// lays on the board, the caption, the exports' positions; and the questions
// that keep moves from being thrown away unasked.
#include "aide_partie.h"

#include "journal/curseur_replay.h"
#include "journal/lire_journal.h"
#include "journal/phrases.h"
#include "partie/reprise.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>

using namespace vorlan;
using namespace vorlan::test;

namespace {

void dater(const dossier_partie& d, const char* nom, const QDateTime& quand)
{
    QFile f(d.chemin(nom));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(quand, QFileDevice::FileModificationTime));
}

const QDateTime soir(QDate(2026, 12, 22), QTime(21, 14, 30));

// Plays an evening that stops after a save and `apres` moves past it: what
// the board then showed.
std::vector<double> soiree_tuee(const dossier_partie& d, int apres)
{
    std::vector<double> vu;
    partie_ouverte o(d, 5);
    EXPECT_TRUE(o.p.jouer(QStringLiteral("mnu_tourned"), 0));
    EXPECT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    EXPECT_TRUE(o.p.sauver_voitures());
    EXPECT_TRUE(o.p.choisir_voiture(2));
    for (int k = 0; k < apres; ++k)
        EXPECT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    vu = toutes_poses(o.j());
    return vu;
}

void proches(const std::vector<double>& a, const std::vector<double>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k)
        EXPECT_NEAR(a[k], b[k], 1e-12) << k;
}

struct reouverture {
    generateur g{1};
    partie p{g};
    QList<question> questions;
    QStringList legendes;
    reouverture(const dossier_partie& d, bool reponse, bool proposer = true)
    {
        p.regler_separateur(QLatin1Char('.'));
        p.demander_choix = [this, reponse](const question& q) {
            questions << q;
            return reponse;
        };
        QObject::connect(&p, &partie::legende, [this](const QString& t) { legendes << t; });
        const resultat r = p.ouvrir(d.dossier(), QStringLiteral("cars.txt"), QStringLiteral("decors.txt"), proposer);
        EXPECT_TRUE(r) << r.message.toStdString();
    }
};

} // namespace

// Every way a game can be found again, with each answer: what is asked, in
// what words, and which positions the board then holds.
TEST(reprise, reopening_asks_once_and_lays_the_save_then_the_journal)
{
    const std::vector<double> depart = {10, 16, 1.570796326794895, 30, 16, 1.570796326794895, 24, 8, 0};
    const struct {
        const char* cas;
        int apres;          // moves after the save
        bool sauvegarde_recente;
        bool proposer;
        bool reponse;
        const char* question; // empty: nothing asked
        const char* legende;  // the caption's start after a take-up
    } cas[] = {
        {"save and moves, taken up", 3, true, true, true,
         "Reprendre la partie où elle s'est arrêtée ? (sauvegarde du 22 décembre à 21 h 14, puis 3 mouvements du journal)",
         "Partie reprise : 2 véhicules, sauvegarde du 22/12 21:14 et 3 mouvements  —  "},
        {"save and moves, start positions", 3, true, true, false,
         "Reprendre la partie où elle s'est arrêtée ? (sauvegarde du 22 décembre à 21 h 14, puis 3 mouvements du journal)",
         ""},
        {"save alone, taken up", 0, true, true, true,
         "Reprendre la partie où elle s'est arrêtée ? (sauvegarde du 22 décembre à 21 h 14)",
         "Partie reprise : 2 véhicules, sauvegarde du 22/12 21:14  —  "},
        {"one move, the start file changed after the save", 1, false, true, true,
         "Reprendre la partie où elle s'est arrêtée ? (1 mouvement du journal, le dernier le ",
         "Partie reprise : 2 véhicules, 1 mouvement du journal  —  "},
        {"save older than the start file, no move", 0, false, true, true, "", ""},
        {"vehicle file named: the save is not offered", 0, true, false, true, "", ""},
        {"vehicle file named: the journal's moves are", 3, true, false, true,
         "Reprendre la partie où elle s'est arrêtée ? (3 mouvements du journal, le dernier le ",
         "Partie reprise : 2 véhicules, 3 mouvements du journal  —  "},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        dossier_partie d;
        const std::vector<double> tue = soiree_tuee(d, c.apres);
        std::vector<double> sauve;
        {
            jeu j;
            j.dossier = d.dossier();
            ASSERT_TRUE(lire_sauvegarde(j));
            j.decors = decors();
            for (const zepion& z : j.voitures)
                sauve.insert(sauve.end(), {z.Posx(), z.Posy(), z.Angle()});
            sauve.insert(sauve.end(), {24, 8, 0});
        }
        if (c.sauvegarde_recente) {
            dater(d, "cars.txt", soir.addDays(-3));
            dater(d, "cars_cur.txt", soir);
        } else {
            dater(d, "cars_cur.txt", soir.addDays(-3));
            dater(d, "cars.txt", soir);
        }
        reouverture r(d, c.reponse, c.proposer);
        const QString attendue = QString::fromUtf8(c.question);
        if (attendue.isEmpty()) {
            EXPECT_TRUE(r.questions.isEmpty());
            proches(toutes_poses(r.p.le_jeu()), depart);
            EXPECT_TRUE(r.p.reprise().isEmpty());
            continue;
        }
        ASSERT_EQ(r.questions.size(), 1);
        const question& q = r.questions.front();
        EXPECT_TRUE(q.texte.startsWith(attendue)) << q.texte.toStdString();
        EXPECT_EQ(q.oui, QStringLiteral("&Reprendre"));
        EXPECT_EQ(q.non, QStringLiteral("&Positions de départ"));
        EXPECT_TRUE(q.oui_par_defaut);
        if (!c.reponse) {
            proches(toutes_poses(r.p.le_jeu()), depart);
            EXPECT_TRUE(r.p.reprise().isEmpty());
            EXPECT_TRUE(r.legendes.isEmpty());
            continue;
        }
        // Taken up: the moves past the save when there were, the save else.
        proches(toutes_poses(r.p.le_jeu()), c.apres > 0 ? tue : sauve);
        ASSERT_FALSE(r.legendes.isEmpty());
        EXPECT_TRUE(r.legendes.last().startsWith(QString::fromUtf8(c.legende))) << r.legendes.last().toStdString();
        EXPECT_TRUE(r.legendes.last().endsWith(r.p.etat()));
        // Moves taken from the journal are in no file: "&Load" must ask.
        EXPECT_EQ(r.p.positions_modifiees(), c.apres > 0);
        // The exports start from the same positions, written nowhere.
        const QByteArray journal = d.lire("journal.txt");
        jeu lot;
        ASSERT_TRUE(charger_jeu(d.dossier(), QStringLiteral("cars.txt"), QStringLiteral("decors.txt"), lot));
        ASSERT_TRUE(reprendre_sans_journal(lot, lire_journal(fichier_journal(lot.dossier)), c.proposer));
        proches(toutes_poses(lot), toutes_poses(r.p.le_jeu()));
        EXPECT_EQ(d.lire("journal.txt"), journal);
    }
}

// The journal of a save taken up records the load, so that its replay and
// the next take-up start from the saved poses.
TEST(reprise, a_save_taken_up_is_journaled_as_its_load)
{
    dossier_partie d;
    soiree_tuee(d, 0);
    dater(d, "cars.txt", soir.addDays(-1));
    dater(d, "cars_cur.txt", soir);
    std::vector<double> repris;
    {
        reouverture r(d, true);
        repris = toutes_poses(r.p.le_jeu());
        r.p.fermer();
    }
    const journal_lu lu = lire_journal(d.chemin("journal.txt"));
    ASSERT_GE(lu.evenements.size(), 2u);
    const evenement& charge = lu.evenements[lu.evenements.size() - 2];
    ASSERT_EQ(charge.type, type_evenement::chargement);
    ASSERT_NE(charge.etat(), nullptr);
    EXPECT_EQ(charge.etat()->fichier, "cars_cur.txt");
    EXPECT_NEAR(charge.etat()->voitures[0].pose.a, repris[2], 1e-12);
}

// "&Load" keeps the board unless the referee says otherwise: Return answers
// No, whether moves would be lost to the save or to the start positions.
TEST(reprise, load_asks_before_throwing_moves_away_and_return_says_no)
{
    dossier_partie d;
    partie_ouverte o(d);
    QList<question> questions;
    bool reponse = false;
    o.p.demander_choix = [&](const question& q) {
        questions << q;
        return reponse;
    };
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    ASSERT_TRUE(o.p.charger()); // no save yet: the start positions are offered
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].texte.startsWith(QStringLiteral("Il n'y a pas de partie enregistrée")));
    EXPECT_FALSE(questions[0].oui_par_defaut);

    ASSERT_TRUE(o.p.sauver_voitures());
    questions.clear();
    ASSERT_TRUE(o.p.charger()); // nothing moved since: loaded without a word
    EXPECT_TRUE(questions.isEmpty());

    ASSERT_TRUE(o.p.choisir_decor(1));
    ASSERT_TRUE(o.p.pas_geste(genre_piece::decor, false, 5, 5, true));
    ASSERT_TRUE(o.p.charger()); // only scenery moved, which a load keeps
    EXPECT_TRUE(questions.isEmpty());

    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_tourned"), 0));
    const std::vector<double> bouge = toutes_poses(o.j());
    ASSERT_TRUE(o.p.charger());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].texte, QStringLiteral("Les positions ont changé depuis la dernière sauvegarde. "
                                                 "Les remplacer par « cars_cur.txt » ?"));
    EXPECT_FALSE(questions[0].oui_par_defaut);
    EXPECT_EQ(toutes_poses(o.j()), bouge);
    reponse = true;
    ASSERT_TRUE(o.p.charger());
    EXPECT_NE(toutes_poses(o.j()), bouge);
    EXPECT_TRUE(o.p.positions_modifiees()); // the scenery still stands where it was dragged
    questions.clear();
    ASSERT_TRUE(o.p.charger());
    EXPECT_TRUE(questions.isEmpty());
}

// Undo and redo at the ends of the history say so, and write nothing.
TEST(reprise, undo_with_nothing_to_undo_says_so)
{
    dossier_partie d;
    partie_ouverte o(d);
    ecoute e(o.p);
    const QByteArray avant = d.lire("journal.txt");
    ASSERT_TRUE(o.p.annuler());
    EXPECT_EQ(e.legendes.last(), QStringLiteral("Rien à annuler pour Noire"));
    ASSERT_TRUE(o.p.refaire());
    EXPECT_EQ(e.legendes.last(), QStringLiteral("Rien à refaire pour Noire"));
    EXPECT_TRUE(e.poses.empty());
    EXPECT_EQ(d.lire("journal.txt"), avant);
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    ASSERT_TRUE(o.p.annuler());
    EXPECT_NE(e.legendes.last(), QStringLiteral("Rien à annuler pour Noire"));
    ASSERT_TRUE(o.p.annuler());
    EXPECT_EQ(e.legendes.last(), QStringLiteral("Rien à annuler pour Noire"));
}

// A move mis-keyed five events ago is mended from the journal: the board
// goes back to the event before it, undo goes on from there, the five events
// stay in the journal set aside, and a later take-up ignores them.
TEST(reprise, a_mis_keyed_move_five_events_ago_is_mended_without_losing_anything)
{
    dossier_partie d;
    partie_ouverte o(d);
    QList<question> questions;
    bool reponse = true;
    o.p.demander_choix = [&](const question& q) {
        questions << q;
        return reponse;
    };
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    const std::vector<double> apres_un = toutes_poses(o.j());
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_tourned"), 0));
    const std::vector<double> bon = toutes_poses(o.j());
    for (const char* c : {"mnu_tourneg", "mnu_translate", "mnu_translate", "mnu_tourned"}) // the mis-key, then more
        ASSERT_TRUE(o.p.jouer(QString::fromLatin1(c), 0));
    o.p.noter_des(2, QStringLiteral("3 + 4 = 7")); // written after the window's reading below
    const std::vector<double> perdu_sinon = toutes_poses(o.j());

    const journal_lu avant_des = [&] {
        journal_lu lu = lire_journal(d.chemin("journal.txt"));
        lu.evenements.pop_back(); // as the window read it before the dice
        return lu;
    }();
    int k = -1, manoeuvres = 0;
    for (int i = 0; i < static_cast<int>(avant_des.evenements.size()) && k < 0; ++i)
        if (avant_des.evenements[static_cast<std::size_t>(i)].type == type_evenement::manoeuvre && ++manoeuvres == 2)
            k = i;
    ASSERT_GE(k, 0);
    curseur_replay c(avant_des);
    ASSERT_TRUE(o.p.montrer_evenement(avant_des, c, k));
    ecoute e(o.p);

    // Asked first; No leaves the past on show and the journal as it was.
    reponse = false;
    const QByteArray journal = d.lire("journal.txt");
    ASSERT_TRUE(o.p.reprendre_evenement(avant_des, k));
    EXPECT_TRUE(o.p.montre_le_passe());
    EXPECT_EQ(d.lire("journal.txt"), journal);
    ASSERT_EQ(questions.size(), 1);
    // Four moves and the dice follow the event in the journal as it now is.
    EXPECT_EQ(questions[0].texte, QStringLiteral("Reprendre la partie à cet événement ? Les 5 événements qui le "
                                                 "suivent resteront dans le journal, mis de côté."));

    reponse = true;
    ASSERT_TRUE(o.p.reprendre_evenement(avant_des, k));
    EXPECT_FALSE(o.p.montre_le_passe());
    EXPECT_EQ(e.passe, std::vector<bool>{false});
    proches(toutes_poses(o.j()), bon);
    ASSERT_FALSE(e.legendes.isEmpty());
    EXPECT_TRUE(e.legendes.last().startsWith(QStringLiteral("Partie reprise à l'événement 3 du tour 1 : 5 événements "
                                                            "mis de côté  —  Noire(")))
        << e.legendes.last().toStdString();
    EXPECT_TRUE(o.p.positions_modifiees());

    // Nothing lost: the five events are there, set aside, after the event
    // taken up, then the take-up itself.
    const journal_lu lu = lire_journal(d.chemin("journal.txt"));
    ASSERT_TRUE(lu.dommages.empty());
    ASSERT_EQ(lu.evenements.size(), avant_des.evenements.size() + 2);
    for (std::size_t i = 0; i < lu.evenements.size(); ++i)
        EXPECT_EQ(lu.evenements[i].ecarte, i > static_cast<std::size_t>(k) && i + 1 < lu.evenements.size()) << i;
    EXPECT_EQ(lu.evenements.back().type, type_evenement::reprise);
    EXPECT_TRUE(phrase(lu.evenements[static_cast<std::size_t>(k) + 1], QLatin1Char('.')).endsWith(QStringLiteral("(mis de côté)")));
    // A set-aside event is not taken up again.
    const resultat refus = o.p.reprendre_evenement(lu, k + 1);
    EXPECT_FALSE(refus);
    EXPECT_FALSE(refus.message.isEmpty());
    proches(toutes_poses(o.j()), bon);

    // Undo goes on from the event taken up, as if the mis-key never was.
    ASSERT_TRUE(o.p.annuler());
    proches(toutes_poses(o.j()), apres_un);
    ASSERT_TRUE(o.p.refaire());
    ASSERT_TRUE(o.p.jouer(QStringLiteral("mnu_translate"), 0));
    const std::vector<double> vivantes = toutes_poses(o.j());
    EXPECT_NE(vivantes, perdu_sinon);

    // The program killed now: the take-up finds the mended evening.
    QTemporaryDir copie;
    for (const QString& f : QDir(d.dossier()).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(d.dossier()).filePath(f), QDir(copie.path()).filePath(f)));
    generateur g(1);
    partie p(g);
    p.demander_choix = [](const question&) { return true; };
    ASSERT_TRUE(p.ouvrir(copie.path(), QStringLiteral("cars.txt"), QStringLiteral("decors.txt")));
    proches(toutes_poses(p.le_jeu()), vivantes);
}

// A batch run saves over cars_cur.txt only from poses at least as new as
// the file's: a file written after the newest save the journal knows (by
// hand, or by a run that kept no journal) stops it, with the reason; a run
// asked to start from the start file is the referee's choice.
TEST(reprise, a_batch_run_never_saves_over_poses_newer_than_it_started_from)
{
    dossier_partie d;
    soiree_tuee(d, 2);
    const journal_lu lu = lire_journal(fichier_journal(d.dossier()));
    {
        partie_ouverte o(d, 1, true);
        const resultat r = sauvegarde_pas_plus_ancienne(o.j(), lu, true);
        EXPECT_TRUE(r) << r.message.toStdString();
    }
    dater(d, "cars_cur.txt", QDateTime::currentDateTime().addSecs(3600));
    partie_ouverte o(d, 1, true);
    const resultat r = sauvegarde_pas_plus_ancienne(o.j(), lu, true);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("« cars_cur.txt » n'est pas enregistré : ")))
        << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("après la dernière sauvegarde que le journal connaît")))
        << r.message.toStdString();
    EXPECT_TRUE(sauvegarde_pas_plus_ancienne(o.j(), lu, false));
    // Nothing to take up: the run starts from the file itself.
    QTemporaryDir vide;
    EXPECT_TRUE(sauvegarde_pas_plus_ancienne(o.j(), lire_journal(fichier_journal(vide.path())), true));
}
