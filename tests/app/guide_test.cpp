// The referee's guide: found where the program is, opened from the Help menu.
#include "app/guide.h"
#include "app/vorlan.h"
#include "dialogs/fenetre_guide.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QImage>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

using vorlan::chercher_guide;

namespace {

// ASSERT needs a function returning void; on failure it leaves this helper only, and the calling
// test goes on.
void ecrire(const QString& nom)
{
    QDir().mkpath(QFileInfo(nom).absolutePath());
    QFile f(nom);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << nom.toStdString();
    f.write("# Guide\n");
}

// Takes the "file" URLs QDesktopServices would hand to the desktop.
class recepteur : public QObject {
    Q_OBJECT
public:
    QList<QUrl> ouverts;
public slots:
    // Called by name through the meta-object system, so it has to stay a slot taking a QUrl.
    void ouvrir(const QUrl& u) { ouverts << u; }
};

} // namespace

TEST(chercher_guide, a_cote_du_programme_installe_ou_dans_le_paquet)
{
    // bin/ of a plain install and games/ of the package alike.
    for (const char* programmes : {"usr/bin", "usr/games"}) {
        QTemporaryDir t;
        ecrire(t.filePath("usr/share/doc/vorlan/guide.md"));
        QDir().mkpath(t.filePath(programmes));
        EXPECT_EQ(chercher_guide(t.filePath(programmes)), QDir::cleanPath(t.filePath("usr/share/doc/vorlan/guide.md")))
            << programmes;
    }
}

TEST(chercher_guide, dans_les_dossiers_de_donnees_sinon_rien)
{
    QTemporaryDir t;
    // No share folder stands beside opt/bin, so the guide has to come from the data folders in
    // XDG_DATA_DIRS.
    QDir().mkpath(t.filePath("opt/bin"));
    ecrire(t.filePath("donnees/doc/vorlan/guide.md"));
    // The variable belongs to the whole process: kept here and put back at the end for the tests
    // that follow.
    const QByteArray avant = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", t.filePath("donnees").toLocal8Bit());
    EXPECT_EQ(chercher_guide(t.filePath("opt/bin")), QDir::cleanPath(t.filePath("donnees/doc/vorlan/guide.md")));
    // This folder is never created, so the search must end with an empty path.
    qputenv("XDG_DATA_DIRS", t.filePath("vide").toLocal8Bit());
    EXPECT_EQ(chercher_guide(t.filePath("opt/bin")), QString());
    qputenv("XDG_DATA_DIRS", avant);
}

TEST(chercher_guide, depuis_l_arbre_de_construction_le_guide_des_sources)
{
    const QString g = vorlan::fichier_guide();
    // Only the end is compared, as the root of the source tree differs from one machine to
    // another.
    EXPECT_TRUE(g.endsWith(QStringLiteral("/docs/guide.md"))) << g.toStdString();
    EXPECT_TRUE(QFileInfo(g).isFile()) << g.toStdString();
}

TEST(guide, dernier_article_du_menu_help_ouvre_le_guide)
{
    vorlan::test::jeu_test game;
    auto w = game.start();
    ASSERT_TRUE(w);
    QMenu* help = w->findChild<QMenu*>(QStringLiteral("mnu_help0"));
    ASSERT_NE(help, nullptr);
    QAction* guide = help->actions().last();
    EXPECT_EQ(guide->text(), QStringLiteral("Guide de l'arbitre"));
    EXPECT_EQ(guide->objectName(), QStringLiteral("mnu_guide"));
    // Nothing goes to the desktop: the guide opens inside the program.
    recepteur r;
    // Any file URL sent to the desktop lands in r instead, so an empty list afterwards shows that
    // none was sent.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &r, "ouvrir");
    guide->trigger();
    guide->trigger();
    // Taken off while r is still alive; the handler is global and r is local to this test.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(r.ouverts.isEmpty());
    // One window however often it is asked for, showing the guide's text
    // read as Markdown (a title, not its "#"), with its pictures found.
    const QList<vorlan::fenetre_guide*> fenetres = w->findChildren<vorlan::fenetre_guide*>();
    ASSERT_EQ(fenetres.size(), 1);
    vorlan::fenetre_guide* f = fenetres[0];
    EXPECT_TRUE(f->isVisible());
    QTextDocument* doc = f->texte()->document();
    const QString texte = doc->toPlainText();
    EXPECT_TRUE(texte.startsWith(QStringLiteral("Guide de l'arbitre"))) << texte.left(80).toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("# Guide")));
    int images = 0;
    // Pictures in a QTextDocument are fragments with an image format, so the walk goes through
    // every fragment of every block.
    for (QTextBlock b = doc->begin(); b != doc->end(); b = b.next())
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat cf = it.fragment().charFormat();
            if (!cf.isImageFormat())
                continue;
            ++images;
            const QString nom = cf.toImageFormat().name();
            const QVariant v = doc->resource(QTextDocument::ImageResource, QUrl(nom));
            // A resource can be found and still hold no picture, so both the variant and the image
            // are checked.
            EXPECT_TRUE(v.isValid() && !v.value<QImage>().isNull()) << nom.toStdString();
        }
    // Without a picture the loop would check nothing and pass.
    EXPECT_GE(images, 1);
}

#include "guide_test.moc"
