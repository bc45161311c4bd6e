// The referee's jobs on a game in progress with no window: what they write,
// what they journal, and what they refuse.
#include "travaux/courrier.h"
#include "travaux/exports.h"
#include "travaux/ouverture.h"

#include "model/generateur.h"
#include "partie/aide_partie.h"
#include "view/plateau.h"
#include "view/rendu.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace vorlan;
using vorlan::test::dossier_partie;

namespace {

// The journal's lines of one kind.
int lignes(const dossier_partie& d, const char* type)
{
    int n = 0;
    for (const QByteArray& l : d.lire("journal.txt").split('\n'))
        n += l.startsWith(QByteArray(type) + ';');
    return n;
}

// A game of two vehicles with their players and a referee, opened as the
// command line opens it (journal written or not).
struct table {
    dossier_partie d;
    generateur g;
    partie p{g};
    preferences_courrier prefs;

    explicit table(bool journal = true)
    {
        d.ecrire("joueurs.txt", "Noire;Nadia;nadia@exemple.fr\r\nBlanche;Bruno;bruno@exemple.fr\r\n");
        // The sending command keeps every message it is given.
        d.ecrire("envoi.sh", "cat >> \"$1\"; echo >> \"$1\"\n");
        prefs.arbitre = {QStringLiteral("L'Arbitre"), QStringLiteral("arbitre@exemple.fr")};
        prefs.commande = QStringLiteral("/bin/sh \"%1\" \"%2\"").arg(d.chemin("envoi.sh"), d.chemin("recus"));
        ouverture_lot o;
        o.dossier = d.dossier();
        o.ecrire_journal = journal;
        const bilan b = ouvrir_en_lot(p, o);
        EXPECT_TRUE(b.ok()) << b.message_echecs().toStdString();
    }
    int recus() const { return static_cast<int>(d.lire("recus").count("Content-Type: multipart/mixed")); }
};

} // namespace

TEST(travaux, an_export_is_journaled_only_when_the_game_writes_its_journal)
{
    for (bool journal : {false, true}) {
        SCOPED_TRACE(journal ? "journal written" : "journal left alone");
        table t(journal);
        plateau vue(t.p.le_jeu());
        vue_initiale(vue, largeur_fenetre_initiale);
        const bilan b = exporter_image(t.p, vue);
        ASSERT_TRUE(b.ok()) << b.message_echecs().toStdString();
        EXPECT_EQ(b.ecrits, QStringList{t.d.chemin("img.bmp")});
        EXPECT_TRUE(QFile::exists(t.d.chemin("img.bmp")));
        EXPECT_EQ(b.legende, QStringLiteral("img.bmp écrit (%1 × %2)")
                                 .arg(vue.Map.pixel_width())
                                 .arg(vue.Map.pixel_height()));
        EXPECT_EQ(QFile::exists(t.d.chemin("journal.txt")), journal);
        EXPECT_EQ(lignes(t.d, "IMAGE"), journal ? 1 : 0);
    }
}

TEST(travaux, nothing_is_sent_when_the_sending_cannot_be_journaled)
{
    table t(false);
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
        o.preparer_si_absent = true;
        std::vector<std::pair<int, int>> progres;
        o.progres = [&](int fait, int total) { progres.emplace_back(fait, total); };
        const bilan b = envoyer_courrier_tour(t.p, t.prefs, o);
        ASSERT_TRUE(b.ok()) << b.message_echecs().toStdString();
        EXPECT_EQ(b.envoyes, (QStringList{QStringLiteral("Bruno"), QStringLiteral("Nadia")}));
        EXPECT_EQ(b.legende, QStringLiteral("Courrier envoyé à 2 joueurs sur 2"));
        EXPECT_EQ(progres, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
        EXPECT_EQ(t.recus(), 2);
        t.p.fermer();
        EXPECT_EQ(lignes(t.d, "COURRIER"), 2);

        // The same game opened again, as a second run of the command line.
        generateur g;
        partie autre(g);
        ouverture_lot ouv;
        ouv.dossier = t.d.dossier();
        ASSERT_TRUE(ouvrir_en_lot(autre, ouv).ok());
        EXPECT_TRUE(examiner_courrier(autre).a_envoyer.isEmpty());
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
    EXPECT_FALSE(QFileInfo::exists(t.d.chemin("courrier")));
    EXPECT_EQ(t.recus(), 0);
}
