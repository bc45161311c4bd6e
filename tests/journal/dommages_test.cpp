// Damaged journals, as a table: each damage is reported with its line
// number and costs that line: trust comes back at the next sound line that
// fits (its CRC and its number), or at a start or a load when the damage
// took the pieces; the file is never changed by the reading.
#include "aide_journal.h"

#include "journal/recuperation.h"
#include "journal/temoin_piece.h"

#include <QDateTime>
#include <QFileInfo>

#include <functional>

namespace vorlan::test {
namespace {

// The reference journal, line by line:
//   1 DEBUT, 2-6 PION, 7 MANOEUVRE, 8 GLISSER (scenery 2), 9 DES, 10 TOUR,
//   11 ANNULER (vehicle 2), 12 CHARGER, 13-17 PION, 18 TIR, 19 FIN.
// Events: 0 DEBUT, 1 MANOEUVRE, 2 GLISSER, 3 DES, 4 TOUR, 5 ANNULER,
//   6 CHARGER, 7 TIR, 8 FIN.
QByteArray journal_de_reference()
{
    // `a` owns the temporary folder, so the journal lives just as long as this call; the bytes
    // have to be read out before it returns.
    atelier a;
    voitures v;
    decors d;
    petit_jeu(v, d);
    // EXPECT rather than ASSERT: a fatal assertion leaves by a bare return, which does not compile
    // in a function that returns a value.
    EXPECT_TRUE(a.ouvrir().ok);
    (void)a.j.debut("cars.txt", "decors.txt", v, d);
    zepion& vipere = v.Item(2);
    // The witness is taken before the move, since empilees() is asked after it for the poses the
    // move pushed.
    const temoin_piece t(vipere);
    vipere.memo_position();
    vipere.avance(1);
    (void)a.j.manoeuvre(2, vipere, "mnu_translate", QStringLiteral("Avancer 1"), 1, t.empilees(vipere));
    d.Item(2).set_Posy(20);
    (void)a.j.pose(geste::glisser, genre_piece::decor, 2, d.Item(2));
    (void)a.j.des(3, QStringLiteral("Résultat des 3 dés : 4 2 6  = 12"));
    (void)a.j.nouveau_tour();
    // The undo comes before the line is written, so ANNULER carries the pose the vehicle went back
    // to.
    vipere.undo();
    (void)a.j.pose(geste::annuler, genre_piece::voiture, 2, vipere);
    (void)a.j.chargement("cars_cur.txt", v, d);
    (void)a.j.tir(tir{1, 2, 3, 4, 0.1}, true, true);
    (void)a.j.fermer();
    return a.octets();
}

using retouche = std::function<QByteArray(QList<QByteArray>)>;

// Line n (1-based) with `de` replaced by `vers`, its CRC kept or made right.
retouche remplacer(int n, QByteArray de, QByteArray vers, bool resigne)
{
    // Captured by copy because the edit runs long after remplacer() has returned. The list comes
    // by value too, so no row sees the edits of another.
    return [=](QList<QByteArray> l) {
        QByteArray& x = l[n - 1];
        // A row whose text has gone from the reference would damage nothing, or the wrong bytes;
        // this reports it. The first occurrence alone is replaced.
        EXPECT_TRUE(x.contains(de)) << x.constData();
        x.replace(x.indexOf(de), de.size(), vers);
        // With the old CRC the checksum is what must fail. With a new one the line passes that
        // check, and the check of its contents has to find the fault.
        if (resigne)
            x = resigner(x);
        return joindre(l);
    };
}

// The file ends `garder` bytes into line n.
retouche couper(int n, int garder)
{
    // The lines before n keep their CR LF and the cut one gets none. couper(9, 25) leaves eight
    // whole lines, then "DES;9;" (6 bytes) and the date-time (19 bytes), stopping short of the
    // next separator.
    return [=](QList<QByteArray> l) {
        QByteArray b = joindre(l.mid(0, n - 1));
        return b + l[n - 1].left(garder);
    };
}

struct cas_dommage {
    const char* nom;
    retouche faire;
    int ligne;               // 0: no damage
    const char* raison;      // part of the reason
    int evenements;          // trusted events
    int reprise;             // the line where trust comes back, 0: never
};

TEST(journal_dommages, each_damage_is_found_and_costs_its_line_not_the_rest)
{
    const QByteArray reference = journal_de_reference();
    const QList<QByteArray> lignes = lignes_de(reference);
    ASSERT_EQ(lignes.size(), 19);
    ASSERT_TRUE(lignes[7].startsWith("GLISSER;8;"));
    ASSERT_TRUE(lignes[17].startsWith("TIR;18;"));

    const cas_dommage table[] = {
        {"intact", [](QList<QByteArray> l) { return joindre(l); }, 0, "", 9, 0},
        {"LF only, as an editor may save it",
         [](QList<QByteArray> l) { return l.join('\n') + '\n'; }, 0, "", 9, 0},
        {"blank lines", [](QList<QByteArray> l) { l.insert(9, QByteArray()); return joindre(l) + "\r\n"; }, 0, "", 9, 0},
        {"cut in the middle of a line", couper(9, 25), 9, "coupée", 3, 0},
        {"cut just after a CR", [](QList<QByteArray> l) { return joindre(l).chopped(1); }, 0, "", 9, 0},
        {"cut among the pieces of a load",
         [](QList<QByteArray> l) { return joindre(l.mid(0, 14)); }, 12, "avant sa fin", 6, 0},
        {"cut in a piece line of a load", couper(14, 30), 14, "coupée", 6, 0},
        {"a digit changed by hand", remplacer(7, ";mnu_translate;Avancer 1;1;", ";mnu_translate;Avancer 1;2;", false),
         7, "somme de contrôle", 8, 8},
        {"a piece that is not there", remplacer(8, ";decor;2;;", ";decor;3;;", true), 8,
         "pas de décor 3", 8, 9},
        {"a piece under another name", remplacer(11, ";Vip\xE8re;", ";Vipere;", true), 11, "s'appelle", 8, 12},
        {"a number that is not one", remplacer(18, ";1;2;3;4;", ";1;2;trois;4;", true), 18, "cinq nombres", 8, 19},
        {"a field too many", remplacer(9, "= 12", "= 12;et un", true), 9, "champs au lieu de", 8, 10},
        {"an unknown word", remplacer(18, "TIR;", "TIRE;", true), 18, "pas un événement", 8, 19},
        {"a turn out of order", remplacer(10, "TOUR;10;2024-05-01 14:00:09;2", "TOUR;10;2024-05-01 14:00:09;3", true),
         10, "tour 3 au lieu du tour 2", 8, 11},
        {"a date that is not one", remplacer(9, "2024-05-01", "2024-05-32", true), 9, "date", 8, 10},
        {"a line deleted", [](QList<QByteArray> l) { l.removeAt(8); return joindre(l); }, 9, "numéro 10 au lieu de 9", 7, 10},
        {"two lines swapped", [](QList<QByteArray> l) { l.swapItemsAt(8, 9); return joindre(l); }, 9,
         "numéro 10 au lieu de 9", 7, 11},
        {"a piece line out of any state", remplacer(9, "DES;9;", "PION;9;", true), 9, "aucun état", 8, 10},
        {"a vehicle missing from a start",
         [](QList<QByteArray> l) { l[0] = resigner(l[0].replace(";3;2;", ";4;2;")); return joindre(l); }, 5,
         "véhicule 4 était attendu", 0, 0},
        {"not starting with a start", [](QList<QByteArray> l) { return joindre(l.mid(6)); }, 1,
         "ne commence pas", 0, 0},
        {"zeros after a crash",
         [](QList<QByteArray> l) { return joindre(l) + QByteArray(300, '\0'); }, 20, "pas du texte", 9, 0},
        {"bytes that are not text in the middle",
         [](QList<QByteArray> l) {
             static const char octets[] = "\x01\x02\xff\xfe garbage \x00\x00";
             l.insert(9, QByteArray(octets, sizeof octets - 1));
             return joindre(l);
         },
         10, "pas du texte", 9, 11},
        {"an older format", remplacer(1, "DEBUT;1;2024-05-01 14:00:00;1;", "DEBUT;1;2024-05-01 14:00:00;2;", true), 1,
         "format", 0, 0},
    };

    for (const cas_dommage& c : table) {
        SCOPED_TRACE(c.nom);
        const QByteArray octets = c.faire(lignes);
        const journal_lu lu = lire_journal_octets(octets);
        ASSERT_EQ(static_cast<int>(lu.evenements.size()), c.evenements);
        if (c.ligne == 0) {
            EXPECT_TRUE(lu.dommages.empty()) << lu.dommages[0].message().toStdString();
            continue;
        }
        ASSERT_EQ(lu.dommages.size(), 1u);
        const dommage& d = lu.dommages[0];
        EXPECT_EQ(d.ligne, c.ligne);
        EXPECT_TRUE(d.raison.contains(QString::fromUtf8(c.raison))) << d.raison.toStdString();
        EXPECT_TRUE(d.message().startsWith(QStringLiteral("Journal endommagé à la ligne %1 : ").arg(c.ligne)))
            << d.message().toStdString();
        EXPECT_EQ(d.reprise, c.reprise);
        // Nothing is trusted from the damage to where trust comes back (the
        // end when it never does): those lines are passed over, no more.
        const int fin = c.reprise > 0 ? c.reprise : lu.lignes + 1;
        for (const evenement& e : lu.evenements)
            EXPECT_TRUE(e.ligne < d.ligne || e.ligne >= fin) << e.ligne;
        EXPECT_EQ(d.ligne + 1 + d.lignes_ignorees, fin) << "lines " << lu.lignes;
        if (c.reprise > 0) {
            EXPECT_TRUE(d.message().contains(QStringLiteral("la lecture reprend"))) << d.message().toStdString();
        }
        // The turns cover the trusted events only.
        if (!lu.tours.empty()) {
            EXPECT_EQ(lu.tours.back().fin, c.evenements);
        }
    }
}

TEST(journal_dommages, a_new_run_after_the_damage_goes_on_from_everything_trusted)
{
    const QByteArray reference = journal_de_reference();
    QList<QByteArray> l = lignes_de(reference);
    // A digit of the manoeuvre changed by hand, then a second run.
    l[6].replace(";Avancer 1;1;", ";Avancer 1;3;");
    QByteArray octets = joindre(l);
    QTemporaryDir dir;
    ecrire_octets_fichier(fichier_journal(dir.path()), octets);
    journal_ecrivain j;
    horloge_test h;
    h.secondes = 3600;
    j.set_horloge(h.f());
    ASSERT_TRUE(j.ouvrir(dir.path(), QLatin1Char('.')).ok);
    // Only the manoeuvre is lost: the turn marker after it still counts.
    EXPECT_EQ(j.tour(), 2);
    voitures v;
    decors d;
    petit_jeu(v, d);
    (void)j.debut("cars.txt", "decors.txt", v, d);
    (void)j.nouveau_tour();
    (void)j.fermer();

    const journal_lu lu = lire_journal(fichier_journal(dir.path()));
    ASSERT_EQ(lu.dommages.size(), 1u);
    EXPECT_EQ(lu.dommages[0].ligne, 7);
    EXPECT_EQ(lu.dommages[0].lignes_ignorees, 0);
    EXPECT_EQ(lu.dommages[0].reprise, 8);
    ASSERT_EQ(lu.evenements.size(), 11u);
    EXPECT_EQ(lu.evenements[1].type, type_evenement::glisser);
    EXPECT_EQ(lu.evenements[8].type, type_evenement::debut);
    EXPECT_EQ(lu.evenements[8].ligne, 20);
    EXPECT_EQ(lu.evenements[9].type, type_evenement::tour);
    ASSERT_EQ(lu.tours.size(), 3u);
    EXPECT_EQ(lu.tours[0].fin, 3);
    EXPECT_EQ(lu.tours[2].numero, 3);
}

TEST(journal_dommages, the_reader_never_changes_the_file)
{
    QTemporaryDir dir;
    const QString nom = fichier_journal(dir.path());
    QByteArray octets = journal_de_reference();
    // A line ends with eight CRC digits and CR LF, so 7 bytes take the line end and five of the
    // digits.
    octets.chop(7);
    ecrire_octets_fichier(nom, octets);
    const QDateTime avant = QFileInfo(nom).lastModified();
    const journal_lu lu = lire_journal(nom);
    EXPECT_EQ(lu.dommages.size(), 1u);
    EXPECT_TRUE(lu.fin_coupee);
    EXPECT_EQ(lire_octets_fichier(nom), octets);
    // A fresh QFileInfo asks the disk again, where the earlier one could answer from its cache.
    EXPECT_EQ(QFileInfo(nom).lastModified(), avant);
}

TEST(journal_dommages, a_missing_or_empty_journal_has_no_event_and_no_damage)
{
    QTemporaryDir dir;
    // `existe` is what tells a missing file from an empty one; both give no event and no damage.
    const journal_lu absent = lire_journal(fichier_journal(dir.path()));
    EXPECT_FALSE(absent.existe);
    EXPECT_TRUE(absent.evenements.empty());
    EXPECT_TRUE(absent.dommages.empty());
    ecrire_octets_fichier(fichier_journal(dir.path()), QByteArray());
    const journal_lu vide = lire_journal(fichier_journal(dir.path()));
    EXPECT_TRUE(vide.existe);
    EXPECT_TRUE(vide.erreur.isEmpty());
    EXPECT_TRUE(vide.evenements.empty());
    EXPECT_TRUE(vide.dommages.empty());
    // No bytes means no last line, so there is none to call cut.
    EXPECT_FALSE(vide.fin_coupee);
}

} // namespace
} // namespace vorlan::test

