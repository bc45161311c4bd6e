// The journal through a full disk, damage and a kill: lines the disk refused
// wait and go out in order, so a take-up after a kill finds every move;
// numbering never gives a number twice; damage is told once, before the
// question and counted in it; blanks are blank; gestures count one by one;
// the question names the time of the last move in the file.
#include "aide_journal.h"

#include "journal/demarrage.h"
#include "journal/recuperation.h"
#include "journal/temoin_piece.h"

#include <QDir>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorlan::test {
namespace {

// A drag of `pas` steps; the first one says the mouse was pressed.
void glisse(journal_ecrivain& j, collection& c, genre_piece g, int i, int pas, geste quoi = geste::glisser)
{
    for (int k = 0; k < pas; ++k) {
        zepion& p = c.Item(i);
        const temoin_piece t(p);
        if (k == 0 && g == genre_piece::voiture)
            p.memo_position();
        if (quoi == geste::glisser)
            p.set_Posx(p.Posx() + 0.25);
        else
            p.set_Angle(p.Angle() + 0.125);
        j.pose(quoi, g, i, p, t.empilees(p), k == 0);
    }
}

// The evening of the fault: two moves while the disk is full, three once it
// has room again (the last a two-step scenery drag).
void soiree(journal_ecrivain& j, voitures& v, decors& d, const std::function<void(bool)>& plein)
{
    plein(true);
    avance(j, v, 1);
    avance(j, v, 2);
    plein(false);
    avance(j, v, 3);
    avance(j, v, 1);
    glisse(j, d, genre_piece::decor, 2, 2);
}

enum class panne { injectee, partielle, tmpfs };

struct bac_tmpfs {
    QTemporaryDir parent;
    QString chemin;
    bool monte = false;
    bac_tmpfs()
    {
        chemin = parent.filePath("bac");
        QDir().mkpath(chemin);
        monte = ::mount("tmpfs", QFile::encodeName(chemin).constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~bac_tmpfs()
    {
        if (monte)
            ::umount2(QFile::encodeName(chemin).constData(), MNT_DETACH);
    }
};

// Fills the file system of `dossier` with a scratch file until it refuses.
void remplir(const QString& dossier)
{
    const int fd = ::open(QFile::encodeName(dossier + "/plein").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string bloc(512, 'x');
    while (::write(fd, bloc.data(), bloc.size()) > 0) {
    }
    for (int n = 1; n > 0;)
        n = static_cast<int>(::write(fd, bloc.data(), 1));
    ::close(fd);
}

class journal_panne : public ::testing::TestWithParam<panne> {};

TEST_P(journal_panne, a_full_disk_loses_no_move_and_the_take_up_after_a_kill_gives_all_five)
{
    std::unique_ptr<bac_tmpfs> bac;
    QTemporaryDir ordinaire;
    QString dossier = ordinaire.path();
    if (GetParam() == panne::tmpfs) {
        bac = std::make_unique<bac_tmpfs>();
        if (!bac->monte)
            GTEST_SKIP() << "no tmpfs can be mounted here (the injected failures stand in for it)";
        dossier = bac->chemin;
    }
    voitures attendues;
    decors attendus;
    petit_jeu(attendues, attendus);

    // The evening runs in a child that is killed at its end: no FIN, no
    // destructor, nothing flushed but what the writer did at each call.
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        voitures v;
        decors d;
        petit_jeu(v, d);
        journal_ecrivain j;
        std::atomic<bool> refuse{false};
        if (GetParam() != panne::tmpfs)
            j.set_ecriture([&](int fd, const char* p, std::size_t n) -> ssize_t {
                if (!refuse)
                    return ::write(fd, p, n);
                // The partial disk takes a few bytes, then refuses.
                if (GetParam() == panne::partielle && n > 7) {
                    const ssize_t pris = ::write(fd, p, 7);
                    if (pris > 0)
                        return pris;
                }
                errno = ENOSPC;
                return -1;
            });
        if (!j.ouvrir(dossier, QLatin1Char(',')).ok || !j.debut("cars.txt", "decors.txt", v, d).ok)
            ::_exit(3);
        if (GetParam() == panne::tmpfs) {
            // The journal's next lines need a page of their own.
            while (QFileInfo(fichier_journal(dossier)).size() % 4096 < 4096 - 120)
                j.des(1, QStringLiteral("r"));
        }
        int avertissements = 0;
        bool compte_annonce = false;
        const auto plein = [&](bool oui) {
            if (GetParam() == panne::tmpfs) {
                if (oui)
                    remplir(dossier);
                else
                    QFile::remove(dossier + "/plein");
            }
            refuse = oui;
        };
        plein(true);
        for (int i : {1, 2}) {
            zepion& p = v.Item(i);
            const temoin_piece t(p);
            p.memo_position();
            p.avance(1);
            const resultat r = j.manoeuvre(i, p, "mnu_translate", QStringLiteral("Avancer 1"), 1, t.empilees(p));
            if (r.ok)
                ::_exit(4); // the disk was to refuse it
            avertissements += !r.message.isEmpty();
            compte_annonce = compte_annonce || r.message.contains(QStringLiteral("1 ligne du journal attend"));
        }
        if (avertissements != 1 || !compte_annonce || j.lignes_en_attente() != 2)
            ::_exit(5);
        plein(false);
        avance(j, v, 3);
        if (j.lignes_en_attente() != 0)
            ::_exit(6);
        avance(j, v, 1);
        glisse(j, d, genre_piece::decor, 2, 2);
        ::_exit(0);
    }
    int etat = 0;
    ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
    ASSERT_TRUE(WIFEXITED(etat));
    ASSERT_EQ(WEXITSTATUS(etat), 0) << "the child's check number " << WEXITSTATUS(etat) << " failed";

    journal_ecrivain sans_fichier;
    soiree(sans_fichier, attendues, attendus, [](bool) {});

    const journal_lu lu = lire_journal(fichier_journal(dossier));
    EXPECT_TRUE(lu.dommages.empty()) << lu.dommages[0].message().toStdString();
    voitures v;
    decors d;
    petit_jeu(v, d);
    journal_ecrivain j;
    QString question;
    const demarrage_journal r = demarrer_journal(j, dossier, QLatin1Char(','), "cars.txt", "decors.txt", v, d,
                                                 [&](const QString& q) {
                                                     question = q;
                                                     return true;
                                                 });
    EXPECT_TRUE(question.contains(QStringLiteral("5 déplacements"))) << question.toStdString();
    EXPECT_TRUE(r.repris);
    EXPECT_EQ(r.analyse.deplacements, 5);
    // The poses of the last moves, to the journal's 15 digits.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(v.Item(i).Posx(), attendues.Item(i).Posx(), 1e-9) << i;
        EXPECT_NEAR(v.Item(i).Posy(), attendues.Item(i).Posy(), 1e-9) << i;
    }
    EXPECT_NEAR(d.Item(2).Posx(), attendus.Item(2).Posx(), 1e-9);
    // The first two vehicles keep the undo of the move made on a full disk.
    v.Item(2).undo();
    EXPECT_NEAR(v.Item(2).Posy(), 18, 1e-9);
    j.fermer();
}

INSTANTIATE_TEST_SUITE_P(Pannes, journal_panne, ::testing::Values(panne::injectee, panne::partielle, panne::tmpfs),
                         [](const ::testing::TestParamInfo<panne>& i) {
                             return i.param == panne::injectee    ? std::string("InjectedFailure")
                                    : i.param == panne::partielle ? std::string("PartialWriteThenFailure")
                                                                  : std::string("SmallTmpfs");
                         });

// A cut line in the middle of the journal, then a run after it.
QByteArray journal_endommage(atelier& a)
{
    voitures v;
    decors d;
    petit_jeu(v, d);
    EXPECT_TRUE(a.ouvrir().ok);
    a.j.debut("cars.txt", "decors.txt", v, d);
    for (int k = 0; k < 4; ++k)
        avance(a.j, v, 2);
    a.j.fermer();
    QList<QByteArray> l = lignes_de(a.octets());
    // Line 8 (the second manoeuvre) loses a digit of its CRC.
    l[7].chop(1);
    return joindre(l);
}

TEST(journal_dommages_vus, numbering_after_damage_goes_on_from_the_last_line_in_the_file)
{
    atelier a;
    const QByteArray b = journal_endommage(a);
    ecrire_octets_fichier(a.fichier(), b);
    const journal_lu avant = a.lire();
    ASSERT_EQ(avant.dommages.size(), 1u);
    // Only line 8 is lost: trust comes back at line 9, up to FIN 11.
    EXPECT_EQ(avant.dommages[0].reprise, 9);
    EXPECT_EQ(avant.dernier_numero, 11);
    EXPECT_EQ(avant.numero_max, 11);
    voitures v;
    decors d;
    petit_jeu(v, d);
    journal_ecrivain j;
    j.set_horloge(a.horloge.f());
    demarrer_journal(j, a.dossier.path(), QLatin1Char(','), "cars.txt", "decors.txt", v, d,
                     [](const QString&) { return false; });
    j.fermer();
    // Every number in the file once.
    std::set<long long> numeros;
    for (const QByteArray& l : lignes_de(a.octets())) {
        const QList<QByteArray> f = l.split(';');
        ASSERT_GE(f.size(), 2);
        EXPECT_TRUE(numeros.insert(f[1].toLongLong()).second) << "number " << f[1].constData() << " twice";
    }
    const journal_lu apres = a.lire();
    ASSERT_EQ(apres.evenements.size(), 7u);
    EXPECT_EQ(apres.evenements[5].type, type_evenement::debut);
    EXPECT_EQ(apres.evenements[5].numero, 12); // the new DEBUT
}

TEST(journal_dommages_vus, damage_is_told_once_first_and_counted_in_the_question)
{
    atelier a;
    ecrire_octets_fichier(a.fichier(), journal_endommage(a));
    voitures v;
    decors d;
    // Three starts in a row, each answering No.
    QStringList questions, premiers;
    for (int k = 0; k < 3; ++k) {
        petit_jeu(v, d);
        journal_ecrivain j;
        j.set_horloge(a.horloge.f());
        QString q;
        const demarrage_journal r = demarrer_journal(j, a.dossier.path(), QLatin1Char(','), "cars.txt",
                                                     "decors.txt", v, d, [&](const QString& t) {
                                                         q = t;
                                                         return false;
                                                     });
        questions << q;
        premiers << r.messages.value(0);
        j.fermer();
    }
    // First start: the damage opens the question (the three moves around
    // the damage can be taken up; the damaged line alone cannot).
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("Journal endommagé à la ligne 8 :"))) << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains(QStringLiteral("3 déplacements après")));
    EXPECT_TRUE(questions[0].contains(QStringLiteral("1 ligne endommagée"))) << questions[0].toStdString();
    EXPECT_TRUE(premiers[0].isEmpty());
    // The start line written says the damage was seen: the next starts ask
    // nothing (the run that said No started anew) and tell nothing.
    for (int k = 1; k < 3; ++k) {
        EXPECT_TRUE(questions[k].isEmpty()) << questions[k].toStdString();
        EXPECT_TRUE(premiers[k].isEmpty()) << premiers[k].toStdString();
    }
    const journal_lu lu = a.lire();
    ASSERT_EQ(lu.dommages.size(), 1u);
    EXPECT_TRUE(lu.dommages[0].deja_dit);
    EXPECT_TRUE(lignes_de(a.octets())[11].contains(";dommages_vus=8;"));

    // With nothing to take up, the damage not yet told is the first message.
    atelier b;
    QList<QByteArray> l = lignes_de(journal_endommage(b));
    l[1].chop(1); // the first PION line: nothing trusted to take up
    ecrire_octets_fichier(b.fichier(), joindre(l));
    petit_jeu(v, d);
    journal_ecrivain j;
    int posees = 0;
    const demarrage_journal r = demarrer_journal(j, b.dossier.path(), QLatin1Char(','), "cars.txt", "decors.txt",
                                                 v, d, [&](const QString&) { return ++posees, true; });
    EXPECT_EQ(posees, 0);
    ASSERT_FALSE(r.messages.isEmpty());
    EXPECT_TRUE(r.messages[0].startsWith(QStringLiteral("Journal endommagé à la ligne 2"))) << r.messages[0].toStdString();
}

