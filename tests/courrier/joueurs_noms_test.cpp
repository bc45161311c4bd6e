// Names that would break a header or a line (control characters, line
// breaks) are refused where they are read, with their line: vehicles in a
// piece file, players in joueurs.txt, the referee in the settings. The
// players' file is bounded, and names each vehicle once.
#include "courrier/joueurs.h"
#include "courrier/preferences.h"
#include "files/pieces.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using namespace vorlan;

namespace {

void ecrire(const QString& nom, const QByteArray& octets)
{
    QFile f(nom);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(octets), octets.size());
}

struct cas_nom {
    const char* quoi;
    QByteArray octets; // the name as the game's files hold it (Windows-1252)
    bool refuse;
};

// Windows-1252 leaves a few values between 0x80 and 0x9F unassigned: 0x81 and 0x9D count as C1
// controls and are refused, while 0x80 is the euro sign and passes. There is no line feed here, as
// it would cut the row in two. Each \x escape is followed by a character that is no hex digit, or
// it would run on.
const cas_nom noms[] = {
    {"plain, with accents", "Vip\xE8re \xC9lo\xEFse", false},
    {"a tab", "Vip\tre", true},
    {"a carriage return", "Vip\rre", true},
    {"an escape", "Vip\x1B[2Jre", true},
    {"DEL", "Vip\x7Fre", true},
    {"C1 0x81, undefined in Windows-1252", "Vip\x81re", true},
    {"C1 0x9D", "Vip\x9Dre", true},
    {"the euro sign, 0x80 in Windows-1252", "Vip\x80re", false},
};

TEST(noms_de_controle, a_vehicle_name_stops_the_piece_file_at_its_line)
{
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("cars.txt"));
    for (const cas_nom& c : noms) {
        SCOPED_TRACE(c.quoi);
        ecrire(f, "1;2;0;1;2;Alpha\r\n3;4;0;1;2;" + c.octets + "\r\n5;6;0;1;2;Gamma\r\n");
        voitures v;
        lecture_pieces l;
        // Returns true even when a name is refused: the fault is told through l, so a caller has
        // to look there.
        ASSERT_TRUE(lire_fichier_voitures(f, v, &l));
        if (!c.refuse) {
            EXPECT_TRUE(l.complete());
            EXPECT_EQ(v.Count(), 3);
            continue;
        }
        // Alpha, read before the fault, stays; Gamma, after it, is not read. The name is the sixth
        // field of its row, as the message says.
        EXPECT_EQ(v.Count(), 1);
        EXPECT_EQ(l.ligne, 2);
        const QString m = message_lecture_pieces(l, true);
        EXPECT_TRUE(m.contains(QStringLiteral("à la ligne 2 : le nom du véhicule (champ 6) contient un caractère de "
                                              "contrôle")))
            << m.toStdString();
        // Scenery keeps its names: they go into no header.
        decors s;
        ASSERT_TRUE(lire_fichier_decors(f, s));
        EXPECT_EQ(s.Count(), 3);
    }
}

TEST(noms_de_controle, a_player_or_vehicle_name_fails_the_players_file_at_its_line)
{
    for (const cas_nom& c : noms) {
        for (int champ = 0; champ < 2; ++champ) {
            SCOPED_TRACE(std::string(c.quoi) + (champ == 0 ? " (vehicle)" : " (player)"));
            // Each name is tried once as the vehicle, the first field, and once as the player, the
            // second; the rest of the line is sound, so only the name can cause a refusal.
            const QByteArray ligne = champ == 0 ? c.octets + ";Anne;anne@exemple.fr" : "Brutus;" + c.octets + ";b@c.fr";
            std::vector<joueur> lus;
            const resultat r = lire_joueurs_octets("Alpha;Zo\xE9;zoe@exemple.fr\r\n" + ligne + "\r\n", "joueurs.txt", lus);
            EXPECT_EQ(r.ok, !c.refuse) << r.message.toStdString();
            if (c.refuse) {
                EXPECT_TRUE(r.message.contains(QStringLiteral("à la ligne 2 : ")));
                EXPECT_TRUE(r.message.contains(QStringLiteral("caractère de contrôle"))) << r.message.toStdString();
                // Unlike the piece file, nothing is kept: the sound first line goes too.
                EXPECT_TRUE(lus.empty());
            }
        }
    }
    // What the window would write is refused the same way, C1 included.
    EXPECT_FALSE(ecrire_joueurs(QStringLiteral("/nonexistent/joueurs.txt"), {{"A", "Zo\xC2\x85", "z@e.fr"}}).ok);
    // These literals are UTF-8, not Windows-1252: E2 80 A8 is U+2028, the line separator, and C3
    // A9 is é, which passes. An empty answer means no fault.
    EXPECT_FALSE(defaut_joueur({"A", "Zo\xE2\x80\xA8", "z@e.fr"}).isEmpty());
    EXPECT_TRUE(defaut_joueur({"A", "Zo\xC3\xA9", "z@e.fr"}).isEmpty());
}

