/*
 * Checks the players' file from both ends: lists are written to a temporary folder, compared byte
 * for byte and read back, while faulty bytes must give a message and an empty list, unless they
 * are read to be mended. It then covers mail identities, the sending command with its overrides
 * from the environment, and the helpers that word a letter: file names, clock directions and
 * distances between edges. The tests share no state; those that need files make a temporary folder
 * of their own.
 */
#include "courrier/joueurs.h"
#include "courrier/lettre.h"
#include "courrier/preferences.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace vorlan;

namespace {

QByteArray lire(const QString& nom)
{
    QFile f(nom);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(joueurs, written_in_windows_1252_with_crlf_read_back_the_same_and_the_old_file_kept)
{
    QTemporaryDir d;
    const QString nom = fichier_joueurs(d.path());
    const std::vector<joueur> premiers{{"Le Requin", "Éloïse", "eloise@exemple.fr"},
                                       {"Bélier", "Brutus", "brutus.b+vorlan@mail.exemple.org"}};
    ASSERT_TRUE(ecrire_joueurs(nom, premiers).ok);
    EXPECT_EQ(lire(nom), QByteArray("Le Requin;\xC9lo\xEFse;eloise@exemple.fr\r\n"
                                    "B\xE9lier;Brutus;brutus.b+vorlan@mail.exemple.org\r\n"));
    std::vector<joueur> lus;
    ASSERT_TRUE(lire_joueurs(nom, lus).ok);
    EXPECT_EQ(lus, premiers);

    // The first list must survive in .bak byte for byte, and the read that follows must replace
    // lus, not add to it: one player, not three.
    ASSERT_TRUE(ecrire_joueurs(nom, {premiers[1]}).ok);
    EXPECT_EQ(lire(nom + ".bak"), octets_joueurs(premiers));
    ASSERT_TRUE(lire_joueurs(nom, lus).ok);
    EXPECT_EQ(lus.size(), 1u);
}

TEST(joueurs, a_missing_file_is_no_player_and_blank_lines_are_passed_over)
{
    QTemporaryDir d;
    // Starts with a player in it: a missing file is a success that empties the list, not one that
    // leaves it alone.
    std::vector<joueur> lus{{"x", "y", "z@a.b"}};
    ASSERT_TRUE(lire_joueurs(fichier_joueurs(d.path()), lus).ok);
    EXPECT_TRUE(lus.empty());
    ASSERT_TRUE(lire_joueurs_octets("\r\nA;B;c@d.fr\r\n  \r\nE;F;g@h.fr", "joueurs.txt", lus).ok);
    ASSERT_EQ(lus.size(), 2u);
    EXPECT_EQ(lus[1].adresse, "g@h.fr");
}

TEST(joueurs, a_bad_line_fails_the_reading_naming_the_line_and_keeps_nobody)
{
    const struct {
        const char* octets;
        const char* attendu;
    } cas[] = {
        {"A;B;c@d.fr\r\nA;B\r\n", "ligne 2 : il faut trois champs"},
        {"A;B;c@d.fr;x\r\n", "ligne 1 : il faut trois champs"},
        {"A;B;pas une adresse\r\n", "ligne 1 : l'adresse « pas une adresse »"},
        {"A;;c@d.fr\r\n", "ligne 1 : le nom du joueur est vide"},
        {"\r\n;B;c@d.fr\r\n", "ligne 2 : le véhicule est vide"},
        {"A;B\x01;c@d.fr\r\n", "caractère de contrôle"},
    };
    for (const auto& c : cas) {
        std::vector<joueur> lus{{"x", "y", "z@a.b"}};
        const resultat r = lire_joueurs_octets(c.octets, "joueurs.txt", lus);
        EXPECT_FALSE(r.ok) << c.octets;
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.attendu))) << r.message.toStdString();
        EXPECT_TRUE(lus.empty());
    }
}

TEST(joueurs, a_faulty_file_read_to_be_mended_keeps_every_line_of_three_fields)
{
    std::vector<joueur> lus;
    const resultat r = lire_joueurs_octets("A;Anne;anne@exemple.fr\r\nB;Bruno;bruno@\r\nC;trop;de;champs\r\nD;;d@e.fr\r\n",
                                           "joueurs.txt", lus, true);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("ligne 2"))) << r.message.toStdString();
    EXPECT_EQ(lus, (std::vector<joueur>{{"A", "Anne", "anne@exemple.fr"}, {"B", "Bruno", "bruno@"}, {"D", "", "d@e.fr"}}));
}

