// The faults of a hostile machine, as a table: a full disk and a read-only
// folder (a small tmpfs where the test may mount one, an injected failure
// otherwise), a loop of links and a refused folder. Each failure says what
// became of the file and the system's own reason, in French.
#include "files/config.h"
#include "files/fichier_texte.h"
#include "files/pieces.h"

#include "aide_fichiers.h"
#include "disque.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

namespace vorlan {
namespace {

class fautes : public test::dossier_temporaire {};

template <class C>
C deux_pieces()
{
    C c;
    c.Add({.Posx = 1, .Posy = 2, .Angle = 0, .w = 1, .h = 2, .Notes = "Rouge", .fichier = "r.png"});
    c.Add({.Posx = 3, .Posy = 4, .Angle = 0, .w = 1, .h = 2, .Notes = "Bleue", .fichier = "b.png"});
    return c;
}

struct sauvegarde_a_tester {
    const char* fichier;
    std::function<resultat(const QString&)> ecrire;
};

const sauvegarde_a_tester sauvegardes[] = {
    {"cars_cur.txt", [](const QString& nom) { return ecrire_voitures(nom, deux_pieces<voitures>(), QChar(',')); }},
    {"decors.txt", [](const QString& nom) { return ecrire_decors(nom, deux_pieces<decors>(), QChar(',')); }},
};

// "&Save" and "Save Objects" on a full disk and in a read-only folder: the
// message says first that the file was not saved and is unchanged, then
// the system's reason; the file keeps its bytes and no temporary is left.
TEST_F(fautes, a_failed_save_says_the_file_is_unchanged_then_why)
{
    enum class faute { disque_plein, lecture_seule };
    const struct {
        const char* nom;
        faute f;
    } cas[] = {{"full disk", faute::disque_plein}, {"read-only folder", faute::lecture_seule}};
    const QByteArray ancien = "5;5;0;1;2;Ancienne;a.png;0;0;0;0\r\n";
    for (const auto& c : cas) {
        for (const sauvegarde_a_tester& s : sauvegardes) {
            SCOPED_TRACE(std::string(c.nom) + " / " + s.fichier);
            test::petit_disque disque(chemin(QStringLiteral("disque")));
            const QString nom = QDir(disque.dossier()).filePath(QString::fromLatin1(s.fichier));
            ecrire_brut(nom, ancien);
            QString raison;
            resultat r;
            if (c.f == faute::disque_plein) {
                if (disque.monte()) {
                    disque.remplir();
                    raison = QStringLiteral("plus de place sur le disque");
                    r = s.ecrire(nom);
                } else {
                    // No tmpfs: a write cut at the first block stands for it.
                    test::limite_taille_fichier limite(16);
                    ASSERT_TRUE(limite.ok());
                    raison = QStringLiteral("fichier trop grand");
                    r = s.ecrire(nom);
                }
            } else {
                raison = disque.lecture_seule();
                if (raison.isEmpty())
                    GTEST_SKIP() << "no tmpfs to mount read-only, and root writes everywhere";
                r = s.ecrire(nom);
            }
            ASSERT_FALSE(r);
            const QString tete = QStringLiteral("Le fichier \"%1\" n'a pas été enregistré et reste tel qu'il était : ")
                                     .arg(QDir::toNativeSeparators(nom));
            EXPECT_TRUE(r.message.startsWith(tete)) << r.message.toStdString();
            EXPECT_TRUE(r.message.contains(raison)) << r.message.toStdString();
            EXPECT_EQ(lire_brut(nom), ancien);
            const QStringList restes = QDir(disque.dossier()).entryList(QDir::Files | QDir::Hidden);
            for (const QString& f : restes)
                EXPECT_TRUE(f == QLatin1String(s.fichier) || f == QLatin1String(s.fichier) + ".bak"
                            || f == QLatin1String("remplissage"))
                    << f.toStdString();
        }
    }
}

// A reading refused by the system names the system's reason, not a
// missing file: a loop of links, a folder that may not be searched.
TEST_F(fautes, a_refused_reading_gives_the_system_reason)
{
    ASSERT_TRUE(QFile::link("boucle_b.txt", "boucle_a.txt"));
    ASSERT_TRUE(QFile::link("boucle_a.txt", "boucle_b.txt"));
    QDir().mkdir("ferme");
    ecrire_brut("ferme/decors.txt", "1;2;3;4;5;N\r\n");
    const struct {
        const char* nom;
        QString fichier;
        bool sans_droits;
        QString raison;
        QString secours; // the reason for "cars.txt" beside it
    } cas[] = {
        {"missing", "absent.txt", false, "fichier introuvable", "fichier introuvable"},
        {"loop of links", "boucle_a.txt", false, "trop de niveaux de liens symboliques", "fichier introuvable"},
        {"folder refused", "ferme/decors.txt", true, "Permission non accordée", "Permission non accordée"},
        {"a folder", "ferme", false, "c'est un dossier", "fichier introuvable"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        resultat rd, rc, rv;
        QString raison_directe;
        {
            test::sans_droits refus(c.sans_droits ? QStringLiteral("ferme") : QString());
            if (c.sans_droits && !refus.ok())
                GTEST_SKIP() << "cannot give up the rights to the folder";
            decors d;
            rd = lire_fichier_decors(c.fichier, d);
            config conf;
            rc = lire_config(c.fichier, conf);
            voitures v;
            rv = lire_fichier_voitures(c.fichier, v);
            raison_directe = raison_lecture(c.fichier);
        }
        const QString attendu = QStringLiteral("Impossible de lire le fichier \"%1\" : ").arg(c.fichier);
        for (const resultat* r : {&rd, &rc}) {
            EXPECT_FALSE(*r);
            EXPECT_TRUE(r->message.startsWith(attendu + c.raison)) << r->message.toStdString();
        }
        EXPECT_TRUE(raison_directe.startsWith(c.raison)) << raison_directe.toStdString();
        // The vehicle reading names the reason for the file asked for and
        // for its fall-back "cars.txt" beside it.
        EXPECT_FALSE(rv);
        EXPECT_TRUE(rv.message.contains(QStringLiteral("« %1 » (%2").arg(c.fichier, c.raison)))
            << rv.message.toStdString();
        EXPECT_TRUE(rv.message.contains(QStringLiteral("ni « cars.txt » (%1)").arg(c.secours)))
            << rv.message.toStdString();
    }
    EXPECT_TRUE(raison_lecture("ferme/decors.txt").isEmpty()); // the rights are back
}

} // namespace
} // namespace vorlan
