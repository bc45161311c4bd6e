// Where each player stands at a deadline, the default orders of a vehicle,
// the corner's words, and the deadline refused when it is past.
#include "travaux/courrier.h"
#include "travaux/echeances.h"
#include "travaux/ouverture.h"
#include "travaux/releve.h"

#include "courrier/reponse.h"
#include "journal/curseur_replay.h"
#include "journal/lire_journal.h"
#include "journal/phrases.h"
#include "partie/ordres_texte.h"

#include "model/generateur.h"
#include "partie/aide_partie.h"
#include "partie/partie.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <tuple>

using namespace vorlan;
using vorlan::test::dossier_partie;

namespace {

// Two players; Nadia's orders were taken, Bruno's refused then set right.
struct table_echeance {
    dossier_partie d;
    table_echeance()
    {
        // One line per vehicle: its name, its player, the player's address. The order matters
        // below: Noire and Nadia come first, so index 0 of a result is hers and index 1 is
        // Bruno's.
        d.ecrire("joueurs.txt", "Noire;Nadia;nadia@exemple.fr\r\nBlanche;Bruno;bruno@exemple.fr\r\n");
        // Made up front because recus() writes its file inside this folder.
        QDir().mkpath(d.chemin("courrier"));
    }
    void recus(const QByteArray& lignes) { d.ecrire("courrier/recus.txt", lignes); }
};

} // namespace

// Four recorded lines are sorted by turn (second field), player (fifth), vehicle (sixth) and
// verdict (seventh). A player is matched with his own vehicle, so the last line, Nadia writing for
// Blanche, changes neither Bruno's state nor the valid one Nadia already has for turn 1.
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
    // Only the third line bears turn 2. Nadia's valid orders of turn 1 do not carry over, so she
    // stands as not valid here.
    const auto deux = etat_joueurs_tour(t.d.dossier(), 2);
    EXPECT_FALSE(deux[0].valide);
    EXPECT_TRUE(deux[1].valide);
}

// The vehicle is given by its number counted from 1 in the list of names: 1 is Noire, 2 is
// Blanche. The result pairs each phase with that vehicle's whole line, name included, and leaves
// out the phases where it has none.
TEST(echeances, the_default_orders_of_a_vehicle_are_its_lines_of_the_file)
{
    table_echeance t;
    const std::vector<std::string> noms{"Noire", "Blanche"};
    // A missing file succeeds with an empty value, which a caller can tell from an unreadable one,
    // where ok is false.
    const auto aucun = ordres_defaut(t.d.dossier(), noms, 1); // no file: none
    ASSERT_TRUE(aucun.ok);
    EXPECT_TRUE(aucun.valeur.empty());
    t.d.ecrire("ordres_defaut.txt", "# si rien n'arrive\r\nphase 1\r\nNoire : s s\r\nBlanche : z\r\nphase 2\r\nNoire : s\r\n");
    const auto noire = ordres_defaut(t.d.dossier(), noms, 1);
    ASSERT_TRUE(noire.ok);
    EXPECT_EQ(noire.valeur, (ordres_par_phase{{1, QStringLiteral("Noire : s s")}, {2, QStringLiteral("Noire : s")}}));
    // Blanche has no line under phase 2, so her result holds phase 1 alone rather than an empty
    // entry for phase 2.
    const auto blanche = ordres_defaut(t.d.dossier(), noms, 2);
    ASSERT_TRUE(blanche.ok);
    EXPECT_EQ(blanche.valeur, (ordres_par_phase{{1, QStringLiteral("Blanche : z")}}));
    // One line that does not read as orders fails the whole request: the value stays empty, so no
    // partial set can be played, and the message names the file to correct.
    t.d.ecrire("ordres_defaut.txt", "phase 1\r\nNoire : z v\r\n");
    const auto r = ordres_defaut(t.d.dossier(), noms, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.valeur.empty());
    EXPECT_TRUE(r.message.contains(QStringLiteral("ordres_defaut.txt"))) << r.message.toStdString();
}