TEST(journal_dommages_vus, a_line_of_blanks_is_a_blank_line)
{
    atelier a;
    voitures v;
    decors d;
    commencer(a, v, d);
    avance(a.j, v, 1);
    avance(a.j, v, 2);
    a.j.fermer();
    QList<QByteArray> l = lignes_de(a.octets());
    for (const QByteArray blancs : {QByteArray("  "), QByteArray("\t"), QByteArray(" \t ")}) {
        QList<QByteArray> m = l;
        m.insert(7, blancs);
        const journal_lu lu = lire_journal_octets(joindre(m));
        EXPECT_TRUE(lu.dommages.empty()) << lu.dommages[0].message().toStdString();
        EXPECT_EQ(lu.evenements.size(), 4u);
    }
    // A blank with something else on it is damage.
    QList<QByteArray> m = l;
    m.insert(7, " x ");
    EXPECT_EQ(lire_journal_octets(joindre(m)).dommages.size(), 1u);
}

TEST(journal_gestes, each_gesture_counts_once_and_no_gesture_joins_another)
{
    struct cas {
        const char* nom;
        std::function<void(journal_ecrivain&, voitures&, decors&)> jouer;
        int deplacements;
    };
    const cas table[] = {
        {"a pivot then a drag of one scenery piece",
         [](auto& j, auto&, auto& d) {
             glisse(j, d, genre_piece::decor, 1, 3, geste::pivoter);
             glisse(j, d, genre_piece::decor, 1, 2);
         },
         2},
        {"two drags of one scenery piece",
         [](auto& j, auto&, auto& d) {
             glisse(j, d, genre_piece::decor, 1, 3);
             glisse(j, d, genre_piece::decor, 1, 3);
         },
         2},
        {"two pivots of one vehicle",
         [](auto& j, auto& v, auto&) {
             glisse(j, v, genre_piece::voiture, 1, 2, geste::pivoter);
             glisse(j, v, genre_piece::voiture, 1, 2, geste::pivoter);
         },
         2},
        {"one drag of eight steps", [](auto& j, auto&, auto& d) { glisse(j, d, genre_piece::decor, 2, 8); }, 1},
        {"drags of two scenery pieces in turn",
         [](auto& j, auto&, auto& d) {
             glisse(j, d, genre_piece::decor, 1, 2);
             glisse(j, d, genre_piece::decor, 2, 2);
             glisse(j, d, genre_piece::decor, 1, 2);
         },
         3},
    };
    for (const cas& c : table) {
        SCOPED_TRACE(c.nom);
        atelier a;
        voitures v;
        decors d;
        commencer(a, v, d);
        c.jouer(a.j, v, d);
        const journal_lu lu = a.lire();
        ASSERT_TRUE(lu.dommages.empty());
        voitures v2;
        decors d2;
        petit_jeu(v2, d2);
        EXPECT_EQ(analyser(lu, v2, d2).deplacements, c.deplacements);
    }
    // Without the mark (a journal written before it), two drags of one
    // scenery piece cannot be told apart: they read as one.
    atelier a;
    voitures v;
    decors d;
    commencer(a, v, d);
    glisse(a.j, d, genre_piece::decor, 1, 2);
    glisse(a.j, d, genre_piece::decor, 1, 2);
    QByteArray b = a.octets();
    ASSERT_EQ(b.count(";geste=debut;"), 1);
    QList<QByteArray> l = lignes_de(b);
    for (QByteArray& x : l)
        if (x.contains(";geste=debut;"))
            x = resigner(x.replace(";geste=debut;", ";"));
    EXPECT_EQ(analyser(lire_journal_octets(joindre(l)), v, d).deplacements, 1);
}

TEST(journal_gestes, the_question_names_the_time_of_the_last_move_in_the_file)
{
    atelier a;
    voitures v;
    decors d;
    commencer(a, v, d);
    glisse(a.j, d, genre_piece::decor, 1, 1); // 14:00:06
    // The clock goes back an hour: the last move is written at 13:00:07.
    a.j.set_horloge([] { return 20240501130007LL; });
    avance(a.j, v, 1);
    const recuperation r = analyser(a.lire(), v, d);
    EXPECT_EQ(r.dernier, 20240501130007LL);
    EXPECT_TRUE(r.question().contains(QStringLiteral("le dernier le 01/05/2024 à 13:00:07"))) << r.question().toStdString();
}

} // namespace
} // namespace vorlan::test
