// The writer and the reader together: every event of a session comes back
// as written, the file is plain Windows-1252 text with CR LF, a journal is
// carried on across runs, and failures give one warning.
#include "aide_journal.h"

#include "../files/aide_fichiers.h"

#include "journal/temoin_piece.h"
#include "model/pi.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include <sys/stat.h>
#include <sys/types.h>

namespace vorlan::test {
namespace {

TEST(journal_ecrivain, every_sort_of_event_comes_back_as_written)
{
    atelier a;
    voitures v;
    decors d;
    petit_jeu(v, d);
    ASSERT_TRUE(a.ouvrir().ok);
    EXPECT_TRUE(a.j.debut("cars.txt", "decors.txt", v, d).ok);

    zepion& brutus = v.Item(3);
    // Built before memo_position() and avance(): the poses pushed are counted from here, and the
    // checks below expect one, the pose before the move.
    const temoin_piece t(brutus);
    brutus.memo_position();
    brutus.avance(1);
    EXPECT_TRUE(a.j.manoeuvre(3, brutus, "mnu_translate", QStringLiteral("Avancer 1"), 2, t.empilees(brutus)).ok);
    d.Item(2).set_Posx(31.5);
    EXPECT_TRUE(a.j.pose(geste::glisser, genre_piece::decor, 2, d.Item(2)).ok);
    // Undo and redo act on the vehicle first and are written afterwards, so each line records
    // where the piece ended up.
    brutus.undo();
    EXPECT_TRUE(a.j.pose(geste::annuler, genre_piece::voiture, 3, brutus).ok);
    brutus.redo();
    EXPECT_TRUE(a.j.pose(geste::refaire, genre_piece::voiture, 3, brutus).ok);
    EXPECT_TRUE(a.j.des(3, QStringLiteral("Résultat des 3 dés : 4 2 6  = 12")).ok);
    // The two flags differ, so that one read in place of the other fails the checks below.
    EXPECT_TRUE(a.j.tir(tir{1.5, 2, 10.25, 12, -0.2}, true, false).ok);
    EXPECT_TRUE(a.j.sauvegarde(quoi_sauve::voitures, "cars_cur.txt", true).ok);
    // The last argument says that the save itself failed. The journal line about it is still
    // written, hence an ok result.
    EXPECT_TRUE(a.j.sauvegarde(quoi_sauve::decors, "decors.txt", false).ok);
    EXPECT_TRUE(a.j.nouveau_tour().ok);
    EXPECT_EQ(a.j.tour(), 2);
    EXPECT_TRUE(a.j.chargement("cars_cur.txt", v, d).ok);
    EXPECT_TRUE(a.j.vues(3, true).ok);
    EXPECT_TRUE(a.j.image("img.bmp", true).ok);
    EXPECT_TRUE(a.j.fermer().ok);

    const journal_lu lu = a.lire();
    ASSERT_TRUE(lu.dommages.empty()) << lu.dommages[0].message().toStdString();
    const type_evenement attendus[] = {
        type_evenement::debut,      type_evenement::manoeuvre,  type_evenement::glisser,
        type_evenement::annuler,    type_evenement::refaire,    type_evenement::des,
        type_evenement::tir,        type_evenement::sauvegarde, type_evenement::sauvegarde,
        type_evenement::tour,       type_evenement::chargement, type_evenement::vues,
        type_evenement::image,      type_evenement::fin,
    };
    // Fatal, because the checks below index the events up to 13.
    ASSERT_EQ(lu.evenements.size(), std::size(attendus));
    for (std::size_t k = 0; k < lu.evenements.size(); ++k)
        EXPECT_EQ(lu.evenements[k].type, attendus[k]) << k;

    const etat_journal& g = *lu.evenements[0].etat();
    EXPECT_EQ(g.fichier, "cars.txt");
    EXPECT_EQ(g.fichier_decors, "decors.txt");
    EXPECT_EQ(g.tour, 1);
    ASSERT_EQ(g.voitures.size(), 3u);
    ASSERT_EQ(g.decors.size(), 2u);
    // The file holds a single byte, E8, for the accented letter; the reader gives the name back as
    // petit_jeu() set it.
    EXPECT_EQ(g.voitures[1].nom, "Vipère");
    EXPECT_EQ(g.voitures[2].nom, "100% Brutus");
    EXPECT_DOUBLE_EQ(g.voitures[2].pose.a, -2.5);
    // An empty name is a value like another and must not shift the fields after it.
    EXPECT_EQ(g.decors[1].nom, "");

    const mouvement& m = *lu.evenements[1].mvt();
    EXPECT_EQ(m.piece.index, 3);
    EXPECT_EQ(m.commande, "mnu_translate");
    EXPECT_EQ(m.legende, "Avancer 1");
    EXPECT_EQ(m.difficulte, 2);
    // What was pushed is the pose before the move, x = 37, while the line's own pose is the one
    // after it: 37 + cos(-2.5), about 36.199.
    ASSERT_EQ(m.empiles.size(), 1u);
    EXPECT_DOUBLE_EQ(m.empiles[0].x, 37);
    EXPECT_NEAR(m.piece.pose.x, 37 + std::cos(-2.5), 1e-13);
    EXPECT_EQ(lu.evenements[2].mvt()->piece.genre, genre_piece::decor);
    EXPECT_DOUBLE_EQ(lu.evenements[2].mvt()->piece.pose.x, 31.5);
    // Back to 37 after the undo, which shows that the line was written from the restored pose.
    EXPECT_DOUBLE_EQ(lu.evenements[3].mvt()->piece.pose.x, 37);
    EXPECT_EQ(std::get<lancer_des>(lu.evenements[5].donnees).ligne, "Résultat des 3 dés : 4 2 6  = 12");
    const tir_journal& tir_lu = std::get<tir_journal>(lu.evenements[6].donnees);
    EXPECT_DOUBLE_EQ(tir_lu.t.X2, 10.25);
    EXPECT_DOUBLE_EQ(tir_lu.t.S, -0.2);
    EXPECT_TRUE(tir_lu.garde);
    EXPECT_FALSE(tir_lu.autre);
    EXPECT_TRUE(std::get<ecriture_journal>(lu.evenements[7].donnees).reussi);
    EXPECT_FALSE(std::get<ecriture_journal>(lu.evenements[8].donnees).reussi);
    EXPECT_EQ(std::get<ecriture_journal>(lu.evenements[8].donnees).quoi, quoi_sauve::decors);
    EXPECT_EQ(std::get<marque_tour>(lu.evenements[9].donnees).numero, 2);
    // The number of view files given to vues().
    EXPECT_EQ(std::get<ecriture_journal>(lu.evenements[11].donnees).nombre, 3);
    EXPECT_EQ(std::get<ecriture_journal>(lu.evenements[12].donnees).fichier, "img.bmp");

    // Turn 1 runs up to the marker, which opens turn 2.
    ASSERT_EQ(lu.tours.size(), 2u);
    // Turns are half-open ranges of event indices: turn 1 holds events 0 to 8 and turn 2 holds 9
    // to 13, so the `fin` of one is the `premier` of the next.
    EXPECT_EQ(lu.tours[0].numero, 1);
    EXPECT_EQ(lu.tours[0].premier, 0);
    EXPECT_EQ(lu.tours[0].fin, 9);
    EXPECT_EQ(lu.tours[1].numero, 2);
    EXPECT_EQ(lu.tours[1].premier, 9);
    EXPECT_EQ(lu.tours[1].fin, 14);
    EXPECT_EQ(lu.tour, 2);
    // tour_de() answers with a place in `tours`, not a turn number: event 10, the load, is in
    // tours[1], whose `numero` is 2.
    EXPECT_EQ(lu.tour_de(10), 1);

    // One event a line (plus the pieces after a start or a load), each
    // ended by CR LF, each opened by its word, the date-time third.
    const QByteArray b = a.octets();
    // Equal counts mean that no LF stands without its CR.
    EXPECT_EQ(b.count('\n'), b.count("\r\n"));
    // 14 events, 5 pieces after the start and 5 after the load make 24, the number FIN must carry.
    EXPECT_EQ(lu.lignes, 14 + 5 + 5);
    EXPECT_TRUE(b.contains(";Vip\xE8re;")); // Windows-1252
    // The percent sign is written as %25, since it opens an escape in the file.
    EXPECT_TRUE(b.contains(";100%25 Brutus;"));
    const QList<QByteArray> lignes = lignes_de(b);
    // The fourth field is the format number; the 3 and 2 near the end announce how many vehicle
    // and scenery lines follow.
    EXPECT_TRUE(lignes[0].startsWith("DEBUT;1;2024-05-01 14:00:00;1;1;cars.txt;decors.txt;3;2;"));
    EXPECT_TRUE(lignes[1].startsWith("PION;2;2024-05-01 14:00:01;voiture;1;Le Requin;6;7;0;"));
    EXPECT_TRUE(lignes[6].startsWith("MANOEUVRE;7;2024-05-01 14:00:06;voiture;3;100%25 Brutus;mnu_translate;"
                                     "Avancer 1;2;"));
    EXPECT_TRUE(lignes.back().startsWith("FIN;24;"));
}

TEST(journal_ecrivain, numbers_follow_the_separator_given_and_both_read_back)
{
    atelier a;
    voitures v;
    decors d;
    petit_jeu(v, d);
    ASSERT_TRUE(a.ouvrir(QLatin1Char(',')).ok);
    (void)a.j.debut("cars.txt", "decors.txt", v, d);
    (void)a.j.fermer();
    // The same writer opens again after its close and appends to the same file, which then holds
    // both number styles.
    ASSERT_TRUE(a.ouvrir(QLatin1Char('.')).ok);
    (void)a.j.debut("cars.txt", "decors.txt", v, d);
    (void)a.j.fermer();
    const QList<QByteArray> l = lignes_de(a.octets());
    EXPECT_TRUE(l[3].contains(";37;14,5;-2,5;")) << l[3].constData();
    // The first run takes seven lines: DEBUT, five pieces and FIN. The second DEBUT is therefore
    // l[7] and its third vehicle l[10], as l[3] is in the first run.
    EXPECT_TRUE(l[10].contains(";37;14.5;-2.5;")) << l[10].constData();
    const journal_lu lu = a.lire();
    EXPECT_TRUE(lu.dommages.empty());
    ASSERT_EQ(lu.evenements.size(), 4u);
    // The angle has to survive the text in full, not rounded to a few decimals.
    EXPECT_DOUBLE_EQ(lu.evenements[0].etat()->voitures[1].pose.a, 1.5707963267949);
    EXPECT_DOUBLE_EQ(lu.evenements[2].etat()->voitures[2].pose.y, 14.5);
}

TEST(journal_ecrivain, a_new_run_carries_on_the_numbering_and_the_turn)
{
    atelier a;
    voitures v;
    decors d;
    petit_jeu(v, d);
    ASSERT_TRUE(a.ouvrir().ok);
    (void)a.j.debut("cars.txt", "decors.txt", v, d);
    (void)a.j.nouveau_tour();
    (void)a.j.nouveau_tour();
    (void)a.j.fermer();

    // A new writer has no memory of the first, so the turn and the next line number have to come
    // from the file.
    journal_ecrivain suite;
    suite.set_horloge(a.horloge.f());
    ASSERT_TRUE(suite.ouvrir(a.dossier.path(), QLatin1Char(',')).ok);
    // Turn 1 at the start, then two markers.
    EXPECT_EQ(suite.tour(), 3);
    (void)suite.debut("cars_cur.txt", "decors.txt", v, d);
    (void)suite.nouveau_tour();
    (void)suite.fermer();

    const journal_lu lu = a.lire();
    EXPECT_TRUE(lu.dommages.empty());
    // DEBUT TOUR TOUR FIN, then DEBUT TOUR FIN.
    ASSERT_EQ(lu.evenements.size(), 7u);
    EXPECT_EQ(lu.evenements[4].type, type_evenement::debut);
    EXPECT_EQ(lu.evenements[4].etat()->tour, 3);
    EXPECT_EQ(lu.evenements[4].numero, lu.evenements[3].numero + 1);
    ASSERT_EQ(lu.tours.size(), 4u);
    // The second run's start belongs to the turn in progress.
    EXPECT_EQ(lu.tours[2].numero, 3);
    // Turn 3 goes from the second marker, event 2, through the FIN and the new DEBUT, events 3 and
    // 4; event 5 is the marker that opens turn 4.
    EXPECT_EQ(lu.tours[2].premier, 2);
    EXPECT_EQ(lu.tours[2].fin, 5);
    EXPECT_EQ(lu.tours[3].numero, 4);
    EXPECT_EQ(lu.tours[3].fin, 7);
}

TEST(journal_ecrivain, after_a_cut_last_line_the_next_line_starts_on_its_own)
{
    atelier a;
    voitures v;
    decors d;
    petit_jeu(v, d);
    ASSERT_TRUE(a.ouvrir().ok);
    (void)a.j.debut("cars.txt", "decors.txt", v, d);
    v.Item(1).avance(1);
    (void)a.j.pose(geste::glisser, genre_piece::voiture, 1, v.Item(1));
    (void)a.j.fermer();
    // A crash in the middle of the last line.
    QByteArray b = a.octets();
    // The last line is FIN, number 8. Twenty bytes take its CR LF, its CRC and some of what stands
    // before, but not the whole line.
    b.chop(20);
    ecrire_octets_fichier(a.fichier(), b);

    ASSERT_TRUE(a.ouvrir().ok);
    (void)a.j.debut("cars.txt", "decors.txt", v, d);
    (void)a.j.des(1, QStringLiteral("Résultat des 1 dés : 4  = 4"));
    (void)a.j.fermer();

    const QByteArray apres = a.octets();
    // The writer appends and leaves the cut bytes in place, so what the crash left stays readable
    // in the file.
    ASSERT_TRUE(apres.startsWith(b));
    // Eight bytes: the CR LF that closes the cut line, then the six of "DEBUT;".
    EXPECT_EQ(apres.mid(b.size(), 8), QByteArray("\r\nDEBUT;"));
    const journal_lu lu = a.lire();
    ASSERT_EQ(lu.dommages.size(), 1u);
    // The cut line has got a line end from the writer: it reads as a line
    // whose CRC is cut.
    EXPECT_EQ(lu.dommages[0].ligne, 8);
    EXPECT_TRUE(lu.dommages[0].raison.contains(QStringLiteral("somme de contrôle"))) << lu.dommages[0].raison.toStdString();
    // The new start, on a line of its own, is trusted again.
    EXPECT_EQ(lu.dommages[0].lignes_ignorees, 0);
    // DEBUT and GLISSER from the first run, then DEBUT, DES and FIN from the second. The first
    // run's FIN is the one lost.
    ASSERT_EQ(lu.evenements.size(), 5u);
    EXPECT_EQ(lu.evenements[1].type, type_evenement::glisser);
    EXPECT_EQ(lu.evenements[2].type, type_evenement::debut);
    EXPECT_EQ(lu.evenements[2].ligne, 9);
    EXPECT_EQ(lu.evenements[3].type, type_evenement::des);
}

TEST(journal_ecrivain, a_folder_that_cannot_take_the_journal_warns_once_and_play_goes_on)
{
    voitures v;
    decors d;
    petit_jeu(v, d);
    QTemporaryDir dir;
    // A folder that does not exist, and one where journal.txt is a folder.
    const QString dossiers[] = {dir.filePath("absent"), dir.path()};
    // Made before the loop, so that the second folder already has its name taken when it is
    // opened.
    ASSERT_TRUE(QDir(dir.path()).mkdir("journal.txt"));
    for (const QString& dossier : dossiers) {
        journal_ecrivain j;
        const resultat r = j.ouvrir(dossier, QLatin1Char(','));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(QStringLiteral("ne peut pas être écrit"))) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QStringLiteral("journal.txt")));
        const resultat s = j.debut("cars.txt", "decors.txt", v, d);
        EXPECT_FALSE(s.ok);
        // ouvrir() has given the warning already; later calls still answer not ok, but with no
        // text to show the player.
        EXPECT_TRUE(s.message.isEmpty());
        EXPECT_TRUE(j.nouveau_tour().message.isEmpty());
        // The turn advances although nothing is written: the game relies on the count even without
        // a journal.
        EXPECT_EQ(j.tour(), 2);
        EXPECT_TRUE(j.fermer().message.isEmpty());
    }
}