// The text joins two sources: the readings, where Nadia's single valid line among two players
// gives 1/2, and the registry, which gives the deadline. Without a deadline there is no text,
// whatever the orders.
TEST(echeances, the_corner_counts_the_valid_orders_and_the_time_left)
{
    table_echeance t;
    const QDateTime maintenant = QDateTime(QDate(2027, 3, 25), QTime(9, 0));
    EXPECT_EQ(resume_echeance(t.d.dossier(), 1, maintenant), QString()); // no deadline
    t.recus("recu;1;aa;a;Nadia;Noire;valide;1;0;\n");
    registre_echeances r(t.d.dossier());
    // 27 hours and one minute ahead. With a day or more left, days and hours are shown and the
    // minute is dropped: 1 j 3 h. After 26 hours, 1 h 1 min remains; after two days, 48 hours, the
    // deadline is past.
    ASSERT_TRUE(r.fixer(1, maintenant.addSecs(27 * 3600 + 60)).ok);
    EXPECT_EQ(resume_echeance(t.d.dossier(), 1, maintenant), QStringLiteral("1/2 ordres · 1 j 3 h"));
    EXPECT_EQ(resume_echeance(t.d.dossier(), 1, maintenant.addSecs(26 * 3600)), QStringLiteral("1/2 ordres · 1 h 1 min"));
    EXPECT_EQ(resume_echeance(t.d.dossier(), 1, maintenant.addDays(2)), QStringLiteral("1/2 ordres · échue"));
}

// A deadline must be strictly later than the given time: at 09:00, 09:00 itself is refused and
// 09:01 accepted. The third text names a later moment but writes its month with one digit, so its
// form alone has it refused.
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
    // A registry built anew on the folder shows that the five refusals above left nothing on disk.
    EXPECT_FALSE(registre_echeances(t.d.dossier()).lire(1).echeance());
    const bilan b = fixer_echeance(p, QStringLiteral("2027-03-25 09:01"), maintenant);
    ASSERT_TRUE(b.ok()) << b.message_echecs().toStdString();
    // One minute after 09:00, hence 60 seconds. The assertion before it guards the dereference,
    // since a refused deadline would leave nothing to read here.
    EXPECT_EQ(*registre_echeances(t.d.dossier()).lire(1).echeance(), maintenant.addSecs(60));
}

namespace {

// The same two players on a game opened as the command line opens it,
// journal written, with a sending command that files each message.
struct partie_echeance {
    // Members are built in this order and destroyed in reverse. The folder must exist before the
    // game opens on it and outlast it, and the generator must exist before the game that is
    // constructed from it.
    table_echeance t;
    generateur g;
    partie p{g};
    preferences_courrier prefs;
    partie_echeance()
    {
        // Appends its standard input to the file named by its first argument, then a newline to
        // part one message from the next.
        t.d.ecrire("envoi.sh", "cat >> \"$1\"; echo >> \"$1\"\n");
        prefs.arbitre = {QStringLiteral("L'Arbitre"), QStringLiteral("arbitre@exemple.fr")};
        // The script's path and the output file's are put in by one two-argument arg() call, so a
        // percent sign in the first path is not taken as a place for the second. Naming /bin/sh
        // spares the script an executable bit.
        prefs.commande = QStringLiteral("/bin/sh \"%1\" \"%2\"").arg(t.d.chemin("envoi.sh"), t.d.chemin("partis"));
        // Answers yes to whatever the game asks, so that no test waits for a player.
        p.demander_choix = [](const question&) { return true; };
        ouverture_lot o;
        o.dossier = t.d.dossier();
        // EXPECT and not ASSERT: a fatal assertion returns from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(ouvrir_en_lot(p, o).ok());
    }
    // Reads the journal file again at each call, so events written since the last call are found.
    // They keep the order of the journal.
    std::vector<evenement> du_type(type_evenement type) const
    {
        std::vector<evenement> r;
        for (const evenement& e : lire_journal(t.d.chemin("journal.txt")).evenements)
            if (e.type == type)
                r.push_back(e);
        return r;
    }
};

// The decoded text of a player's letter of the turn's mail.
QString lettre(const dossier_partie& d, int tour, const char* nom)
{
    // Gives an empty string when the message cannot be parsed or has no text part, so a caller
    // comparing two letters must first check that one is not empty.
    const auto m = lire_message_recu(d.lire(QStringLiteral("courrier/tour-%1/%2.eml").arg(tour).arg(nom).toUtf8().constData()));
    return m && !m->textes.empty() ? m->textes.front().texte : QString();
}

} // namespace

