// The readers' bounds: a piece file stops at 100,000 pieces and at its size
// bound, keeps what it read and says where it stopped; a scenery heading
// repeated over blank lines reads as the first one.
#include "files/pieces.h"

#include "aide_fichiers.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <functional>

namespace vorlan {
namespace {

class bornes : public test::dossier_temporaire {};

QByteArray lignes(int n, const QByteArray& ligne)
{
    QByteArray b;
    b.reserve(n * (ligne.size() + 2));
    for (int k = 0; k < n; ++k)
        b += ligne + "\r\n";
    return b;
}

// One of the file readers: the pieces read in `n`, and how.
template <class C>
lecture_pieces lire_pieces(resultat (*lire)(const QString&, C&, lecture_pieces*), const QString& nom, int& n)
{
    C c;
    lecture_pieces l;
    EXPECT_TRUE(lire(nom, c, &l));
    n = c.Count();
    return l;
}

struct lecteur_a_tester {
    const char* nom;
    bool vehicules;
    std::function<lecture_pieces(const QString&, int&)> lire;
};

const lecteur_a_tester lecteurs[] = {
    {"vehicles", true, [](const QString& nom, int& n) { return lire_pieces(lire_fichier_voitures, nom, n); }},
    {"scenery", false, [](const QString& nom, int& n) { return lire_pieces(lire_fichier_decors, nom, n); }},
};

TEST_F(bornes, a_file_stops_at_the_pieces_bound_and_says_where)
{
    const QByteArray ligne = "1;2;0;1;2;Nom;p.png";
    const struct {
        const char* nom;
        int lignes;
        bool arretee;
    } cas[] = {
        {"exactly the bound", pieces_maximum, false},
        {"one line more", pieces_maximum + 1, true},
        {"many more", pieces_maximum + 5000, true},
    };
    for (const auto& c : cas) {
        ecrire_brut("f.txt", lignes(c.lignes, ligne));
        for (const lecteur_a_tester& lecteur : lecteurs) {
            SCOPED_TRACE(std::string(c.nom) + " / " + lecteur.nom);
            int n = 0;
            const lecture_pieces l = lecteur.lire("f.txt", n);
            EXPECT_EQ(n, pieces_maximum);
            EXPECT_EQ(l.lues, pieces_maximum);
            EXPECT_EQ(l.arretee, c.arretee);
            const QString m = message_lecture_pieces(l, lecteur.vehicules);
            if (!c.arretee) {
                EXPECT_TRUE(l.complete());
                EXPECT_TRUE(m.isEmpty());
                continue;
            }
            EXPECT_EQ(l.ligne, pieces_maximum + 1);
            EXPECT_EQ(l.borne, lecture_pieces::limite::pieces);
            // The file, the line, the bound and what was read.
            EXPECT_TRUE(m.startsWith(QStringLiteral("Lecture de « f.txt » arrêtée à la ligne 100001 : ")))
                << m.toStdString();
            EXPECT_TRUE(m.contains(QLocale(QLocale::French, QLocale::France).toString(pieces_maximum)))
                << m.toStdString();
            EXPECT_TRUE(m.contains(QStringLiteral("100000 %1s lus").arg(lecteur.vehicules ? "véhicule" : "décor")))
                << m.toStdString();
        }
    }
}

TEST_F(bornes, a_file_beyond_the_size_bound_is_read_up_to_it)
{
    // Lines long enough for the size bound to come before the pieces bound.
    const QByteArray ligne = "1;2;0;1;2;" + QByteArray(1000, 'n') + ";p.png";
    const qint64 longueur = ligne.size() + 2;
    const int n_lignes = static_cast<int>(taille_maximum_pieces / longueur) + 50;
    ecrire_brut("gros.txt", lignes(n_lignes, ligne));
    const int entieres = static_cast<int>(taille_maximum_pieces / longueur);
    for (const lecteur_a_tester& lecteur : lecteurs) {
        SCOPED_TRACE(lecteur.nom);
        int n = 0;
        const lecture_pieces l = lecteur.lire("gros.txt", n);
        EXPECT_EQ(n, entieres);
        EXPECT_EQ(l.lues, entieres);
        EXPECT_TRUE(l.arretee);
        EXPECT_EQ(l.borne, lecture_pieces::limite::taille);
        EXPECT_EQ(l.ligne, entieres + 1);
        const QString m = message_lecture_pieces(l, lecteur.vehicules);
        EXPECT_TRUE(m.startsWith(QStringLiteral("Lecture de « gros.txt » arrêtée à la ligne %1 : ").arg(entieres + 1)))
            << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("64 Mo"))) << m.toStdString();
    }
    // A bad line before the bound is the one told.
    QByteArray mauvais = lignes(3, ligne) + "x;y\r\n" + lignes(n_lignes, ligne);
    ecrire_brut("gros.txt", mauvais);
    int n = 0;
    const lecture_pieces l = lecteurs[0].lire("gros.txt", n);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(l.ligne, 4);
    EXPECT_EQ(l.borne, lecture_pieces::limite::aucune);
}