TEST(journal_ecrivain, a_write_that_fails_warns_once_keeps_its_lines_and_writes_them_when_room_comes_back)
{
    atelier a;
    voitures v;
    decors d;
    petit_jeu(v, d);
    ASSERT_TRUE(a.ouvrir().ok);
    ASSERT_TRUE(a.j.debut("cars.txt", "decors.txt", v, d).ok);
    // Measured after the start is in the file; both the limit below and the check that the cut
    // line was removed depend on it.
    const qsizetype taille = a.octets().size();
    {
        // The disk fills up in the middle of the next line.
        limite_taille_fichier plein(static_cast<rlim_t>(taille + 30));
        // The 30 bytes of room hold "DES;7;" and its date-time, 25 bytes, but not the rest of the
        // line, so the write stops part way.
        ASSERT_TRUE(plein.ok());
        const resultat r = a.j.des(2, QStringLiteral("Résultat des 2 dés : 3 5  = 8"));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(QStringLiteral("fichier trop grand"))) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QStringLiteral("1 ligne du journal attend"))) << r.message.toStdString();
        // While the disk is full each call queues its line and fails silently; with the first that
        // makes the 4 lines waiting.
        for (int k = 0; k < 3; ++k) {
            const resultat s = a.j.des(1, QStringLiteral("x"));
            EXPECT_FALSE(s.ok);
            EXPECT_TRUE(s.message.isEmpty());
        }
        EXPECT_EQ(a.j.lignes_en_attente(), 4);
    }
    // The cut line was taken back: the file is as before the failure.
    EXPECT_EQ(a.octets().size(), taille);
    // Room again: the lines that waited go out first, whole and in order.
    EXPECT_TRUE(a.j.nouveau_tour().ok);
    EXPECT_EQ(a.j.lignes_en_attente(), 0);
    const QByteArray b = a.octets();
    EXPECT_EQ(b.mid(taille, 4), QByteArray("DES;"));
    (void)a.j.fermer();
    const journal_lu lu = a.lire();
    EXPECT_TRUE(lu.dommages.empty()) << lu.dommages[0].message().toStdString();
    // DEBUT, the four DES, TOUR and FIN. No damage also means that the numbers of the queued lines
    // follow on without a gap.
    ASSERT_EQ(lu.evenements.size(), 7u);
    // The roll refused first, the one with 2 dice, comes first in the file.
    EXPECT_EQ(std::get<lancer_des>(lu.evenements[1].donnees).nombre, 2);
    EXPECT_EQ(lu.evenements[5].type, type_evenement::tour);
}