// A deadline is set between two moves, so the board at its event is the one after the first move.
// Going back to the event must give that board, and returning to the present must give the one
// after the second.
TEST(echeances, each_deadline_set_is_a_journal_event_that_moves_nothing)
{
    partie_echeance x;
    const QDateTime maintenant(QDate(2027, 3, 25), QTime(9, 0));
    ASSERT_TRUE(x.p.jouer(QStringLiteral("mnu_translate"), 0));
    // Lays x, y and angle of each vehicle end to end, so a whole board compares as one list.
    // Vehicles are numbered from 1.
    auto poses = [&x] {
        std::vector<double> r;
        for (int i = 1; i <= x.p.le_jeu().voitures.Count(); ++i) {
            const zepion& v = x.p.le_jeu().voitures.Item(i);
            r.insert(r.end(), {v.Posx(), v.Posy(), v.Angle()});
        }
        return r;
    };
    const std::vector<double> apres_manoeuvre = poses();
    // As the journal's 15 digits keep them.
    auto proches = [](const std::vector<double>& a, const std::vector<double>& b) {
        if (a.size() != b.size())
            return false;
        // With 15 significant digits, a coordinate between 10 and 100 is written to 13 decimals
        // and comes back within 5e-14, well inside the tolerance. A real move is far larger.
        for (size_t i = 0; i < a.size(); ++i)
            if (std::abs(a[i] - b[i]) > 1e-12)
                return false;
        return true;
    };
    // Both deadlines are for turn 1. The second replaces the first as the one in force, yet each
    // leaves its own event and its own entry in the registry's history.
    for (const char* texte : {"2027-03-28 12:00", "2027-03-29 18:30"}) {
        const bilan b = fixer_echeance(x.p, QString::fromLatin1(texte), maintenant);
        ASSERT_TRUE(b.ok()) << b.message_echecs().toStdString();
    }
    // A refused one leaves no line.
    EXPECT_FALSE(fixer_echeance(x.p, QStringLiteral("2027-03-20 12:00"), maintenant).ok());
    ASSERT_TRUE(x.p.jouer(QStringLiteral("mnu_translate"), 0));
    const std::vector<double> present = poses();
    // Without a real difference between the two boards, the checks below would pass even if going
    // back to the event did nothing.
    ASSERT_FALSE(proches(present, apres_manoeuvre));

    const journal_lu lu = lire_journal(x.t.d.chemin("journal.txt"));
    // The message is built only when the assertion fails, so the first element is not read from an
    // empty list.
    ASSERT_TRUE(lu.dommages.empty()) << lu.dommages[0].message().toStdString();
    const std::vector<evenement> e = x.du_type(type_evenement::echeance);
    ASSERT_EQ(e.size(), 2u);
    const auto& second = std::get<echeance_journal>(e[1].donnees);
    EXPECT_EQ(second.tour, 1);
    EXPECT_EQ(second.locale, "2027-03-29 18:30");
    // The event holds the deadline twice, as local text and as milliseconds. The expected value is
    // worked out in the machine's own time zone, so the test does not depend on where it runs.
    EXPECT_EQ(second.ms, QDateTime(QDate(2027, 3, 29), QTime(18, 30)).toMSecsSinceEpoch());
    EXPECT_TRUE(phrase(e[0], QLatin1Char(',')).endsWith(
        QStringLiteral("Échéance du tour 1 fixée au dimanche 28 mars 2027 à 12 h 00.")))
        << phrase(e[0], QLatin1Char(',')).toStdString();
    // The registry has the same history.
    EXPECT_EQ(registre_echeances(x.t.d.dossier()).lire(1).historique.size(), 2u);

    // Shown and taken up at a deadline's event: the board as after the first
    // move, which the event does not touch.
    int k = -1;
    // Keeps the last match, the second deadline. It still comes before the second move, so the
    // board expected there is the one after the first.
    for (int i = 0; i < static_cast<int>(lu.evenements.size()); ++i)
        if (lu.evenements[size_t(i)].type == type_evenement::echeance)
            k = i;
    ASSERT_GE(k, 0);
    curseur_replay c(lu);
    ASSERT_TRUE(x.p.montrer_evenement(lu, c, k));
    EXPECT_TRUE(proches(poses(), apres_manoeuvre));
    x.p.montrer_present();
    // Exact equality here, unlike the two comparisons with the board at the event: coming back
    // from a past event must restore the very same numbers, not ones rounded by the journal's
    // digits.
    EXPECT_EQ(poses(), present);
    ASSERT_TRUE(x.p.reprendre_evenement(lu, k));
    EXPECT_TRUE(proches(poses(), apres_manoeuvre));
    EXPECT_TRUE(lire_journal(x.t.d.chemin("journal.txt")).dommages.empty());
}

