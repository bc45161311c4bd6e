// The view's side of a received game folder: img.bmp planted as a link is
// refused and its target kept; piece pictures are read from inside the
// folder only, and a huge one is refused from its header, before decoding.
#include "game/jeu.h"
#include "view/export_bmp.h"
#include "view/picture_box.h"
#include "view/plateau.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace vorlan {
namespace {

QByteArray lire(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

TEST(liens_images, img_bmp_planted_as_a_link_is_refused_and_its_target_kept)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QDir t(tmp.path());
    ASSERT_TRUE(t.mkdir("partie"));
    const QString cible = t.filePath("profil");
    {
        QFile f(cible);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alias ls=rm\n");
    }
    const QString nom = t.filePath("partie/img.bmp");
    ASSERT_TRUE(QFile::link(cible, nom));
    picture_box s;
    s.set_size(8 * 15.0f, 6 * 15.0f);
    s.cls();
    const resultat r = enregistrer_bmp(s, nom);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.message, QStringLiteral("Impossible d'enregistrer l'image dans le fichier « %1 » : c'est un lien "
                                        "symbolique, et Vorlan n'écrit pas à travers un lien.")
                             .arg(QFileInfo(nom).absoluteFilePath()));
    EXPECT_EQ(lire(cible), QByteArray("alias ls=rm\n"));
    EXPECT_TRUE(QFileInfo(nom).isSymLink());
    // Without the link, the same export writes the picture.
    ASSERT_TRUE(QFile::remove(nom));
    ASSERT_TRUE(enregistrer_bmp(s, nom));
    EXPECT_TRUE(lire(nom).startsWith("BM"));
}

TEST(liens_images, piece_pictures_are_read_from_inside_the_game_folder_only)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QDir t(tmp.path());
    ASSERT_TRUE(t.mkdir("partie"));
    QImage photo(3, 5, QImage::Format_RGB32);
    photo.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(photo.save(t.filePath("dehors.png")));
    ASSERT_TRUE(photo.save(t.filePath("partie/dedans.png")));
    ASSERT_TRUE(QFile::link(t.filePath("dehors.png"), t.filePath("partie/lien.png")));
    jeu j;
    j.dossier = t.filePath("partie");
    EXPECT_FALSE(decoder_piece(j, "dedans.png").isNull());
    for (const QString& nom : {QStringLiteral("../dehors.png"), t.filePath("dehors.png"), QStringLiteral("lien.png")}) {
        EXPECT_TRUE(decoder_piece(j, nom).isNull()) << nom.toStdString();
        // The same file read by its own path: only the folder rule refuses it.
        EXPECT_FALSE(decoder_piece(t.filePath("dehors.png")).isNull());
    }
    plateau p{j};
    EXPECT_TRUE(p.picture("lien.png").isNull());
    EXPECT_FALSE(p.picture("dedans.png").isNull());
}

long pic_memoire_ko()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A real, decodable picture of 20000 x 20000 pixels, small on disk: read
// with the board's ceiling in place (2 GB, as the loading sets it), the
// piece is refused from its header; decoding it would take 50 MB as read
// and 1.6 GB as the opaque picture the board draws.
TEST(liens_images, a_huge_piece_picture_is_refused_before_decoding)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString nom = QDir(tmp.path()).filePath("geante.png");
    {
        QImage geante(20000, 20000, QImage::Format_Mono);
        ASSERT_FALSE(geante.isNull());
        geante.fill(0);
        QImageWriter w(nom, "PNG");
        ASSERT_TRUE(w.write(geante));
    }
    EXPECT_LT(QFileInfo(nom).size(), 1 << 20);
    QImageReader lecteur(nom);
    ASSERT_TRUE(lecteur.canRead());
    ASSERT_EQ(lecteur.size(), QSize(20000, 20000));

    QImageReader::setAllocationLimit(2048);
    const long avant = pic_memoire_ko();
    jeu j;
    j.dossier = tmp.path();
    EXPECT_TRUE(decoder_piece(nom).isNull());
    EXPECT_TRUE(decoder_piece(j, "geante.png").isNull());
    plateau p{j};
    EXPECT_TRUE(p.picture("geante.png").isNull());
    // The peak already holds the 50 MB the test drew the picture in; the
    // 1.6 GB of the opaque picture were never taken.
    EXPECT_LT(pic_memoire_ko() - avant, 200 * 1024);
}

} // namespace
} // namespace vorlan
