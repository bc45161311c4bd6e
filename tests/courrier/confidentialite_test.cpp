// What a player's mail may and may not tell, and what may be sent: the
// small game with a wall, Alpha and Bravo on one side, Charlie behind it.
#include "aide_courrier.h"

#include "courrier/courrier_tour.h"
#include "courrier/manifeste.h"
#include "courrier/message.h"
#include "files/pieces.h"
#include "journal/journal_ecrivain.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <functional>

using namespace vorlan;

namespace {

QByteArray lire(const QString& nom)
{
    QFile f(nom);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ecrire(const QString& nom, const QByteArray& octets)
{
    QFile f(nom);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

// A session of its own after the first turn, starting where it left the
// pieces: `jouer` writes its events.
void seance(const QString& dossier, const std::function<void(journal_ecrivain&, jeu&)>& jouer)
{
    jeu j = essai::charger(dossier);
    ASSERT_TRUE(poser_fin_du_journal(essai::journal(dossier), j).ok);
    journal_ecrivain w;
    ASSERT_TRUE(w.ouvrir(dossier, QChar('.')).ok);
    ASSERT_TRUE(w.debut("cars.txt", "decors.txt", j.voitures, j.decors).ok);
    jouer(w, j);
    ASSERT_TRUE(w.fermer().ok);
}

// The colours of a GIF's global palette.
std::vector<QRgb> palette(const QByteArray& gif)
{
    std::vector<QRgb> r;
    if (gif.size() < 13 || !(static_cast<unsigned char>(gif[10]) & 0x80))
        return r;
    const int n = 2 << (static_cast<unsigned char>(gif[10]) & 7);
    for (int k = 0; k < n && 13 + 3 * k + 2 < gif.size(); ++k)
        r.push_back(qRgb(static_cast<unsigned char>(gif[13 + 3 * k]), static_cast<unsigned char>(gif[14 + 3 * k]),
                         static_cast<unsigned char>(gif[15 + 3 * k])));
    return r;
}

bool proche(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 48 && std::abs(qGreen(a) - qGreen(b)) < 48 && std::abs(qBlue(a) - qBlue(b)) < 48;
}

class confidentialite : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dossier_.isValid());
        essai::ecrire_partie(dossier_.path());
        o.arbitre = {QStringLiteral("L'Arbitre"), QStringLiteral("arbitre@exemple.fr")};
        o.date = QDateTime(QDate(2026, 12, 25), QTime(10, 30), QTimeZone(3600));
        o.fils = 2;
    }
    resultat_courrier preparer(const QString& dossier)
    {
        const resultat_courrier r = preparer_courrier(essai::charger(dossier), essai::journal(dossier), joueurs, o);
        EXPECT_TRUE(r.ok()) << r.erreurs.join('\n').toStdString();
        return r;
    }
    QString chemin(const QString& nom) const { return dossier_.filePath("courrier/tour-1/" + nom); }

    QTemporaryDir dossier_;
    options_courrier o;
    std::vector<joueur> joueurs{{"Alpha", "Anne", "anne@exemple.fr"},
                                {"Charlie", "Chloé", "chloe@exemple.fr"},
                                {"Bravo", "Brutus", "brutus@exemple.fr"}};
};

} // namespace

// What Alpha's driver cannot see changes nothing in Alpha's files, and his
// frames are his own: a table of things done behind the wall.
TEST_F(confidentialite, what_happens_out_of_his_sight_leaves_his_files_byte_identical)
{
    struct cas {
        const char* quoi;
        std::function<void(journal_ecrivain&, jeu&)> jouer;
        const char* change; // a file of another player that must change
    };
    const cas table[] = {
        {"Charlie moves once more", [](journal_ecrivain& w, jeu& j) {
             zepion& c = j.voitures.Item(3);
             c.set_Posy(c.Posy() - 1);
             ASSERT_TRUE(w.manoeuvre(3, c, "mnu_avance", QStringLiteral("Fonce"), 1, {}).ok);
         }, "charlie.gif"},
        // Brought back by a move of his own, not an undo: an undone move
        // never happened, and would leave Charlie's files alike too.
        {"Charlie moves and is moved back", [](journal_ecrivain& w, jeu& j) {
             zepion& c = j.voitures.Item(3);
             c.set_Posx(c.Posx() + 1);
             ASSERT_TRUE(w.pose(geste::glisser, genre_piece::voiture, 3, c).ok);
             c.set_Posx(c.Posx() - 1);
             ASSERT_TRUE(w.manoeuvre(3, c, "mnu_avance", QStringLiteral("Recule"), 1, {}).ok);
         }, "charlie.gif"},
        // Scenery moved behind the wall: the crate, seen by Charlie.
        {"the crate is dragged behind the wall", [](journal_ecrivain& w, jeu& j) {
             zepion& caisse = j.decors.Item(1);
             caisse.set_Posx(34);
             ASSERT_TRUE(w.pose(geste::glisser, genre_piece::decor, 1, caisse).ok);
         }, "charlie.gif"},
    };
    QTemporaryDir temoin;
    essai::ecrire_partie(temoin.path());
    seance(temoin.path(), [](journal_ecrivain&, jeu&) {});
    preparer(temoin.path());
    const QString avant = temoin.filePath("courrier/tour-1/");
    for (const cas& c : table) {
        QTemporaryDir d;
        essai::ecrire_partie(d.path());
        seance(d.path(), c.jouer);
        preparer(d.path());
        const QString apres = d.filePath("courrier/tour-1/");
        for (const char* f : {"alpha.gif", "alpha.png", "alpha.txt", "bravo.gif", "bravo.png"})
            EXPECT_EQ(lire(apres + f), lire(avant + f)) << c.quoi << ": " << f;
        // His letter too, but for the times its sentences start with.
        const auto lettre = [](const QString& nom) {
            return lire_entete(lire(nom))->texte.replace(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d")),
                                                        QStringLiteral("hh:mm:ss"));
        };
        EXPECT_EQ(lettre(apres + "alpha.eml"), lettre(avant + "alpha.eml")) << c.quoi;
        EXPECT_NE(lire(apres + c.change), lire(avant + c.change)) << c.quoi;
    }
}