TEST(journal_ecrivain, a_close_while_the_disk_still_refuses_says_how_many_lines_are_lost)
{
    atelier a;
    voitures v;
    decors d;
    commencer(a, v, d);
    // Stands in for the system's write and fails in the same way, with -1 and errno. It is set
    // after commencer(), so the start is already in the file.
    a.j.set_ecriture([](int, const char*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    });
    EXPECT_FALSE(a.j.des(1, QStringLiteral("3")).ok);
    EXPECT_FALSE(a.j.des(1, QStringLiteral("4")).ok);
    // The close adds its FIN to the queue and tries once more; what still cannot go out is counted
    // in the message.
    const resultat r = a.j.fermer();
    EXPECT_FALSE(r.ok);
    // The two dice and the FIN.
    EXPECT_TRUE(r.message.contains(QStringLiteral("ses 3 dernières lignes"))) << r.message.toStdString();
    EXPECT_EQ(a.lire().evenements.size(), 1u);
}

TEST(journal_ecrivain, a_journal_that_cannot_be_read_is_not_written_to)
{
    QTemporaryDir dir;
    // A journal.txt that is no plain file cannot be read back.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("journal.txt")).constData(), 0600), 0);
    voitures v;
    decors d;
    petit_jeu(v, d);
    journal_ecrivain j;
    // An ordinary open of a FIFO for reading can wait for a writer that does not come, so a hang
    // here may mean that the kind of file was not checked first.
    const resultat r = j.ouvrir(dir.path(), QLatin1Char(','));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("pas un fichier ordinaire"))) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("n'est pas tenu")));
    EXPECT_FALSE(j.ouvert());
    // The refusal was told by ouvrir(), so the start that follows stays silent.
    EXPECT_TRUE(j.debut("cars.txt", "decors.txt", v, d).message.isEmpty());
}

