// The referee's jobs on a game in progress with no window: what they write,
// what they journal, and what they refuse.
#include "travaux/courrier.h"
#include "travaux/exports.h"
#include "travaux/ordres.h"
#include "travaux/ouverture.h"
#include "travaux/releve.h"

#include "model/generateur.h"
#include "files/disque.h"
#include "partie/aide_partie.h"
#include "view/plateau.h"
#include "view/rendu.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <tuple>

using namespace vorlan;
using vorlan::test::dossier_partie;

namespace {

// The journal's lines of one kind.
int lignes(const dossier_partie& d, const char* type)
{
    int n = 0;
    // The ';' belongs to the prefix, so a longer kind that merely begins with the same letters is
    // not counted.
    for (const QByteArray& l : d.lire("journal.txt").split('\n'))
        n += l.startsWith(QByteArray(type) + ';');
    return n;
}

// A game of two vehicles with their players and a referee, opened as the
// command line opens it (journal written or not).
struct table {
    // The order of these members matters: p is built on a reference to g, so g comes first, and d,
    // declared before both, is destroyed after the game opened in its folder.
    dossier_partie d;
    generateur g;
    partie p{g};
    preferences_courrier prefs;

    // A failed opening is reported with EXPECT because the fatal ASSERT macros return from the
    // function, which a constructor does not allow. The test body therefore still runs after a
    // failure here.
    explicit table(bool journal = true)
    {
        d.ecrire("joueurs.txt", "Noire;Nadia;nadia@exemple.fr\r\nBlanche;Bruno;bruno@exemple.fr\r\n");
        // The sending command keeps every message it is given.
        d.ecrire("envoi.sh", "cat >> \"$1\"; echo >> \"$1\"\n");
        prefs.arbitre = {QStringLiteral("L'Arbitre"), QStringLiteral("arbitre@exemple.fr")};
        // The shell runs envoi.sh with the path of recus as its $1, and the script's cat appends
        // the message from its standard input there. Giving both paths to one arg() call keeps a
        // "%2" inside the first path from being replaced.
        prefs.commande = QStringLiteral("/bin/sh \"%1\" \"%2\"").arg(d.chemin("envoi.sh"), d.chemin("recus"));
        ouverture_lot o;
        o.dossier = d.dossier();
        o.ecrire_journal = journal;
        const bilan b = ouvrir_en_lot(p, o);
        EXPECT_TRUE(b.ok()) << b.message_echecs().toStdString();
    }
    // Counts messages by their multipart header, which works because the script appends to recus
    // and never truncates it. The count is therefore the total since the table was made, over
    // every run that used the same command.
    int recus() const { return static_cast<int>(d.lire("recus").count("Content-Type: multipart/mixed")); }
};

} // namespace

// Runs the same export with and without a journal. The picture and the caption must be the same
// both times; only journal.txt and its single IMAGE line may differ.
TEST(travaux, an_export_is_journaled_only_when_the_game_writes_its_journal)
{
    for (bool journal : {false, true}) {
        SCOPED_TRACE(journal ? "journal written" : "journal left alone");
        table t(journal);
        plateau vue(t.p.le_jeu());
        // The view has to be laid out before the export, since the size announced in the caption
        // is the pixel size of its Map.
        vue_initiale(vue, largeur_fenetre_initiale);
        const bilan b = exporter_image(t.p, vue);
        ASSERT_TRUE(b.ok()) << b.message_echecs().toStdString();
        EXPECT_EQ(b.ecrits, QStringList{t.d.chemin("img.bmp")});
        EXPECT_TRUE(QFile::exists(t.d.chemin("img.bmp")));
        EXPECT_EQ(b.legende, QStringLiteral("img.bmp écrit (%1 × %2)")
                                 .arg(vue.Map.pixel_width())
                                 .arg(vue.Map.pixel_height()));
        // With the journal off, neither the opening nor the export may create the file, so its
        // mere existence is checked as well as its lines.
        EXPECT_EQ(QFile::exists(t.d.chemin("journal.txt")), journal);
        EXPECT_EQ(lignes(t.d, "IMAGE"), journal ? 1 : 0);
    }
}