TEST_F(bornes, a_file_at_the_size_bound_is_read_whole)
{
    // Exactly the bound, the last line ending at its last byte: lines of
    // 1024 bytes with their end.
    const QByteArray b = lignes(static_cast<int>(taille_maximum_pieces / 1024), "1;2;0;1;2;" + QByteArray(1012, 'n'));
    ASSERT_EQ(b.size(), taille_maximum_pieces);
    ecrire_brut("juste.txt", b);
    int n = 0;
    const lecture_pieces l = lecteurs[1].lire("juste.txt", n);
    EXPECT_TRUE(l.complete());
    EXPECT_EQ(n, b.count('\n'));
}

// A heading far out of range repeated by blank lines (which keep the
// previous line's fields) is the first line's heading, normalised, on every
// piece, and a heading that cannot be read keeps it too.
TEST_F(bornes, a_repeated_heading_is_the_first_one_normalised)
{
    QByteArray b = "1;2;999999.75;1;2;Mur;m.png\r\n";
    b += lignes(10'000, "");
    b += "3;4;cap;1;2\r\n";
    decors d;
    const lecture_pieces l = lire_decors_octets(b, d);
    ASSERT_EQ(d.Count(), 10'002);
    zepion seul;
    seul.set_Angle(999999.75);
    for (int i = 1; i <= d.Count(); ++i)
        ASSERT_EQ(d.Item(i).Angle(), seul.Angle()) << i;
    EXPECT_EQ(d.Item(2).Notes(), "Mur"); // a blank line keeps the name too
    EXPECT_EQ(d.Item(10'002).Posx(), 3);
    // The first fault is the blank line's first field.
    EXPECT_EQ(l.ligne, 2);
    EXPECT_EQ(l.champ, 1);
}

// Vehicles differ: a line of one field is a bad line, never a copy of the
// vehicle before it; the reading stops there, however many follow.
TEST_F(bornes, a_vehicle_line_of_one_field_stops_the_reading)
{
    QByteArray b = "1;2;-999999.25;1;2;Rouge;r.png;0;0;0;0\r\n";
    b += lignes(10'000, "5");
    b += "6;7;8;1;1;Verte;v.png\r\n";
    voitures v;
    const lecture_pieces l = lire_voitures_octets(b, v);
    EXPECT_FALSE(l.complete());
    EXPECT_TRUE(l.arretee);
    EXPECT_EQ(l.ligne, 2);
    EXPECT_EQ(l.trop_peu, 1);
    ASSERT_EQ(v.Count(), 1);
    zepion seul;
    seul.set_Angle(-999999.25);
    EXPECT_EQ(v.Item(1).Angle(), seul.Angle());
    EXPECT_EQ(v.Item(1).Notes(), "Rouge");
}

} // namespace
} // namespace vorlan