TEST(journal_ecrivain, a_second_run_on_the_same_journal_leaves_it_to_the_first)
{
    // The window holds the game's journal while a batch run opens the same
    // folder: the second writer must not append with numbers of its own.
    atelier a;
    voitures v;
    decors d;
    commencer(a, v, d);
    avance(a.j, v, 1);

    journal_ecrivain autre;
    autre.set_horloge(a.horloge.f());
    const resultat r = autre.ouvrir(a.dossier.path(), QLatin1Char(','));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("tenu par un autre Vorlan"))) << r.message.toStdString();
    EXPECT_FALSE(autre.ouvert());
    // A refused writer can still be called like any other: it says nothing and adds nothing to the
    // first run's file.
    EXPECT_TRUE(autre.debut("cars.txt", "decors.txt", v, d).message.isEmpty());

    // Moving again after the refusal checks that the other's attempt disturbed neither the first
    // writer's hold on the file nor its numbering.
    avance(a.j, v, 1);
    EXPECT_TRUE(a.j.fermer().ok);
    const journal_lu lu = a.lire();
    EXPECT_TRUE(lu.dommages.empty()) << lu.dommages[0].message().toStdString();
    // DEBUT, two manoeuvres, FIN: nothing from the second writer.
    EXPECT_EQ(lu.evenements.size(), 4u);

    // Once the first run has closed, the journal is free again.
    EXPECT_TRUE(autre.ouvrir(a.dossier.path(), QLatin1Char(',')).ok);
    EXPECT_TRUE(autre.fermer().ok);
}