// Refused before anything is kept: a registry entry without its journal event would leave the two
// histories at odds.
TEST(echeances, a_deadline_is_not_set_by_a_run_that_does_not_hold_the_journal)
{
    table_echeance t;
    generateur g;
    partie p(g);
    ouverture_lot o;
    o.dossier = t.d.dossier();
    o.ecrire_journal = false;
    ASSERT_TRUE(ouvrir_en_lot(p, o).ok());
    const bilan b = fixer_echeance(p, QStringLiteral("2027-03-28 12:00"), QDateTime(QDate(2027, 3, 25), QTime(9, 0)));
    EXPECT_FALSE(b.ok());
    EXPECT_TRUE(b.message_echecs().contains(QStringLiteral("journal"))) << b.message_echecs().toStdString();
    EXPECT_FALSE(registre_echeances(t.d.dossier()).lire(1).echeance());
}

// Reminders fall 24 hours and 4 hours before the deadline, and the next one still ahead is given.
// An outage is a deadline gone by, neither confirmed nor applied, with no reading of the mail
// shortly before it: ten minutes before is enough, five hours before is not, and a reading made
// only afterwards does not count.
TEST(echeances, the_window_sees_the_next_reminder_its_players_and_an_outage)
{
    const QDateTime echeance(QDate(2027, 3, 28), QTime(12, 0));
    struct cas {
        const char* quoi;
        QDateTime maintenant;
        std::optional<QDateTime> releve; // the last reading of the mail
        bool confirme, applique;
        QDateTime rappel;
        bool panne;
    };
    const std::vector<cas> table = {
        {"two days before", echeance.addDays(-2), std::nullopt, false, false, echeance.addSecs(-24 * 3600), false},
        {"between the reminders", echeance.addSecs(-10 * 3600), std::nullopt, false, false,
         echeance.addSecs(-4 * 3600), false},
        {"after the last reminder", echeance.addSecs(-3600), std::nullopt, false, false, {}, false},
        {"past, never read", echeance.addSecs(3600), std::nullopt, false, false, {}, true},
        {"past, read long before", echeance.addSecs(3600), echeance.addSecs(-5 * 3600), false, false, {}, true},
        {"past, read after only", echeance.addSecs(3600), echeance.addSecs(1800), false, false, {}, true},
        {"past, watched", echeance.addSecs(3600), echeance.addSecs(-600), false, false, {}, false},
        {"past, confirmed", echeance.addSecs(3600), std::nullopt, true, false, {}, false},
        {"past, applied", echeance.addSecs(3600), echeance.addSecs(-600), false, true, {}, false},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.quoi);
        // A new folder for each case, so that no reading, confirmation or lateness carries over to
        // the next.
        table_echeance t;
        t.recus("recu;1;aa;a;Nadia;Noire;valide;1;0;\n");
        registre_echeances r(t.d.dossier());
        ASSERT_TRUE(r.fixer(1, echeance).ok);
        if (c.releve)
            ASSERT_TRUE(noter_releve(t.d.dossier(), *c.releve).ok);
        if (c.confirme)
            ASSERT_TRUE(r.confirmer(1).ok);
        if (c.applique) {
            ASSERT_TRUE(r.noter_retard(1, QStringLiteral("Blanche"), politique_retard::apercu_arbitre).ok);
            ASSERT_TRUE(r.noter_applique(1, politique_retard::apercu_arbitre).ok);
        }
        const situation_echeance s = lire_situation_echeance(t.d.dossier(), c.maintenant);
        EXPECT_EQ(s.tour, 1);
        EXPECT_EQ(s.prochain_rappel, c.rappel);
        // Nadia's orders are valid, so a reminder would go to Bruno alone. When no reminder is
        // left the list is empty, although his orders are still missing.
        EXPECT_EQ(s.destinataires, c.rappel.isValid() ? QStringList{QStringLiteral("Bruno")} : QStringList{});
        EXPECT_EQ(s.panne, c.panne);
        EXPECT_EQ(s.apercu, c.applique);
        EXPECT_EQ(s.limite, echeance);
    }
}

