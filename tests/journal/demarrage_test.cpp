// The start-up sequence: the journal read, the question asked only when
// there is something to take up, the answer followed, the run's start
// written, and every problem told in French.
#include "aide_journal.h"

#include "journal/demarrage.h"
#include "journal/temoin_piece.h"

namespace vorlan::test {
namespace {

// A first run that moved vehicle 2 three times and stopped without a save.
void premiere_seance(atelier& a)
{
    voitures v;
    decors d;
    petit_jeu(v, d);
    ASSERT_TRUE(a.ouvrir().ok);
    (void)a.j.debut("cars.txt", "decors.txt", v, d);
    for (int k = 0; k < 3; ++k) {
        zepion& p = v.Item(2);
        const temoin_piece t(p);
        p.memo_position();
        p.avance(1);
        (void)a.j.manoeuvre(2, p, "mnu_translate", QStringLiteral("Avancer 1"), 1, t.empilees(p));
    }
    // The program stops here: no FIN, nothing saved.
    a.j.abandonner();
}

struct question_posee {
    int fois = 0;
    QString texte;
    bool reponse = true;
    std::function<bool(const QString&)> f()
    {
        return [this](const QString& q) {
            ++fois;
            texte = q;
            return reponse;
        };
    }
};

TEST(journal_demarrage, a_fresh_folder_starts_a_journal_without_a_question)
{
    QTemporaryDir dir;
    voitures v;
    decors d;
    petit_jeu(v, d);
    journal_ecrivain j;
    question_posee q;
    const demarrage_journal r =
        demarrer_journal(j, dir.path(), QLatin1Char(','), "cars.txt", "decors.txt", v, d, q.f());
    EXPECT_EQ(q.fois, 0);
    EXPECT_FALSE(r.repris);
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('\n').toStdString();
    EXPECT_TRUE(j.ouvert());
    (void)j.fermer();
    const journal_lu lu = lire_journal(fichier_journal(dir.path()));
    ASSERT_EQ(lu.evenements.size(), 2u);
    EXPECT_EQ(lu.evenements[0].type, type_evenement::debut);
}

TEST(journal_demarrage, yes_takes_the_positions_up_and_says_so_in_the_journal)
{
    atelier a;
    premiere_seance(a);
    voitures v;
    decors d;
    petit_jeu(v, d);
    journal_ecrivain j;
    question_posee q;
    const demarrage_journal r =
        demarrer_journal(j, a.dossier.path(), QLatin1Char(','), "cars.txt", "decors.txt", v, d, q.f());
    EXPECT_EQ(q.fois, 1);
    EXPECT_TRUE(q.texte.contains(QStringLiteral("3 déplacements"))) << q.texte.toStdString();
    EXPECT_TRUE(r.repris);
    EXPECT_DOUBLE_EQ(v.Item(2).Posy(), 21);
    v.Item(2).undo();
    EXPECT_DOUBLE_EQ(v.Item(2).Posy(), 20);
    (void)j.fermer();
    const journal_lu lu = lire_journal(a.fichier());
    ASSERT_TRUE(lu.dommages.empty());
    ASSERT_EQ(lu.evenements.size(), 7u);
    EXPECT_EQ(lu.evenements[4].type, type_evenement::debut);
    EXPECT_TRUE(lu.evenements[4].etat()->reprise);
    EXPECT_EQ(lu.evenements[5].type, type_evenement::reprise);
    EXPECT_EQ(std::get<reprise_journal>(lu.evenements[5].donnees).deplacements, 3);
}

TEST(journal_demarrage, no_leaves_the_pieces_and_the_next_start_asks_nothing)
{
    atelier a;
    premiere_seance(a);
    for (int seance = 0; seance < 2; ++seance) {
        voitures v;
        decors d;
        petit_jeu(v, d);
        journal_ecrivain j;
        question_posee q;
        q.reponse = false;
        const demarrage_journal r =
            demarrer_journal(j, a.dossier.path(), QLatin1Char(','), "cars.txt", "decors.txt", v, d, q.f());
        // Declined once, the moves are given up: the start is a save point.
        EXPECT_EQ(q.fois, seance == 0 ? 1 : 0);
        EXPECT_FALSE(r.repris);
        EXPECT_DOUBLE_EQ(v.Item(2).Posy(), 18);
        EXPECT_FALSE(v.Item(2).has_history());
        (void)j.fermer();
    }
}

TEST(journal_demarrage, problems_are_told_in_french)
{
    // Pieces that do not match: no question, the reason.
    {
        atelier a;
        premiere_seance(a);
        voitures v;
        decors d;
        petit_jeu(v, d);
        v.Remove(3);
        journal_ecrivain j;
        question_posee q;
        const demarrage_journal r =
            demarrer_journal(j, a.dossier.path(), QLatin1Char(','), "cars.txt", "decors.txt", v, d, q.f());
        EXPECT_EQ(q.fois, 0);
        ASSERT_EQ(r.messages.size(), 1);
        EXPECT_TRUE(r.messages[0].startsWith(QStringLiteral("Les positions du journal ne peuvent pas être reprises")));
    }
    // A damaged journal: the damage opens the question on what came before,
    // which counts the lines it loses, and is not told a second time.
    {
        atelier a;
        premiere_seance(a);
        QByteArray b = a.octets();
        b.chop(30);
        ecrire_octets_fichier(a.fichier(), b);
        voitures v;
        decors d;
        petit_jeu(v, d);
        journal_ecrivain j;
        question_posee q;
        const demarrage_journal r =
            demarrer_journal(j, a.dossier.path(), QLatin1Char(','), "cars.txt", "decors.txt", v, d, q.f());
        EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('|').toStdString();
        EXPECT_TRUE(q.texte.startsWith(QStringLiteral("Journal endommagé à la ligne 9 :"))) << q.texte.toStdString();
        EXPECT_TRUE(q.texte.contains(QStringLiteral("2 déplacements")));
        EXPECT_TRUE(q.texte.contains(QStringLiteral("1 ligne endommagée ne peut pas être reprise")))
            << q.texte.toStdString();
        EXPECT_LT(q.texte.indexOf(QStringLiteral("Journal endommagé")), q.texte.indexOf(QStringLiteral("Reprendre")));
        EXPECT_DOUBLE_EQ(v.Item(2).Posy(), 20);
    }
    // A folder where nothing can be written: the one warning.
    {
        QTemporaryDir dir;
        voitures v;
        decors d;
        petit_jeu(v, d);
        journal_ecrivain j;
        const demarrage_journal r = demarrer_journal(j, dir.filePath("absent"), QLatin1Char(','), "cars.txt",
                                                     "decors.txt", v, d, {});
        ASSERT_EQ(r.messages.size(), 1);
        EXPECT_TRUE(r.messages[0].contains(QStringLiteral("ne peut pas être écrit")));
    }
}

} // namespace
} // namespace vorlan::test
