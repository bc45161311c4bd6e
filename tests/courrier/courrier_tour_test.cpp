#include "aide_courrier.h"
#include "../files/aide_fichiers.h"

#include "courrier/code_sujet.h"
#include "courrier/courrier_tour.h"
#include "courrier/manifeste.h"
#include "courrier/envoi.h"
#include "courrier/message.h"
#include "journal/journal_ecrivain.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace vorlan;

namespace {

QByteArray lire(const QString& nom)
{
    QFile f(nom);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pixels of colour `c` (give or take the palette's rounding).
int compter(const QImage& img, QRgb c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            n += std::abs(qRed(p) - qRed(c)) < 24 && std::abs(qGreen(p) - qGreen(c)) < 24
                 && std::abs(qBlue(p) - qBlue(c)) < 24;
        }
    return n;
}

struct images_gif {
    std::vector<QImage> images;
    std::vector<int> delais;
};

images_gif lire_gif(const QString& nom)
{
    images_gif r;
    QImageReader lecteur(nom, "gif");
    QImage img;
    while (lecteur.read(&img)) {
        r.images.push_back(img.convertToFormat(QImage::Format_RGB32));
        r.delais.push_back(lecteur.nextImageDelay());
    }
    return r;
}

class courrier : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dossier_.isValid());
        essai::ecrire_partie(dossier_.path());
        j = essai::charger(dossier_.path());
        o.arbitre = {QStringLiteral("L'Arbitre Étienne"), QStringLiteral("arbitre@exemple.fr")};
        o.date = QDateTime(QDate(2026, 12, 25), QTime(10, 30), QTimeZone(3600));
        o.fils = 3;
    }
    QString chemin(const QString& nom) const { return QDir(r.dossier).filePath(nom); }
    void preparer()
    {
        r = preparer_courrier(j, essai::journal(dossier_.path()), joueurs, o);
        ASSERT_TRUE(r.ok()) << r.erreurs.join('\n').toStdString();
    }

    QTemporaryDir dossier_;
    jeu j;
    options_courrier o;
    std::vector<joueur> joueurs{{"Alpha", "Anne", "anne@exemple.fr"},
                                {"Charlie", "Chloé", "chloe@exemple.fr"},
                                {"Bravo", "Brutus", "brutus@exemple.fr"}};
    resultat_courrier r;
};

} // namespace