TEST_F(confidentialite, his_title_numbers_his_own_frames_and_his_palette_holds_no_colour_he_never_sees)
{
    const resultat_courrier r = preparer(dossier_.path());
    EXPECT_EQ(r.images, 7); // the turn's start and six moves...
    EXPECT_EQ(r.joueurs[0].vus_images.size(), 4u); // ... four frames for Alpha
    // Charlie (magenta, the only one) is never in Alpha's or Bravo's sight.
    for (const char* f : {"alpha.gif", "bravo.gif"})
        for (QRgb c : palette(lire(chemin(f))))
            EXPECT_FALSE(proche(c, essai::magenta)) << f << ": " << std::hex << c;
    // Charlie's own palette has his colour: the test can see one.
    bool a_magenta = false;
    for (QRgb c : palette(lire(chemin("charlie.gif"))))
        a_magenta |= proche(c, essai::magenta);
    EXPECT_TRUE(a_magenta);
}

TEST_F(confidentialite, a_contact_with_a_vehicle_he_cannot_see_is_told_without_its_name)
{
    seance(dossier_.path(), [](journal_ecrivain& w, jeu& j) {
        ASSERT_TRUE(w.manoeuvre(1, j.voitures.Item(1), "mnu_avance", QStringLiteral("Avance"), 1, {}).ok);
        ASSERT_TRUE(w.contact(genre_piece::voiture, 1, j.voitures.Item(1),
                              {{genre_touche::voiture, 3, {}}, {genre_touche::voiture, 2, {}}})
                        .ok);
    });
    preparer(dossier_.path());
    const QString alpha = lire_entete(lire(chemin("alpha.eml")))->texte;
    EXPECT_TRUE(alpha.contains(
        QStringLiteral("Contact : Alpha (véhicule 1) touche un véhicule qu'il ne voit pas et Bravo (véhicule 2).")))
        << alpha.toStdString();
    EXPECT_FALSE(alpha.contains(QStringLiteral("Charlie")));
    EXPECT_FALSE(alpha.contains(QStringLiteral("véhicule 3")));
}

TEST_F(confidentialite, the_manifest_lists_each_message_its_sum_its_player_and_the_event_it_follows)
{
    preparer(dossier_.path());
    manifeste m;
    ASSERT_TRUE(lire_manifeste(lire(chemin("manifeste.txt")), m).ok);
    const journal_lu j = essai::journal(dossier_.path());
    EXPECT_EQ(m.tour, 1);
    EXPECT_EQ(m.evenement, j.evenements.back().numero);
    ASSERT_EQ(m.messages.size(), 3u);
    EXPECT_EQ(m.messages[0].fichier, QStringLiteral("alpha.eml"));
    EXPECT_EQ(m.messages[0].joueur, QStringLiteral("Anne"));
    EXPECT_EQ(m.messages[1].joueur, QStringLiteral("Chloé"));
    EXPECT_EQ(m.messages[0].vehicule, QStringLiteral("Alpha"));
    EXPECT_EQ(m.messages[0].sha256,
              QCryptographicHash::hash(lire(chemin("alpha.eml")), QCryptographicHash::Sha256).toHex());
    const verification_envoi v = verifier_manifeste(QFileInfo(chemin("")).path(), j);
    EXPECT_TRUE(v.ok()) << v.refus.join('\n').toStdString();
    ASSERT_EQ(v.envoyables.size(), 3u);
    EXPECT_EQ(v.envoyables[2].octets, lire(chemin("bravo.eml")));
    EXPECT_EQ(v.envoyables[2].joueur, QStringLiteral("Brutus"));
}