TEST(journal_ecrivain, the_sync_runs_on_a_thread_of_its_own_and_the_close_waits_for_it)
{
    atelier a;
    voitures v;
    decors d;
    petit_jeu(v, d);
    // `entree` tells the test that the first sync has begun, `liberer` lets that sync go on.
    std::promise<void> entree;
    std::promise<void> liberer;
    std::shared_future<void> libere = liberer.get_future().share();
    // exchange() lets exactly one call see true; a second set_value() on the same promise would
    // throw.
    std::atomic<bool> premiere{true};
    std::atomic<int> faites{0};
    // What the other thread sees is kept in atomics and checked by the test's own thread after the
    // close.
    std::atomic<bool> sur_le_fil_principal{false};
    std::atomic<bool> bloquee_trop_longtemps{false};
    std::atomic<long long> taille_vue{-1};
    const auto principal = std::this_thread::get_id();
    // The hook refers to this test's locals, so the sync thread must be done with them before they
    // go; fermer() below waits for it.
    a.j.set_synchro([&](int fd) {
        if (std::this_thread::get_id() == principal)
            sur_le_fil_principal = true;
        if (premiere.exchange(false)) {
            // The first sync is held until the interface thread has written
            // more lines: were they waiting for it, they would block here.
            entree.set_value();
            // The limit turns a deadlock into a failure: if the interface thread waited for the
            // sync, it would not reach liberer, and after ten seconds the flag is raised.
            if (libere.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
                bloquee_trop_longtemps = true;
        }
        struct stat st {};
        if (::fstat(fd, &st) == 0)
            taille_vue = st.st_size;
        ++faites;
        return 0;
    });
    ASSERT_TRUE(a.ouvrir().ok);
    EXPECT_TRUE(a.j.debut("cars.txt", "decors.txt", v, d).ok);
    // Without this wait the next two lines could be written before the sync has begun, and the
    // test would prove nothing.
    ASSERT_EQ(entree.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(a.j.nouveau_tour().ok);
    EXPECT_TRUE(a.j.sauvegarde(quoi_sauve::voitures, "cars_cur.txt", true).ok);
    // Every line is already in the file while the sync is held.
    EXPECT_EQ(a.lire().evenements.size(), 3u);
    // The first sync is still held, and the count goes up at the end of the hook.
    EXPECT_EQ(faites.load(), 0);
    liberer.set_value();
    EXPECT_TRUE(a.j.fermer().ok);
    EXPECT_FALSE(sur_le_fil_principal.load());
    EXPECT_FALSE(bloquee_trop_longtemps.load());
    // A lower bound, as the number of syncs depends on timing: the held one, and at least one for
    // the lines written meanwhile.
    EXPECT_GE(faites.load(), 2);
    // The last sync came after the last line, FIN included.
    EXPECT_EQ(taille_vue.load(), a.octets().size());
    EXPECT_EQ(a.lire().evenements.back().type, type_evenement::fin);
}

TEST(journal_ecrivain, a_failed_sync_is_told_once_by_the_next_call)
{
    atelier a;
    voitures v;
    decors d;
    petit_jeu(v, d);
    // This hook returns the error number itself, 0 for success, unlike the write hook, which sets
    // errno.
    a.j.set_synchro([](int) { return EIO; });
    ASSERT_TRUE(a.ouvrir().ok);
    (void)a.j.debut("cars.txt", "decors.txt", v, d);
    resultat r;
    // The failure comes from the other thread: wait for it to be known.
    for (int k = 0; k < 200 && r.ok; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        r = a.j.des(1, QStringLiteral("x"));
    }
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("entrée-sortie"))) << r.message.toStdString();
    (void)a.j.nouveau_tour();
    // Leaves the sync of the new turn time to fail as well, so that the silence checked next is
    // that of a failure already told.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(a.j.des(1, QStringLiteral("x")).message.isEmpty());
    EXPECT_TRUE(a.j.fermer().message.isEmpty());
}