TEST_F(courrier, each_player_gets_his_message_animation_picture_and_list_summed_in_sha256sums)
{
    preparer();
    EXPECT_EQ(r.tour, 1);
    EXPECT_EQ(QDir(r.dossier).canonicalPath(), QDir(dossier_.filePath("courrier/tour-1")).canonicalPath());
    EXPECT_EQ(r.images, 7); // the start and six moves
    QStringList attendus;
    for (const char* n : {"alpha", "bravo", "charlie"})
        for (const char* e : {".eml", ".gif", ".png", ".txt"})
            attendus << QString::fromLatin1(n) + QString::fromLatin1(e);
    attendus << "manifeste.txt";
    EXPECT_EQ(QDir(r.dossier).entryList(QDir::Files, QDir::Name), QStringList{"SHA256SUMS"} + attendus);

    // The sums as sha256sum checks them.
    const QList<QByteArray> lignes = lire(chemin("SHA256SUMS")).split('\n');
    ASSERT_EQ(lignes.size(), 14); // twelve files, the manifest and the last line end
    for (int k = 0; k < 13; ++k) {
        const QByteArray nom = lignes[k].mid(66);
        EXPECT_EQ(lignes[k].left(66), QCryptographicHash::hash(lire(chemin(QString::fromUtf8(nom))),
                                                               QCryptographicHash::Sha256).toHex() + "  ");
        EXPECT_EQ(QString::fromUtf8(nom), attendus[k]);
    }

    const QByteArray eml = lire(chemin("alpha.eml"));
    const auto entete = lire_entete(eml);
    ASSERT_TRUE(entete);
    // The subject names his vehicle, as the players know the game, and
    // carries his code, made from the game's secret.
    QByteArray secret;
    ASSERT_TRUE(secret_courrier(dossier_.path(), secret, false).ok);
    EXPECT_EQ(secret.size(), 32);
    EXPECT_EQ(QFileInfo(fichier_secret(dossier_.path())).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    const QString code = code_sujet(secret, 1, QStringLiteral("Alpha"));
    EXPECT_EQ(entete->sujet, QStringLiteral("Tour 1 \u2014 Alpha [%1]").arg(code));
    EXPECT_NE(code, code_sujet(secret, 1, QStringLiteral("Bravo")));
    EXPECT_NE(code, code_sujet(secret, 2, QStringLiteral("Alpha")));
    // The manifest keeps each message's Message-ID, the one its bytes carry.
    manifeste m;
    ASSERT_TRUE(lire_manifeste(lire(chemin("manifeste.txt")), m).ok);
    ASSERT_EQ(m.messages.size(), 3u);
    for (const message_manifeste& x : m.messages) {
        EXPECT_FALSE(x.message_id.isEmpty());
        EXPECT_TRUE(lire(chemin(x.fichier)).contains("<" + x.message_id + ">")) << x.fichier.toStdString();
    }
    EXPECT_NE(m.messages[0].message_id, m.messages[1].message_id);
    EXPECT_EQ(entete->a, (identite{QStringLiteral("Anne"), QStringLiteral("anne@exemple.fr")}));
    EXPECT_TRUE(eml.contains("Date: Fri, 25 Dec 2026 10:30:00 +0100\r\n")) << eml.left(600).toStdString();
    EXPECT_TRUE(eml.contains("\r\nMessage-Id: <") || eml.contains("\r\nMessage-ID: <"));
    // The referee's accented name and the subject's dash as UTF-8 encoded words.
    EXPECT_TRUE(eml.contains("\r\nFrom: L'Arbitre =?UTF-8?")) << eml.left(600).toStdString();
    EXPECT_TRUE(eml.contains("\r\nSubject: Tour 1 =?UTF-8?"));
}

TEST_F(courrier, the_letter_says_where_he_stands_whom_he_sees_and_his_own_moves)
{
    preparer();
    // Alpha ends at (8, 20) facing up, Bravo at (10, 28) turned 0.4 radian:
    // ahead, a little to the right, its lowest corner (9.27, 27.15) some 6.2
    // inches from Alpha's front right corner (8.5, 21).
    ASSERT_EQ(r.joueurs[0].vus, (std::vector<int>{2}));
    const auto alpha = lire_entete(lire(chemin("alpha.eml")));
    ASSERT_TRUE(alpha);
    const QString texte = alpha->texte;
    EXPECT_TRUE(texte.contains(QStringLiteral("Votre position : Alpha(8 ; 20 ; 90°)"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Bravo, à 6,2 pouces, à 12 h"))) << texte.toStdString();
    EXPECT_EQ(texte.count(QStringLiteral("Alpha (véhicule 1) : Avance")), 2);
}

TEST_F(courrier, nothing_tells_a_player_of_a_vehicle_his_driver_does_not_see)
{
    preparer();
    const courrier_joueur& anne = r.joueurs[0];
    // The start, her two moves, Bravo's in her sight; none for Charlie's.
    ASSERT_EQ(anne.vus_images.size(), 4u);
    for (const auto& vus : anne.vus_images)
        EXPECT_EQ(std::count(vus.begin(), vus.end(), 3), 0);
    EXPECT_EQ(std::count(anne.vus.begin(), anne.vus.end(), 3), 0);

    // Not in his message, its text or its attachments (encoded or not)...
    for (const char* fichier : {"alpha.eml", "alpha.txt"}) {
        const QByteArray octets = lire(chemin(fichier));
        EXPECT_FALSE(octets.contains("Charlie")) << fichier;
        EXPECT_FALSE(octets.contains("Fonce")) << fichier;
    }
    const QByteArray liste = lire(chemin("alpha.txt"));
    EXPECT_EQ(liste.count("\r\n"), 2); // himself and Bravo
    // ... nor in any frame of his animation, nor in his view picture.
    const images_gif a = lire_gif(chemin("alpha.gif"));
    ASSERT_EQ(a.images.size(), 4u);
    for (const QImage& img : a.images) {
        EXPECT_EQ(compter(img, essai::magenta), 0);
        EXPECT_GT(compter(img, essai::bleu), 100);
    }
    EXPECT_EQ(compter(QImage(chemin("alpha.png")), essai::magenta), 0);

    // Charlie's own player sees himself move.
    const images_gif c = lire_gif(chemin("charlie.gif"));
    ASSERT_EQ(c.images.size(), 4u); // the start and his three moves
    EXPECT_GT(compter(c.images.back(), essai::magenta), 100);
    for (const auto& vus : r.joueurs[1].vus_images)
        EXPECT_TRUE(vus.empty());
    EXPECT_LT(compter(c.images.back(), essai::bleu), 20); // his outline crossing his ring at most
}

TEST_F(courrier, the_animation_shows_half_a_second_a_frame_three_on_the_last_and_his_path)
{
    preparer();
    const images_gif a = lire_gif(chemin("alpha.gif"));
    ASSERT_EQ(a.delais.size(), 4u);
    for (size_t k = 0; k + 1 < a.delais.size(); ++k)
        EXPECT_EQ(a.delais[k], 500);
    EXPECT_EQ(a.delais.back(), 3000);
    // Bravo moved in Alpha's frame 3: his trail does not grow then.
    const auto trace = [](const images_gif& g) {
        std::vector<int> t;
        for (const QImage& img : g.images)
            t.push_back(compter(img, qRgb(255, 120, 0)));
        return t;
    };
    EXPECT_EQ(trace(a)[3], trace(a)[2]);
    const images_gif c = lire_gif(chemin("charlie.gif"));
    // Charlie's frames are his three moves: his trail grows in each.
    const std::vector<int> tc = trace(c);
    ASSERT_EQ(tc.size(), 4u);
    for (size_t k = 1; k < 4; ++k)
        EXPECT_GT(tc[k], tc[k - 1] + 20) << k;
    // The frames have the view picture's size: the board at "x1" and its
    // title band.
    EXPECT_EQ(c.images.back().size(), QImage(chemin("charlie.png")).size());
}

TEST_F(courrier, a_player_whose_vehicle_is_not_in_the_game_is_told_and_the_others_get_their_mail)
{
    joueurs.push_back({"Delta", "Denis", "denis@exemple.fr"});
    r = preparer_courrier(j, essai::journal(dossier_.path()), joueurs, o);
    ASSERT_EQ(r.erreurs.size(), 1);
    EXPECT_TRUE(r.erreurs[0].contains(QStringLiteral("Denis"))) << r.erreurs[0].toStdString();
    EXPECT_TRUE(QFile::exists(chemin("alpha.eml")));
    EXPECT_FALSE(QFile::exists(chemin("delta.eml")));
}

TEST_F(courrier, preparing_again_replaces_the_folder_whole)
{
    preparer();
    QFile vieux(chemin("vieux.eml"));
    ASSERT_TRUE(vieux.open(QIODevice::WriteOnly));
    vieux.close();
    joueurs.pop_back();
    preparer();
    EXPECT_FALSE(QFile::exists(chemin("vieux.eml")));
    EXPECT_FALSE(QFile::exists(chemin("bravo.eml")));
    EXPECT_TRUE(QFile::exists(chemin("alpha.eml")));
    // No scratch folder left beside it.
    EXPECT_EQ(QDir(QFileInfo(r.dossier).path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"tour-1"});
}

TEST_F(courrier, the_turn_in_progress_alone_from_where_the_turn_before_left_the_pieces)
{
    essai::jouer_second_tour(dossier_.path());
    preparer(); // on the game as its file has it, at the start of turn 1
    EXPECT_EQ(r.tour, 2);
    EXPECT_TRUE(QFileInfo(dossier_.filePath("courrier/tour-2")).isDir());
    // The start, the pivot (one gesture of three steps), the crate, Charlie.
    EXPECT_EQ(r.images, 4);
    // Alpha's frames: the start and his pivot; the crate is dragged out of
    // his sight.
    EXPECT_EQ(r.joueurs[0].vus_images.size(), 2u);
    const auto alpha = lire_entete(lire(chemin("alpha.eml")));
    ASSERT_TRUE(alpha);
    // Alpha's moves of turn 2 only, the pivot told by its last step.
    EXPECT_FALSE(alpha->texte.contains(QStringLiteral("Avance"))) << alpha->texte.toStdString();
    EXPECT_EQ(alpha->texte.count(QStringLiteral("tourné à la souris")), 1) << alpha->texte.toStdString();
    EXPECT_TRUE(alpha->texte.contains(QStringLiteral("Votre position : Alpha(8 ; 20 ; 124,4°)")))
        << alpha->texte.toStdString();
    // Charlie starts turn 2 where turn 1 left him, and his trail shows only
    // this turn's move.
    // His own: the start, the crate he sees dragged, his move; Alpha's
    // pivot behind the wall is no frame of his.
    const images_gif c = lire_gif(chemin("charlie.gif"));
    ASSERT_EQ(c.images.size(), 3u);
    EXPECT_TRUE(r.joueurs[1].vus_images.front().empty());
}

TEST_F(courrier, a_folder_that_cannot_be_written_leaves_the_mail_prepared_before)
{
    preparer();
    const QByteArray avant = lire(chemin("alpha.eml"));
    resultat_courrier echec;
    {
        // Every file cut at its first kilobyte, even for root.
        test::limite_taille_fichier limite(1024);
        ASSERT_TRUE(limite.ok());
        echec = preparer_courrier(j, essai::journal(dossier_.path()), joueurs, o);
    }
    ASSERT_FALSE(echec.ok());
    EXPECT_TRUE(echec.erreurs.join(' ').contains(QStringLiteral("alpha.eml"))) << echec.erreurs.join(' ').toStdString();
    EXPECT_EQ(lire(chemin("alpha.eml")), avant);
    EXPECT_EQ(QDir(dossier_.filePath("courrier")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"tour-1"});
}

TEST_F(courrier, the_letter_tells_the_contacts_of_his_vehicle_and_of_no_other)
{
    {
        jeu suite = essai::charger(dossier_.path());
        ASSERT_TRUE(poser_fin_du_journal(essai::journal(dossier_.path()), suite).ok);
        journal_ecrivain w;
        ASSERT_TRUE(w.ouvrir(dossier_.path(), QChar('.')).ok);
        ASSERT_TRUE(w.debut("cars.txt", "decors.txt", suite.voitures, suite.decors).ok);
        // Bravo moves and touches Alpha; Charlie moves and touches the crate
        // and Bravo.
        ASSERT_TRUE(w.manoeuvre(2, suite.voitures.Item(2), "mnu_avance", QStringLiteral("Avance"), 1, {}).ok);
        ASSERT_TRUE(w.contact(genre_piece::voiture, 2, suite.voitures.Item(2), {{genre_touche::voiture, 1, {}}}).ok);
        ASSERT_TRUE(w.manoeuvre(3, suite.voitures.Item(3), "mnu_avance", QStringLiteral("Avance"), 1, {}).ok);
        ASSERT_TRUE(w.contact(genre_piece::voiture, 3, suite.voitures.Item(3),
                              {{genre_touche::decor, 1, {}}, {genre_touche::voiture, 2, {}}})
                        .ok);
        ASSERT_TRUE(w.fermer().ok);
    }
    preparer();
    const auto alpha = lire_entete(lire(chemin("alpha.eml")));
    const auto bravo = lire_entete(lire(chemin("bravo.eml")));
    ASSERT_TRUE(alpha && bravo);
    EXPECT_TRUE(alpha->texte.contains(QStringLiteral("Vos contacts de ce tour :"))) << alpha->texte.toStdString();
    EXPECT_TRUE(alpha->texte.contains(QStringLiteral("Bravo (véhicule 2) touche Alpha (véhicule 1)")))
        << alpha->texte.toStdString();
    EXPECT_FALSE(alpha->texte.contains(QStringLiteral("Charlie")));
    // Bravo made one and had one made with him, told of him alone, by a
    // vehicle behind the wall that he does not see: told without its name.
    EXPECT_TRUE(bravo->texte.contains(QStringLiteral("Bravo (véhicule 2) touche Alpha (véhicule 1)")));
    EXPECT_TRUE(bravo->texte.contains(QStringLiteral("Contact : un véhicule qu'il ne voit pas touche Bravo (véhicule 2).")))
        << bravo->texte.toStdString();
    EXPECT_FALSE(bravo->texte.contains(QStringLiteral("Charlie")));
    EXPECT_FALSE(bravo->texte.contains(QStringLiteral("Caisse")));
}

TEST_F(courrier, no_referee_address_no_mail)
{
    o.arbitre.adresse.clear();
    r = preparer_courrier(j, essai::journal(dossier_.path()), joueurs, o);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(QFileInfo::exists(dossier_.filePath("courrier")));
    // The message says where the address is set, not an empty « ».
    ASSERT_EQ(r.erreurs.size(), 1);
    EXPECT_TRUE(r.erreurs[0].contains(QStringLiteral("« Joueurs… »"))) << r.erreurs[0].toStdString();
    EXPECT_FALSE(r.erreurs[0].contains(QStringLiteral("« »")));
    // A malformed one is named.
    o.arbitre.adresse = QStringLiteral("arbitre.exemple.fr");
    r = preparer_courrier(j, essai::journal(dossier_.path()), joueurs, o);
    ASSERT_EQ(r.erreurs.size(), 1);
    EXPECT_TRUE(r.erreurs[0].contains(QStringLiteral("« arbitre.exemple.fr »"))) << r.erreurs[0].toStdString();
}

TEST(envoi, each_message_is_piped_to_the_command_with_local_line_ends_and_its_failure_told)
{
    QTemporaryDir d;
    lettre l;
    l.de = {QStringLiteral("Arbitre"), QStringLiteral("a@exemple.fr")};
    const QString recu = d.filePath("recu");
    for (const auto& [nom, adresse] : {std::pair{"Anne", "anne@exemple.fr"}, std::pair{"Brutus", "brutus@exemple.fr"}}) {
        l.a = {QString::fromUtf8(nom), QString::fromUtf8(adresse)};
        l.sujet = QStringLiteral("Tour 2 \u2014 %1").arg(l.a.nom);
        l.texte = QStringLiteral("Bonjour\n");
        QFile f(d.filePath(QString::fromUtf8(nom).toLower() + ".eml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(composer_message(l));
    }
    // The command sees each message on its standard input; Brutus's fails.
    const QString script = d.filePath("envoi.sh");
    QFile s(script);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("m=$(cat); printf '%s\\n' \"$m\" >> \"$1\"\n"
            "case \"$m\" in *brutus@*) echo 'serveur refuse : 550' >&2; echo 'second' >&2; exit 75;; esac\n");
    s.close();
    std::vector<message_envoyable> messages;
    for (const char* nom : {"Anne", "Brutus"}) {
        const QString fichier = QString::fromUtf8(nom).toLower() + ".eml";
        messages.push_back({fichier, QString::fromUtf8(nom), lire(d.filePath(fichier))});
    }
    const auto envois = envoyer_messages(messages, QStringLiteral("/bin/sh \"%1\" \"%2\"").arg(script, recu));
    ASSERT_EQ(envois.size(), 2u);
    EXPECT_TRUE(envois[0].issue.ok);
    EXPECT_EQ(envois[0].joueur, QStringLiteral("Anne"));
    EXPECT_FALSE(envois[1].issue.ok);
    EXPECT_EQ(legende_envoi(envois),
              QStringLiteral("Courrier envoyé à 1 joueur sur 2 ; échec pour Brutus : code de sortie 75 : serveur refuse : 550"));
    const QByteArray tout = lire(recu);
    EXPECT_TRUE(tout.contains("anne@exemple.fr"));
    EXPECT_FALSE(tout.contains('\r'));
    // The folder is as it was: both messages still there.
    EXPECT_EQ(messages_du_dossier(d.path()), (QStringList{"anne.eml", "brutus.eml"}));
}

TEST(envoi, a_command_that_cannot_start_is_told)
{
    const issue_envoi i = envoyer_message("x", QStringLiteral("/nonexistent/sendmail"), {});
    EXPECT_FALSE(i.ok);
    EXPECT_TRUE(i.raison.startsWith(QStringLiteral("impossible de lancer « /nonexistent/sendmail »")))
        << i.raison.toStdString();
}

TEST(message, accents_travel_as_encoded_words_and_read_back)
{
    lettre l;
    l.de = {QStringLiteral("Élie l'Arbitre"), QStringLiteral("elie@exemple.fr")};
    l.a = {QStringLiteral("Chloé"), QStringLiteral("chloe@exemple.fr")};
    l.sujet = QStringLiteral("Tour 12 \u2014 Chloé");
    l.texte = QStringLiteral("Votre pilote voit un véhicule :\n");
    l.pieces = {{QStringLiteral("le-requin.gif"), "image/gif", QByteArray("GIF89a\0\x01\x02", 9)}};
    l.message_id = "essai@exemple.fr";
    const QByteArray m = composer_message(l);
    for (qsizetype k = 0; k < m.size(); ++k)
        ASSERT_LT(static_cast<unsigned char>(m[k]), 0x80) << "byte " << k; // seven-bit clean
    const auto e = lire_entete(m);
    ASSERT_TRUE(e);
    EXPECT_TRUE(m.contains("Subject: Tour 12 =?UTF-8?"));
    EXPECT_TRUE(m.contains("Message-Id: <essai@exemple.fr>") || m.contains("Message-ID: <essai@exemple.fr>"));
    EXPECT_TRUE(m.contains("MIME-Version: 1.0\r\n"));
    // The text in UTF-8, as its part says: "é" is two bytes.
    EXPECT_TRUE(m.contains("Content-Type: text/plain; charset=utf-8\r\n"));
    EXPECT_TRUE(m.contains("v=C3=A9hicule")) << m.toStdString();
    EXPECT_EQ(e->texte, l.texte);
    EXPECT_TRUE(m.contains("filename=le-requin.gif") || m.contains("filename=\"le-requin.gif\""));
    EXPECT_EQ(e->sujet, l.sujet);
    EXPECT_EQ(e->a, l.a);
    EXPECT_FALSE(lire_entete(QByteArray()).has_value());
}