// Default orders are taken for the vehicles recorded as late. Blanche has a default line in the
// file too, but no lateness is on record for it, so its line stays out of the preview and its name
// out of the heading.
TEST(echeances, the_preview_plays_the_valid_orders_and_the_late_vehicles_default_ones)
{
    partie_echeance x;
    registre_echeances r(x.t.d.dossier());
    ASSERT_TRUE(r.fixer(1, QDateTime(QDate(2027, 3, 28), QTime(12, 0))).ok);
    ASSERT_TRUE(r.noter_retard(1, QStringLiteral("Noire"), politique_retard::apercu_arbitre).ok);
    ASSERT_TRUE(r.noter_applique(1, politique_retard::apercu_arbitre).ok);
    // No default orders for Noire: nothing to preview, and said so.
    EXPECT_FALSE(ordres_apercu(x.p).ok);
    x.t.d.ecrire("ordres_defaut.txt", "phase 1\r\nNoire : s s\r\nBlanche : z\r\nphase 2\r\nNoire : s\r\n");
    const resultat_de<QString> a = ordres_apercu(x.p);
    ASSERT_TRUE(a.ok) << a.message.toStdString();
    EXPECT_EQ(a.valeur, QStringLiteral("# Tour 1, aperçu de l'arbitre : ordres reçus et ordres par défaut de Noire\n"
                                       "phase 1\nNoire : s s\nphase 2\nNoire : s\n"));
    // It reads as orders of the game, and nothing was written.
    EXPECT_TRUE(lire_ordres(a.valeur, {"Noire", "Blanche"}).bon());
    // A preview is returned as text and must not create the game's orders file, or looking at the
    // turn would already commit it.
    EXPECT_FALSE(QFile::exists(x.t.d.chemin("ordres.txt")));
}

TEST(echeances, a_late_player_alone_is_told_of_his_lateness_in_his_own_words)
{
    const QDateTime echeance(QDate(2027, 3, 28), QTime(12, 0));
    struct cas {
        politique_retard p;
        const char* dit;
    };
    // One phrase per policy; the opening words and the date are the same for all three.
    for (const cas& c : {cas{politique_retard::attendre, "l'arbitre a attendu avant de jouer le tour."},
                         cas{politique_retard::ordres_defaut, "les ordres par défaut de votre véhicule ont été joués."},
                         cas{politique_retard::apercu_arbitre, "après avoir vu le tour joué"}}) {
        SCOPED_TRACE(mot_politique(c.p).toStdString());
        table_echeance t;
        registre_echeances r(t.d.dossier());
        ASSERT_TRUE(r.fixer(1, echeance).ok);
        // A deadline alone gives no notice. The sentence appears once the lateness and the policy
        // applied are both on record, and then for that vehicle and that turn alone.
        EXPECT_EQ(avis_retard(t.d.dossier(), 1, QStringLiteral("Blanche")), QString()); // not applied yet
        ASSERT_TRUE(r.noter_retard(1, QStringLiteral("Blanche"), c.p).ok);
        ASSERT_TRUE(r.noter_applique(1, c.p).ok);
        const QString avis = avis_retard(t.d.dossier(), 1, QStringLiteral("Blanche"));
        EXPECT_TRUE(avis.startsWith(QStringLiteral("Vos ordres du tour 1 n'étaient pas arrivés à l'échéance du "
                                                   "dimanche 28 mars 2027 à 12 h 00 : ")))
            << avis.toStdString();
        EXPECT_TRUE(avis.contains(QString::fromUtf8(c.dit))) << avis.toStdString();
        EXPECT_EQ(avis_retard(t.d.dossier(), 1, QStringLiteral("Noire")), QString());
        EXPECT_EQ(avis_retard(t.d.dossier(), 2, QStringLiteral("Blanche")), QString());
    }
}