namespace vorlan::test {
namespace {

// A session as the window writes it: moves, a "Reprendre à cet événement"
// that names the second move, then saves and a move after them. Its lines:
//   1 DEBUT, 2-6 PION, 7 MANOEUVRE v1, 8 MANOEUVRE v2, 9 MANOEUVRE v1,
//   10 REPRISE depuis=8, 11-15 PION, 16 MANOEUVRE v3, 17 SAUVER,
//   18 MANOEUVRE v2, 19 SAUVER, 20 MANOEUVRE v1, then a cut (no FIN).
QByteArray seance_reprise()
{
    atelier a;
    voitures v;
    decors d;
    commencer(a, v, d);
    avance(a.j, v, 1);
    avance(a.j, v, 2);
    avance(a.j, v, 1);
    const journal_lu lu = a.lire();
    EXPECT_TRUE(reprendre_a(a.j, lu, 2, v, d).ok);
    avance(a.j, v, 3);
    (void)a.j.sauvegarde(quoi_sauve::voitures, "cars_cur.txt", true);
    avance(a.j, v, 2);
    (void)a.j.sauvegarde(quoi_sauve::voitures, "cars_cur.txt", true);
    avance(a.j, v, 1);
    a.j.abandonner();
    return a.octets();
}

// The poses a take-up gives, from the small game as read.
std::vector<position> reprises(const journal_lu& lu)
{
    voitures v;
    decors d;
    petit_jeu(v, d);
    EXPECT_TRUE(appliquer(lu, v, d).ok);
    std::vector<position> p;
    for (const zepion& z : v)
        p.push_back({z.Angle(), z.Posy(), z.Posx()});
    return p;
}

// One changed digit no longer sends the take-up back behind the saves: the
// damaged line alone is lost, the REPRISE that names what the damage took
// is applied and told (never damage), and both saves stay save points.
TEST(journal_dommages, a_reprise_naming_what_damage_took_is_applied_and_told)
{
    const QList<QByteArray> lignes = lignes_de(seance_reprise());
    ASSERT_EQ(lignes.size(), 20);
    ASSERT_TRUE(lignes[9].startsWith("REPRISE;10;"));
    ASSERT_TRUE(lignes[9].contains(";depuis=8;"));
    const journal_lu intact = lire_journal_octets(joindre(lignes));
    ASSERT_TRUE(intact.dommages.empty());
    ASSERT_TRUE(intact.avis.empty());
    const recuperation r_intact = analyser(intact, voitures(), decors());
    // The REPRISE (it sets the scenery too, unsaved) and the last move.
    EXPECT_EQ(r_intact.deplacements, 2);

    const struct {
        const char* nom;
        int ligne; // the line whose digit changes
    } cas[] = {{"the event taken up", 8}, {"an event set aside", 9}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        QList<QByteArray> l = lignes;
        const qsizetype pose = l[c.ligne - 1].indexOf(";1;") + 1;
        l[c.ligne - 1][pose] = '4'; // the difficulty, CRC left as it was
        const journal_lu lu = lire_journal_octets(joindre(l));
        ASSERT_EQ(lu.dommages.size(), 1u);
        EXPECT_EQ(lu.dommages[0].ligne, c.ligne);
        EXPECT_EQ(lu.dommages[0].reprise, c.ligne + 1);
        ASSERT_EQ(lu.avis.size(), 1u);
        EXPECT_EQ(lu.avis[0].ligne, 10);
        EXPECT_TRUE(lu.avis[0].message().startsWith(QStringLiteral("Journal, ligne 10 : la reprise ")))
            << lu.avis[0].message().toStdString();
        // Everything but the damaged line is read: the REPRISE, both saves,
        // the move after them; the move after event 8 is set aside.
        EXPECT_EQ(lu.evenements.size(), intact.evenements.size() - 1);
        int sauvegardes = 0;
        for (const evenement& e : lu.evenements) {
            sauvegardes += e.type == type_evenement::sauvegarde;
            if (e.numero == 9)
                EXPECT_TRUE(e.ecarte);
        }
        EXPECT_EQ(sauvegardes, 2);
        EXPECT_EQ(lu.evenements[static_cast<std::size_t>(derniere_sauvegarde(lu, true))].ligne, 19);
        // The take-up: what the intact journal offers, and every pose it gives.
        const recuperation r = analyser(lu, voitures(), decors());
        EXPECT_EQ(r.deplacements, r_intact.deplacements);
        const std::vector<position> a = reprises(intact), b = reprises(lu);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].x, b[i].x) << i;
            EXPECT_EQ(a[i].y, b[i].y) << i;
            EXPECT_EQ(a[i].a, b[i].a) << i;
        }
    }
}