TEST(joueurs, the_writer_refuses_what_the_file_cannot_hold_and_writes_nothing)
{
    QTemporaryDir d;
    const QString nom = fichier_joueurs(d.path());
    // A semicolon would add a field, Ω does not exist in Windows-1252, and c@d has no dot in its
    // domain.
    for (const joueur& j : {joueur{"A;B", "C", "c@d.fr"}, joueur{"Ω", "C", "c@d.fr"}, joueur{"A", "C", "c@d"}}) {
        const resultat r = ecrire_joueurs(nom, {j});
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(QFile::exists(nom));
    }
}

TEST(joueurs, address_form)
{
    // An underscore passes before the @ but not in the domain. The domain needs at least two
    // parts, none of them empty nor beginning or ending with a hyphen, and the part before the @
    // may not begin or end with a dot or hold two in a row.
    for (const char* bonne : {"a@b.fr", "jean.dupont@mail.exemple.org", "x+y_z@a-b.c0", "O'Neil@exemple.fr"})
        EXPECT_TRUE(adresse_valide(bonne)) << bonne;
    for (const char* mauvaise : {"", "a", "a@b", "@b.fr", "a@", "a@@b.fr", "a b@c.fr", "a@b..fr", ".a@b.fr",
                                 "a.@b.fr", "a..b@c.fr", "a@-b.fr", "a@b-.fr", "a@b.fr>", "<a@b.fr", "a@b.fr;",
                                 "é@b.fr", "a@b_c.fr"})
        EXPECT_FALSE(adresse_valide(mauvaise)) << mauvaise;
}

TEST(identite, name_and_address_read_as_mail_programs_write_them)
{
    const struct {
        const char* texte;
        const char* nom;
        const char* adresse;
    } bons[] = {{"L'Arbitre <arbitre@exemple.fr>", "L'Arbitre", "arbitre@exemple.fr"},
                {"  \"Jean Dé\" <j@exemple.fr> ", "Jean Dé", "j@exemple.fr"},
                {"j@exemple.fr", "", "j@exemple.fr"}};
    for (const auto& c : bons) {
        const auto i = lire_identite(QString::fromUtf8(c.texte));
        ASSERT_TRUE(i) << c.texte;
        EXPECT_EQ(i->nom, QString::fromUtf8(c.nom));
        EXPECT_EQ(i->adresse, QString::fromUtf8(c.adresse));
    }
    for (const char* mauvais : {"", "Arbitre", "Arbitre <pas une adresse>", "A <b@c.fr", "A <x> <b@c.fr>"})
        EXPECT_FALSE(lire_identite(QString::fromUtf8(mauvais))) << mauvais;
}

TEST(preferences, kept_in_the_settings_and_overridden_by_the_environment_in_batch)
{
    QTemporaryDir d;
    const QString ini = d.filePath("vorlan.ini");
    EXPECT_EQ(lire_preferences(ini).commande, QStringLiteral("/usr/sbin/sendmail -t -oi"));
    preferences_courrier p;
    p.arbitre = {QStringLiteral("Élie"), QStringLiteral("elie@exemple.fr")};
    p.commande = QStringLiteral("msmtp -t");
    ecrire_preferences(p, ini);
    preferences_courrier lu = lire_preferences(ini);
    EXPECT_EQ(lu.arbitre, p.arbitre);
    EXPECT_EQ(lu.commande, p.commande);

    // Built empty here, so the variables of the machine running the tests play no part.
    QProcessEnvironment env;
    env.insert(QStringLiteral("VORLAN_EXPEDITEUR"), QStringLiteral("Zoé <zoe@exemple.fr>"));
    env.insert(QStringLiteral("VORLAN_ENVOI"), QStringLiteral("/bin/cat"));
    ASSERT_TRUE(appliquer_environnement(lu, env).ok);
    EXPECT_EQ(lu.arbitre, (identite{QStringLiteral("Zoé"), QStringLiteral("zoe@exemple.fr")}));
    EXPECT_EQ(lu.commande, QStringLiteral("/bin/cat"));

    env.insert(QStringLiteral("VORLAN_EXPEDITEUR"), QStringLiteral("Zoé"));
    const resultat r = appliquer_environnement(lu, env);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("VORLAN_EXPEDITEUR")));
}