TEST(echeances, the_turn_mail_states_the_deadline_and_only_the_late_player_reads_of_lateness)
{
    // Turn 1's deadline passed with Bruno late; turn 2 played, its deadline
    // set, its mail prepared, with and without the lateness on record.
    auto lettres = [](bool retard) {
        // Each call plays the same game in its own folder; the lateness on record is the one
        // intended difference between the two runs.
        partie_echeance x;
        registre_echeances r(x.t.d.dossier());
        EXPECT_TRUE(r.fixer(1, QDateTime(QDate(2027, 3, 21), QTime(12, 0))).ok);
        if (retard) {
            EXPECT_TRUE(r.noter_retard(1, QStringLiteral("Blanche"), politique_retard::ordres_defaut).ok);
            EXPECT_TRUE(r.noter_applique(1, politique_retard::ordres_defaut).ok);
        }
        EXPECT_TRUE(x.p.nouveau_tour());
        EXPECT_TRUE(x.p.jouer(QStringLiteral("mnu_translate"), 0));
        // The deadline of turn 2 has to be set after the turn begins and before the mail is
        // prepared, since the letters quote it.
        EXPECT_TRUE(r.fixer(2, QDateTime(QDate(2027, 3, 28), QTime(12, 0))).ok);
        const bilan b = preparer_courrier_tour(x.p, x.prefs);
        EXPECT_TRUE(b.ok()) << b.message_echecs().toStdString();
        // Nadia's whole message after its headers, its boundary named alike.
        QByteArray m = x.t.d.lire("courrier/tour-2/noire.eml");
        const qsizetype k = m.indexOf("\r\n\r\n");
        const QByteArray entetes = m.left(k);
        // Ten is the length of the text searched for, up to and including its opening quote, so b0
        // is where the boundary itself starts. Its value is replaced throughout the body, as it
        // may differ from one run to the other.
        const qsizetype b0 = entetes.indexOf("boundary=\"") + 10;
        m = m.mid(k).replace(entetes.mid(b0, entetes.indexOf('"', b0) - b0), "LIMITE");
        // The two runs play their move at their own second: the letters'
        // times of play named alike (base64 has no ':', so only the text's
        // times are met).
        static const QRegularExpression heure(QStringLiteral("\\b\\d\\d:\\d\\d:\\d\\d\\b"));
        auto sans_heure = [](QString t) { return t.replace(heure, QStringLiteral("HH:MM:SS")); };
        // Latin-1 maps each byte to one character and back, so passing through a string for the
        // replacement leaves the other bytes as they were.
        m = sans_heure(QString::fromLatin1(m)).toLatin1();
        return std::tuple{sans_heure(lettre(x.t.d, 2, "noire")), sans_heure(lettre(x.t.d, 2, "blanche")), m};
    };
    const auto [noire, blanche, octets] = lettres(false);
    const auto [noire_r, blanche_r, octets_r] = lettres(true);
    // Guards the comparison that follows: two empty or failed messages would be equal as well.
    EXPECT_GT(octets.size(), 1000);
    EXPECT_EQ(octets_r, octets); // her letter, animation and view picture, byte for byte
    ASSERT_FALSE(noire.isEmpty());
    const QString attendus = QStringLiteral("Vos ordres sont attendus avant le dimanche 28 mars 2027 à 12 h 00 (heure "
                                            "de l'arbitre).\nVos ordres, à écrire");
    for (const QString& l : {noire, blanche, noire_r, blanche_r})
        EXPECT_TRUE(l.contains(attendus)) << l.toStdString();
    EXPECT_EQ(noire_r, noire); // Nadia learns nothing of Bruno
    EXPECT_NE(blanche_r, blanche);
    const QString avis = QStringLiteral("Vos ordres du tour 1 n'étaient pas arrivés à l'échéance du dimanche 21 mars "
                                        "2027 à 12 h 00 : les ordres par défaut de votre véhicule ont été joués.\n\n");
    EXPECT_FALSE(blanche.contains(avis));
    // The notice ends with its blank line, so taking it out must give back the ordinary letter
    // exactly; nothing else in Bruno's letter may depend on his lateness.
    EXPECT_EQ(QString(blanche_r).remove(avis), blanche);
}