// A save line is a save point even where the pieces were lost (damage in
// the piece lines of a load): nothing before it is offered again.
TEST(journal_dommages, a_save_among_lines_passed_over_is_still_a_save_point)
{
    QList<QByteArray> l = lignes_de(journal_de_reference());
    // After the load (lines 12-17): a move, a save of the vehicles, the end.
    l.removeLast(); // FIN 19
    l << resigner("MANOEUVRE;19;2024-05-01 14:00:19;voiture;1;Le Requin;mnu_translate;Avancer 1;1;6;8;0;1;6;7;0;0")
      << resigner("SAUVER;20;2024-05-01 14:00:20;voitures;cars_cur.txt;ok;0")
      << resigner("FIN;21;2024-05-01 14:00:21;0");
    const journal_lu sain = lire_journal_octets(joindre(l));
    ASSERT_TRUE(sain.dommages.empty()) << sain.dommages[0].message().toStdString();
    l[13].chop(2); // a piece line of the load: the pieces are lost
    const journal_lu lu = lire_journal_octets(joindre(l));
    ASSERT_EQ(lu.dommages.size(), 1u);
    EXPECT_EQ(lu.dommages[0].ligne, 14);
    const int s = derniere_sauvegarde(lu, true);
    ASSERT_GE(s, 0);
    EXPECT_EQ(lu.evenements[static_cast<std::size_t>(s)].ligne, 20);
    EXPECT_TRUE(poses_inconnues_a(lu, s));
    EXPECT_FALSE(poses_inconnues_a(sain, derniere_sauvegarde(sain, true)));
    // The vehicle moves before the damage are behind the save: only the
    // scenery drag, never saved, is offered; a failed save is no save point.
    EXPECT_EQ(analyser(lu, voitures(), decors()).deplacements, 1);
    l[19] = resigner(l[19].replace(";ok;", ";echec;"));
    EXPECT_EQ(analyser(lire_journal_octets(joindre(l)), voitures(), decors()).deplacements, 3);
}