TEST(preferences, the_sending_command_is_cut_into_words_never_given_to_a_shell)
{
    QString programme;
    QStringList arguments;
    // Quotes hold a word together across its space and are dropped; the semicolon, with no shell
    // to act on it, is a plain argument like those after it.
    ASSERT_TRUE(decouper_commande(QStringLiteral("/usr/bin/msmtp -C \"/tmp/a b/rc\" -t ; rm -rf x"), programme,
                                  arguments).ok);
    EXPECT_EQ(programme, QStringLiteral("/usr/bin/msmtp"));
    EXPECT_EQ(arguments, (QStringList{"-C", "/tmp/a b/rc", "-t", ";", "rm", "-rf", "x"}));
    EXPECT_FALSE(decouper_commande(QStringLiteral("   "), programme, arguments).ok);
}

TEST(lettre, safe_file_names)
{
    // Letters lose their accents and capitals, œ becomes oe, and each run of other characters
    // becomes one hyphen, cut at both ends. So ../../etc/passwd gives etc-passwd, with no
    // separator left to lead to another folder. When nothing usable remains, the name is vehicule.
    const struct {
        const char* nom;
        const char* sur;
    } cas[] = {{"Le Requin", "le-requin"}, {"Éclair d'Été", "eclair-d-ete"}, {"  BÉLIER 2  ", "belier-2"},
               {"Œil-de-bœuf", "oeil-de-boeuf"}, {"../../etc/passwd", "etc-passwd"}, {"   ", "vehicule"},
               {"ΩΩ", "vehicule"}};
    for (const auto& c : cas)
        EXPECT_EQ(nom_fichier_sur(c.nom), QString::fromUtf8(c.sur)) << c.nom;
}

TEST(lettre, clock_hours_from_the_heading)
{
    constexpr double quart = 1.5707963267948966;
    zepion moi;
    moi.set_Posx(10);
    moi.set_Posy(10);
    moi.set_Angle(quart); // facing up the board
    // An hour is 30 degrees clockwise from the heading. (15, 18.66) is 5 right and 8.66 up, 60
    // degrees from the x axis against a heading of 90: 30 degrees clockwise, so 1. (3, 17) lies 45
    // degrees the other way, halfway between 10 and 11, and is told as 10.
    const struct {
        double x, y;
        int heure;
    } cas[] = {{10, 20, 12}, {20, 10, 3}, {10, 0, 6}, {0, 10, 9}, {15, 18.66, 1}, {18.66, 15, 2}, {3, 17, 10}};
    for (const auto& c : cas) {
        zepion lui;
        lui.set_Posx(c.x);
        lui.set_Posy(c.y);
        EXPECT_EQ(heure_cadran(moi, lui), c.heure) << c.x << " " << c.y;
    }
    moi.set_Angle(0); // facing right: what was at 3 is now ahead
    zepion droite;
    droite.set_Posx(20);
    droite.set_Posy(10);
    EXPECT_EQ(heure_cadran(moi, droite), 12);
}

TEST(lettre, distance_from_edge_to_edge)
{
    // Two like pieces side by side are apart by their offset less one size: 10 - 2 = 8 along x, 5
    // - 1 = 4 along y. On a diagonal both gaps count, 5 - 2 and 4 - 1, giving about 4.24. Once
    // they overlap the distance is 0, not negative.
    auto piece = [](double x, double y, double a) {
        zepion z;
        z.set_Posx(x);
        z.set_Posy(y);
        z.set_Angle(a);
        z.set_w(1);
        z.set_h(2);
        return z;
    };
    // Both facing right: 2 inches long along x, 1 wide along y.
    EXPECT_NEAR(distance_bords(piece(0, 0, 0), piece(10, 0, 0)), 8, 1e-9);
    EXPECT_NEAR(distance_bords(piece(0, 0, 0), piece(0, 5, 0)), 4, 1e-9);
    EXPECT_NEAR(distance_bords(piece(0, 0, 0), piece(1.5, 0, 0)), 0, 1e-9); // overlapping
    EXPECT_NEAR(distance_bords(piece(0, 0, 0), piece(0, 0, 1)), 0, 1e-9);   // one on the other
    // Corner to corner, on the diagonal.
    EXPECT_NEAR(distance_bords(piece(0, 0, 0), piece(5, 4, 0)), std::hypot(3, 3), 1e-9);
    zepion a = piece(0, 0, 0), b = piece(10, 0, 0);
    a.set_Notes("A");
    b.set_Notes("Le Corbeau");
    EXPECT_EQ(texte_vu(a, b, QChar(',')), QStringLiteral("Le Corbeau, à 8 pouces, à 12 h"));
    // 3.3 less 2 is 1.3, under 2, so pouce stays singular as French has it. The last argument is
    // the decimal mark.
    b.set_Posx(3.3);
    EXPECT_EQ(texte_vu(a, b, QChar('.')), QStringLiteral("Le Corbeau, à 1.3 pouce, à 12 h"));
}