TEST(journal_ecrivain, events_out_of_place_are_refused_and_not_written)
{
    atelier a;
    voitures v;
    decors d;
    petit_jeu(v, d);
    ASSERT_TRUE(a.ouvrir().ok);
    // Before the start of the run: the journal would name pieces it has not
    // listed.
    const resultat r = a.j.pose(geste::glisser, genre_piece::voiture, 1, v.Item(1));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("début de la séance")));
    EXPECT_FALSE(a.j.nouveau_tour().ok);
    // A refused marker does not move the turn. That differs from a journal that could not be
    // opened, where the count goes on.
    EXPECT_EQ(a.j.tour(), 1);
    EXPECT_FALSE(a.j.reprise(3, 0).ok);
    // octets() is empty for a missing file as for an empty one, so this holds whether or not
    // opening creates the file.
    EXPECT_TRUE(a.octets().isEmpty());
    // A take-up belongs right after the start.
    ASSERT_TRUE(a.j.debut("cars.txt", "decors.txt", v, d).ok);
    EXPECT_TRUE(a.j.des(1, QStringLiteral("x")).ok);
    // The run has started, but the dice line already stands between the start and the take-up.
    EXPECT_FALSE(a.j.reprise(3, 0).ok);
    EXPECT_TRUE(a.j.fermer().ok);
    const journal_lu lu = a.lire();
    EXPECT_TRUE(lu.dommages.empty());
    // DEBUT, DES and FIN: the refused calls left no trace, not even a gap in the numbers.
    EXPECT_EQ(lu.evenements.size(), 3u);
    // A writer closed without a start leaves the file as it was.
    journal_ecrivain rien;
    ASSERT_TRUE(rien.ouvrir(a.dossier.path(), QLatin1Char(',')).ok);
    const QByteArray avant = a.octets();
    EXPECT_TRUE(rien.fermer().ok);
    // Not even a FIN is added, as there is no start for it to close.
    EXPECT_EQ(a.octets(), avant);
}