// Damage before the newest save: the journal does not know what the save
// wrote, so the take-up leaves every piece that did not move after it at
// the pose read (the saved file), never at an older pose of the journal.
TEST(journal_dommages, a_take_up_never_starts_from_poses_older_than_the_newest_save)
{
    atelier a;
    voitures v;
    decors d;
    commencer(a, v, d);
    avance(a.j, v, 1);
    (void)a.j.sauvegarde(quoi_sauve::voitures, "cars_cur.txt", true);
    avance(a.j, v, 2);
    a.j.abandonner();
    const position sauvee{v.Item(1).Angle(), v.Item(1).Posy(), v.Item(1).Posx()};
    const position v2{v.Item(2).Angle(), v.Item(2).Posy(), v.Item(2).Posx()};
    QList<QByteArray> l = lignes_de(a.octets());
    ASSERT_TRUE(l[6].startsWith("MANOEUVRE;7;"));
    l[6].chop(1); // vehicle 1's move is lost
    const journal_lu lu = lire_journal_octets(joindre(l));
    ASSERT_EQ(lu.dommages.size(), 1u);
    EXPECT_EQ(analyser(lu, v, d).deplacements, 1);
    // The pieces as the opening reads them: vehicle 1 from the saved file,
    // vehicle 2 still where the save had it.
    voitures lus;
    decors ds;
    petit_jeu(lus, ds);
    lus.Item(1).set_Posx(sauvee.x);
    lus.Item(1).set_Posy(sauvee.y);
    ASSERT_TRUE(appliquer(lu, lus, ds).ok);
    EXPECT_EQ(lus.Item(1).Posx(), sauvee.x);
    EXPECT_EQ(lus.Item(1).Posy(), sauvee.y);
    EXPECT_NEAR(lus.Item(2).Posx(), v2.x, 1e-12);
    EXPECT_NEAR(lus.Item(2).Posy(), v2.y, 1e-12);
    // Without the damage the journal's own poses are used, as before.
    petit_jeu(lus, ds);
    ASSERT_TRUE(appliquer(lire_journal_octets(a.octets()), lus, ds).ok);
    EXPECT_NEAR(lus.Item(1).Posy(), sauvee.y, 1e-12);
}

} // namespace
} // namespace vorlan::test