TEST(noms_de_controle, the_referee_name_is_refused_with_its_line_of_the_settings)
{
    const struct {
        const char* quoi;
        QString nom;
        bool refuse;
    } cas[] = {
        {"plain", QStringLiteral("Éloïse Martin"), false},
        {"a line feed", QStringLiteral("Arbitre\nBcc: x@y.fr"), true},
        {"a C1 control", QStringLiteral("Arbi") + QChar(0x85) + QStringLiteral("tre"), true},
        {"a Unicode line separator", QStringLiteral("Arbi") + QChar(0x2028) + QStringLiteral("tre"), true},
        {"a NUL", QStringLiteral("Arbi") + QChar(0) + QStringLiteral("tre"), true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        QTemporaryDir d;
        const QString f = d.filePath(QStringLiteral("vorlan.ini"));
        {
            // The inner block destroys s, which writes the file out before it is read below. The
            // extra key in another section keeps the name's line from being taken for granted.
            QSettings s(f, QSettings::IniFormat);
            s.setValue(QStringLiteral("autre/cle"), 1);
            s.setValue(QStringLiteral("courrier/commande"), QStringLiteral("/bin/true"));
            s.setValue(QStringLiteral("courrier/arbitre_nom"), c.nom);
            s.setValue(QStringLiteral("courrier/arbitre_adresse"), QStringLiteral("arbitre@exemple.fr"));
        }
        // The line of the name, as the settings wrote it.
        QFile lu(f);
        ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
        int ligne = 0, n = 0;
        while (!lu.atEnd()) {
            ++n;
            // Under its section the key stands without the courrier/ prefix. QSettings escapes a
            // line feed in a value, so even the name holding one takes a single line.
            if (lu.readLine().startsWith("arbitre_nom"))
                ligne = n;
        }
        ASSERT_GT(ligne, 0);
        const preferences_courrier p = lire_preferences(f);
        // A refused name does not cost the address, which is kept in every case.
        EXPECT_EQ(p.arbitre.adresse, QStringLiteral("arbitre@exemple.fr"));
        if (!c.refuse) {
            EXPECT_EQ(p.arbitre.nom, c.nom);
            EXPECT_TRUE(p.refus.isEmpty());
            continue;
        }
        EXPECT_TRUE(p.arbitre.nom.isEmpty());
        EXPECT_TRUE(p.refus.contains(QStringLiteral(" ligne %1, ").arg(ligne))) << p.refus.toStdString();
        EXPECT_FALSE(lire_identite(c.nom + QStringLiteral(" <arbitre@exemple.fr>")).has_value());
    }
}

TEST(joueurs_bornes, a_vehicle_named_twice_is_refused_with_both_lines)
{
    std::vector<joueur> lus;
    const resultat r = lire_joueurs_octets("Alpha;Anne;a@e.fr\r\nBeta;Bruno;b@e.fr\r\n\r\nAlpha;Carl;c@e.fr\r\n",
                                           "joueurs.txt", lus);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(lus.empty());
    EXPECT_TRUE(r.message.contains(QStringLiteral("à la ligne 4 : le véhicule « Alpha » a déjà un joueur à la ligne 1")))
        << r.message.toStdString();
    // Read to be mended, every line stays for the referee.
    EXPECT_FALSE(lire_joueurs_octets("Alpha;Anne;a@e.fr\r\nAlpha;Carl;c@e.fr\r\n", "joueurs.txt", lus, true).ok);
    EXPECT_EQ(lus.size(), 2u);
    QTemporaryDir d;
    const QString f = fichier_joueurs(d.path());
    // The writer applies the same rule, and does so before it creates the file.
    const resultat w = ecrire_joueurs(f, {{"Alpha", "Anne", "a@e.fr"}, {"Alpha", "Carl", "c@e.fr"}});
    EXPECT_FALSE(w.ok);
    EXPECT_FALSE(QFile::exists(f));
}

TEST(joueurs_bornes, the_file_is_read_up_to_its_size_and_its_players)
{
    QTemporaryDir d;
    const QString f = fichier_joueurs(d.path());
    QByteArray tout;
    for (int k = 1; k <= joueurs_max + 1; ++k)
        tout += "V" + QByteArray::number(k) + ";J;j@e.fr\r\n";
    ecrire(f, tout);
    std::vector<joueur> lus;
    const resultat r = lire_joueurs(f, lus);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("à la ligne %1 : un fichier donne au plus 100").arg(joueurs_max + 1)))
        << r.message.toStdString();
    // V occurs once a line, so cutting from the last one removes just the last player and leaves
    // exactly joueurs_max, which must pass.
    tout.chop(tout.size() - tout.lastIndexOf("V"));
    ecrire(f, tout);
    ASSERT_TRUE(lire_joueurs(f, lus).ok);
    EXPECT_EQ(lus.size(), static_cast<std::size_t>(joueurs_max));

    QByteArray gros;
    const QByteArray ligne = "Alpha;" + QByteArray(200, 'x') + ";a@e.fr\r\n";
    while (gros.size() <= joueurs_taille_max)
        gros += ligne;
    ecrire(f, gros);
    const resultat g = lire_joueurs(f, lus);
    EXPECT_FALSE(g.ok);
    EXPECT_TRUE(lus.empty());
    EXPECT_TRUE(g.message.contains(QStringLiteral("« joueurs.txt »"))) << g.message.toStdString();
    EXPECT_TRUE(g.message.contains(QStringLiteral("8 Mo"))) << g.message.toStdString();
    EXPECT_TRUE(g.message.contains(QStringLiteral("à la ligne %1,").arg(joueurs_taille_max / ligne.size() + 1)))
        << g.message.toStdString();
}

} // namespace