// Only what Vorlan prepared, for the present.
TEST_F(confidentialite, what_was_not_prepared_or_changed_or_is_stale_is_not_sent)
{
    struct cas {
        const char* quoi;
        std::function<void(const QString& dossier_jeu, const QString& tour)> faire;
        int envoyables;
        const char* raison; // in the refusals
        bool a_preparer;
    };
    const cas table[] = {
        {"a planted message", [](const QString&, const QString& t) {
             ecrire(QDir(t).filePath("espion.eml"), "To: a@b.fr\r\nBcc: spy@evil.fr\r\n\r\nx\r\n");
         }, 3, "« espion.eml » n'a pas été préparé par Vorlan", false},
        {"a message changed", [](const QString&, const QString& t) {
             ecrire(QDir(t).filePath("bravo.eml"), lire(QDir(t).filePath("bravo.eml")) + "Bcc: spy@evil.fr\r\n");
         }, 2, "« bravo.eml » a changé depuis sa préparation", false},
        {"a message removed", [](const QString&, const QString& t) { QFile::remove(QDir(t).filePath("alpha.eml")); },
         2, "« alpha.eml » manque", false},
        {"a move after the preparation", [](const QString& d, const QString&) {
             seance(d, [](journal_ecrivain& w, jeu& j) {
                 zepion& a = j.voitures.Item(1);
                 a.set_Posx(a.Posx() + 3);
                 ASSERT_TRUE(w.pose(geste::glisser, genre_piece::voiture, 1, a).ok);
             });
         }, 0, "une pièce a bougé après sa préparation", true},
        {"a move undone after the preparation", [](const QString& d, const QString&) {
             seance(d, [](journal_ecrivain& w, jeu& j) {
                 zepion& a = j.voitures.Item(1);
                 a.set_Posx(a.Posx() + 3);
                 ASSERT_TRUE(w.pose(geste::glisser, genre_piece::voiture, 1, a).ok);
                 a.set_Posx(a.Posx() - 3);
                 ASSERT_TRUE(w.pose(geste::annuler, genre_piece::voiture, 1, a).ok);
             });
         }, 0, "une pièce a bougé après sa préparation", true},
        // A new turn where nothing has moved yet still sends the one that
        // ended; its first move makes that mail stale.
        {"a new turn with a move", [](const QString& d, const QString&) {
             seance(d, [](journal_ecrivain& w, jeu& j) {
                 ASSERT_TRUE(w.nouveau_tour().ok);
                 zepion& a = j.voitures.Item(1);
                 a.set_Posx(a.Posx() + 1);
                 ASSERT_TRUE(w.manoeuvre(1, a, "mnu_avance", QStringLiteral("Avance"), 1, {}).ok);
             });
         }, 0, "préparé pour le tour 1 et le journal en est au tour 2", true},
        {"a new turn, nothing moved", [](const QString& d, const QString&) {
             seance(d, [](journal_ecrivain& w, jeu&) { ASSERT_TRUE(w.nouveau_tour().ok); });
         }, 3, "", false},
        {"no manifest", [](const QString&, const QString& t) { QFile::remove(fichier_manifeste(t)); }, 0,
         "il n'a pas de manifeste", true},
        {"a manifest written by hand", [](const QString&, const QString& t) {
             ecrire(fichier_manifeste(t), "tour;1\nmessage;alpha.eml;abc\n");
         }, 0, "Manifeste du courrier illisible à la ligne 2", true},
    };
    for (const cas& c : table) {
        QTemporaryDir d;
        essai::ecrire_partie(d.path());
        preparer(d.path());
        const QString tour = d.filePath("courrier/tour-1");
        // A session that moves nothing keeps the mail sendable.
        seance(d.path(), [](journal_ecrivain&, jeu&) {});
        c.faire(d.path(), tour);
        const verification_envoi v = verifier_manifeste(tour, essai::journal(d.path()));
        EXPECT_EQ(static_cast<int>(v.envoyables.size()), c.envoyables) << c.quoi;
        EXPECT_EQ(v.a_preparer, c.a_preparer) << c.quoi;
        EXPECT_TRUE(v.refus.join(' ').contains(QString::fromUtf8(c.raison))) << c.quoi << ": " << v.refus.join(' ').toStdString();
        for (const message_envoyable& e : v.envoyables)
            EXPECT_FALSE(e.octets.contains("spy@evil.fr")) << c.quoi;
    }
}