TEST(travaux, nothing_is_sent_when_the_sending_cannot_be_journaled)
{
    table t(false);
    // Preparing succeeds without a journal, so the failure below can come only from the sending.
    ASSERT_TRUE(preparer_courrier_tour(t.p, t.prefs).ok());
    options_envoi o;
    const bilan b = envoyer_courrier_tour(t.p, t.prefs, o);
    EXPECT_FALSE(b.ok());
    EXPECT_EQ(b.code_sortie(), 1);
    EXPECT_TRUE(b.message_echecs().contains(QStringLiteral("n'a pas été envoyé"))) << b.message_echecs().toStdString();
    EXPECT_TRUE(b.envoyes.isEmpty());
    EXPECT_EQ(t.recus(), 0);
}

TEST(travaux, each_message_goes_once_journaled_by_the_game_and_a_second_sending_sends_nothing)
{
    {
        table t;
        options_envoi o;
        // Nothing was prepared in this test, so without this option the call would be refused as
        // it is in an_unprepared_turn_is_not_sent_unless_preparing_is_asked.
        o.preparer_si_absent = true;
        std::vector<std::pair<int, int>> progres;
        o.progres = [&](int fait, int total) { progres.emplace_back(fait, total); };
        const bilan b = envoyer_courrier_tour(t.p, t.prefs, o);
        ASSERT_TRUE(b.ok()) << b.message_echecs().toStdString();
        // Bruno comes first although joueurs.txt lists Nadia first: the order is that of the
        // files, blanche.eml before noire.eml.
        EXPECT_EQ(b.envoyes, (QStringList{QStringLiteral("Bruno"), QStringLiteral("Nadia")}));
        EXPECT_EQ(b.legende, QStringLiteral("Courrier envoyé à 2 joueurs sur 2"));
        // Progress is told once before the first message and then after each one, so two messages
        // give three calls, from 0 of 2 to 2 of 2.
        EXPECT_EQ(progres, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
        EXPECT_EQ(t.recus(), 2);
        // Closed before the journal is counted and the folder opened again: while one game holds
        // the folder, a second one opens without its journal and could send nothing.
        t.p.fermer();
        EXPECT_EQ(lignes(t.d, "COURRIER"), 2);

        // The same game opened again, as a second run of the command line.
        generateur g;
        partie autre(g);
        ouverture_lot ouv;
        ouv.dossier = t.d.dossier();
        ASSERT_TRUE(ouvrir_en_lot(autre, ouv).ok());
        EXPECT_TRUE(examiner_courrier(autre).a_envoyer.isEmpty());
        // Having nothing left to send is a success with its own caption, not a failure. What was
        // already sent is known from the game's folder alone, as this is a new partie object.
        const bilan encore = envoyer_courrier_tour(autre, t.prefs, {});
        EXPECT_TRUE(encore.ok());
        EXPECT_EQ(encore.legende, QStringLiteral("Le courrier du tour 1 a déjà été envoyé à tous les joueurs."));
        EXPECT_EQ(t.recus(), 2);
        autre.fermer();
        EXPECT_EQ(lignes(t.d, "COURRIER"), 2);
    }
}

TEST(travaux, an_unprepared_turn_is_not_sent_unless_preparing_is_asked)
{
    table t;
    const bilan b = envoyer_courrier_tour(t.p, t.prefs, {});
    EXPECT_FALSE(b.ok());
    EXPECT_EQ(b.message_echecs(), QStringLiteral("Le courrier du tour 1 n'est pas encore préparé."));
    // The refusal comes before anything is written: even the courrier folder is not made.
    EXPECT_FALSE(QFileInfo::exists(t.d.chemin("courrier")));
    EXPECT_EQ(t.recus(), 0);
}

TEST(travaux, a_second_run_on_the_same_game_sends_nothing)
{
    table t;
    ASSERT_TRUE(preparer_courrier_tour(t.p, t.prefs).ok());
    // A second run opens the game while the first holds it.
    generateur g;
    partie autre(g);
    ouverture_lot ouv;
    // t.p is deliberately left open here. The second opening still succeeds, but with its journal
    // closed, and that is what makes the sending refuse.
    ouv.dossier = t.d.dossier();
    ASSERT_TRUE(ouvrir_en_lot(autre, ouv).ok());
    EXPECT_FALSE(autre.journal().ouvert());
    const bilan b = envoyer_courrier_tour(autre, t.prefs, {});
    EXPECT_FALSE(b.ok());
    EXPECT_EQ(t.recus(), 0);
    // The refusal comes before the first start is recorded, so the run that holds the game finds
    // no trace of this one.
    EXPECT_FALSE(QFile::exists(t.d.chemin("courrier/envois.txt")));
}

// A run stopped while the command had a message: the record holds its
// start and no end.
TEST(travaux, a_message_in_doubt_goes_again_only_when_the_referee_says_so)
{
    table t;
    ASSERT_TRUE(preparer_courrier_tour(t.p, t.prefs).ok());
    // A start for noire.eml in turn 1 with no matching end. The message is then listed as in doubt
    // and left out of a_envoyer, so the two lists do not overlap.
    t.d.ecrire("courrier/envois.txt", "debut;1;noire.eml;00;2027-01-04T20:00:00\r\n");
    const etat_courrier e = examiner_courrier(t.p);
    EXPECT_EQ(e.douteux, QStringList{QStringLiteral("noire.eml")});
    EXPECT_EQ(e.a_envoyer, QStringList{QStringLiteral("blanche.eml")});

    // By default the doubtful message counts as a failure but does not hold up the others: Bruno's
    // goes, and recus holds one message.
    const bilan b = envoyer_courrier_tour(t.p, t.prefs, {});
    EXPECT_FALSE(b.ok());
    ASSERT_EQ(b.echecs.size(), 1);
    EXPECT_TRUE(b.echecs[0].contains(QStringLiteral("« noire.eml »"))) << b.echecs[0].toStdString();
    EXPECT_EQ(b.envoyes, QStringList{QStringLiteral("Bruno")});
    EXPECT_EQ(t.recus(), 1);

    options_envoi o;
    // Bruno's message is on record as sent, so this run sends Nadia's alone and the total goes
    // from 1 to 2. The new record also clears the doubt.
    o.renvoyer_douteux = true;
    const bilan encore = envoyer_courrier_tour(t.p, t.prefs, o);
    EXPECT_TRUE(encore.ok()) << encore.message_echecs().toStdString();
    EXPECT_EQ(encore.envoyes, QStringList{QStringLiteral("Nadia")});
    EXPECT_EQ(t.recus(), 2);
    EXPECT_TRUE(examiner_courrier(t.p).douteux.isEmpty());
}

TEST(travaux, no_message_goes_when_its_start_cannot_be_recorded)
{
    table t;
    ASSERT_TRUE(preparer_courrier_tour(t.p, t.prefs).ok());
    // A planted link where the record goes: nothing is written through it.
    QTemporaryDir ailleurs;
    // The target is never created, so the link dangles. Writing through it would create the file,
    // which is what the check on cible below looks for.
    const QString cible = QDir(ailleurs.path()).filePath("cible");
    ASSERT_TRUE(QFile::link(cible, t.d.chemin("courrier/envois.txt")));
    const bilan b = envoyer_courrier_tour(t.p, t.prefs, {});
    EXPECT_FALSE(b.ok());
    EXPECT_EQ(t.recus(), 0);
    EXPECT_FALSE(QFile::exists(cible));
    // The reason for the refusal is read in the caption here, whereas a refused preparation gives
    // it among its failures.
    EXPECT_TRUE(b.legende.contains(QStringLiteral("lien symbolique"))) << b.legende.toStdString();
}

TEST(travaux, an_interrupted_sending_sends_nothing_after_the_stopped_message)
{
    table t;
    ASSERT_TRUE(preparer_courrier_tour(t.p, t.prefs).ok());
    // The command must still be running when the sending asks whether to go on; a script that
    // ended at once could let the message through first.
    t.d.ecrire("envoi.sh", "sleep 300\n");
    options_envoi o;
    // Answers no from the first time it is asked, so the first message, Bruno's, is stopped under
    // way and Nadia's is not started.
    o.continuer = [] { return false; };
    const bilan b = envoyer_courrier_tour(t.p, t.prefs, o);
    EXPECT_FALSE(b.ok());
    EXPECT_TRUE(b.envoyes.isEmpty());
    // Both players are named with the same reason, the one whose message was stopped and the one
    // whose message never began.
    EXPECT_EQ(b.legende, QStringLiteral("Courrier envoyé à 0 joueur sur 2 ; échec pour Bruno : envoi interrompu par "
                                        "l'arbitre ; échec pour Nadia : envoi interrompu par l'arbitre"));
    // The stopped message ended on record as not sent; the other never began.
    const etat_courrier e = examiner_courrier(t.p);
    EXPECT_TRUE(e.douteux.isEmpty());
    // An interruption leaves no doubt behind: both messages can go in a later run without
    // renvoyer_douteux.
    EXPECT_EQ(e.a_envoyer.size(), 2);
}

namespace {

// The small game of dossier_partie copied into `dossier`.
void copier_partie(const dossier_partie& d, const QString& dossier)
{
    // A failed ASSERT returns from this helper only; the calling test goes on and would then fail
    // at the opening of the game.
    for (const char* f : {"board.png", "noire.png", "blanche.png", "config.txt", "cars.txt", "decors.txt"})
        ASSERT_TRUE(QFile::copy(d.chemin(f), QDir(dossier).filePath(QString::fromLatin1(f)))) << f;
}

} // namespace

// A full disk: the orders are refused before their first move, and the
// game and its journal stay as they were.
TEST(travaux, orders_that_the_journal_has_no_room_for_play_nothing)
{
    dossier_partie modele;
    QTemporaryDir racine;
    // The orders lie beside the small disks, not on them, so filling a disk leaves them readable
    // and the journal is what lacks room.
    const QString ordres = QDir(racine.path()).filePath("ordres.txt");
    {
        QFile f(ordres);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("phase 1\r\nNoire : s s s\r\nBlanche : x\r\nphase 2\r\nNoire : q\r\n");
    }
    // The run with room enough comes first as a control: it shows that these very orders play, so
    // the refusal on the full disk is due to the space alone.
    for (bool plein : {false, true}) {
        SCOPED_TRACE(plein ? "a full disk" : "room enough");
        test::petit_disque disque(QDir(racine.path()).filePath(plein ? "plein" : "libre"));
        if (!disque.monte())
            GTEST_SKIP() << "this process cannot mount a tmpfs";
        copier_partie(modele, disque.dossier());
        generateur g;
        partie p(g);
        ouverture_lot o;
        o.dossier = disque.dossier();
        ASSERT_TRUE(ouvrir_en_lot(p, o).ok());
        ASSERT_TRUE(p.journal().ouvert());
        // noire is a reference into the live game while avant holds copies of its values, so
        // comparing them after the call shows any move.
        const zepion& noire = p.le_jeu().voitures.Item(1);
        const std::tuple avant{noire.Posx(), noire.Posy(), noire.Angle()};
        QFile journal(QDir(disque.dossier()).filePath("journal.txt"));
        if (plein)
            disque.remplir();
        // Measured after the disk is filled and just before the orders, so that any byte they add
        // to the journal shows.
        const qint64 taille = journal.size();
        const bilan b = jouer_fichier_ordres(p, ordres);
        if (!plein) {
            EXPECT_TRUE(b.ok()) << b.message_echecs().toStdString();
            EXPECT_TRUE(QFile::exists(QDir(disque.dossier()).filePath("cars_cur.txt")));
            continue;
        }
        EXPECT_FALSE(b.ok());
        EXPECT_TRUE(b.message_echecs().contains(QStringLiteral("n'a pas la place"))) << b.message_echecs().toStdString();
        EXPECT_TRUE(b.message_echecs().endsWith(QStringLiteral("Aucun ordre n'a été joué.")));
        EXPECT_EQ((std::tuple{noire.Posx(), noire.Posy(), noire.Angle()}), avant);
        EXPECT_EQ(journal.size(), taille);
        // The run with room enough wrote this file, so its absence here shows that the refusal
        // came before any position was saved.
        EXPECT_FALSE(QFile::exists(QDir(disque.dossier()).filePath("cars_cur.txt")));
    }
}

TEST(travaux, a_planted_message_never_goes_and_the_prepared_ones_do)
{
    table t;
    ASSERT_TRUE(preparer_courrier_tour(t.p, t.prefs).ok());
    // A message nobody prepared, copying a real one, with a hidden recipient.
    const QByteArray vrai = t.d.lire("courrier/tour-1/noire.eml");
    // The body is that of a genuine letter, so only the added header and the file's name set it
    // apart from the prepared ones.
    t.d.ecrire("courrier/tour-1/espion.eml", "Bcc: espion@ailleurs.fr\r\n" + vrai);
    const bilan b = envoyer_courrier_tour(t.p, t.prefs, {});
    // The stray file makes the whole run a failure, yet the two prepared messages still go.
    EXPECT_FALSE(b.ok());
    EXPECT_TRUE(b.message_echecs().contains(QStringLiteral("« espion.eml »"))) << b.message_echecs().toStdString();
    EXPECT_EQ(b.envoyes, (QStringList{QStringLiteral("Bruno"), QStringLiteral("Nadia")}));
    EXPECT_EQ(t.recus(), 2);
    EXPECT_FALSE(t.d.lire("recus").contains("espion@"));
}

TEST(travaux, a_mail_prepared_before_a_move_goes_only_once_prepared_again)
{
    table t;
    ASSERT_TRUE(preparer_courrier_tour(t.p, t.prefs).ok());
    // Kept to show at the end that the letter was written anew, not merely sent in its old state.
    const QByteArray avant = t.d.lire("courrier/tour-1/noire.eml");
    // The vehicle is chosen first because the key that follows moves the current one.
    ASSERT_TRUE(t.p.choisir_voiture(1).ok);
    (void)t.p.touche('s');
    EXPECT_TRUE(examiner_courrier(t.p).perime);
    const bilan refuse = envoyer_courrier_tour(t.p, t.prefs, {});
    EXPECT_FALSE(refuse.ok());
    EXPECT_TRUE(refuse.message_echecs().contains(QStringLiteral("une pièce a bougé"))) << refuse.message_echecs().toStdString();
    EXPECT_EQ(t.recus(), 0);

    options_envoi o;
    // One call both prepares the mail again and sends it. The refused run above sent nothing, so
    // recus ends at 2.
    o.preparer_si_perime = true;
    const bilan b = envoyer_courrier_tour(t.p, t.prefs, o);
    EXPECT_TRUE(b.ok()) << b.message_echecs().toStdString();
    EXPECT_EQ(t.recus(), 2);
    EXPECT_NE(t.d.lire("courrier/tour-1/noire.eml"), avant);
}

TEST(travaux, a_players_mail_names_no_folder_of_the_referees)
{
    table t;
    QDir(t.d.dossier()).mkpath("images/secret");
    ASSERT_TRUE(QFile::copy(t.d.chemin("noire.png"), t.d.chemin("images/secret/noire.png")));
    // The file is rewritten after t.p has read it, so a second game has to be opened to see the
    // new picture path.
    t.d.ecrire("cars.txt", "10;16;1.570796326794895;2;4;Noire;images/secret/noire.png;0;0;0;0\r\n"
                           "30;16;1.570796326794895;2;4;Blanche;blanche.png;0;0;0;0\r\n");
    generateur g;
    partie p(g);
    // Closed first so that the new game is the one that holds the folder.
    t.p.fermer();
    ouverture_lot o;
    o.dossier = t.d.dossier();
    ASSERT_TRUE(ouvrir_en_lot(p, o).ok());
    ASSERT_TRUE(preparer_courrier_tour(p, t.prefs).ok());
    const QByteArray liste = t.d.lire("courrier/tour-1/blanche.txt");
    // The path is cut down to the file name: images/secret/noire.png reaches the other player as
    // noire.png.
    EXPECT_TRUE(liste.contains(";Noire;noire.png;")) << liste.toStdString();
    for (const char* f : {"courrier/tour-1/blanche.txt", "courrier/tour-1/noire.txt", "courrier/tour-1/blanche.eml",
                          "courrier/tour-1/noire.eml"})
        EXPECT_FALSE(t.d.lire(f).contains("secret")) << f;
}

// A received game folder with links planted where the mail goes: nothing
// outside the folder is written, moved or removed, and the preparation says
// which link it refused.
TEST(travaux, preparing_the_mail_never_goes_through_a_planted_link)
{
    struct cas {
        const char* lien; // in the game folder, to the outside folder
        bool prepare;     // the mail is still prepared (the link is only removed as a link)
    };
    // The first two links stand where the mail itself is written and make the preparation fail.
    // The third bears the name of the set-aside old turn: it does not prevent the preparation.
    const cas table_cas[] = {{"courrier", false}, {"courrier/tour-1", false}, {"courrier/.tour-1-ancien", true}};
    for (const cas& c : table_cas) {
        SCOPED_TRACE(c.lien);
        table t;
        QTemporaryDir dehors;
        QDir(dehors.path()).mkpath("sous");
        QFile garde(QDir(dehors.path()).filePath("sous/garde.txt"));
        ASSERT_TRUE(garde.open(QIODevice::WriteOnly));
        garde.write("à garder");
        garde.close();
        // A link inside courrier needs that folder to exist, but when the link is courrier itself,
        // a real folder would take its name.
        if (QByteArray(c.lien) != "courrier")
            QDir(t.d.dossier()).mkpath("courrier");
        ASSERT_TRUE(QFile::link(dehors.path(), t.d.chemin(c.lien)));
        const bilan b = preparer_courrier_tour(t.p, t.prefs);
        EXPECT_EQ(b.ok(), c.prepare) << b.message_echecs().toStdString();
        if (!c.prepare)
            EXPECT_TRUE(b.message_echecs().contains(QStringLiteral("lien symbolique"))) << b.message_echecs().toStdString();
        // Hidden entries are listed too, so a dot-named folder written through the link would show
        // up beside sous.
        EXPECT_EQ(QDir(dehors.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("sous")});
        // A recursive removal that followed the link would have deleted this file, even if sous
        // were then made again.
        EXPECT_TRUE(QFile::exists(QDir(dehors.path()).filePath("sous/garde.txt")));
    }
}

TEST(travaux, a_second_run_on_the_same_game_takes_no_reply)
{
    table t;
    QDir(t.d.dossier()).mkpath("boite/new");
    QDir(t.d.dossier()).mkpath("boite/cur");
    QDir(t.d.dossier()).mkpath("boite/tmp");
    // Dropped in new, where unread mail waits in a Maildir. The orders in it are well formed, so
    // the refusal is not owed to the message.
    t.d.ecrire("boite/new/1.eml", "From: nadia@exemple.fr\r\nSubject: Re: Tour 1\r\n\r\nphase 1\r\nNoire : s\r\n");
    t.prefs.boite = t.d.chemin("boite");
    generateur g;
    partie autre(g);
    ouverture_lot ouv;
    ouv.dossier = t.d.dossier();
    ASSERT_TRUE(ouvrir_en_lot(autre, ouv).ok());
    ASSERT_FALSE(autre.journal().ouvert());
    options_releve o;
    // Replies are asked for so that a wrongly taken message would show in recus as well.
    o.repondre = true;
    const bilan b = relever_courrier(autre, t.prefs, o);
    EXPECT_FALSE(b.ok());
    EXPECT_TRUE(b.message_echecs().contains(QStringLiteral("n'ont pas été relevées"))) << b.message_echecs().toStdString();
    // The message stays unread in its place, left for the run that holds the game.
    EXPECT_TRUE(QFile::exists(t.d.chemin("boite/new/1.eml")));
    EXPECT_FALSE(QFile::exists(t.d.chemin("courrier/recus.txt")));
    EXPECT_EQ(t.recus(), 0);
}