// Numbers its own reader would take for damage are refused, and nothing is
// written, so that the lines after them stay trusted; the bounds themselves
// are written and read back.
TEST(journal_ecrivain, numbers_out_of_the_journals_bounds_are_refused_and_not_written)
{
    atelier a;
    voitures v;
    decors d;
    petit_jeu(v, d);
    ASSERT_TRUE(a.ouvrir().ok);
    ASSERT_TRUE(a.j.debut("cars.txt", "decors.txt", v, d).ok);
    const zepion& p = v.Item(1);
    // One pose more than a line may carry, which makes 33.
    const std::vector<position> trop(static_cast<std::size_t>(journal_empiles_max) + 1);
    struct cas {
        const char* quoi;
        // Each call is kept in a lambda so that it runs inside the loop, after the file's contents
        // have been noted.
        std::function<resultat()> appel;
    };
    const std::vector<cas> refuses = {
        {"difficulty 0", [&] { return a.j.manoeuvre(1, p, "mnu_translate", QStringLiteral("x"), 0, {}); }},
        {"difficulty 7", [&] { return a.j.manoeuvre(1, p, "mnu_translate", QStringLiteral("x"), 7, {}); }},
        {"vehicle 0", [&] { return a.j.manoeuvre(0, p, "mnu_translate", QStringLiteral("x"), 3, {}); }},
        {"33 poses pushed", [&] { return a.j.manoeuvre(1, p, "mnu_translate", QStringLiteral("x"), 3, trop); }},
        {"piece 0", [&] { return a.j.pose(geste::glisser, genre_piece::decor, 0, p); }},
        {"piece past the bound",
         [&] { return a.j.pose(geste::annuler, genre_piece::voiture, journal_pieces_max + 1, p); }},
        {"a drag pushing 33", [&] { return a.j.pose(geste::pivoter, genre_piece::voiture, 1, p, trop); }},
        {"no dice", [&] { return a.j.des(0, QStringLiteral("x")); }},
        {"1001 dice", [&] { return a.j.des(journal_des_max + 1, QStringLiteral("x")); }},
        {"-1 view files", [&] { return a.j.vues(-1, true); }},
    };
    const QByteArray avant = a.octets();
    for (const cas& c : refuses) {
        const resultat r = c.appel();
        EXPECT_FALSE(r.ok) << c.quoi;
        EXPECT_TRUE(r.message.contains(QStringLiteral("hors des bornes"))) << c.quoi;
    }
    // One comparison after the loop covers all the refused calls.
    EXPECT_EQ(a.octets(), avant);
    // The bounds themselves are fine.
    const std::vector<position> plein(static_cast<std::size_t>(journal_empiles_max));
    // Full stack with the lowest difficulty here, then the highest difficulty with nothing pushed:
    // the limits are inclusive.
    EXPECT_TRUE(a.j.manoeuvre(1, p, "mnu_translate", QStringLiteral("x"), 1, plein).ok);
    EXPECT_TRUE(a.j.manoeuvre(1, p, "mnu_translate", QStringLiteral("x"), journal_difficulte_max, {}).ok);
    EXPECT_TRUE(a.j.des(journal_des_max, QStringLiteral("x")).ok);
    EXPECT_TRUE(a.j.fermer().ok);
    const journal_lu lu = a.lire();
    // This also shows that a refusal uses up no line number: a gap would be read as damage.
    ASSERT_TRUE(lu.dommages.empty()) << lu.dommages[0].message().toStdString();
    ASSERT_GE(lu.evenements.size(), 4u);
    // The last event is FIN, so the one before it is the roll with the greatest number of dice;
    // the size check above keeps the index in range.
    EXPECT_EQ(lu.evenements[lu.evenements.size() - 2].type, type_evenement::des);
}

} // namespace
} // namespace vorlan::test