// One player, one view.
TEST_F(confidentialite, vehicles_of_one_name_are_refused_and_names_of_one_file_name_kept_apart)
{
    voitures v;
    for (const char* nom : {"Alpha", "Zorglub 2", "ZORGLUB-2", "Zorglub 2 2", "Alpha"})
        v.Add({.Posx = 8, .Posy = 16, .w = 1, .h = 2, .Notes = nom, .fichier = "a.png"});
    v.Item(5).set_Posx(40);
    ASSERT_TRUE(ecrire_voitures(dossier_.filePath("cars.txt"), v, QChar('.')).ok);
    QFile::remove(fichier_journal(dossier_.path()));
    joueurs = {{"Alpha", "Anne", "anne@exemple.fr"},
               {"Zorglub 2", "Zoé", "zoe@exemple.fr"},
               {"ZORGLUB-2", "Zach", "zach@exemple.fr"},
               {"Zorglub 2 2", "Zelda", "zelda@exemple.fr"}};
    const resultat_courrier r =
        preparer_courrier(essai::charger(dossier_.path()), essai::journal(dossier_.path()), joueurs, o);
    // Anne's vehicle is two: who would get whose view? She gets nothing,
    // and the message names them.
    ASSERT_EQ(r.erreurs.size(), 1) << r.erreurs.join('\n').toStdString();
    EXPECT_TRUE(r.erreurs[0].contains(QStringLiteral("2 véhicules nommés « Alpha » (les véhicules 1, 5)")))
        << r.erreurs[0].toStdString();
    EXPECT_FALSE(QFile::exists(chemin("alpha.eml")));
    // The three others each get their own files, told apart.
    manifeste m;
    ASSERT_TRUE(lire_manifeste(lire(chemin("manifeste.txt")), m).ok);
    ASSERT_EQ(m.messages.size(), 3u);
    QStringList fichiers;
    for (const message_manifeste& x : m.messages)
        fichiers << x.vehicule + " : " + x.fichier;
    EXPECT_EQ(fichiers, (QStringList{"Zorglub 2 : zorglub-2.eml", "ZORGLUB-2 : zorglub-2-2.eml",
                                     "Zorglub 2 2 : zorglub-2-2-2.eml"}));
    EXPECT_EQ(lire_entete(lire(chemin("zorglub-2-2-2.eml")))->a.nom, QStringLiteral("Zelda"));
}

// Headers: a name that looks like an encoded word is itself encoded.
TEST(entetes, a_name_that_looks_like_an_encoded_word_is_encoded_and_reads_back_as_typed)
{
    const QString piege = QStringLiteral("=?utf-8?q?Bcc:_spy@evil.fr?=");
    struct cas {
        const char* entete;
        std::function<void(lettre&)> mettre;
        std::function<QString(const entete_lu&)> relu;
    };
    const cas table[] = {
        {"Subject", [&](lettre& l) { l.sujet = QStringLiteral("Tour 1 \u2014 ") + piege; },
         [](const entete_lu& e) { return e.sujet; }},
        {"To", [&](lettre& l) { l.a.nom = piege; }, [](const entete_lu& e) { return e.a.nom; }},
        {"From", [&](lettre& l) { l.de.nom = QStringLiteral("Arbitre ") + piege + QStringLiteral(" très long ") + piege; },
         nullptr},
    };
    for (const cas& c : table) {
        lettre l;
        l.de = {QStringLiteral("Arbitre"), QStringLiteral("a@exemple.fr")};
        l.a = {QStringLiteral("Anne"), QStringLiteral("anne@exemple.fr")};
        l.sujet = QStringLiteral("Tour 1");
        l.texte = QStringLiteral("Bonjour\n");
        c.mettre(l);
        const QByteArray m = composer_message(l);
        const QByteArray entetes = m.left(m.indexOf("\r\n\r\n"));
        EXPECT_FALSE(entetes.contains("=?utf-8?q?")) << c.entete << "\n" << entetes.toStdString();
        EXPECT_FALSE(entetes.contains("Bcc")) << c.entete;
        EXPECT_TRUE(entetes.contains(QByteArray("\r\n") + c.entete + ": =?UTF-8?B?") || entetes.startsWith(QByteArray(c.entete) + ": =?UTF-8?B?"))
            << c.entete << "\n" << entetes.toStdString();
        const auto e = lire_entete(m);
        ASSERT_TRUE(e) << c.entete;
        if (c.relu) {
            EXPECT_EQ(c.relu(*e), c.entete == std::string("Subject") ? l.sujet : l.a.nom) << c.entete;
        }
        EXPECT_EQ(e->texte, l.texte);
        for (const QByteArray& ligne : entetes.split('\n'))
            EXPECT_LE(ligne.size(), 998);
    }
}
